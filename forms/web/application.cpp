// The application in the page: its title from the program's script, shown
// as the page's title; the event loop is the browser's.
#include "forms/application.h"

#include <emscripten.h>

#include "forms/toolkit.h"
#include "forms/web/dom.h"

namespace forms {
namespace {

Application* g_instance = nullptr;

}  // namespace

class Application::Native {};

std::string ProgramPath() { return web::dom::ProgramPath(); }

Application::Application(int&, char**) {
  title_ = ApplicationTitleFromPath(ProgramPath());
  web::dom::SetDocumentTitle(title_);
  g_instance = this;
}

Application::~Application() { g_instance = nullptr; }

Application* Application::Instance() { return g_instance; }

// The browser runs the loop: main ends here, leaving the application, the
// window and everything on main's stack alive for the events to come, which
// reach them through forms/web/events.cpp. It never returns.
int Application::Run() {
  emscripten_exit_with_live_runtime();
  return 0;
}

void Application::RequestEnd() { ending_ = true; }

}  // namespace forms
