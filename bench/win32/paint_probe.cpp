// A probe for the start-up benchmark under Windows: linked into a program,
// it watches the main thread's window procedures, and when a paint leaves no
// window of the thread with anything left to paint, it prints the process's
// peak working set and ends the program. The benchmark script takes the time
// from its start request to that line.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace {

BOOL CALLBACK HasUpdate(HWND hwnd, LPARAM found) {
  if (IsWindowVisible(hwnd) && GetUpdateRect(hwnd, nullptr, FALSE)) *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

BOOL CALLBACK CheckTopLevel(HWND hwnd, LPARAM state) {
  auto* counts = reinterpret_cast<int*>(state);
  if (!IsWindowVisible(hwnd)) return TRUE;
  ++counts[0];
  bool pending = GetUpdateRect(hwnd, nullptr, FALSE) != FALSE;
  EnumChildWindows(hwnd, HasUpdate, reinterpret_cast<LPARAM>(&pending));
  if (pending) ++counts[1];
  return TRUE;
}

LRESULT CALLBACK AfterWindowProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == WM_PAINT) {
    int counts[2] = {0, 0};  // visible windows, windows with paint pending
    EnumThreadWindows(GetCurrentThreadId(), CheckTopLevel, reinterpret_cast<LPARAM>(counts));
    if (counts[0] > 0 && counts[1] == 0) {
      GdiFlush();
      PROCESS_MEMORY_COUNTERS memory{};
      memory.cb = sizeof memory;
      GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
      std::printf("painted peak_working_set_kib=%llu\n",
                  static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
      std::fflush(stdout);
      ExitProcess(0);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Installed before main runs, on the thread that will make the window.
const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, GetCurrentThreadId());

}  // namespace
