// What the Win32 implementation of the window layer keeps behind each
// control and window: its HWND and what the standard controls do not hold
// for us (the place in the stored layout, the font of its own, the scroll
// position of the window).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "forms/application.h"
#include "forms/control.h"
#include "forms/geometry.h"

namespace forms {

class Form;

enum class NativeKind { Form, Label, Field, GroupBox, Panel, RadioButton, PushButton };

class NativeControl {
 public:
  NativeControl(NativeKind kind, Control* control) : kind_(kind), control_(control) {}
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;
  // Destroys the window unless the system already has.
  ~NativeControl();

  NativeKind Kind() const { return kind_; }
  // The control, or nullptr for a window's own native.
  Control* GetControl() const { return control_; }

  HWND hwnd = nullptr;
  // The native of the parent container; nullptr for a window.
  NativeControl* parent = nullptr;
  // The window that the control is part of (for a window, itself).
  Form* form = nullptr;
  // The standard control's own window procedure, where we subclass one.
  WNDPROC base_proc = nullptr;
  // A font of the control's own (shared, never deleted); nullptr to take
  // the parent's.
  HFONT own_font = nullptr;
  // The place in the parent's coordinates as the layout gives it: for a
  // child of the window, before scrolling.
  Rect bounds;

  // A radio button's default procedure is handling WM_SETFOCUS: the click
  // that it reports then is not one.
  bool in_set_focus = false;

  // The window only: its scroll position, the control that had the focus
  // when it was last deactivated, and whether it has been active yet.
  int scroll_x = 0;
  int scroll_y = 0;
  HWND saved_focus = nullptr;
  bool activated_before = false;
  bool updating_scroll = false;
  // Its controls have been placed on the screen (ShowControls); until then
  // SetBounds only keeps their places.
  bool controls_placed = false;

  // The font in which the control draws: its own, else its parent's.
  HFONT EffectiveFont() const;

  // The native behind a window of this layer (of the calling thread), or
  // nullptr.
  static NativeControl* FromHwnd(HWND hwnd);
  // Ties `native` to its window, made on this thread; nullptr unties it.
  static void Tie(HWND hwnd, NativeControl* native);

 private:
  NativeKind kind_;
  Control* control_;
};

class Application::Native {
 public:
  explicit Native(Application& app);
  ~Native();

  Application& app;
  // A window of no size, never shown, that stands for the application: it
  // hears the system's broadcasts (settings, end of session) also while a
  // message box disables the main window.
  HWND window = nullptr;
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;
  // The first window shown, whose closing ends the run.
  HWND main_window = nullptr;
};

namespace win32 {

// The window class of our message box, by which the box and tests find one
// open.
inline constexpr const wchar_t* kMessageBoxClass = L"FormsMessageBox";

// A system rectangle (its edges) as the layer's (its near edges and size).
inline Rect FromRECT(const RECT& r) {
  return Rect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
              static_cast<int>(r.bottom - r.top)};
}
inline Size SizeOf(const RECT& r) { return Size{static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)}; }

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The shared font object for a family and character height in pixels.
HFONT FontFor(std::wstring_view family, int char_height);
HFONT FontFor(const FontChoice& font);

// A device context compatible with the screen for measuring text, made once:
// asking a window for its own costs a round trip to the display each time.
HDC MeasureDC();

// Makes the HWND of a child control in its parent container, hidden, gives
// it its font and tags it with its native and its layout name. It is
// stacked (a windowed control above every earlier sibling, a label above
// the earlier labels and below every windowed sibling), placed and shown in
// one call: when its window is first shown (ShowControls), or at its first
// SetBounds after that.
void CreateChildWindow(NativeControl& native, Container& parent, std::string_view name, const wchar_t* window_class,
                       DWORD style, DWORD ex_style, WNDPROC subclass_proc);

// The standard control's own procedure (or DefWindowProc for a class of
// ours); at WM_NCDESTROY it also unties the native from the window.
LRESULT CallBaseProc(NativeControl& native, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Gives the control its font again: a label measures its text anew, and the
// controls below a container that have no font of their own take its new one.
void ApplyFont(Control& control);

// Passes a BN_CLICKED of a child button to its control.
void DispatchCommand(WPARAM wparam, LPARAM lparam);

// The keyboard rules of the windows and message boxes, applied to a
// message before it is translated and dispatched; true when the message
// was used up.
bool PreTranslate(const MSG& msg);

// One message through the keyboard rules, translated and dispatched, as the
// event loops of the application and of the message boxes pass it on.
void ProcessMessage(MSG& msg);

// The focus moved by the keyboard (Tab, an arrow key, the start): a field
// selects its text, an unchecked radio button is checked.
void FocusFromKeyboard(Control& control);

// The HINSTANCE of the program file.
HINSTANCE Instance();

// Registers a window class of this layer once.
void RegisterClassOnce(const wchar_t* name, WNDPROC proc, HBRUSH background, UINT style = 0);

// The application's icons, or the system's default where there is none.
HICON BigIcon();
HICON SmallIcon();

// Places and shows every control of the window that is not shown yet, each
// in one call, parents before their children; from then on SetBounds places
// a control at once. Under Wine each call is a round trip to the server:
// a label moved to its place, then fitted to its text, would cost two.
void ShowControls(Form& form);

// Works out the window's scroll extent again and updates its scroll bars.
void UpdateScroll(Form& form);

// WM_QUERYENDSESSION and WM_ENDSESSION, which every top-level window of the
// program hears (the application's window and each form): the session may
// end, and when it does the program is told to end (Application::RequestEnd).
// Returns the message's result.
LRESULT SessionEndMessage(UINT message, WPARAM wparam);

}  // namespace win32
}  // namespace forms
