// Pieces of zip data deflated by zlib (Linux, and Windows with MinGW's
// static zlib).
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "batch/deflate.h"

namespace batch {
namespace {

// The fastest level: the rows are XML of few distinct words, which deflate
// shrinks some elevenfold even so, and a slower level would make the
// workbook cost several times what the links' computing does.
constexpr int kLevel = Z_BEST_SPEED;

// One raw deflate stream (no zlib header: zip wants the bare data).
class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  }

  // The stream of this thread, ready for a new piece: its 270 KB of tables
  // made once, rather than mapped afresh (and faulted in page by page) for
  // every chunk.
  static Deflater& OfThisThread() {
    thread_local Deflater deflater;
    deflateReset(&deflater.stream_);
    return deflater;
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `data` to the end of `out`, ended with `flush`.
  void Run(std::string_view data, int flush, std::string& out) {
    // zlib counts in uInt, 32 bits everywhere: larger texts go in parts.
    constexpr std::size_t kStep = std::size_t{1} << 30;
    const char* next = data.data();
    std::size_t left = data.size();
    std::size_t used = out.size();
    // Rows of XML shrink to about an eleventh; the room doubles when short.
    out.resize(used + data.size() / 5 + 64);
    for (;;) {
      if (stream_.avail_in == 0 && left > 0) {
        const std::size_t take = std::min(left, kStep);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
        stream_.avail_in = static_cast<uInt>(take);
        next += take;
        left -= take;
      }
      if (out.size() - used < 64) out.resize(2 * out.size());
      const std::size_t room = std::min(out.size() - used, kStep);
      stream_.next_out = reinterpret_cast<Bytef*>(out.data() + used);
      stream_.avail_out = static_cast<uInt>(room);
      const bool last = left == 0;
      const int result = deflate(&stream_, last ? flush : Z_NO_FLUSH);
      if (result == Z_STREAM_ERROR) throw std::logic_error("deflate: inconsistent stream");
      used += room - stream_.avail_out;
      // A flush is complete once deflate leaves room unused; a finish once
      // it says so.
      if (last && stream_.avail_in == 0 && (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_out != 0))
        break;
    }
    out.resize(used);
  }

 private:
  z_stream stream_{};
};

}  // namespace

std::uint16_t PieceMethod() { return 8; }

void CompressPiece(std::string_view data, std::string& out) { Deflater::OfThisThread().Run(data, Z_SYNC_FLUSH, out); }

void ClosePieces(std::string& out) { Deflater::OfThisThread().Run({}, Z_FINISH, out); }

std::uint32_t Crc32(std::uint32_t crc, std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<z_size_t>(data.size())));
}

}  // namespace batch
