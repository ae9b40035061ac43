// ReadDecimalMark on Windows, from the kernel's locale services.
#include "decimal_mark.h"

#include <windows.h>

namespace budget {

void ReadDecimalMarkOf(unsigned long locale) noexcept {
  // Room for one character and its terminator: a longer separator makes the
  // call fail (ERROR_INSUFFICIENT_BUFFER) and so falls back like any other
  // failure. The count includes the terminator, so an empty separator gives
  // 1 and falls back too.
  char separator[2];
  const int written = GetLocaleInfoA(static_cast<LCID>(locale), LOCALE_SDECIMAL, separator, sizeof separator);
  AdoptDecimalSeparator(written == 2 ? std::string_view(separator, 1) : std::string_view());
}

void ReadDecimalMark() noexcept { ReadDecimalMarkOf(GetThreadLocale()); }

void RereadUserDecimalMark() noexcept {
  SetThreadLocale(LOCALE_USER_DEFAULT);
  ReadDecimalMark();
}

}  // namespace budget
