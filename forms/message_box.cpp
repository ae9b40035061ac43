// The message box's rules on every toolkit: its caption, no box while the
// program ends, and the count of open boxes that a close request consults.
#include "forms/message_box.h"

#include <exception>

#include "forms/application.h"
#include "forms/toolkit.h"

namespace forms {
namespace {

// The application title; before the application exists, the title that it
// would derive.
std::string BoxCaption() {
  if (const Application* app = Application::Instance()) return app->Title();
  return ApplicationTitleFromPath(ProgramPath());
}

void ShowBox(std::string_view text, BoxIcon icon) {
  Application* app = Application::Instance();
  // A box opened while the program ends closes at once: it need not be
  // built, nor its frame asked for.
  if (app != nullptr && app->Ending()) return;
  // Counted open from before it is built until it is gone, also where the
  // toolkit's loop throws.
  struct OpenBox {
    Application* app;
    explicit OpenBox(Application* a) : app(a) {
      if (app != nullptr) app->BoxOpened();
    }
    ~OpenBox() {
      if (app != nullptr) app->BoxClosed();
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
  } open(app);
  RunMessageBox(text, BoxCaption(), icon);
}

}  // namespace

void ShowMessage(std::string_view text) { ShowBox(text, BoxIcon::None); }

void ShowErrorBox(std::string_view text) { ShowBox(text, BoxIcon::Error); }

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    ShowErrorBox("Unknown exception");
  }
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowCurrentException();
  }
}

}  // namespace forms
