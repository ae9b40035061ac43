/*
 * Converts between UTF-8 and UTF-16 with the Win32 calls, and builds console output and system
 * error texts on those conversions. Each conversion calls the API twice with the same input: once
 * to learn the length, once to fill a string of that size.
 */
#include "batch/windows_text.h"

#include <cstddef>

namespace batch {

std::wstring WideOf(std::string_view text) {
  // The API treats a zero length as an error, so empty text returns first.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string Utf8Of(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), count, nullptr, nullptr);
  return utf8;
}

void WriteConsoleUtf8(HANDLE console, std::string& text) {
  // Keep back the start of a character cut at the end: at most three bytes
  // after the last lead byte.
  std::size_t whole = text.size();
  // Text ending in E2 82 steps back over 82 to E2, which needs 3 bytes but has 2, so both are held
  // back. With AC after them the character is complete and everything is written.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) whole = text.size() - back;
    break;
  }
  const std::wstring wide = WideOf(std::string_view(text).substr(0, whole));
  const wchar_t* at = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
    // A failed write ends the loop, yet the text is still erased below, so it is not retried.
    if (WriteConsoleW(console, at, chunk, &written, nullptr) == 0 || written == 0) break;
    at += written;
    left -= written;
  }
  text.erase(0, whole);
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocated the buffer, so the text is copied out before LocalFree.
  std::wstring message = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  // Trailing spaces and full stops go too; if nothing remains, the code itself is given, as in
  // "error 5".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.pop_back();
  if (message.empty()) return "error " + std::to_string(error);
  return Utf8Of(message);
}

}  // namespace batch
