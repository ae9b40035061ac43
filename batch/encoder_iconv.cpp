// Encodings other than UTF-8, UTF-16 and UTF-32 through the C library's
// iconv (glibc on Linux, musl in the browser's build). The name goes to
// iconv_open as it is, without //TRANSLIT or //IGNORE: a character the
// encoding lacks must stop the conversion, not become a look-alike or
// nothing.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "batch/encoder.h"

namespace batch {
namespace {

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

class IconvEncoder final : public Encoder {
 public:
  explicit IconvEncoder(iconv_t converter) : converter_(converter) {}
  ~IconvEncoder() override { iconv_close(converter_); }
  IconvEncoder(const IconvEncoder&) = delete;
  IconvEncoder& operator=(const IconvEncoder&) = delete;

  std::optional<char32_t> Convert(std::string_view text, std::string& out) override {
    const std::size_t start = out.size();
    std::size_t irreversible = 0;
    if (const std::optional<char32_t> refused = Run(text, out, irreversible)) return refused;
    if (irreversible == 0) return std::nullopt;
    // Some converter wrote a character in a form it cannot read back (musl
    // writes '*' for one its encoding lacks, and counts it so): the first
    // such character, found one at a time.
    out.resize(start);
    while (!text.empty()) {
      const Utf8Character c = FirstUtf8Character(text);
      std::size_t one = 0;
      if (const std::optional<char32_t> refused = Run(text.substr(0, c.length), out, one)) return refused;
      if (one != 0) return c.code_point;
      text.remove_prefix(c.length);
    }
    return std::nullopt;
  }

 private:
  // Converts all of `text` and returns to the initial state; adds the
  // conversions iconv counts as irreversible to `irreversible`.
  std::optional<char32_t> Run(std::string_view text, std::string& out, std::size_t& irreversible) {
    char* in = const_cast<char*>(text.data());  // iconv's prototype; it reads only
    std::size_t in_left = text.size();
    for (bool flushing = false;;) {
      // A character takes at most four bytes in any encoding iconv writes
      // but a few shifting ones, whose escapes E2BIG makes room for.
      const std::size_t at = out.size();
      const std::size_t room = 4 * in_left + 16;
      out.resize(at + room);
      char* to = out.data() + at;
      std::size_t to_left = room;
      const std::size_t done = flushing ? iconv(converter_, nullptr, nullptr, &to, &to_left)
                                        : iconv(converter_, &in, &in_left, &to, &to_left);
      out.resize(at + (room - to_left));
      if (done != kFailed) {
        irreversible += done;
        if (flushing) return std::nullopt;
        flushing = true;  // the shift back to the initial state, if any
        continue;
      }
      if (errno == E2BIG) continue;
      iconv(converter_, nullptr, nullptr, nullptr, nullptr);
      if (errno == EILSEQ || errno == EINVAL) {
        // EINVAL is a character cut at the end, which valid text has not:
        // refused as well, so that nothing is dropped.
        if (in_left == 0) return U'\uFFFD';
        return FirstUtf8Character(std::string_view(in, in_left)).code_point;
      }
      throw std::runtime_error("iconv failed");
    }
  }

  iconv_t converter_;
};

}  // namespace

std::unique_ptr<Encoder> MakeSystemEncoder(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return nullptr;  // no //TRANSLIT or //IGNORE by the back door
  const iconv_t converter = iconv_open(name.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvEncoder>(converter);
}

}  // namespace batch
