// ReadDecimalMark where the C library's locales hold the regional settings.
#include "decimal_mark.h"

#include <langinfo.h>
#include <locale.h>

namespace budget {

void ReadDecimalMark() noexcept {
  // newlocale with "" resolves the environment at this call, as setlocale
  // does at the start of a process, without touching the global locale.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) {
    AdoptDecimalSeparator({});
    return;
  }
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  AdoptDecimalSeparator(radix != nullptr ? std::string_view(radix) : std::string_view());
  freelocale(numeric);
}

void RereadUserDecimalMark() noexcept { ReadDecimalMark(); }

}  // namespace budget
