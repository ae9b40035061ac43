// A panel: a window class of our own, filled with the face colour and framed
// by a raised one-pixel bevel.
#include "forms/panel.h"

#include "forms/win32/native.h"

namespace forms {
namespace {

constexpr const wchar_t* kPanelClass = L"FormsPanel";

void Paint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Light top and left edges, dark right and bottom edges; the dark ones
  // take the top-right and bottom-left corners.
  const int right = client.right - 1;
  const int bottom = client.bottom - 1;
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old_pen = SelectObject(dc, light);
  const POINT top_left[] = {{0, bottom}, {0, 0}, {right, 0}};
  Polyline(dc, top_left, 3);
  SelectObject(dc, dark);
  const POINT bottom_right[] = {{right, 0}, {right, bottom}, {-1, bottom}};
  Polyline(dc, bottom_right, 3);
  SelectObject(dc, old_pen);
  DeleteObject(light);
  DeleteObject(dark);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  if (native == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      win32::DispatchCommand(wparam, lparam);
      return 0;
    default:
      return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
  }
}

}  // namespace

Panel::Panel(Container& parent, std::string_view name) : Control(parent, name) {
  win32::RegisterClassOnce(kPanelClass, PanelProc, nullptr);
  Attach(std::make_unique<NativeControl>(NativeKind::Panel, this));
  win32::CreateChildWindow(Native(), parent, name, kPanelClass, WS_CLIPCHILDREN, 0, nullptr);
}

Panel::~Panel() { DestroyControls(); }

}  // namespace forms
