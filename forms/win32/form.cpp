// The top-level window: a class of our own with a sizeable frame, whose
// client area scrolls over its controls, which gives the focus to the first
// tab stop when it first becomes active and back to the control that had it
// afterwards.
#include "forms/form.h"

#include <algorithm>
#include <vector>

#include "forms/control_measures.h"
#include "forms/message_box.h"
#include "forms/tab_order.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

// Gives each form one top-level window and keeps its scrolling, focus and closing in step with the
// application's own window. FormProc looks the form up by its handle; resizing and the placing of
// controls lead to UpdateScroll, scroll bar requests go through ScrollRequest, and both end in
// ScrollTo. The scroll position kept in the native is shared with control.cpp, which subtracts it
// when it places a child, so control bounds stay unscrolled. The constructor makes the window
// hidden, and Show places the controls before revealing it.
constexpr const wchar_t* kFormClass = L"FormsWindow";

Form* FormOf(HWND hwnd) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  return native != nullptr ? native->form : nullptr;
}

// Moves the content opposite to the scroll: going from x = 0 to x = 30 gives dx = -30, so the
// child windows shift 30 pixels left. The callers pass a position already clamped to the range.
void ScrollTo(NativeControl& native, int x, int y) {
  const int dx = native.scroll_x - x;
  const int dy = native.scroll_y - y;
  if (dx == 0 && dy == 0) return;
  native.scroll_x = x;
  native.scroll_y = y;
  ScrollWindowEx(native.hwnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  SetScrollPos(native.hwnd, SB_HORZ, x, TRUE);
  SetScrollPos(native.hwnd, SB_VERT, y, TRUE);
}

// The new position for a scroll bar request.
int ScrollRequest(HWND hwnd, int bar, WPARAM wparam) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(hwnd, bar, &info);
  int position = info.nPos;
  const int line = 8;
  switch (LOWORD(wparam)) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    // The position comes from nTrackPos because the one packed into wparam has only 16 bits.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: break;
  }
  // The last position leaves a full page in view: with nMax 499 and a page of 200 it is 300. A
  // page larger than the range gives 0.
  const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  return std::clamp(position, 0, last);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  Form* form = FormOf(hwnd);
  // CreateWindowExW sends messages before the constructor has tied the handle, so these find no
  // native and take the default path.
  if (native == nullptr || form == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Only a child of this form is remembered; otherwise the earlier saved focus stays.
        if (focus != nullptr && IsChild(hwnd, focus)) native->saved_focus = focus;
        return 0;
      }
      if (HIWORD(wparam) != 0) return 0;  // minimised
      if (!native->activated_before) {
        // Set before the focus moves, and even if the form has no tab stop, so the first tab stop
        // is sought once only.
        native->activated_before = true;
        if (Control* first = NextTabStop(*form, nullptr, true)) {
          RunGuarded([first] { win32::FocusFromKeyboard(*first); });
          return 0;
        }
      } else if (native->saved_focus != nullptr && IsWindow(native->saved_focus)) {
        // A plain SetFocus, not FocusFromKeyboard: coming back to the window is no entry by
        // keyboard, which would select a field's text anew.
        SetFocus(native->saved_focus);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_SETFOCUS:
      // Focus that lands on the form itself is handed on to the control that last had it.
      if (native->saved_focus != nullptr && IsWindow(native->saved_focus)) SetFocus(native->saved_focus);
      return 0;
    case WM_SIZE:
      win32::UpdateScroll(*form);
      return 0;
    case WM_HSCROLL:
      ScrollTo(*native, ScrollRequest(hwnd, SB_HORZ, wparam), native->scroll_y);
      return 0;
    case WM_VSCROLL:
      ScrollTo(*native, native->scroll_x, ScrollRequest(hwnd, SB_VERT, wparam));
      return 0;
    case WM_COMMAND:
      win32::DispatchCommand(wparam, lparam);
      return 0;
    case WM_CLOSE: {
      Application* app = Application::Instance();
      // A box is open: the program is told to end; the box closes as if
      // cancelled, and the run ends when its handler has finished.
      if (app != nullptr && app->EndIfBoxOpen()) return 0;
      // The window is hidden and not destroyed, since the default procedure is not called; it
      // lives until the Form releases its native. For the main window the quit message then ends
      // Application::Run.
      ShowWindow(hwnd, SW_HIDE);
      if (app != nullptr && app->GetNative().main_window == hwnd) PostQuitMessage(0);
      return 0;
    }
    case WM_SYSCOMMAND:
      // Minimising the main window minimises the application: its taskbar
      // entry, which hides the windows that it owns.
      if ((wparam & 0xFFF0) == SC_MINIMIZE) {
        Application* app = Application::Instance();
        if (app != nullptr && app->GetNative().main_window == hwnd) {
          SendMessageW(app->GetNative().window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
          return 0;
        }
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      return win32::SessionEndMessage(message, wparam);
    default:
      // CallBaseProc also unties the handle and clears native.hwnd on WM_NCDESTROY, so that the
      // native's destructor does not destroy the window twice.
      return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
  }
}

}  // namespace

