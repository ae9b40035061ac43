// A field: the standard single-line EDIT with a sunken client edge. The
// keyboard's focus selects its text (win32::FocusFromKeyboard); a click only
// places the caret, as the EDIT does by itself. The EDIT takes no drop, so
// typing and pasting are the user's only ways to lengthen its text.
#include "forms/field.h"

#include <algorithm>
#include <cwchar>

#include "forms/control_measures.h"
#include "forms/win32/accessible.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

// The length of the text after the user's edit replaces the selection with
// `inserted` code units.
std::size_t LengthAfterEdit(HWND hwnd, std::size_t inserted) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<std::size_t>(GetWindowTextLengthW(hwnd));
  const std::size_t selected = end > start ? end - start : 0;
  return length - std::min(selected, length) + inserted;
}

// How much of the clipboard's text a paste inserts: a single-line EDIT
// takes it up to the first line break (a CR before the LF left out); 0
// where the clipboard holds no text or cannot be opened.
std::size_t PastedLength(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return 0;
  std::size_t length = 0;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      const std::wstring_view whole(text, wcsnlen(text, capacity));
      const std::size_t line_end = whole.find(L'\n');
      length = line_end == std::wstring_view::npos ? whole.size() : line_end;
      if (line_end != std::wstring_view::npos && length > 0 && whole[length - 1] == L'\r') --length;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return length;
}

// Every edit of the user that could lengthen the text passes here and is
// refused whole past Field::TypedLengthFits, before the EDIT lays out a
// text that would keep the window from answering (its work grows with the
// square of the length). The EDIT's own limit stays lifted, so that a text
// that the program sets is never cut.
LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  switch (message) {
    case WM_CHAR:
      // A printable character replaces the selection; control characters
      // (Backspace, Ctrl+V's 0x16) lengthen nothing themselves.
      if (wparam >= L' ' && wparam != 0x7F && !Field::TypedLengthFits(LengthAfterEdit(hwnd, 1))) return 0;
      break;
    case WM_PASTE:
      // Ctrl+V and the context menu's paste send it.
      if (!Field::TypedLengthFits(LengthAfterEdit(hwnd, PastedLength(hwnd)))) return 0;
      break;
    case WM_KEYDOWN:
      // Shift+Insert: the EDIT would paste by itself, past WM_PASTE.
      if (wparam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
        SendMessageW(hwnd, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    default:
      break;
  }
  return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
}

}  // namespace

Field::Field(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(NativeKind::Field, this));
  // ES_AUTOHSCROLL: a longer text scrolls sideways. No ES_NOHIDESEL: the
  // selection is hidden while the field has no focus.
  win32::CreateChildWindow(Native(), parent, name, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                           FieldProc);
  // 0 lifts the EDIT's own limit to the largest it takes: FieldProc holds
  // the user's edits to ours.
  SendMessageW(Native().hwnd, EM_SETLIMITTEXT, 0, 0);
}

std::string Field::Text() const {
  HWND hwnd = Native().hwnd;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(copied));
  return win32::Narrow(text);
}

void Field::SetText(std::string_view text) {
  SetWindowTextW(Native().hwnd, win32::Widen(text).c_str());
  win32::NotifyAccessible(Native().hwnd, EVENT_OBJECT_VALUECHANGE);
}

void Field::SelectAll() { SendMessageW(Native().hwnd, EM_SETSEL, 0, -1); }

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
