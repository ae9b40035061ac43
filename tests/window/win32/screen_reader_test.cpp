// The Windows program as a screen reader meets it: tessavo.exe runs as a
// process of its own, and this program reads it from outside with the calls
// that readers make (MSAA: AccessibleObjectFromWindow, the IAccessible
// properties, accNavigate, get_accFocus, put_accValue, accDoDefaultAction,
// SetWinEventHook). Keys go in through the system's input queue. Every wait
// is for a state reached, with a guard time that only a fault reaches.
//   win32_screen_reader_test PATH_OF_TESSAVO_EXE
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "text_and_clipboard.h"
#include "window_cases.h"

using Microsoft::WRL::ComPtr;

namespace {

std::wstring g_program;  // the Windows path of tessavo.exe

using win32_text::Utf16;
using win32_text::Utf8;

// Runs what is queued for this thread (the win event hook's calls) until
// `done` holds; false when the guard time passed first.
bool WaitFor(const std::function<bool()>& done, int guard_seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::string NameOf(IAccessible* object) {
  BSTR name = nullptr;
  if (object == nullptr || FAILED(object->get_accName(Self(), &name)) || name == nullptr) return {};
  std::string text = Utf8(std::wstring_view(name, SysStringLen(name)));
  SysFreeString(name);
  return text;
}

// The value; "<none>" where the object has none.
std::string ValueOf(IAccessible* object) {
  BSTR value = nullptr;
  if (object == nullptr || object->get_accValue(Self(), &value) != S_OK || value == nullptr) return "<none>";
  std::string text = Utf8(std::wstring_view(value, SysStringLen(value)));
  SysFreeString(value);
  return text;
}

long RoleOf(IAccessible* object) {
  VARIANT role;
  VariantInit(&role);
  if (object == nullptr || FAILED(object->get_accRole(Self(), &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

long StateOf(IAccessible* object) {
  VARIANT state;
  VariantInit(&state);
  if (object == nullptr || FAILED(object->get_accState(Self(), &state)) || state.vt != VT_I4) return 0;
  return state.lVal;
}

ComPtr<IAccessible> FromDispatch(IDispatch* dispatch) {
  ComPtr<IAccessible> object;
  if (dispatch != nullptr)
    dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

ComPtr<IAccessible> FromVariant(VARIANT& found) {
  ComPtr<IAccessible> object;
  if (found.vt == VT_DISPATCH) {
    object = FromDispatch(found.pdispVal);
    found.pdispVal->Release();
  }
  return object;
}

std::vector<ComPtr<IAccessible>> ChildrenOf(IAccessible* object) {
  std::vector<ComPtr<IAccessible>> children;
  long count = 0;
  if (FAILED(object->get_accChildCount(&count))) return children;
  for (long i = 1; i <= count; ++i) {
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = i;
    IDispatch* dispatch = nullptr;
    if (object->get_accChild(id, &dispatch) == S_OK && dispatch != nullptr) {
      children.push_back(FromDispatch(dispatch));
      dispatch->Release();
    }
  }
  return children;
}

void Walk(IAccessible* object, std::vector<ComPtr<IAccessible>>& all) {
  for (ComPtr<IAccessible>& child : ChildrenOf(object)) {
    all.push_back(child);
    Walk(child.Get(), all);
  }
}

ComPtr<IAccessible> Navigate(IAccessible* from, long direction) {
  VARIANT found;
  VariantInit(&found);
  if (from->accNavigate(direction, Self(), &found) != S_OK) return nullptr;
  return FromVariant(found);
}

// The window that an object stands for, as readers find it.
HWND WindowOf(IAccessible* object) {
  HWND hwnd = nullptr;
  return SUCCEEDED(WindowFromAccessibleObject(object, &hwnd)) ? hwnd : nullptr;
}

void SendKey(WORD key, std::initializer_list<WORD> modifiers = {}) {
  std::vector<INPUT> inputs;
  auto add = [&inputs](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  for (WORD modifier : modifiers) add(modifier, false);
  add(key, false);
  add(key, true);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) add(*it, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// What the win event hook heard: the event and the name of its object.
struct Heard {
  DWORD event;
  long role;
  std::string name;
  std::string value;
};
std::vector<Heard> g_heard;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object_id, LONG child_id, DWORD, DWORD) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (FAILED(AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object_id), static_cast<DWORD>(child_id), &object,
                                       &child)))
    return;
  g_heard.push_back({event, RoleOf(object), NameOf(object), ValueOf(object)});
  object->Release();
}

// The calculator, started once for all the tests (a start under Wine costs
// seconds); each test leaves the fields it relies on as it needs them.
class ScreenReaderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + g_program + L"\"";
    ASSERT_TRUE(CreateProcessW(g_program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process_))
        << "cannot start " << Utf8(g_program);
    ASSERT_TRUE(WaitFor([] { return (window_ = FindProgramWindow()) != nullptr; }, 60)) << "the window did not appear";
    // Keys reach the window once it is active with the focus in its first
    // field, as the start leaves it.
    ASSERT_TRUE(WaitFor(
        [] {
          if (GetForegroundWindow() != window_) SetForegroundWindow(window_);
          return GetForegroundWindow() == window_ && FocusedName() == "Мощность передатчика, дБм";
        },
        60))
        << "the window did not become active with the focus in its first field";
  }

  static void TearDownTestSuite() {
    if (process_.hProcess == nullptr) return;
    all_.clear();
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  static HWND FindProgramWindow() {
    struct Search {
      DWORD pid;
      HWND found;
    } search{process_.dwProcessId, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD pid = 0;
          GetWindowThreadProcessId(hwnd, &pid);
          // The main window, not the application's window of no size that
          // carries the taskbar entry.
          RECT client{};
          GetClientRect(hwnd, &client);
          if (pid != s->pid || !IsWindowVisible(hwnd) || IsRectEmpty(&client)) return TRUE;
          s->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  static ComPtr<IAccessible> Client() {
    ComPtr<IAccessible> client;
    AccessibleObjectFromWindow(window_, OBJID_CLIENT, __uuidof(IAccessible),
                               reinterpret_cast<void**>(client.GetAddressOf()));
    return client;
  }

  static std::string FocusedName() {
    ComPtr<IAccessible> client = Client();
    if (!client) return {};
    VARIANT focus;
    VariantInit(&focus);
    if (client->get_accFocus(&focus) != S_OK) return {};
    return NameOf(FromVariant(focus).Get());
  }

  // Every object below the window's client area, walked once: the objects
  // stand for the program's windows and last as long as they do.
  static const std::vector<ComPtr<IAccessible>>& All() {
    if (all_.empty()) {
      if (ComPtr<IAccessible> client = Client()) Walk(client.Get(), all_);
      for (ComPtr<IAccessible>& object : all_) seen_.push_back({RoleOf(object.Get()), NameOf(object.Get())});
    }
    return all_;
  }

  // The one object of `role` named `name` (as named when the tree was
  // walked); a failure where there is not exactly one.
  static ComPtr<IAccessible> Find(long role, std::string_view name) {
    std::vector<ComPtr<IAccessible>> found;
    const std::vector<ComPtr<IAccessible>>& all = All();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (seen_[i].role == role && seen_[i].name == name) found.push_back(all[i]);
    }
    EXPECT_EQ(found.size(), 1u) << "objects of role " << role << " named " << name;
    return found.size() == 1 ? found.front() : nullptr;
  }

  static ComPtr<IAccessible> Field(std::string_view name) { return Find(ROLE_SYSTEM_TEXT, name); }

  // The reader's name of a control of the window cases.
  static std::string SpokenName(std::string_view control) {
    for (const window_cases::SpokenControl& c : window_cases::SpokenAtStart()) {
      if (c.control == control) return c.name;
    }
    ADD_FAILURE() << "no spoken name for " << control;
    return {};
  }

  static void SetValue(IAccessible* field, std::string_view text) {
    ASSERT_NE(field, nullptr);
    BSTR value = SysAllocString(Utf16(text).c_str());
    EXPECT_EQ(field->put_accValue(Self(), value), S_OK) << text;
    SysFreeString(value);
    EXPECT_EQ(ValueOf(field), text);
  }

  static void TakeFocus(IAccessible* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, Self()), S_OK);
    const std::string name = NameOf(object);
    ASSERT_TRUE(WaitFor([&name] { return FocusedName() == name; })) << name;
  }

  struct Seen {
    long role;
    std::string name;
  };

  static PROCESS_INFORMATION process_;
  static HWND window_;
  static std::vector<ComPtr<IAccessible>> all_;
  static std::vector<Seen> seen_;
};

PROCESS_INFORMATION ScreenReaderTest::process_{};
HWND ScreenReaderTest::window_ = nullptr;
std::vector<ComPtr<IAccessible>> ScreenReaderTest::all_;
std::vector<ScreenReaderTest::Seen> ScreenReaderTest::seen_;

TEST_F(ScreenReaderTest, WindowIsAClientNamedByItsTitleWithItsControlsInKeyboardOrder) {
  ComPtr<IAccessible> client = Client();
  ASSERT_TRUE(client);
  EXPECT_EQ(RoleOf(client.Get()), ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(NameOf(client.Get()), window_cases::AtStart().caption);
  EXPECT_EQ(WindowOf(client.Get()), window_);

  // The window's own controls: the groups and the button in the keyboard's
  // order, then the verdict.
  std::vector<std::string> names;
  std::vector<long> roles;
  for (ComPtr<IAccessible>& child : ChildrenOf(client.Get())) {
    names.push_back(NameOf(child.Get()));
    roles.push_back(RoleOf(child.Get()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Параметры приемо-передатчика", "Затухание", "Посчитать", "", ""}));
  EXPECT_EQ(roles, (std::vector<long>{ROLE_SYSTEM_GROUPING, ROLE_SYSTEM_GROUPING, ROLE_SYSTEM_PUSHBUTTON,
                                      ROLE_SYSTEM_GROUPING, ROLE_SYSTEM_STATUSBAR}));

  // The same walk by accNavigate, and back up by get_accParent.
  ComPtr<IAccessible> first = Navigate(client.Get(), NAVDIR_FIRSTCHILD);
  ASSERT_TRUE(first);
  EXPECT_EQ(NameOf(first.Get()), "Параметры приемо-передатчика");
  ComPtr<IAccessible> second = Navigate(first.Get(), NAVDIR_NEXT);
  ASSERT_TRUE(second);
  EXPECT_EQ(NameOf(second.Get()), "Затухание");
  ComPtr<IAccessible> back = Navigate(second.Get(), NAVDIR_PREVIOUS);
  ASSERT_TRUE(back);
  EXPECT_EQ(NameOf(back.Get()), "Параметры приемо-передатчика");
  EXPECT_EQ(RoleOf(Navigate(client.Get(), NAVDIR_LASTCHILD).Get()), ROLE_SYSTEM_STATUSBAR);
  IDispatch* parent = nullptr;
  ASSERT_EQ(second->get_accParent(&parent), S_OK);
  ComPtr<IAccessible> up = FromDispatch(parent);
  parent->Release();
  EXPECT_EQ(RoleOf(up.Get()), ROLE_SYSTEM_CLIENT);
  // Above the client area, the system's object of the whole window (whose
  // role Wine does not give across processes).
  ASSERT_EQ(client->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  EXPECT_TRUE(FromDispatch(parent));
  parent->Release();

  // The first group's controls: its fields in their order, then its labels.
  ComPtr<IAccessible> in_first = Navigate(first.Get(), NAVDIR_FIRSTCHILD);
  EXPECT_EQ(NameOf(in_first.Get()), "Мощность передатчика, дБм");
  EXPECT_EQ(NameOf(Navigate(in_first.Get(), NAVDIR_NEXT).Get()), "Чувствительность приемника, дБм");
}

TEST_F(ScreenReaderTest, EveryFieldAndResultReadsItsRowAndValue) {
  int fields = 0;
  for (const ComPtr<IAccessible>& object : All()) {
    if (RoleOf(object.Get()) != ROLE_SYSTEM_TEXT) continue;
    ++fields;
    EXPECT_FALSE(NameOf(object.Get()).empty()) << "a field without a name reads " << ValueOf(object.Get());
  }
  EXPECT_EQ(fields, 15);
  for (const window_cases::SpokenControl& c : window_cases::SpokenAtStart()) {
    SCOPED_TRACE(c.control);
    const bool is_field = c.control.rfind("Edit", 0) == 0;
    ComPtr<IAccessible> object = Find(is_field ? ROLE_SYSTEM_TEXT : ROLE_SYSTEM_STATICTEXT, c.name);
    ASSERT_TRUE(object);
    EXPECT_EQ(ValueOf(object.Get()), c.value);
    EXPECT_EQ((StateOf(object.Get()) & STATE_SYSTEM_FOCUSABLE) != 0, is_field);
    // The object tells the reader its own window, a field's EDIT.
    wchar_t window_class[32] = {};
    GetClassNameW(WindowOf(object.Get()), window_class, 32);
    EXPECT_EQ(_wcsicmp(window_class, L"Edit") == 0, is_field) << Utf8(window_class);
  }
  EXPECT_TRUE(Find(ROLE_SYSTEM_STATICTEXT, "Мощность передатчика")) << "a caption is static text named by its text";
}

TEST_F(ScreenReaderTest, FocusIsWhereTheReaderPutsIt) {
  ComPtr<IAccessible> field = Field("Чувствительность приемника, дБм");
  TakeFocus(field.Get());
  EXPECT_NE(StateOf(field.Get()) & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_EQ(StateOf(Field("Мощность передатчика, дБм").Get()) & STATE_SYSTEM_FOCUSED, 0);
  // Focused from the keyboard's way: its whole text is selected, so that
  // typing replaces it.
  SendKey('5');
  EXPECT_TRUE(WaitFor([&] { return ValueOf(field.Get()) == "5"; })) << ValueOf(field.Get());
  SetValue(field.Get(), "0");
}

TEST_F(ScreenReaderTest, RadioButtonsTellTheirCheckAfterKeysAndPresets) {
  const std::vector<std::string> captions = {"1310", "1550", "x2", "x4", "x8", "x16"};
  for (const std::string& caption : captions) {
    ComPtr<IAccessible> radio = Find(ROLE_SYSTEM_RADIOBUTTON, caption);
    ASSERT_TRUE(radio) << caption;
    EXPECT_NE(StateOf(radio.Get()) & STATE_SYSTEM_FOCUSABLE, 0) << caption;
    EXPECT_EQ((StateOf(radio.Get()) & STATE_SYSTEM_CHECKED) != 0, caption == "1550") << caption;
  }
  auto checked = [](std::string_view caption) {
    return (StateOf(Find(ROLE_SYSTEM_RADIOBUTTON, caption).Get()) & STATE_SYSTEM_CHECKED) != 0;
  };
  ComPtr<IAccessible> trunk_loss = Field("Длина магистрали, Затухание, дБ");

  // The left arrow from "1550" checks "1310", whose preset is the loss at
  // 1310 nm.
  TakeFocus(Find(ROLE_SYSTEM_RADIOBUTTON, "1550").Get());
  SendKey(VK_LEFT);
  EXPECT_TRUE(WaitFor([&] { return checked("1310") && !checked("1550"); }));
  EXPECT_EQ(ValueOf(trunk_loss.Get()), "0,35");
  EXPECT_EQ(FocusedName(), "1310");

  // The reader's own press of "x8".
  ComPtr<IAccessible> x8 = Find(ROLE_SYSTEM_RADIOBUTTON, "x8");
  ASSERT_EQ(x8->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(WaitFor([&] { return checked("x8"); }));
  EXPECT_EQ(ValueOf(Field("xWDM мультиплексор, Затухание, дБ").Get()), "3,2");

  // Back to 1550 nm.
  ASSERT_EQ(Find(ROLE_SYSTEM_RADIOBUTTON, "1550")->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(WaitFor([&] { return checked("1550") && !checked("1310"); }));
  EXPECT_EQ(ValueOf(trunk_loss.Get()), "0,25");
}

// A paste far past the longest text that the user may make is refused whole
// at once: the window answers, and the field keeps its text.
TEST_F(ScreenReaderTest, PasteOfAMegabyteIsRefusedAndTheWindowAnswers) {
  ComPtr<IAccessible> field = Field("Мощность передатчика, дБм");
  SetValue(field.Get(), "12");
  HWND edit = WindowOf(field.Get());
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(win32_text::PutOnClipboard(nullptr, std::wstring(1 << 20, L'1')));

  // The message that Ctrl+V and the context menu send: answered within 2 s.
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(edit, WM_PASTE, 0, 0, SMTO_NORMAL, 2000, &answer), 0)
      << "the window took more than 2 s over the paste";
  EXPECT_NE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer), 0);
  EXPECT_EQ(ValueOf(field.Get()), "12");

  // The keys: each paste refused, then a digit typed over the selection.
  TakeFocus(field.Get());
  SendKey('V', {VK_CONTROL});
  SendKey(VK_INSERT, {VK_SHIFT});
  SendKey('7');
  EXPECT_TRUE(WaitFor([&] { return ValueOf(field.Get()) == "7"; }))
      << "a pasted text stayed: " << ValueOf(field.Get()).size() << " characters";

  // The longest text is taken.
  ASSERT_TRUE(win32_text::PutOnClipboard(nullptr, std::wstring(65536, L'1')));
  TakeFocus(field.Get());
  SendKey('V', {VK_CONTROL});
  EXPECT_TRUE(WaitFor([&] { return ValueOf(field.Get()).size() == 65536; }, 120));
  SetValue(field.Get(), "0");
}

TEST_F(ScreenReaderTest, CalculationIsReadAndTheVerdictAnnounced) {
  const window_cases::BudgetCase* operable = nullptr;
  for (const window_cases::BudgetCase& c : window_cases::BudgetCases()) {
    if (c.tag == "operable") operable = &c;
  }
  ASSERT_NE(operable, nullptr);
  // Every field as at start, then the case's texts, as a reader types them.
  for (const window_cases::SpokenControl& c : window_cases::SpokenAtStart()) {
    if (c.control.rfind("Edit", 0) == 0) SetValue(Field(c.name).Get(), c.value);
  }
  for (const window_cases::ControlText& input : operable->inputs)
    SetValue(Field(SpokenName(input.control)).Get(), input.text);

  const DWORD pid = process_.dwProcessId;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, OnWinEvent, pid, 0,
                                       WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  g_heard.clear();

  ComPtr<IAccessible> verdict;
  for (const ComPtr<IAccessible>& object : All()) {
    if (RoleOf(object.Get()) == ROLE_SYSTEM_STATUSBAR) verdict = object;
  }
  ASSERT_TRUE(verdict);
  ComPtr<IAccessible> button = Find(ROLE_SYSTEM_PUSHBUTTON, "Посчитать");
  ASSERT_TRUE(button);
  ASSERT_EQ(button->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(WaitFor([&] { return NameOf(verdict.Get()) == operable->verdict; })) << NameOf(verdict.Get());

  // The rows, read in their order.
  std::vector<std::string> rows;
  for (const std::string& label : window_cases::ResultLabels()) {
    rows.push_back(ValueOf(Find(ROLE_SYSTEM_STATICTEXT, SpokenName(label)).Get()));
  }
  EXPECT_EQ(rows, operable->rows);

  // The reader heard the new verdict, and the first row's new value.
  auto heard = [](DWORD event, long role, const std::string& text, bool as_value) {
    return std::any_of(g_heard.begin(), g_heard.end(), [&](const Heard& h) {
      return h.event == event && h.role == role && (as_value ? h.value : h.name) == text;
    });
  };
  EXPECT_TRUE(WaitFor([&] { return heard(EVENT_OBJECT_NAMECHANGE, ROLE_SYSTEM_STATUSBAR, operable->verdict, false); }))
      << g_heard.size() << " events heard";
  EXPECT_TRUE(
      WaitFor([&] { return heard(EVENT_OBJECT_VALUECHANGE, ROLE_SYSTEM_STATICTEXT, operable->rows[0], true); }));
  UnhookWinEvent(hook);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PATH_OF_TESSAVO_EXE\n", argv[0]);
    return 2;
  }
  // A Unix path, as the build gives it, names the file through Wine's drive Z:.
  std::wstring path = Utf16(argv[1]);
  if (!path.empty() && path[0] == L'/') {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    path = L"Z:" + path;
  }
  g_program = path;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}
