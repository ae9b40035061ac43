// The input's character encoding: UTF-8 as it is, any other through glibc's
// iconv, so that the rest of the batch reads UTF-8 only.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace batch {

// Whether `name` is UTF-8 by one of its usual spellings (utf-8, UTF8, ...).
bool IsUtf8Name(std::string_view name);

// Whether iconv can read text in `name` (cp1251, KOI8-R, UTF-16, ...).
bool IsKnownEncoding(const std::string& name);

// The byte the decoder writes for each byte it cannot read. It never occurs
// in UTF-8, so a field holding it fails the UTF-8 check like any other
// invalid text and its row is refused with the others.
inline constexpr char kUndecodableByte = '\xFF';

// Turns a stream in one encoding into UTF-8, block by block: a character cut
// at the end of a block is completed by the next one.
class InputDecoder {
 public:
  // `name` must be one IsKnownEncoding accepts.
  explicit InputDecoder(const std::string& name);
  ~InputDecoder();
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;

  // Appends the UTF-8 text of `bytes` to `out`; each byte that is not valid
  // in the encoding becomes kUndecodableByte.
  void Decode(std::string_view bytes, std::string& out);
  // The end of the input: the bytes of a character left incomplete each
  // become kUndecodableByte.
  void Finish(std::string& out);

 private:
  void Convert(std::string& out, bool at_end);

  iconv_t converter_;
  std::string pending_;  // input bytes not yet converted
};

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Appends `text` with each sequence that is not UTF-8 replaced by U+FFFD, so
// that what the user can read of a refused field still reaches the output.
void AppendRepairedUtf8(std::string_view text, std::string& out);

}  // namespace batch
