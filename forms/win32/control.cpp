// What every control has in common on Win32: its child window, its place,
// its font, its focus, and the routing of a child button's clicks.
#include <exception>
#include <unordered_map>

#include "forms/control.h"
#include "forms/field.h"
#include "forms/form.h"
#include "forms/keyboard.h"
#include "forms/label.h"
#include "forms/message_box.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/win32/accessible.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

constexpr const wchar_t* kNameProp = L"forms.name";

bool IsLabel(const Control* control) {
  return control != nullptr && control->Native().Kind() == NativeKind::Label;
}

// Whether the control's window has been shown: a child window is made hidden
// and shown once, when it is placed on the screen, and never hidden again.
bool Shown(const Control& control) {
  return (GetWindowLongPtrW(control.Native().hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The sibling right above which `control` goes when it is shown, by the
// stacking rule: one made later lies above one made earlier, and labels lie
// under every windowed control of their parent, among themselves in the
// order made. Only siblings already shown count; HWND_TOP where none must
// lie above it.
HWND ShownSiblingAbove(const Control& control) {
  const bool label = IsLabel(&control);
  HWND lowest_windowed = nullptr;  // the earliest made of the windowed siblings above
  HWND lowest_label = nullptr;     // the earliest made of the later labels (labels only)
  bool later = false;
  for (const Control* sibling : control.Parent().Controls()) {
    if (sibling == &control) {
      later = true;
    } else if (sibling->Native().hwnd != nullptr && Shown(*sibling)) {
      if (!IsLabel(sibling)) {
        if ((label || later) && lowest_windowed == nullptr) lowest_windowed = sibling->Native().hwnd;
      } else if (label && later && lowest_label == nullptr) {
        lowest_label = sibling->Native().hwnd;
      }
    }
  }
  if (lowest_label != nullptr) return lowest_label;
  return lowest_windowed != nullptr ? lowest_windowed : HWND_TOP;
}

// The control's place in its parent's client area as the window shows it:
// a child of the window is moved by the window's scroll position.
Rect OnScreen(const Control& control) {
  const NativeControl& native = control.Native();
  const NativeControl& parent = *native.parent;
  const bool in_window = parent.Kind() == NativeKind::Form;
  const int dx = in_window ? parent.scroll_x : 0;
  const int dy = in_window ? parent.scroll_y : 0;
  return Rect{native.bounds.left - dx, native.bounds.top - dy, native.bounds.width, native.bounds.height};
}

// Stacks, places and shows a control's window, hidden until now, in one call.
void PlaceAndShow(const Control& control) {
  const Rect at = OnScreen(control);
  SetWindowPos(control.Native().hwnd, ShownSiblingAbove(control), at.left, at.top, at.width, at.height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Places and shows, in the order made, every control of `container` and of
// the containers within it whose window is not shown yet.
void ShowControlsOf(const Container& container) {
  for (Control* control : container.Controls()) {
    if (control->Native().hwnd == nullptr) continue;
    if (!Shown(*control)) PlaceAndShow(*control);
    if (const auto* inner = dynamic_cast<const Container*>(control)) ShowControlsOf(*inner);
  }
}

}  // namespace

namespace win32 {

void ShowControls(Form& form) {
  form.Native().controls_placed = true;
  ShowControlsOf(form);
}

void ApplyFont(Control& control) {
  NativeControl& native = control.Native();
  SendMessageW(native.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(native.EffectiveFont()), TRUE);
  if (auto* label = dynamic_cast<Label*>(&control)) label->AdjustBounds();
  if (auto* container = dynamic_cast<Container*>(&control)) {
    for (Control* child : container->Controls()) {
      if (child->Native().own_font == nullptr) ApplyFont(*child);
    }
  }
}

}  // namespace win32

NativeControl::~NativeControl() {
  if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
}

HFONT NativeControl::EffectiveFont() const {
  if (own_font != nullptr) return own_font;
  if (parent != nullptr) return parent->EffectiveFont();
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

namespace {

// The natives of this thread's windows by their handles. Every message that
// reaches a procedure of ours looks its native up; a window property would
// cost a round trip to the server each time under Wine.
std::unordered_map<HWND, NativeControl*>& Natives() {
  thread_local std::unordered_map<HWND, NativeControl*> natives;
  return natives;
}

}  // namespace

NativeControl* NativeControl::FromHwnd(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  const auto found = Natives().find(hwnd);
  return found != Natives().end() ? found->second : nullptr;
}

void NativeControl::Tie(HWND hwnd, NativeControl* native) {
  if (native != nullptr) Natives()[hwnd] = native;
  else Natives().erase(hwnd);
}

namespace win32 {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterClassOnce(const wchar_t* name, WNDPROC proc, HBRUSH background, UINT style) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(Instance(), name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  wc.hIcon = BigIcon();
  wc.hIconSm = SmallIcon();
  RegisterClassExW(&wc);
}

void CreateChildWindow(NativeControl& native, Container& parent, std::string_view name, const wchar_t* window_class,
                       DWORD style, DWORD ex_style, WNDPROC subclass_proc) {
  NativeControl& parent_native = parent.NativeParent();
  native.parent = &parent_native;
  native.form = parent_native.form;
  // Made hidden, and stacked, placed and shown by one call later
  // (PlaceAndShow). A window made visible is shown by a call of its own
  // inside CreateWindowEx, and stacking and placing it are two more; under
  // Wine each is a round trip to the server.
  native.hwnd = CreateWindowExW(ex_style, window_class, L"", style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                                parent_native.hwnd, nullptr, Instance(), nullptr);
  NativeControl::Tie(native.hwnd, &native);
  const ATOM atom = GlobalAddAtomW(Widen(name).c_str());
  SetPropW(native.hwnd, kNameProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(atom)));
  if (subclass_proc != nullptr) {
    native.base_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(native.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
  }

  SendMessageW(native.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(native.EffectiveFont()), FALSE);
}

LRESULT CallBaseProc(NativeControl& native, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC base = native.base_proc;
  if (message == WM_GETOBJECT) {
    LRESULT answer = 0;
    if (AnswerGetObject(hwnd, wparam, lparam, answer)) return answer;
  }
  if (message == WM_NCDESTROY) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(RemovePropW(hwnd, kNameProp)));
    if (atom != 0) GlobalDeleteAtom(atom);
    NativeControl::Tie(hwnd, nullptr);
    if (base != nullptr) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    native.hwnd = nullptr;
  }
  return base != nullptr ? CallWindowProcW(base, hwnd, message, wparam, lparam)
                         : DefWindowProcW(hwnd, message, wparam, lparam);
}

void DispatchCommand(WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) != BN_CLICKED) return;
  NativeControl* native = NativeControl::FromHwnd(reinterpret_cast<HWND>(lparam));
  if (native == nullptr) return;
  if (auto* button = dynamic_cast<PushButton*>(native->GetControl())) {
    RunGuarded([button] { button->Click(); });
  } else if (auto* radio = dynamic_cast<RadioButton*>(native->GetControl())) {
    // The default procedure also reports a click when an unchecked button
    // gets the focus, the mouse's press included; the keyboard's focus
    // checks by its own way (FocusFromKeyboard), the press does not check.
    if (!native->in_set_focus) RunGuarded([radio] { radio->Check(); });
  }
}

void FocusFromKeyboard(Control& control) {
  SetFocus(control.Native().hwnd);
  EnteredFromKeyboard(control);
}

}  // namespace win32

void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

void Control::Attach(std::unique_ptr<NativeControl> native) { native_.reset(native.release()); }

Rect Control::Bounds() const { return native_->bounds; }

void Control::SetBounds(const Rect& bounds) {
  native_->bounds = bounds;
  const NativeControl& parent = *native_->parent;
  const bool in_window = parent.Kind() == NativeKind::Form;
  if (Shown(*this)) {
    const Rect at = OnScreen(*this);
    MoveWindow(native_->hwnd, at.left, at.top, at.width, at.height, TRUE);
  } else if (native_->form != nullptr && native_->form->Native().controls_placed) {
    PlaceAndShow(*this);
  }
  // Otherwise the place is kept until the window is first shown.
  if (in_window && parent.form != nullptr) win32::UpdateScroll(*parent.form);
}

void Control::SetFont(const FontChoice& font) {
  native_->own_font = win32::FontFor(font);
  win32::ApplyFont(*this);
}

void Control::SetTabOrder(int order) {
  tab_order_ = order;
  // The keyboard rules are ours (forms/tab_order.h); the style only tells
  // tools which controls take part.
  const LONG_PTR old_style = GetWindowLongPtrW(native_->hwnd, GWL_STYLE);
  LONG_PTR style = old_style;
  if (IsTabStop()) style |= WS_TABSTOP;
  else style &= ~static_cast<LONG_PTR>(WS_TABSTOP);
  if (style != old_style) SetWindowLongPtrW(native_->hwnd, GWL_STYLE, style);
}

void Control::SetAccessibleName(std::string_view name) {
  accessible_name_ = name;
  win32::NotifyAccessible(native_->hwnd, EVENT_OBJECT_NAMECHANGE);
}

bool Control::Focused() const { return GetFocus() == native_->hwnd && native_->hwnd != nullptr; }

void Control::SetFocus() { win32::FocusFromKeyboard(*this); }

}  // namespace forms
