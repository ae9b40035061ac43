// Screen readers on Windows (MSAA): every window of this layer answers
// WM_GETOBJECT for its client area with an IAccessible of our own, which
// reads the toolkit-free facts of forms/accessible.h. The standard proxies
// cannot serve: a field would take its name from the window just before it,
// a STATIC, and our labels are windows of our own class; and Dynamic
// Annotation, which could name them, is not there under Wine.
//
// The objects hold only the window's handle and look the control up at each
// call, so one that outlives its window answers "disconnected". Every call
// reaches us on the window's thread (COM's apartment of that thread), where
// the controls live.
#include "forms/win32/accessible.h"

#include <oleacc.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "forms/accessible.h"
#include "forms/field.h"
#include "forms/form.h"
#include "forms/message_box.h"
#include "forms/win32/native.h"

namespace forms::win32 {
namespace {

// MinGW's import library gives IID_IAccessible as a thunk, not as data; the
// identifier as it stands in oleacc.h.
const IID& AccessibleIid() { return __uuidof(IAccessible); }

// Returned when the handle no longer leads to a control or window of this layer.
constexpr HRESULT kGone = RPC_E_DISCONNECTED;

// The libraries of COM and of the readers' objects, loaded at the first
// reader's question: a program that no reader asks starts without them
// (under Wine they are five libraries more at each start).
template <typename Function>
Function Find(HMODULE module, const char* name) {
  // A library that failed to load gives a null function instead of a lookup in a null module,
  // which would search the program's own file. The failure shows up later in Complete().
  const FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
  Function function = nullptr;
  static_assert(sizeof function == sizeof found);
  // Copying the bytes avoids a cast between unrelated function pointer types. The assertion above
  // makes sure that both pointers have the same size, so no byte is lost.
  std::memcpy(&function, &found, sizeof function);
  return function;
}

// The system functions as pointers. decltype takes each type from the system headers without
// calling or linking to the function, so the signatures stay in step with the declarations.
struct ReaderLibraries {
  decltype(&LresultFromObject) lresult_from_object = nullptr;
  decltype(&CreateStdAccessibleObject) create_std_accessible_object = nullptr;
  decltype(&CoInitializeEx) co_initialize_ex = nullptr;
  decltype(&SysAllocStringLen) sys_alloc_string_len = nullptr;
  decltype(&SysStringLen) sys_string_len = nullptr;

  // It is all or nothing: the code below calls through these pointers without null checks, so
  // AnswerGetObject makes no object unless the whole set was found.
  bool Complete() const {
    return lresult_from_object != nullptr && create_std_accessible_object != nullptr && co_initialize_ex != nullptr &&
           sys_alloc_string_len != nullptr && sys_string_len != nullptr;
  }
};

const ReaderLibraries& Libraries() {
  // The static runs the lambda once, at the first call, and later calls get the same set, even if
  // it is incomplete. The modules are not freed, so the pointers stay valid as long as the program
  // runs.
  static const ReaderLibraries libraries = [] {
    ReaderLibraries found;
    const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    const HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
    found.lresult_from_object = Find<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
    found.create_std_accessible_object =
        Find<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
    found.co_initialize_ex = Find<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx");
    found.sys_alloc_string_len = Find<decltype(&SysAllocStringLen)>(oleaut32, "SysAllocStringLen");
    found.sys_string_len = Find<decltype(&SysStringLen)>(oleaut32, "SysStringLen");
    return found;
  }();
  return libraries;
}

// Overwrites the VARIANT without releasing what it held, as is right for an out parameter, whose
// old content means nothing. Methods call it before their first failure return, so the caller then
// finds VT_EMPTY.
void Empty(VARIANT* variant) {
  std::memset(variant, 0, sizeof *variant);
  variant->vt = VT_EMPTY;
}

// The length is passed along, so the text needs no terminator. The caller owns the string; on its
// way out through an interface method it becomes the reader's to free.
BSTR NewBstr(std::wstring_view text) {
  return Libraries().sys_alloc_string_len(text.data(), static_cast<UINT>(text.size()));
}

// The switch has no default, so a compiler can point out a role that was added to the enum but not
// mapped here. The last return serves values outside the enumerators.
LONG RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Window:
      return ROLE_SYSTEM_CLIENT;
    case AccessibleRole::EditableText:
      return ROLE_SYSTEM_TEXT;
    case AccessibleRole::StaticText:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::StatusBar:
      return ROLE_SYSTEM_STATUSBAR;
    case AccessibleRole::RadioButton:
      return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Grouping:
      return ROLE_SYSTEM_GROUPING;
    case AccessibleRole::Pane:
      return ROLE_SYSTEM_PANE;
  }
  return ROLE_SYSTEM_CLIENT;
}

