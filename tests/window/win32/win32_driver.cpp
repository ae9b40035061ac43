/*
 * Sends keys and clicks through the system's input queue and reads back what the form and its
 * message boxes show. SendInput only queues events, so the waiting calls note a release counter,
 * send, then pump until GetMessageHook has counted the release. The hook also sees messages taken
 * by a message box's nested loop, which lets it pass an open box to the active BoxWatch while the
 * code that opened the box is still blocked. The counters and the watch pointer are plain globals,
 * so all calls belong on the thread that owns the windows.
 */
#include "win32_driver.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "forms/win32/door.h"

namespace win32_driver {
namespace {

// Input messages taken from the queue by any loop of the thread, the nested
// loops of message boxes included.
std::map<WPARAM, int> key_ups;
// Like key_ups, it is never reset: a waiter remembers the value before sending and looks for
// growth.
int button_ups = 0;
BoxWatch* watch = nullptr;
constexpr UINT_PTR kGuardTimer = 0x7E57;

LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  // A peek that leaves the message in the queue also reaches the hook; counting only removals
  // keeps one release from counting twice.
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    const MSG& msg = *reinterpret_cast<const MSG*>(lparam);
    // With Alt held, releases arrive as WM_SYSKEYUP, so both kinds count.
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) ++key_ups[msg.wParam];
    if (msg.message == WM_LBUTTONUP) ++button_ups;
    if (watch != nullptr) watch->Guard(msg);
    // Check runs before Record so that a key which is the first message taken with the box open
    // already finds that box's entry in `seen`.
    if (watch != nullptr) {
      if (HWND box = FindWindowW(forms::win32::kMessageBoxClass, nullptr); box != nullptr && IsWindowVisible(box))
        watch->Check(box);
    }
    // Tested again because Check has run the caller's closer in between.
    if (watch != nullptr) watch->Record(msg);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct Hook {
  Hook() : handle(SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId())) {}
  ~Hook() { UnhookWindowsHookEx(handle); }
  HHOOK handle;
};

// The static installs the hook once, for the thread that makes the first call. It must be in place
// before input is sent, or a release could be taken uncounted.
void EnsureHook() { static Hook hook; }

INPUT KeyInput(WORD key, bool up, bool extended = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

// Modifiers are released in reverse order, so the last input belongs to the first modifier, or to
// the key itself without any. For Shift and Ctrl with A: Shift down, Ctrl down, A down, A up, Ctrl
// up, Shift up.
std::vector<INPUT> KeyInputs(WORD key, const std::vector<WORD>& modifiers, bool extended = false) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(key, false, extended));
  inputs.push_back(KeyInput(key, true, extended));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) inputs.push_back(KeyInput(*it, true));
  return inputs;
}

std::vector<INPUT> PressInputs(const window_cases::KeyPress& press) {
  std::vector<WORD> modifiers;
  if (press.modifiers & window_cases::kShift) modifiers.push_back(VK_SHIFT);
  if (press.modifiers & window_cases::kCtrl) modifiers.push_back(VK_CONTROL);
  if (press.modifiers & window_cases::kAlt) modifiers.push_back(VK_MENU);
  return KeyInputs(VirtualKey(press.key), modifiers, press.key == window_cases::Key::kKeypadEnter);
}

bool IsModifier(WPARAM key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LSHIFT || key == VK_RSHIFT ||
         key == VK_LCONTROL || key == VK_RCONTROL || key == VK_LMENU || key == VK_RMENU;
}

// One SendInput call keeps the events together, with no other input in between. The vector is
// taken by value because SendInput wants a non-const pointer.
void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Carries no position: the button acts wherever the cursor stands, so callers call SetCursorPos
// first.
INPUT ButtonInput(bool up) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  return input;
}

}  // namespace

std::wstring WindowText(HWND hwnd) {
  // One extra character for the terminator; GetWindowTextW returns the length without it, and the
  // resize cuts it off. "OK" gives a buffer of 3 and a result of 2.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Pump() {
  EnsureHook();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Kept for the test that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Going on would fetch the reposted WM_QUIT again, without end.
      return;
    }
    forms::win32::ProcessMessage(msg);
  }
}

