// What both the in-process driver and the screen reader's test need of the
// system beyond the window: text between UTF-8 and UTF-16, and the clipboard.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

namespace win32_text {

inline std::wstring Utf16(std::string_view text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string Utf8(std::wstring_view text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// Puts `text` on the clipboard as Unicode text, owned by `owner` (nullptr:
// this task); false where the clipboard could not be opened or filled.
inline bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (data == nullptr) {
    CloseClipboard();
    return false;
  }
  std::memcpy(GlobalLock(data), text.c_str(), bytes);
  GlobalUnlock(data);
  const bool put = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
  if (!put) GlobalFree(data);
  CloseClipboard();
  return put;
}

}  // namespace win32_text