BSTR ToBstr(std::string_view utf8) { return NewBstr(Widen(utf8)); }

// CHILDID_SELF is 0 and children count from 1. A VARIANT of another type is not self either; it
// goes on to Delegate, which refuses it with E_INVALIDARG.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// IOleWindow gives a reader the window behind an object
// (WindowFromAccessibleObject), as the system's own objects do.
class AccessibleWindow final : public IAccessible, public IOleWindow {
 public:
  explicit AccessibleWindow(HWND hwnd) : hwnd_(hwnd) {}
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // COM wants the same IUnknown pointer from an object each time. Both bases bring an IUnknown
    // of their own, so the IAccessible side is the fixed choice, whichever interface the question
    // came through.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == AccessibleIid()) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The cast matters: the IOleWindow part lies at another address with its own method table, and
    // a void pointer cannot correct that afterwards.
    if (iid == IID_IOleWindow) {
      *out = static_cast<IOleWindow*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the members are gone after the delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleWindow.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override {
    if (hwnd == nullptr) return E_POINTER;
    *hwnd = hwnd_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch: readers call the interface's methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // Zero tells the caller that there is no type information, in line with the refusals of the
    // next methods.
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // The tree.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    // The out pointer is cleared before the window is looked up, so a reader that ignores the
    // error code finds null rather than a stale pointer. The other getters keep this order.
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    NativeControl* native = Native();
    if (native == nullptr) return kGone;
    if (native->parent == nullptr) {
      // The window's client area: its parent is the system's object of
      // the whole window (frame, title bar, scroll bars).
      return Libraries().create_std_accessible_object(hwnd_, OBJID_WINDOW, IID_IDispatch,
                                                      reinterpret_cast<void**>(parent));
    }
    *parent = New(native->parent->hwnd);
    // The new object comes with one reference, which passes to the reader.
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (Native() == nullptr) return kGone;
    *count = static_cast<long>(Children().size());
    return S_OK;
  }

  // The number is a position in the list, counted from 1. With three children, 3 gives
  // children[2], 0 gives a new object for this same window, and 4 or -1 gives E_INVALIDARG. The
  // list is built anew at each call, so a number holds only while the list stays the same.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (Native() == nullptr) return kGone;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) {
      *object = New(hwnd_);
      return S_OK;
    }
    const std::vector<Control*> children = Children();
    if (child.lVal < 1 || child.lVal > static_cast<long>(children.size())) return E_INVALIDARG;
    *object = New(children[static_cast<std::size_t>(child.lVal - 1)]->Native().hwnd);
    return S_OK;
  }

  // What the object is. A child named by its number is answered by its own
  // object, as a reader that asks the parent expects.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // The lambda repeats the question on the child's object with the VARIANT that Delegate
    // supplies, and the answer goes straight into the reader's own out pointer.
    if (!IsSelf(child)) return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.get_accName(self, name); });
    std::optional<AccessibleFacts> facts = Facts();
    if (!facts) return kGone;
    // No name is a normal answer, not an error: S_FALSE with a null string.
    if (facts->name.empty()) return S_FALSE;
    *name = ToBstr(facts->name);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (!IsSelf(child))
      return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.get_accValue(self, value); });
    std::optional<AccessibleFacts> facts = Facts();
    if (!facts) return kGone;
    // Having no value differs from having an empty one: the first is this error, the second
    // returns S_OK with an empty string.
    if (!facts->value) return DISP_E_MEMBERNOTFOUND;
    *value = ToBstr(*facts->value);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    Empty(role);
    if (!IsSelf(child)) return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.get_accRole(self, role); });
    std::optional<AccessibleFacts> facts = Facts();
    if (!facts) return kGone;
    role->vt = VT_I4;
    role->lVal = RoleOf(facts->role);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    Empty(state);
    if (!IsSelf(child))
      return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.get_accState(self, state); });
    std::optional<AccessibleFacts> facts = Facts();
    if (!facts) return kGone;
    // The bits add up from zero, which is MSAA's normal state. A visible radio button that is
    // focused and checked gets 0x100000 + 0x4 + 0x10 = 0x100014.
    LONG bits = 0;
    if (facts->focusable) bits |= STATE_SYSTEM_FOCUSABLE;
    if (facts->focused) bits |= STATE_SYSTEM_FOCUSED;
    if (facts->checked) bits |= STATE_SYSTEM_CHECKED;
    if (facts->read_only) bits |= STATE_SYSTEM_READONLY;
    // MSAA has no live state: a reader hears a status bar's new name.
    if (!IsWindowVisible(hwnd_)) bits |= STATE_SYSTEM_INVISIBLE;
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return Nothing(text); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return Nothing(text); }
  // Unlike in the other getters, either pointer may be null here and is then skipped.
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return Nothing(text); }

  // The control that has the keyboard focus, where it lies in this object.
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    Empty(focus);
    if (Native() == nullptr) return kGone;
    // GetFocus knows only the calling thread's focus, so the answer depends on the call running on
    // the window's thread.
    HWND focused = GetFocus();
    if (focused == hwnd_) {
      focus->vt = VT_I4;
      focus->lVal = CHILDID_SELF;
      return S_OK;
    }
    // IsChild accepts descendants at any depth, so the outer window names a focused control inside
    // a group box directly. The focus outside this object, or in a window that is not of this
    // layer, leaves the VARIANT empty.
    if (focused == nullptr || !IsChild(hwnd_, focused) || NativeControl::FromHwnd(focused) == nullptr) return S_FALSE;
    focus->vt = VT_DISPATCH;
    focus->pdispVal = New(focused);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    Empty(selection);
    return S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (action == nullptr) return E_POINTER;
    *action = nullptr;
    if (!IsSelf(child)) {
      return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.get_accDefaultAction(self, action); });
    }
    std::optional<AccessibleFacts> facts = Facts();
    if (!facts) return kGone;
    // Without an action the string stays null, and that null picks the error code below.
    if (facts->action == AccessibleAction::Press) *action = NewBstr(L"Нажать");
    if (facts->action == AccessibleAction::Check) *action = NewBstr(L"Отметить");
    return *action != nullptr ? S_OK : DISP_E_MEMBERNOTFOUND;
  }

  // What a reader may do.
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    if (!IsSelf(child)) return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.accSelect(flags, self); });
    Control* control = ControlNow();
    // Two cases have no control: a window that is gone, and one that is there without a control of
    // its own, such as the client area.
    if (control == nullptr) return Native() == nullptr ? kGone : DISP_E_MEMBERNOTFOUND;
    // The flag is compared whole, not bit by bit, so a request that combines taking the focus with
    // a selection is refused as well.
    if (flags != SELFLAG_TAKEFOCUS) return E_INVALIDARG;
    if (!AccessibleFactsOf(*control).focusable) return S_FALSE;
    RunGuarded([control] { FocusFromKeyboard(*control); });
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!IsSelf(child)) {
      return Delegate(child,
                      [&](IAccessible& c, VARIANT self) { return c.accLocation(left, top, width, height, self); });
    }
    if (Native() == nullptr) return kGone;
    RECT place{};
    if (Native()->parent == nullptr) {
      // The client rectangle starts at 0,0 and has to be moved to screen coordinates; the 2 maps
      // its corners as two points. A client area of 640 by 480 at 100,120 becomes 100,120,740,600,
      // from which the width and height come out as 640 and 480 again.
      GetClientRect(hwnd_, &place);
      MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&place), 2);
    } else {
      GetWindowRect(hwnd_, &place);
    }
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    Empty(end);
    NativeControl* native = Native();
    if (native == nullptr) return kGone;
    if (start.vt != VT_I4) return E_INVALIDARG;
    // Starting from the object itself, first and last child lead down into its own list, and the
    // other directions move along the parent's list. Starting from a child's number, the step
    // stays within this object's children.
    if (start.lVal == CHILDID_SELF) {
      if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        const std::vector<Control*> children = Children();
        if (children.empty()) return S_FALSE;
        return Give(end, direction == NAVDIR_FIRSTCHILD ? children.front() : children.back());
      }
      if (native->parent == nullptr) return S_FALSE;  // the system's window object knows the window's siblings
      const Container* parent = ParentContainer(*native);
      if (parent == nullptr) return S_FALSE;
      return Step(AccessibleChildren(*parent), native->GetControl(), direction, end);
    }
    const std::vector<Control*> children = Children();
    if (start.lVal < 1 || start.lVal > static_cast<long>(children.size())) return E_INVALIDARG;
    return Step(children, children[static_cast<std::size_t>(start.lVal - 1)], direction, end);
  }

  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* found) override {
    if (found == nullptr) return E_POINTER;
    Empty(found);
    if (Native() == nullptr) return kGone;
    const POINT at{x, y};
    RECT place{};
    GetWindowRect(hwnd_, &place);
    if (!PtInRect(&place, at)) return S_FALSE;
    // A windowed control lies above the labels of its parent.
    Control* hit = nullptr;
    for (Control* control : Children()) {
      RECT child_place{};
      GetWindowRect(control->Native().hwnd, &child_place);
      if (!IsWindowVisible(control->Native().hwnd) || !PtInRect(&child_place, at)) continue;
      const bool is_label = control->Native().Kind() == NativeKind::Label;
      // The first hit stands unless it is a label and a later hit is not. A field over a label is
      // therefore found in either order of the list, while of two overlapping labels the first one
      // wins.
      if (hit == nullptr || (!is_label && hit->Native().Kind() == NativeKind::Label)) hit = control;
    }
    if (hit == nullptr) {
      found->vt = VT_I4;
      found->lVal = CHILDID_SELF;
      return S_OK;
    }
    // Only direct children are tested. A point on a button inside a group box gives the box, whose
    // object can be asked in turn.
    return Give(found, hit);
  }

  // A button's press or a radio button's check, as a click would do it;
  // done from the window's own queue, so that a message box that the press
  // opens does not hold the reader's call.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child))
      return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.accDoDefaultAction(self); });
    NativeControl* native = Native();
    if (native == nullptr) return kGone;
    const Control* control = native->GetControl();
    if (control == nullptr || AccessibleFactsOf(*control).action == AccessibleAction::None)
      return DISP_E_MEMBERNOTFOUND;
    // The parent gets the message that a button sends when clicked, with the control's handle in
    // the last parameter to tell which one. S_OK therefore means that the click was queued, not
    // that it has been handled.
    PostMessageW(native->parent->hwnd, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd_));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

  // A reader's edit of a field, held to the same limit as typing.
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    if (!IsSelf(child))
      return Delegate(child, [&](IAccessible& c, VARIANT self) { return c.put_accValue(self, value); });
    NativeControl* native = Native();
    if (native == nullptr) return kGone;
    auto* field = dynamic_cast<Field*>(native->GetControl());
    if (field == nullptr) return DISP_E_MEMBERNOTFOUND;
    // A null BSTR stands for an empty string by COM's convention. The stored length is used rather
    // than a search for the terminator, so a null character inside the text does not cut it short.
    const std::wstring_view text(value != nullptr ? value : L"",
                                 value != nullptr ? Libraries().sys_string_len(value) : 0);
    // The size counts UTF-16 units, so a character outside the basic plane counts as two. The test
    // comes before SetText: a text that is too long leaves the field as it was instead of being
    // cut.
    if (!Field::TypedLengthFits(text.size())) return E_INVALIDARG;
    field->SetText(Narrow(text));
    return S_OK;
  }

 private:
  // Being private, the destructor keeps objects off the stack and out of reach of a stray delete
  // from outside; they end through Release.
  ~AccessibleWindow() = default;

  static IDispatch* New(HWND hwnd) { return new AccessibleWindow(hwnd); }

  static HRESULT Nothing(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    return S_FALSE;
  }

  // Fills an already emptied VARIANT with a new object for the control. Its single reference
  // becomes the reader's.
  static HRESULT Give(VARIANT* out, const Control* control) {
    out->vt = VT_DISPATCH;
    out->pdispVal = New(control->Native().hwnd);
    return S_OK;
  }

  // The next or previous of `children` from `from`.
  static HRESULT Step(const std::vector<Control*>& children, const Control* from, long direction, VARIANT* end) {
    // Down and right count as next, up and left as previous, wherever the controls lie on the
    // screen: the order is that of the list.
    const bool forward = direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT;
    const bool backward = direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT;
    if (!forward && !backward) return S_FALSE;
    // There is no wrapping. In a list of A, B and C, next from B gives C, and next from C gives
    // S_FALSE. A control that is not in the list also ends in S_FALSE.
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i] != from) continue;
      if (forward && i + 1 < children.size()) return Give(end, children[i + 1]);
      if (backward && i > 0) return Give(end, children[i - 1]);
      return S_FALSE;
    }
    return S_FALSE;
  }

  static const Container* ParentContainer(const NativeControl& native) {
    const Control* control = native.GetControl();
    return control != nullptr ? &control->Parent() : nullptr;
  }

  // The handle is tested first, so a destroyed window gives null, as does one without a
  // NativeControl. Callers must check for null.
  NativeControl* Native() const { return IsWindow(hwnd_) ? NativeControl::FromHwnd(hwnd_) : nullptr; }
  Control* ControlNow() const {
    NativeControl* native = Native();
    return native != nullptr ? native->GetControl() : nullptr;
  }

  // A control answers for itself; a window without a control answers through its form's caption.
  // With neither there are no facts, and the callers report kGone.
  std::optional<AccessibleFacts> Facts() const {
    NativeControl* native = Native();
    if (native == nullptr) return std::nullopt;
    if (native->GetControl() != nullptr) return AccessibleFactsOf(*native->GetControl());
    if (native->form != nullptr) return AccessibleFactsOfWindow(native->form->Caption(), GetFocus() == hwnd_);
    return std::nullopt;
  }

  // A control that is no container, such as a button, fails the cast and has no children. The
  // count, the child numbers, navigation and Delegate all rest on this list and its order, so they
  // have to keep using the same one.
  std::vector<Control*> Children() const {
    NativeControl* native = Native();
    if (native == nullptr) return {};
    const Container* container = nullptr;
    if (native->GetControl() != nullptr)
      container = dynamic_cast<const Container*>(native->GetControl());
    else
      container = native->form;
    return container != nullptr ? AccessibleChildren(*container) : std::vector<Control*>{};
  }

  // Answers a question about a numbered child through a short-lived object for that child. The
  // number means nothing there, so the question is put with CHILDID_SELF: child 2 becomes
  // children[1] asked about itself. That also ends the delegation after one step, since IsSelf
  // holds in the second call.
  template <typename Call>
  HRESULT Delegate(const VARIANT& child, Call call) {
    if (Native() == nullptr) return kGone;
    if (child.vt != VT_I4) return E_INVALIDARG;
    const std::vector<Control*> children = Children();
    if (child.lVal < 1 || child.lVal > static_cast<long>(children.size())) return E_INVALIDARG;
    auto* object = new AccessibleWindow(children[static_cast<std::size_t>(child.lVal - 1)]->Native().hwnd);
    VARIANT self;
    Empty(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const HRESULT result = call(*object, self);
    // Gives up the creator's reference, which normally destroys the object. The result was taken
    // before, and what the call wrote belongs to the reader.
    object->Release();
    return result;
  }

  HWND hwnd_;
  // Starts at one, the creator's reference, so each new object needs either one Release or a
  // receiver that takes the reference over.
  LONG references_ = 1;
};

}  // namespace

