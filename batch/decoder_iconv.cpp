// Encodings other than UTF-8, UTF-16 and UTF-32 through the C library's
// iconv (glibc on Linux, musl in the browser's build).
#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "batch/decoder.h"
#include "batch/encoding.h"

namespace batch {
namespace {

class IconvDecoder final : public Decoder {
 public:
  explicit IconvDecoder(iconv_t converter) : converter_(converter) {}
  ~IconvDecoder() override { iconv_close(converter_); }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  void Convert(std::string& pending, std::string& out, bool at_end) override {
    char* in = pending.data();
    std::size_t in_left = pending.size();
    while (in_left > 0) {
      // UTF-8 takes at most four bytes for any character, and no encoding
      // iconv knows takes less than one byte for one.
      const std::size_t start = out.size();
      const std::size_t room = 4 * in_left + 16;
      out.resize(start + room);
      char* to = out.data() + start;
      std::size_t to_left = room;
      const std::size_t done = iconv(converter_, &in, &in_left, &to, &to_left);
      out.resize(start + (room - to_left));
      if (done != static_cast<std::size_t>(-1)) break;
      if (errno == EILSEQ) {
        out.push_back(kUndecodableByte);
        ++in;
        --in_left;
      } else if (errno == EINVAL) {
        if (!at_end) break;  // the rest comes with the next block
        out.push_back(kUndecodableByte);
        ++in;
        --in_left;
      } else if (errno != E2BIG) {
        throw std::runtime_error("iconv failed");
      }
    }
    pending.erase(0, pending.size() - in_left);
  }

 private:
  iconv_t converter_;
};

}  // namespace

std::unique_ptr<Decoder> MakeSystemDecoder(const std::string& name) {
  if (name.empty()) return nullptr;
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvDecoder>(converter);
}

}  // namespace batch
