// The message box: a window of our own (the system's MessageBox cannot give
// this layout and beeps), modal over the main window, run by a nested event
// loop that passes on everything else, the settings broadcast included.
#include "forms/application.h"
#include "forms/geometry.h"
#include "forms/message_box_layout.h"
#include "forms/toolkit.h"
#include "forms/win32/message_box_keys.h"
#include "forms/win32/native.h"

namespace forms {
namespace {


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
  return lstrcmpW(name, win32::kMessageBoxClass) == 0 ? root : nullptr;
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

}  // namespace

void RunMessageBox(std::string_view utf8_text, const std::string& caption, BoxIcon icon) {
  Application* app = Application::Instance();
  win32::RegisterClassOnce(win32::kMessageBoxClass, BoxProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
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
  // The text wrapped at word breaks within half the screen's width.
  const std::wstring text = win32::Widen(utf8_text);
  RECT text_rect{0, 0, MessageBoxWrapWidth(static_cast<int>(screen.right - screen.left)), 0};
  HGDIOBJ old_font = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_rect, kTextFormat | DT_CALCRECT);
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  const MessageBoxLayout layout = LayOutMessageBox(win32::SizeOf(text_rect), icon == BoxIcon::Error, density);

  // A fixed dialog frame with a close box; centred, frame included.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  RECT outer{0, 0, layout.client.width, layout.client.height};
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  const Rect place = CentreOnScreen(win32::SizeOf(outer), win32::FromRECT(screen));

  BoxState state;
  HWND box = CreateWindowExW(ex_style, win32::kMessageBoxClass, win32::Widen(caption).c_str(), style, place.left,
                             place.top, place.width, place.height, owner, nullptr, win32::Instance(), nullptr);
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  HWND label =
      CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, layout.text.left,
                      layout.text.top, layout.text.width, layout.text.height, box, nullptr, win32::Instance(), nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (icon == BoxIcon::Error) {
    HWND icon_window = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, layout.icon.left,
                                       layout.icon.top, layout.icon.width, layout.icon.height, box, nullptr,
                                       win32::Instance(), nullptr);
    SendMessageW(icon_window, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_ERROR))), 0);
  }
  // "OK" is default, cancel and focused: every way of closing is the same.
  HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            layout.button.left, layout.button.top, layout.button.width, layout.button.height, box,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), win32::Instance(), nullptr);
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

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
}

namespace win32 {

bool MessageBoxKey(const MSG& msg) {
  HWND box = BoxOf(msg.hwnd);
  KeyStroke stroke;
  bool character = false;
  if (box == nullptr || !StrokeOf(msg, stroke, character)) return false;
  KeyContext context;
  context.box_open = true;
  context.in_box = true;
  const KeyAction action = DecideKey(context, stroke);
  if (action == KeyAction::kCloseBox && !character) Close(box);
  return action != KeyAction::kNative;
}

}  // namespace win32

}  // namespace forms
