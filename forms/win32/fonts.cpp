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
  // leading, as the stored layout gives it. The window's texts are Russian:
  // the Cyrillic character set is asked for by name. DEFAULT_CHARSET would
  // let the system's code page choose, and on a system of another code page
  // a bitmap face gives its strike of that page, which has no Cyrillic
  // letters: every one is drawn as the default character, and the label is
  // measured as narrow as that (at 120 dots per inch "MS Sans Serif" gave
  // 98 pixels for a text that needs 154). Asked for Cyrillic, the system
  // gives the face's Cyrillic strike where it has one, else another face
  // that holds the letters.
  HFONT font = CreateFontW(-char_height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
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
