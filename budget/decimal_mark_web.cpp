// ReadDecimalMark in a browser: the decimal separator that the browser's
// number formatting (Intl) uses for the user's language.
#include <emscripten.h>

#include <string_view>

#include "decimal_mark.h"

namespace budget {

namespace {

// Writes the separator of the user's language as UTF-8 into out (size bytes
// with room for a terminating zero) and gives its length in bytes; 0 when no
// separator can be read. The language is the browser's (navigator.language);
// where there is no navigator (node) it is Intl's default locale, which node
// takes from LC_ALL and LANG. A language tag that Intl refuses reads as none.
EM_JS(int, UserDecimalSeparator, (char* out, int size), {
  try {
    var language = (typeof navigator != 'undefined' && navigator.language) ? navigator.language : undefined;
    var parts = new Intl.NumberFormat(language).formatToParts(1.5);
    for (var i = 0; i < parts.length; ++i) {
      if (parts[i].type == 'decimal') {
        stringToUTF8(parts[i].value, out, size);
        return lengthBytesUTF8(parts[i].value);
      }
    }
  } catch (e) {
  }
  return 0;
});

}  // namespace

void ReadDecimalMark() noexcept {
  // Room for any one character in UTF-8; a longer separator is too long to
  // be a mark anyway, and is passed on empty.
  char separator[8] = {};
  const int length = UserDecimalSeparator(separator, sizeof separator);
  const bool whole = length > 0 && length < static_cast<int>(sizeof separator);
  AdoptDecimalSeparator(whole ? std::string_view(separator, static_cast<std::size_t>(length)) : std::string_view());
}

// The page calls this on the window's languagechange event; the language is
// read afresh at each call.
void RereadUserDecimalMark() noexcept { ReadDecimalMark(); }

}  // namespace budget
