// The encoders behind OutputEncoder, the decoders' other direction: UTF-16
// and UTF-32 written here, the same on every target; any other encoding by
// what the system offers (the C library's iconv, or the Windows code pages),
// one implementation a target, chosen when the build is configured.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

// Turns UTF-8 text into one encoding, a piece at a time. Each piece is
// written whole in itself (a shifting encoding ends it in its initial
// state), so that pieces converted apart, on different threads, may be
// joined in any order.
class Encoder {
 public:
  virtual ~Encoder() = default;
  // Appends `text`, which must be valid UTF-8, in the encoding to `out`.
  // Nothing is ever replaced or left out: at the first character the
  // encoding has no bytes for, the conversion stops and that character
  // comes back; `out` then holds the bytes of some of those before it, to
  // be thrown away by the caller. Empty when all of `text` was written.
  virtual std::optional<char32_t> Convert(std::string_view text, std::string& out) = 0;
};

// UTF-16 and UTF-32 in either order; UTF-16 and UTF-32 without an order are
// written little-endian, as Windows and its spreadsheets write them (their
// byte order mark, which says so, is the caller's to write). Null for any
// other name. Every character has its units here.
std::unique_ptr<Encoder> MakeUnicodeEncoder(const std::string& name);

// The system's encoder into `name`, which refuses what the encoding cannot
// hold (no "?" in its place, no nearest look-alike); null when the system
// does not know the name, or cannot convert into it without replacing.
std::unique_ptr<Encoder> MakeSystemEncoder(const std::string& name);

// The first character of `text` (valid UTF-8) and its length in bytes.
struct Utf8Character {
  char32_t code_point;
  std::size_t length;
};
Utf8Character FirstUtf8Character(std::string_view text);

}  // namespace batch
