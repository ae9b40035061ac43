// A probe for the start-up benchmark under Windows: linked into a program,
// it watches the main thread's window procedures, and when a paint leaves no
// window of the thread with anything left to paint, it prints the process's
// peak working set and ends the program. The benchmark script takes the time
// from its start request to that line.
//
// With STARTUP_STAMPS=1 in its environment it also writes to stderr, at the
// end, where the time went: stamps of the high-resolution counter from the
// process's creation, the probe's start (the loader's work done), every
// window made (a CBT hook: the application's own work between two windows
// shows as the gap between them), the show, the first and the last paint.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Stamp {
  const char* what;
  LONGLONG counter;
  wchar_t detail[24];
};
constexpr int kMaxStamps = 256;
Stamp stamps[kMaxStamps];
int stamp_count = 0;
const bool stamping = [] {
  const char* flag = std::getenv("STARTUP_STAMPS");
  return flag != nullptr && flag[0] == '1';
}();

// Notes the counter now under `what`, with an optional detail (a class name).
void Note(const char* what, const wchar_t* detail = L"") {
  if (!stamping || stamp_count == kMaxStamps) return;
  Stamp& stamp = stamps[stamp_count++];
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  stamp.what = what;
  stamp.counter = now.QuadPart;
  lstrcpynW(stamp.detail, detail, 24);
}

// The stamps in milliseconds from the process's creation (the start of the
// loader), one a line, with the gap to the one before.
void WriteStamps() {
  if (!stamping) return;
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  FILETIME created, exited, kernel, user, wall;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&wall);
  auto ticks = [](const FILETIME& t) { return (static_cast<LONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  // Both clocks read now: the creation time on the counter's scale.
  const double created_ms = static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart) -
                            static_cast<double>(ticks(wall) - ticks(created)) / 10000.0;
  double before = 0.0;
  for (int i = 0; i < stamp_count; ++i) {
    const double at =
        static_cast<double>(stamps[i].counter) * 1000.0 / static_cast<double>(frequency.QuadPart) - created_ms;
    std::fprintf(stderr, "stamp %8.1f ms (+%6.1f) %s %ls\n", at, at - before, stamps[i].what, stamps[i].detail);
    before = at;
  }
  std::fflush(stderr);
}

LRESULT CALLBACK CreationHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[24] = L"";
    GetClassNameW(reinterpret_cast<HWND>(wparam), name, 24);
    Note("window", name);
  } else if (code == HCBT_ACTIVATE) {
    Note("activate");
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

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
    if (stamping) {
      wchar_t name[24] = L"";
      GetClassNameW(message->hwnd, name, 24);
      Note("painted", name);
    }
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
      WriteStamps();
      ExitProcess(0);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Installed before main runs, on the thread that will make the window.
const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, GetCurrentThreadId());
const HHOOK creation_hook = [] {
  Note("probe loaded");
  return stamping ? SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId()) : nullptr;
}();

}  // namespace
