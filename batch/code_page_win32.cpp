/*
 * Folds an encoding's name, looks it up whole in a table, then tries it as a known prefix followed
 * by a decimal number, and returns 0 when neither fits.
 */
#include "batch/code_page.h"

#include <charconv>
#include <string_view>

#include "batch/decoder.h"

namespace batch {

// Code pages by the names iconv gives them, folded.
UINT CodePageOf(const std::string& name) {
  const std::string folded = FoldedEncodingName(name);
  struct Named {
    std::string_view name;
    UINT code_page;
  };
  static constexpr Named kNamed[] = {
      {"koi8r", 20866},        {"koi8u", 21866},   {"ascii", 20127},    {"usascii", 20127},
      {"latin1", 28591},       {"maccyrillic", 10007}, {"macintosh", 10000}, {"shiftjis", 932},
      {"sjis", 932},           {"gbk", 936},       {"big5", 950},       {"euckr", 949},
  };
  for (const Named& named : kNamed)
    if (folded == named.name) return named.code_page;
  // cp1251, windows-1251, ibm866, iso-8859-5: a prefix and a number.
  struct Prefix {
    std::string_view prefix;
    UINT base;
  };
  // The base is added to the number: iso8859 with 5 gives 28595, while base 0 leaves the number as
  // it is, so cp1251 gives 1251.
  static constexpr Prefix kPrefixes[] = {{"windows", 0}, {"cp", 0}, {"ibm", 0}, {"iso8859", 28590}};
  for (const Prefix& prefix : kPrefixes) {
    if (!folded.starts_with(prefix.prefix)) continue;
    const std::string_view digits = std::string_view(folded).substr(prefix.prefix.size());
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must fill the rest of the name, so a bare "cp" or a trailing letter gives 0, as
    // does a number past 65535.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || number > 65535) return 0;
    // With a base, just 1 to 16 pass: 28591 to 28606.
    if (prefix.base != 0 && (number == 0 || number > 16)) return 0;
    return prefix.base + number;
  }
  return 0;
}

}  // namespace batch
