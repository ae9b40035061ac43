// UTF-8 and Windows' UTF-16, for names, messages and the console.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace batch {

// The UTF-16 of UTF-8 `text`; bytes that are not UTF-8 become U+FFFD.
std::wstring WideOf(std::string_view text);

// The UTF-8 of UTF-16 `text`; a surrogate without its pair becomes U+FFFD.
std::string Utf8Of(std::wstring_view text);

// Writes the whole characters of UTF-8 `text` to `console` as UTF-16 and
// erases them from it; what is left is the start of a character that the
// next text completes.
void WriteConsoleUtf8(HANDLE console, std::string& text);

// The system's message for `error` (GetLastError), in the user's language,
// without its line end.
std::string SystemMessage(DWORD error);

}  // namespace batch
