// The decoders behind InputDecoder: UTF-16 and UTF-32 decoded here, the
// same on every target; any other encoding by what the system offers
// (glibc's or musl's iconv, or the Windows code pages), one implementation a
// target, chosen when the build is configured.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace batch {

// Turns text in one encoding into UTF-8, block by block.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Converts what it can from the front of `in`, appending UTF-8 to `out`,
  // and erases it from `in`; what is left is the start of a character that
  // the next block completes. Each byte that is not valid in the encoding
  // becomes kUndecodableByte. With `at_end` nothing is left: the bytes of an
  // unfinished character each become kUndecodableByte too.
  virtual void Convert(std::string& in, std::string& out, bool at_end) = 0;
};

// UTF-16 and UTF-32 (LE, BE, or by a byte order mark, big endian without
// one, as RFC 2781 has it); null for any other name. A surrogate without its
// pair, or a value beyond U+10FFFF, is not valid.
std::unique_ptr<Decoder> MakeUnicodeDecoder(const std::string& name);

// The system's decoder of `name`; null when the system does not know it.
std::unique_ptr<Decoder> MakeSystemDecoder(const std::string& name);

// Appends the UTF-8 of `code_point` (at most U+10FFFF, no surrogate).
void AppendUtf8(char32_t code_point, std::string& out);

// `name` in lower case without '-' and '_', as names are compared.
std::string FoldedEncodingName(std::string_view name);

}  // namespace batch
