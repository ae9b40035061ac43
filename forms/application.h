// The application object: the event loop, the application title, the
// program's icon, the default error box and the orderly end of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace forms {

// The application title from the full path of the program file: what follows
// the last "/" or "\" (all of it where there is none), cut before its first
// ".", with every character after the first in lower case (forms/lower_case.h:
// a fixed table, whatever the process locale) and the first as it was.
// "C:\Tools\LINK.Budget.EXE" gives "Link", "x.y.z.exe" gives "x". UTF-8 in
// and out; a malformed sequence becomes U+FFFD.
std::string ApplicationTitleFromPath(std::string_view path);

// One per process, made before any window. It derives the title from the
// program file and loads the program's icon (the resource MAINICON), which
// stands for the program in the taskbar and the task switcher and on every
// window. An exception that escapes an event handler is shown in the default
// error box (the title as caption, an error icon, the exception's message)
// and the program goes on.
class Application {
 public:
  class Native;

  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application, or nullptr while none exists.
  static Application* Instance();

  const std::string& Title() const { return title_; }

  // Called on the window's thread whenever the desktop announces that the
  // user's regional settings changed, also while a message box is open.
  void SetOnSettingsChange(std::function<void()> hook) { on_settings_change_ = std::move(hook); }
  void SettingsChanged() const {
    if (on_settings_change_) on_settings_change_();
  }

  // Runs the event loop until the main window (the first one shown) is
  // closed or the program is told to end; returns the exit code, 0.
  int Run();

  // Tells the program to end, as the end of the desktop session does: every
  // open box closes as if cancelled, a box that a handler opens from now on
  // closes at once, and Run returns 0 as soon as control comes back to it.
  void RequestEnd();

  // Whether the program has been told to end.
  bool Ending() const { return ending_; }

  // The message boxes open now (they nest): ShowMessage and ShowErrorBox
  // count each from before it is built until it is gone.
  bool AnyBoxOpen() const { return open_boxes_ > 0; }
  void BoxOpened() { ++open_boxes_; }
  void BoxClosed() { --open_boxes_; }

  // A request to close a window other than a box (its close box, the close
  // command of the taskbar or the window manager) that comes while a box is
  // open, and the box keeps the window from closing: the program is told to
  // end (RequestEnd), and true says the request is used up. Without an open
  // box, false: the window closes as usual.
  bool EndIfBoxOpen() {
    if (!AnyBoxOpen()) return false;
    RequestEnd();
    return true;
  }

  Native& GetNative() const { return *native_; }

 private:
  friend class Native;
  std::string title_;
  bool ending_ = false;
  int open_boxes_ = 0;
  std::function<void()> on_settings_change_;
  std::unique_ptr<Native> native_;
};

}  // namespace forms
