// Fonts by family and character height, shared by every control that uses
// them and kept for the life of the program (a window uses two).
#include <map>
#include <utility>

#include "forms/fonts.h"
#include "forms/win32/native.h"

namespace forms {
namespace win32 {

HFONT FontFor(std::wstring_view family, int char_height) {
  static std::map<std::pair<std::wstring, int>, HFONT> fonts;
  auto key = std::make_pair(std::wstring(family), char_height);
  if (auto found = fonts.find(key); found != fonts.end()) return found->second;
  // A negative height asks for the character height, without the internal
  // leading, as the stored layout gives it. DEFAULT_CHARSET lets the
  // system's code page pick the strike that holds Cyrillic.
  HFONT font = CreateFontW(-char_height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           key.first.c_str());
  fonts.emplace(std::move(key), font);
  return font;
}

HFONT FontFor(const FontChoice& font) { return FontFor(Widen(font.family), font.char_height); }

HDC MeasureDC() {
  static const HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace win32

int TextHeight(const FontChoice& font) {
  HDC dc = win32::MeasureDC();
  HGDIOBJ old = SelectObject(dc, win32::FontFor(font));
  SIZE extent{};
  GetTextExtentPoint32W(dc, L"0", 1, &extent);
  SelectObject(dc, old);
  return extent.cy;
}

}  // namespace forms
