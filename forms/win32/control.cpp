// What every control has in common on Win32: its child window, its place,
// its font, its focus, and the routing of a child button's clicks.
#include <exception>

#include "forms/control.h"
#include "forms/field.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/message_box.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/win32/accessible.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

constexpr const wchar_t* kNativeProp = L"forms.native";
constexpr const wchar_t* kNameProp = L"forms.name";

bool IsLabel(const Control* control) {
  return control != nullptr && control->Native().Kind() == NativeKind::Label;
}

}  // namespace

namespace win32 {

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

NativeControl* NativeControl::FromHwnd(HWND hwnd) {
  return hwnd != nullptr ? static_cast<NativeControl*>(GetPropW(hwnd, kNativeProp)) : nullptr;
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
  native.hwnd = CreateWindowExW(ex_style, window_class, L"", style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0,
                                0, parent_native.hwnd, nullptr, Instance(), nullptr);
  SetPropW(native.hwnd, kNativeProp, &native);
  const ATOM atom = GlobalAddAtomW(Widen(name).c_str());
  SetPropW(native.hwnd, kNameProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(atom)));
  if (subclass_proc != nullptr) {
    native.base_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(native.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
  }

  // One made later lies above one made earlier; labels lie under every
  // windowed control of their parent, among themselves in the order made.
  HWND insert_after = HWND_TOP;
  if (native.Kind() == NativeKind::Label) {
    for (Control* sibling : parent.Controls()) {
      if (sibling->Native().hwnd != nullptr && sibling->Native().hwnd != native.hwnd && !IsLabel(sibling)) {
        insert_after = sibling->Native().hwnd;
        break;
      }
    }
  }
  SetWindowPos(native.hwnd, insert_after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
    RemovePropW(hwnd, kNativeProp);
    if (base != nullptr) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    native.hwnd = nullptr;
  }
  return base != nullptr ? CallWindowProcW(base, hwnd, message, wparam, lparam)
                         : DefWindowProcW(hwnd, message, wparam, lparam);
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    ShowErrorBox("Unknown exception");
  }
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
  if (auto* field = dynamic_cast<Field*>(&control)) {
    SendMessageW(field->Native().hwnd, EM_SETSEL, 0, -1);
  } else if (auto* radio = dynamic_cast<RadioButton*>(&control)) {
    radio->Check();
  }
}

}  // namespace win32

void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

void Control::Attach(std::unique_ptr<NativeControl> native) { native_.reset(native.release()); }

Rect Control::Bounds() const { return native_->bounds; }

void Control::SetBounds(const Rect& bounds) {
  native_->bounds = bounds;
  const NativeControl& parent = *native_->parent;
  const bool in_window = parent.Kind() == NativeKind::Form;
  const int dx = in_window ? parent.scroll_x : 0;
  const int dy = in_window ? parent.scroll_y : 0;
  MoveWindow(native_->hwnd, bounds.left - dx, bounds.top - dy, bounds.width, bounds.height, TRUE);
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
  LONG_PTR style = GetWindowLongPtrW(native_->hwnd, GWL_STYLE);
  if (IsTabStop()) style |= WS_TABSTOP;
  else style &= ~static_cast<LONG_PTR>(WS_TABSTOP);
  SetWindowLongPtrW(native_->hwnd, GWL_STYLE, style);
}

void Control::SetAccessibleName(std::string_view name) {
  accessible_name_ = name;
  win32::NotifyAccessible(native_->hwnd, EVENT_OBJECT_NAMECHANGE);
}

bool Control::Focused() const { return GetFocus() == native_->hwnd && native_->hwnd != nullptr; }

void Control::SetFocus() { win32::FocusFromKeyboard(*this); }

}  // namespace forms
