// Drives the real Win32 window as a user does: keys and mouse clicks go in
// through SendInput and pass the system's input queue, and what the window
// shows is read back with Win32 calls. Every wait is for an event (the
// input taken from the queue, a state reached), with a guard time that only
// a fault reaches.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc.h"
#include "text_and_clipboard.h"
#include "window_cases.h"

namespace win32_driver {

// Runs everything that is queued for this thread now.
void Pump();

// Pumps until `done` holds; false when the guard time passed first.
bool WaitFor(const std::function<bool()>& done, int guard_seconds = 15);

// Presses and releases `key` with `modifiers` held, and returns once the
// window has handled them.
void Key(WORD key, std::initializer_list<WORD> modifiers = {});
// The same, without waiting: for use while a message box's own loop runs.
void SendKey(WORD key, std::initializer_list<WORD> modifiers = {});
// A key of the window cases, pressed as Key does, or sent as SendKey does.
void Press(const window_cases::KeyPress& press);
void SendPress(const window_cases::KeyPress& press);
// The virtual key of a key of the window cases (the keypad's Enter is
// VK_RETURN, told apart by the extended-key flag).
WORD VirtualKey(window_cases::Key key);
// Types text as Unicode characters into whatever has the focus.
void Type(std::wstring_view text);

// The centre of a window, in screen coordinates.
POINT CentreOf(HWND hwnd);
// A point given in a window's client coordinates, on the screen.
POINT OnScreen(HWND hwnd, int x, int y);
// A click of the left button: press at `press`, release at `release`;
// returns once both are handled. `double_click` clicks twice in a row.
void Click(POINT press, POINT release);
inline void Click(POINT at) { Click(at, at); }
void DoubleClick(POINT at);
// The same click without waiting, for a message box's close box.
void SendClick(POINT at);

// Where a window lies in the client area of the window `form`.
RECT InClient(HWND form, HWND control);

// Paints the top-level window `window` through, then saves what the screen
// shows of it, frame included, as a 24-bit BMP file at `path` (a Unix path
// is reached through Wine's drive Z:). False where the file could not be
// written.
bool SaveScreenshot(HWND window, const std::string& path);

// What a message box showed, read while it was open.
struct BoxSeen {
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;
  bool has_icon = false;
  bool ok_focused = false;
  bool owner_enabled = true;
  RECT frame{};
  RECT monitor{};
  std::vector<std::string> rows;  // the row labels while it was open
  // The keys (modifiers left out) whose press a window of the box took from
  // the queue, in their order: a key sent after the box closed is not here.
  std::vector<WORD> keys;
};

// Watches for message boxes of this thread: each new one is read into
// `seen` and then `close` is called with its window, once, from inside the
// box's own event loop. Ends the watch when destroyed.
class BoxWatch {
 public:
  using Closer = std::function<void(HWND box)>;
  BoxWatch(TForm1& form, Closer close);
  ~BoxWatch();
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  std::vector<BoxSeen> seen;
  // Boxes still open 5 seconds after `close` was called, closed by the
  // watch so that a fault shows as a failed check and not as a hung test.
  int forced_closes = 0;

  // Closes the box as a program would, without input.
  static void Reject(HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); }

  // The hook's steps for each message taken from the queue: Guard closes a
  // box that outlived its guard time, Check reads a box newly open and calls
  // `close`, Record notes a key that the open box took.
  void Guard(const MSG& msg);
  void Check(HWND box);
  void Record(const MSG& msg);

 private:
  TForm1& form_;
  Closer close_;
  HWND last_ = nullptr;
};

// The control of a window (or of a group box or panel) by its name, found
// among the controls that the window holds; nullptr where none has it.
forms::Control* Find(const forms::Container& container, std::string_view name);
// The name of the control that has the focus, "<none>" where none has.
std::string FocusName();

// The texts that the result labels show, in the order of
// window_cases::ResultLabels().
std::vector<std::string> RowResults(const TForm1& form);

std::wstring WindowText(HWND hwnd);
using win32_text::Utf16;
using win32_text::Utf8;

}  // namespace win32_driver
