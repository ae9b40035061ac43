// A field: the standard single-line EDIT with a sunken client edge. The
// keyboard's focus selects its text (win32::FocusFromKeyboard); a click only
// places the caret, as the EDIT does by itself.
#include "forms/field.h"

#include "forms/control_measures.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
}

}  // namespace

Field::Field(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(NativeKind::Field, this));
  // ES_AUTOHSCROLL: a longer text scrolls sideways. No ES_NOHIDESEL: the
  // selection is hidden while the field has no focus.
  win32::CreateChildWindow(Native(), parent, name, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                           FieldProc);
  // 0 lifts the limit to the largest the control takes.
  SendMessageW(Native().hwnd, EM_SETLIMITTEXT, 0, 0);
}

std::string Field::Text() const {
  HWND hwnd = Native().hwnd;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(copied));
  return win32::Narrow(text);
}

void Field::SetText(std::string_view text) { SetWindowTextW(Native().hwnd, win32::Widen(text).c_str()); }

std::string Field::SelectedText() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Native().hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = win32::Widen(Text());
  if (end <= start || start >= text.size()) return {};
  return win32::Narrow(std::wstring_view(text).substr(start, end - start));
}

void Field::FitHeightToFont() {
  HDC dc = win32::MeasureDC();
  HGDIOBJ old_font = SelectObject(dc, Native().EffectiveFont());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old_font);
  Rect bounds = Bounds();
  bounds.height = FieldHeight(metrics.tmHeight);
  SetBounds(bounds);
}

}  // namespace forms