// The condition is tested before the clock, so a state reached in the last round still succeeds.
// The guard cannot act while Pump is inside a message box's loop; BoxWatch's timer covers that
// case.
bool WaitFor(const std::function<bool()>& done, int guard_seconds) {
  EnsureHook();
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
  for (;;) {
    Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > guard) return false;
    // Sleeps until input or a message arrives (or briefly, for states that
    // another process brings about).
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

namespace {

// Sends `inputs` and returns once the last of them has been taken from the
// queue and everything it caused has run.
void SendAndWait(const std::vector<INPUT>& inputs) {
  EnsureHook();
  // `inputs` must not be empty. For Alt+F4 the last input is the release of Alt, so the wait is
  // for VK_MENU and not for F4.
  const WORD last = inputs.back().ki.wVk;
  const int before = key_ups[last];
  Send(inputs);
  WaitFor([&] { return key_ups[last] > before; });
  Pump();
}

}  // namespace

WORD VirtualKey(window_cases::Key key) {
  using window_cases::Key;
  switch (key) {
    case Key::kEnter:
    case Key::kKeypadEnter: return VK_RETURN;
    case Key::kEscape: return VK_ESCAPE;
    case Key::kSpace: return VK_SPACE;
    case Key::kTab: return VK_TAB;
    case Key::kF4: return VK_F4;
    case Key::kLetterA: return 'A';
    case Key::kLeft: return VK_LEFT;
    case Key::kRight: return VK_RIGHT;
    case Key::kUp: return VK_UP;
    case Key::kDown: return VK_DOWN;
    case Key::kHome: return VK_HOME;
    case Key::kEnd: return VK_END;
  }
  return 0;
}

// Returns with the keys still queued, so a BoxWatch closer can call it and leave the box's own
// loop to take them.
void SendKey(WORD key, std::initializer_list<WORD> modifiers) { Send(KeyInputs(key, modifiers)); }

void Key(WORD key, std::initializer_list<WORD> modifiers) { SendAndWait(KeyInputs(key, modifiers)); }

void SendPress(const window_cases::KeyPress& press) { Send(PressInputs(press)); }

void Press(const window_cases::KeyPress& press) { SendAndWait(PressInputs(press)); }

// Each UTF-16 unit becomes a press and a release, which the system delivers under VK_PACKET. "ab"
// sends four inputs and waits for two releases; a surrogate pair counts as two units, and empty
// text waits for nothing.
void Type(std::wstring_view text) {
  EnsureHook();
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  const int before = key_ups[VK_PACKET];
  Send(inputs);
  WaitFor([&] { return key_ups[VK_PACKET] >= before + static_cast<int>(text.size()); });
  Pump();
}

POINT CentreOf(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT OnScreen(HWND hwnd, int x, int y) {
  POINT point{x, y};
  ClientToScreen(hwnd, &point);
  return point;
}

void Click(POINT press, POINT release) {
  EnsureHook();
  const int before = button_ups;
  SetCursorPos(press.x, press.y);
  Send({ButtonInput(false)});
  if (press.x != release.x || press.y != release.y) {
    // The press first, then the move: the button has the mouse captured.
    Pump();
    SetCursorPos(release.x, release.y);
  }
  Send({ButtonInput(true)});
  WaitFor([&] { return button_ups > before; });
  Pump();
}

void DoubleClick(POINT at) {
  EnsureHook();
  const int before = button_ups;
  SetCursorPos(at.x, at.y);
  // Sent as one batch so that the second press falls within the double-click time. That press may
  // arrive as WM_LBUTTONDBLCLK, but both releases are WM_LBUTTONUP, hence the count of two.
  Send({ButtonInput(false), ButtonInput(true), ButtonInput(false), ButtonInput(true)});
  WaitFor([&] { return button_ups >= before + 2; });
  Pump();
}

void SendClick(POINT at) {
  SetCursorPos(at.x, at.y);
  Send({ButtonInput(false), ButtonInput(true)});
}

bool SaveScreenshot(HWND window, const std::string& path) {
  // Every paint done before the screen is read: no waiting for a time.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // GDI may batch drawing calls; this makes them reach the screen before it is copied.
  GdiFlush();
  RECT outer;
  GetWindowRect(window, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, outer.left, outer.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context.
  SelectObject(memory, old);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // rows bottom up, as a BMP file keeps them
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and gets 304.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  const int rows = GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
                             DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != height) return false;

  std::wstring file = Utf16(path);
  if (!file.empty() && file[0] == L'/') file = L"Z:" + file;
  HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  BITMAPFILEHEADER file_header{};
  file_header.bfType = 0x4D42;  // "BM"
  file_header.bfOffBits = sizeof file_header + sizeof header;
  // The headers take 14 and 40 bytes, so the pixels start at 54; 101 by 10 pixels add 3040 and
  // make 3094.
  file_header.bfSize = file_header.bfOffBits + static_cast<DWORD>(pixels.size());
  DWORD written = 0;
  bool ok = WriteFile(out, &file_header, sizeof file_header, &written, nullptr) != FALSE;
  // After a failed write the later ones are skipped, but the handle is still closed.
  ok = ok && WriteFile(out, &header, sizeof header, &written, nullptr) != FALSE;
  ok = ok && WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr) != FALSE;
  CloseHandle(out);
  return ok;
}

RECT InClient(HWND form, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // A RECT is laid out as two POINTs, so both corners are converted in one call.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// There is one watch pointer, so a watch must end before the next begins. The form is held by
// reference and must outlive the watch.
BoxWatch::BoxWatch(TForm1& form, Closer close) : form_(form), close_(std::move(close)) {
  EnsureHook();
  watch = this;
}

BoxWatch::~BoxWatch() { watch = nullptr; }

void BoxWatch::Check(HWND box) {
  if (box == last_) return;
  // Set before the closer runs: the hook calls Check for each message taken while the box is
  // visible, and only the first may read and close it.
  last_ = box;
  BoxSeen box_seen;
  box_seen.caption = WindowText(box);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (lstrcmpiW(kind, L"STATIC") == 0) {
      // The static's type is a value in the low style bits, not a flag, so it is masked and
      // compared whole.
      if ((style & SS_TYPEMASK) == SS_ICON) box_seen.has_icon = true;
      else box_seen.text = WindowText(child);
    } else if (lstrcmpiW(kind, L"BUTTON") == 0) {
      box_seen.buttons.push_back(WindowText(child));
      // True when any button of the box has the focus, whatever its caption.
      if (GetFocus() == child) box_seen.ok_focused = true;
    }
  }
  // Read now because a modal box disables its owner only while it is open.
  box_seen.owner_enabled = IsWindowEnabled(forms::win32::HwndOf(form_)) != FALSE;
  GetWindowRect(box, &box_seen.frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The form's monitor, not the box's, so that a test can compare the box's frame with where the
  // form is.
  GetMonitorInfoW(MonitorFromWindow(forms::win32::HwndOf(form_), MONITOR_DEFAULTTOPRIMARY), &monitor);
  box_seen.monitor = monitor.rcMonitor;
  box_seen.rows = RowResults(form_);
  seen.push_back(box_seen);
  // Started before the closer, so a closer that fails to close the box is still covered. The timer
  // belongs to the box's window and goes with it.
  SetTimer(box, kGuardTimer, 5000, nullptr);
  close_(box);
}

void BoxWatch::Record(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  if (last_ == nullptr || seen.empty() || msg.hwnd == nullptr || IsModifier(msg.wParam)) return;
  // Keys go to the focused child, such as a button, so its top-level window is compared. Alt+F4 is
  // noted as VK_F4 alone.
  if (GetAncestor(msg.hwnd, GA_ROOT) == last_) seen.back().keys.push_back(static_cast<WORD>(msg.wParam));
}

void BoxWatch::Guard(const MSG& msg) {
  if (msg.message == WM_TIMER && msg.wParam == kGuardTimer && msg.hwnd == last_) {
    // The timer would otherwise repeat and count the same box again.
    KillTimer(msg.hwnd, kGuardTimer);
    ++forced_closes;
    Reject(msg.hwnd);
  }
}

// Searches depth first, testing a control before its children; with duplicate names the first one
// met wins. The container itself is not tested.
forms::Control* Find(const forms::Container& container, std::string_view name) {
  for (forms::Control* control : container.Controls()) {
    if (control->Name() == name) return control;
    if (const auto* inner = dynamic_cast<const forms::Container*>(control)) {
      if (forms::Control* found = Find(*inner, name)) return found;
    }
  }
  return nullptr;
}

std::string FocusName() {
  const forms::Control* control = forms::win32::ControlOf(GetFocus());
  return control != nullptr ? control->Name() : "<none>";
}

std::vector<std::string> RowResults(const TForm1& form) {
  std::vector<std::string> rows;
  for (const std::string& name : window_cases::ResultLabels()) {
    const forms::Control* label = Find(form, name);
    // A missing label yields a placeholder such as "<no X>" instead of being skipped, so the rows
    // stay aligned with ResultLabels().
    rows.push_back(label != nullptr ? Utf8(WindowText(forms::win32::HwndOf(*label))) : "<no " + name + ">");
  }
  return rows;
}

}  // namespace win32_driver