bool AnswerGetObject(HWND hwnd, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  // Only the low 32 bits are compared: OBJID_CLIENT is negative, and a 64-bit parameter may arrive
  // without its sign extended. This test comes first, so that requests for other objects do not
  // load the libraries.
  if (static_cast<LONG>(lparam) != OBJID_CLIENT || !Libraries().Complete()) return false;
  // COM on the window's thread, once, at the first reader's question.
  thread_local const bool com_ready = SUCCEEDED(Libraries().co_initialize_ex(nullptr, COINIT_APARTMENTTHREADED));
  (void)com_ready;
  auto* object = new AccessibleWindow(hwnd);
  // The cast picks one of the two IUnknown bases; without it the conversion would be ambiguous.
  result = Libraries().lresult_from_object(AccessibleIid(), wparam, static_cast<IAccessible*>(object));
  // On success the system holds a reference of its own, so the object lives on for the reader. On
  // failure this release destroys it.
  object->Release();
  // A failure is a negative HRESULT: the default procedure answers then.
  return result > 0;
}

// The event names the client object, the same one that AnswerGetObject serves, so a reader that
// follows it up reaches our object. A null handle is skipped.
void NotifyAccessible(HWND hwnd, DWORD event) {
  if (hwnd != nullptr) NotifyWinEvent(event, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace forms::win32
