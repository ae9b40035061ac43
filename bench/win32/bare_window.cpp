// The yardstick of the start-up benchmark: a bare Win32 window with the same
// 67 controls as the calculator (41 labels, 15 fields, 3 group boxes, 1
// panel, 6 radio buttons, 1 push button) at the same places, with the same
// fonts, size and place, built straight on the standard controls with none
// of our window layer. It only shows them.
#include <windows.h>

#include <map>
#include <string>
#include <variant>

#include "calc/layout.h"

// The layout table names the calculator's handlers; the bare window binds
// no events, so they are empty here and none of our window layer is linked.
void TForm1::RadioButton1Click(forms::Object*) {}
void TForm1::RadioButton2Click(forms::Object*) {}
void TForm1::RadioButton3Click(forms::Object*) {}
void TForm1::RadioButton4Click(forms::Object*) {}
void TForm1::RadioButton5Click(forms::Object*) {}
void TForm1::RadioButton6Click(forms::Object*) {}
void TForm1::Button1Click(forms::Object*) {}

namespace {

std::wstring Widen(std::string_view text) {
  std::wstring out(text.size(), L'\0');
  out.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()))));
  return out;
}

HFONT Font(int height) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int main() {
  SetProcessDPIAware();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hIcon = LoadIconW(instance, L"MAINICON");
  wc.lpszClassName = L"BareWindow";
  RegisterClassW(&wc);
  const calc::WindowProperties& p = calc::kWindowProperties;
  HWND window = CreateWindowExW(0, wc.lpszClassName, Widen(p.caption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                p.left, p.top, p.outer_width, p.outer_height, nullptr, nullptr, instance, nullptr);
  const HFONT base = Font(p.base_font.char_height);
  const HFONT verdict = Font(p.verdict_font.char_height);

  std::map<std::string_view, HWND> made;
  for (const calc::ControlRow& row : calc::kControls) {
    const HWND parent = row.parent == calc::kWindow ? window : made.at(row.parent);
    const wchar_t* kind = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD ex_style = 0;
    switch (row.slot.index()) {
      case 0: style |= SS_LEFT | SS_NOPREFIX | (row.align == calc::kRight ? SS_RIGHT : 0); break;
      case 1: kind = L"EDIT"; style |= ES_AUTOHSCROLL | WS_TABSTOP; ex_style = WS_EX_CLIENTEDGE; break;
      case 2: kind = L"BUTTON"; style |= BS_GROUPBOX | WS_CLIPCHILDREN; break;
      case 3: style |= SS_ETCHEDFRAME | WS_CLIPCHILDREN; break;
      case 4: kind = L"BUTTON"; style |= BS_AUTORADIOBUTTON | (row.checked ? WS_TABSTOP : 0); break;
      default: kind = L"BUTTON"; style |= BS_PUSHBUTTON | WS_TABSTOP; break;
    }
    HWND control = CreateWindowExW(ex_style, kind, Widen(row.text).c_str(), style, row.left, row.top, row.width,
                                   row.height, parent, nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(row.font == calc::FontRole::Verdict ? verdict : base),
                 FALSE);
    if (row.checked) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    made.emplace(row.name, control);
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return 0;
}