namespace win32 {

// Fits both scroll bars to the controls' extent and the client area. Changing a bar can resize the
// client area and send WM_SIZE, which calls this again; updating_scroll makes that inner call
// return at once.
void UpdateScroll(Form& form) {
  NativeControl& native = form.Native();
  if (native.updating_scroll || native.hwnd == nullptr) return;
  native.updating_scroll = true;
  const Size extent = form.ScrollExtent();
  // Showing one bar narrows the client area and may call for the other.
  RECT client{};
  for (int pass = 0; pass < 3; ++pass) {
    GetClientRect(native.hwnd, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The range is inclusive, so an extent of 500 ends at 499. A page that covers the whole range
    // makes the system hide the bar.
    info.nMax = extent.width - 1;
    info.nPage = static_cast<UINT>(std::max(0L, client.right));
    SetScrollInfo(native.hwnd, SB_HORZ, &info, TRUE);
    info.nMax = extent.height - 1;
    info.nPage = static_cast<UINT>(std::max(0L, client.bottom));
    SetScrollInfo(native.hwnd, SB_VERT, &info, TRUE);
    RECT after{};
    GetClientRect(native.hwnd, &after);
    if (EqualRect(&after, &client)) break;
  }
  GetClientRect(native.hwnd, &client);
  // A grown window may leave the old position past the end: with extent 500 and scroll_x 300, a
  // client width of 350 pulls x back to 150.
  const int x = std::clamp(native.scroll_x, 0, std::max(0, extent.width - static_cast<int>(client.right)));
  const int y = std::clamp(native.scroll_y, 0, std::max(0, extent.height - static_cast<int>(client.bottom)));
  ScrollTo(native, x, y);
  native.updating_scroll = false;
}

}  // namespace win32

Form::Form(std::string_view name) {
  SetName(name);
  // A system colour passed as a class brush must be its index plus one.
  win32::RegisterClassOnce(kFormClass, FormProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  native_ = std::make_unique<NativeControl>(NativeKind::Form, nullptr);
  // Child windows copy this pointer from their parent's native, which is how a control at any
  // depth finds its form.
  native_->form = this;
  // Owned by the application's window, which carries the taskbar entry.
  Application* app = Application::Instance();
  HWND owner = app != nullptr ? app->GetNative().window : nullptr;
  native_->hwnd = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, win32::Instance(),
                                  nullptr);
  NativeControl::Tie(native_->hwnd, native_.get());
  SendMessageW(native_->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(win32::BigIcon()));
  SendMessageW(native_->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(win32::SmallIcon()));
}

Form::~Form() {
  if (Application* app = Application::Instance(); app != nullptr && app->GetNative().main_window == native_->hwnd)
    app->GetNative().main_window = nullptr;
  // The controls go while the form's window still exists; native_ is released only after this
  // body.
  DestroyControls();
}

void Form::SetCaption(std::string_view caption) {
  caption_ = caption;
  SetWindowTextW(native_->hwnd, win32::Widen(caption_).c_str());
}

void Form::SetBaseFont(const FontChoice& font) {
  native_->own_font = win32::FontFor(font);
  SendMessageW(native_->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(native_->own_font), FALSE);
  // A control with a font of its own is skipped along with its children, which inherit from it.
  for (Control* control : Controls()) {
    if (control->Native().own_font == nullptr) win32::ApplyFont(*control);
  }
}

int Form::ScreenDensity() const {
  HDC dc = GetDC(nullptr);
  const int density = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return density;
}

void Form::SetOuterBounds(int left, int top, int width, int height) {
  SetWindowPos(native_->hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Size Form::ScrollExtent() const {
  std::vector<Rect> controls;
  // Bounds are unscrolled, so the extent does not change as the user scrolls.
  for (const Control* control : Controls()) controls.push_back(control->Bounds());
  return forms::ScrollExtent(controls);
}

void Form::Show() {
  // Its controls, each placed and shown in one call, before the window.
  if (!native_->controls_placed) win32::ShowControls(*this);
  Application* app = Application::Instance();
  // The first form shown while no main window is set becomes the main one.
  const bool main = app != nullptr && app->GetNative().main_window == nullptr;
  if (main) app->GetNative().main_window = native_->hwnd;
  // The start request of the program: maximised, minimised without being
  // activated, or the normal state at the stored place.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  int show = SW_SHOWNORMAL;
  // wShowWindow holds a value only when this flag is set.
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) {
    switch (startup.wShowWindow) {
      case SW_SHOWMAXIMIZED: show = SW_SHOWMAXIMIZED; break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
      case SW_FORCEMINIMIZE: show = SW_SHOWMINNOACTIVE; break;
      default: break;
    }
  }
  if (main) {
    // Minimised, only the taskbar entry shows; the window follows when the
    // entry is restored.
    ShowWindow(app->GetNative().window, show == SW_SHOWMINNOACTIVE ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    // ApplicationProc shows the form on SC_RESTORE, as it finds the main window not visible.
    if (show == SW_SHOWMINNOACTIVE) return;
  }
  ShowWindow(native_->hwnd, show);
  UpdateWindow(native_->hwnd);
}

// Gives nullptr when the focus is on the form's own window, whose native has no control, or in
// another form.
Control* Form::FocusedControl() const {
  NativeControl* native = NativeControl::FromHwnd(GetFocus());
  if (native == nullptr || native->form != this) return nullptr;
  return native->GetControl();
}

NativeControl& Form::NativeParent() const { return *native_; }

}  // namespace forms
