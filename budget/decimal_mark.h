// The decimal separator: one process-wide character, taken from the user's
// regional settings.
#pragma once

#include <atomic>
#include <string_view>

namespace budget {

namespace mark_detail {
extern std::atomic<char> decimal_mark;
}  // namespace mark_detail

// The separator that both number-text conversions use, read afresh at each
// conversion. "." until ReadDecimalMark has run.
inline char DecimalMark() noexcept { return mark_detail::decimal_mark.load(std::memory_order_relaxed); }

// Sets the separator from the regional settings of the calling thread:
// - on Windows, the decimal separator (LOCALE_SDECIMAL) of the thread's
//   locale, which a new process gets from the user's settings;
// - in a browser (WebAssembly), the separator that Intl.NumberFormat gives
//   for the browser's language (navigator.language); where there is no
//   navigator (node), for Intl's default locale, which node takes from
//   LC_ALL and LANG;
// - elsewhere, the numeric locale that the C library resolves for a new
//   process from the environment (LC_ALL, then LC_NUMERIC, then LANG).
// A locale that cannot be read, or whose separator is not exactly one
// single-byte character, gives ".". May run again at any time; the next
// conversion uses the new mark.
void ReadDecimalMark() noexcept;

// Sets the separator from a separator text as a locale gives it: its one
// byte when it is exactly one byte long, else ".".
void AdoptDecimalSeparator(std::string_view separator) noexcept;

// For the desktop's notice that the user's regional settings changed, on the
// thread that reads the mark: takes the user's current settings, then
// ReadDecimalMark. On Windows the thread keeps the locale it had when it
// started, so it first takes the user's current default locale
// (SetThreadLocale(LOCALE_USER_DEFAULT)); elsewhere ReadDecimalMark resolves
// the environment, or in a browser the language, afresh at each call, so it
// is all there is to do (a page calls it on the languagechange event).
void RereadUserDecimalMark() noexcept;

#if defined(_WIN32)
// ReadDecimalMark for one Windows locale identifier (an LCID) instead of the
// thread's; one that the system does not know gives ".".
void ReadDecimalMarkOf(unsigned long locale) noexcept;
#endif

}  // namespace budget
