// The application object on Win32: the title from the program file, the
// icons of the resource MAINICON, a window of no size that hears the
// system's broadcasts, and the event loop.
#include "forms/application.h"
#include "forms/message_box.h"

#include <stdexcept>

#include "forms/toolkit.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

constexpr const wchar_t* kApplicationClass = L"FormsApplication";

Application* instance = nullptr;

HICON LoadProgramIcon(int width_metric, int height_metric) {
  auto* icon = static_cast<HICON>(LoadImageW(win32::Instance(), L"MAINICON", IMAGE_ICON, GetSystemMetrics(width_metric),
                                             GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
  return icon != nullptr ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  static const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  if (message == WM_SETTINGCHANGE || (message == taskbar_created && taskbar_created != 0)) {
    // What the settings are read for, and how (the thread's locale included),
    // is the program's hook's business.
    if (instance != nullptr) RunGuarded([] { instance->SettingsChanged(); });
    return 0;
  }
  switch (message) {
    case WM_SYSCOMMAND:
      // The Close of the taskbar entry closes the main window, which knows
      // what to do while a box is open.
      if ((wparam & 0xFFF0) == SC_CLOSE && instance != nullptr && instance->GetNative().main_window != nullptr) {
        PostMessageW(instance->GetNative().main_window, WM_CLOSE, 0, 0);
        return 0;
      }
      if ((wparam & 0xFFF0) == SC_MINIMIZE && instance != nullptr) {
        // The main window goes with its entry (Wine does not hide an owned
        // window with its minimised owner by itself).
        const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
        if (HWND main = instance->GetNative().main_window; main != nullptr) ShowWindow(main, SW_HIDE);
        return result;
      }
      if ((wparam & 0xFFF0) == SC_RESTORE && instance != nullptr) {
        const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
        if (HWND main = instance->GetNative().main_window; main != nullptr && !IsWindowVisible(main))
          ShowWindow(main, SW_SHOW);
        return result;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_SETFOCUS:
      // The taskbar entry activates the application's window, which passes
      // the activation on to the window the user last worked in.
      if (instance != nullptr) {
        HWND target = GetLastActivePopup(hwnd);
        if (target == hwnd) target = instance->GetNative().main_window;
        if (target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target)) SetActiveWindow(target);
      }
      return 0;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      return win32::SessionEndMessage(message, wparam);
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return win32::Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

namespace win32 {

LRESULT SessionEndMessage(UINT message, WPARAM wparam) {
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (wparam != 0 && instance != nullptr) instance->RequestEnd();
  return 0;
}

HICON BigIcon() {
  static const HICON icon = LoadProgramIcon(SM_CXICON, SM_CYICON);
  return icon;
}

HICON SmallIcon() {
  static const HICON icon = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
  return icon;
}

}  // namespace win32

Application::Native::Native(Application& application) : app(application) {
  big_icon = win32::BigIcon();
  small_icon = win32::SmallIcon();
  win32::RegisterClassOnce(kApplicationClass, ApplicationProc, nullptr);
  // The taskbar entry: a window of no size, in the middle of the screen,
  // with the application title and the program's icon, that owns the main
  // window (an owned window has no entry of its own).
  window = CreateWindowExW(0, kApplicationClass, win32::Widen(app.Title()).c_str(),
                           WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                           GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                           nullptr, win32::Instance(), nullptr);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}

Application::Native::~Native() {
  if (window != nullptr) DestroyWindow(window);
}

Application::Application(int& argc, char** argv) {
  (void)argc;
  (void)argv;
  if (instance != nullptr) throw std::logic_error("An application exists already");
  // Positions are pixels of the screen: the system must not stretch the
  // window, the layout scales itself by the base font (forms/density.h).
  SetProcessDPIAware();
  title_ = ApplicationTitleFromPath(ProgramPath());
  instance = this;
  native_ = std::make_unique<Native>(*this);
}

Application::~Application() {
  native_.reset();
  instance = nullptr;
}

Application* Application::Instance() { return instance; }

int Application::Run() {
  MSG msg;
  while (!ending_) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    win32::ProcessMessage(msg);
  }
  return 0;
}

void Application::RequestEnd() {
  ending_ = true;
  // Wakes whichever event loop waits now.
  PostMessageW(native_->window, WM_NULL, 0, 0);
}

}  // namespace forms
