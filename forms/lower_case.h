// Lower case over UTF-8 by a fixed table, the same on every toolkit and in
// every process locale.
#pragma once

#include <string>
#include <string_view>

namespace forms {

// The lower-case letter of `code_point` by Unicode's simple case mapping for
// the capital letters of the Latin (Basic Latin, Latin-1, Latin Extended-A,
// Latin Extended Additional and the fullwidth forms), Greek, Cyrillic and Armenian alphabets; every
// other code point as it is.
char32_t LowerCase(char32_t code_point);

// `utf8` with every code point lowered by LowerCase; everything else comes
// through unchanged, except that each malformed sequence (a maximal invalid
// subpart, as Unicode counts them) becomes one U+FFFD.
std::string LowerCaseUtf8(std::string_view utf8);

// The first code point of `utf8` and its length in bytes: 0 for an empty
// text, and U+FFFD with the length of the invalid subpart for a malformed one.
struct CodePoint {
  char32_t value;
  std::size_t length;
};
CodePoint FirstCodePoint(std::string_view utf8);

// `code_point` in UTF-8 appended to `out`.
void AppendUtf8(char32_t code_point, std::string& out);

}  // namespace forms
