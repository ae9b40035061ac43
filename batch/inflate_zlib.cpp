/*
 * Keeps one zlib stream alive across calls, so a raw deflate entry can be inflated in pieces of
 * whatever size the caller has. Each call lends zlib the caller's buffers and turns the counts it
 * leaves into bytes used and written. The checksum is independent of that stream.
 */
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "batch/inflate.h"

namespace batch {
namespace {

class ZlibInflater final : public Inflater {
 public:
  ZlibInflater() {
    // Negative window bits: raw deflate, with no zlib header or trailer, as
    // a zip stores it.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) ok_ = false;
  }
  ~ZlibInflater() override {
    // A stream whose setup failed holds nothing to release.
    if (ok_) inflateEnd(&stream_);
  }

  Status Inflate(std::string_view& in, char* out, std::size_t capacity, std::size_t& written) override {
    written = 0;
    if (!ok_) return Status::kCorrupt;
    // zlib counts in unsigned int; larger blocks go in pieces.
    const auto in_size = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT_MAX));
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream_.avail_in = in_size;
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, UINT_MAX));
    const uInt out_size = stream_.avail_out;
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // zlib counts avail_in down as it reads: 100 bytes offered with 30 left drops 70 from the
    // front.
    in.remove_prefix(in_size - stream_.avail_in);
    written = out_size - stream_.avail_out;
    if (result == Z_STREAM_END) return Status::kEnd;
    // Z_BUF_ERROR only means no progress was possible; the stream can go on with more input or
    // output room.
    if (result == Z_OK || result == Z_BUF_ERROR) return Status::kMore;
    return Status::kCorrupt;  // Z_DATA_ERROR, Z_MEM_ERROR, Z_NEED_DICT
  }

 private:
  z_stream stream_{};
  bool ok_ = true;
};

}  // namespace

std::unique_ptr<Inflater> MakeInflater() { return std::make_unique<ZlibInflater>(); }

unsigned long Crc32(unsigned long crc, std::string_view bytes) {
  // Empty input returns `crc` unchanged.
  while (!bytes.empty()) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT_MAX));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), n);
    bytes.remove_prefix(n);
  }
  return crc;
}

}  // namespace batch
