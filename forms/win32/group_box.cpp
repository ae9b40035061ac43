// A group box: the standard BUTTON of style BS_GROUPBOX, drawn by us so that
// it paints its whole rectangle (it may cover a sibling) with the etched
// frame and the caption where the classic desktop puts them.
#include "forms/group_box.h"

#include "forms/control_measures.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

void Paint(NativeControl& native, HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old_font = SelectObject(dc, native.EffectiveFont());
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  const int text_height = zero.cy;

  // Etched: a light frame one pixel down and right of a dark one.
  const GroupBoxFrame frame = GroupBoxFrameOf(win32::SizeOf(client), text_height);
  RECT dark{frame.dark.left, frame.dark.top, frame.dark.Right(), frame.dark.Bottom()};
  RECT light = dark;
  OffsetRect(&light, 1, 1);
  FrameRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  FrameRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));

  const int length = GetWindowTextLengthW(hwnd);
  if (length > 0) {
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, caption.data(), length + 1)));
    // On the box's colour, so that the line is broken behind the text.
    RECT text{frame.caption_left, 0, 0, text_height};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
  }
  SelectObject(dc, old_font);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  switch (message) {
    case WM_PAINT:
      Paint(*native, hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      win32::DispatchCommand(wparam, lparam);
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_GETOBJECT:
    case WM_NCDESTROY:
      return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
    default:
      // The button's own procedure would paint its own group box over ours
      // on focus, text and state changes; the plain window's is enough.
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

GroupBox::GroupBox(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(NativeKind::GroupBox, this));
  win32::CreateChildWindow(Native(), parent, name, L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, 0, GroupBoxProc);
}

GroupBox::~GroupBox() { DestroyControls(); }

void GroupBox::SetCaption(std::string_view caption) {
  caption_ = caption;
  SetWindowTextW(Native().hwnd, win32::Widen(caption_).c_str());
  InvalidateRect(Native().hwnd, nullptr, TRUE);
}

}  // namespace forms
