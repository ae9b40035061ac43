// The message box: a window of our own (the system's MessageBox cannot give
// this layout and beeps), modal over the main window, run by a nested event
// loop that passes on everything else, the settings broadcast included.
#include "forms/message_box.h"
#include "forms/message_box_measures.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/density.h"
#include "forms/win32/message_box_keys.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

constexpr const wchar_t* kBoxClass = L"FormsMessageBox";

using namespace box_measures;

constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

struct BoxState {
  bool closed = false;
};

BoxState* StateOf(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

HWND BoxOf(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  wchar_t name[32] = {};
  GetClassNameW(root, name, 32);
  return lstrcmpW(name, kBoxClass) == 0 ? root : nullptr;
}

void Close(HWND box) {
  if (BoxState* state = StateOf(box)) state->closed = true;
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK && HIWORD(wparam) == BN_CLICKED) Close(hwnd);
      return 0;
    case WM_CLOSE:  // the close box and Alt+F4
      Close(hwnd);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) SetFocus(GetDlgItem(hwnd, IDOK));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

std::wstring BoxCaption() {
  if (const Application* app = Application::Instance()) return win32::Widen(app->Title());
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return win32::Widen(ApplicationTitleFromPath(win32::Narrow(path)));
}

void ShowBox(std::string_view utf8_text, bool error_icon) {
  Application* app = Application::Instance();
  if (app != nullptr && app->Ending()) return;
  win32::RegisterClassOnce(kBoxClass, BoxProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  HWND owner = app != nullptr ? app->GetNative().main_window : nullptr;

  // The monitor that shows the main window, the primary one without it.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT screen = monitor.rcMonitor;

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);

  HDC dc = GetDC(nullptr);
  const int density = GetDeviceCaps(dc, LOGPIXELSY);
  const auto px = [density](int at_96) { return MulDivRounded(at_96, density, kMeasuresDensity); };
  // The text wrapped at word breaks within half the screen's width.
  const std::wstring text = win32::Widen(utf8_text);
  RECT text_rect{0, 0, std::max(1L, (screen.right - screen.left) / 2), 0};
  HGDIOBJ old_font = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_rect, kTextFormat | DT_CALCRECT);
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  const int text_width = text_rect.right - text_rect.left;
  const int text_height = text_rect.bottom - text_rect.top;

  int text_left = px(kHorzMargin);
  int content_height = text_height;
  if (error_icon) {
    text_left += px(kIconSize) + px(kIconTextSpacing);
    content_height = std::max(content_height, px(kIconSize));
  }
  const int client_width = std::max(text_left + text_width, px(kHorzMargin) + px(kButtonWidth)) + px(kHorzMargin);
  const int button_top = px(kVertMargin) + content_height + px(kTextButtonSpacing);
  const int client_height = button_top + px(kButtonHeight) + px(kVertMargin);

  // A fixed dialog frame with a close box; centred, frame included.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  RECT outer{0, 0, client_width, client_height};
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  const int outer_width = outer.right - outer.left;
  const int outer_height = outer.bottom - outer.top;
  const int left = screen.left + (screen.right - screen.left - outer_width) / 2;
  const int top = screen.top + (screen.bottom - screen.top - outer_height) / 2;

  BoxState state;
  HWND box = CreateWindowExW(ex_style, kBoxClass, BoxCaption().c_str(), style, left, top, outer_width, outer_height,
                             owner, nullptr, win32::Instance(), nullptr);
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, text_left,
                               px(kVertMargin), text_width, text_height, box, nullptr, win32::Instance(), nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (error_icon) {
    HWND icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, px(kHorzMargin),
                                px(kVertMargin), px(kIconSize), px(kIconSize), box, nullptr, win32::Instance(), nullptr);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_ERROR))),
                 0);
  }
  // "OK" is default, cancel and focused: every way of closing is the same.
  HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            (client_width - px(kButtonWidth)) / 2, button_top, px(kButtonWidth), px(kButtonHeight),
                            box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), win32::Instance(), nullptr);
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  if (app != nullptr) ++app->GetNative().open_boxes;
  ShowWindow(box, SW_SHOW);
  SetFocus(ok);
  // Disabled only once the box is active, so that the main window keeps a
  // note of its focused control (a window disabled with the focus loses it).
  if (owner != nullptr) EnableWindow(owner, FALSE);

  MSG msg;
  while (!state.closed && !(app != nullptr && app->Ending())) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The loop above us ends too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    win32::ProcessMessage(msg);
  }

  // Enabled before the box goes, so that the activation returns to it.
  if (owner != nullptr) EnableWindow(owner, TRUE);
  SetWindowLongPtrW(box, GWLP_USERDATA, 0);
  DestroyWindow(box);
  DeleteObject(font);
  if (app != nullptr) --app->GetNative().open_boxes;
}

}  // namespace

namespace win32 {

bool MessageBoxKey(const MSG& msg) {
  HWND box = BoxOf(msg.hwnd);
  if (box == nullptr) return false;
  if (msg.message == WM_KEYDOWN) {
    switch (msg.wParam) {
      case VK_RETURN:
      case VK_ESCAPE:
        Close(box);
        return true;
      case VK_TAB:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        return true;
      default:
        return false;
    }
  }
  return msg.message == WM_CHAR && (msg.wParam == L'\r' || msg.wParam == 0x1B || msg.wParam == L'\t');
}

}  // namespace win32

void ShowMessage(std::string_view text) { ShowBox(text, false); }

void ShowErrorBox(std::string_view text) { ShowBox(text, true); }

}  // namespace forms
