// A label: a window of our own class, drawn on its parent's colour, sized
// to its text, that the mouse passes through.
#include "forms/label.h"

#include "forms/accessible.h"
#include "forms/control_measures.h"
#include "forms/win32/accessible.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

constexpr const wchar_t* kLabelClass = L"FormsLabel";
// One line, no accelerator prefix: the text is drawn as it is.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  if (native == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETFONT:
      // The font that it draws and measures in, as a standard control
      // answers, so that tools and tests can measure its text.
      return reinterpret_cast<LRESULT>(native->EffectiveFont());
    case WM_PAINT: {
      const auto& label = static_cast<const Label&>(*native->GetControl());
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      HGDIOBJ old_font = SelectObject(dc, native->EffectiveFont());
      SetBkMode(dc, TRANSPARENT);
      const std::optional<Colour> colour = label.FontColour();
      SetTextColor(dc, colour ? RGB(colour->red, colour->green, colour->blue) : GetSysColor(COLOR_WINDOWTEXT));
      const std::wstring text = win32::Widen(label.Text());
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, kTextFormat);
      SelectObject(dc, old_font);
      EndPaint(hwnd, &paint);
      return 0;
    }
    default:
      return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
  }
}

}  // namespace

Label::Label(Container& parent, std::string_view name) : Control(parent, name) {
  win32::RegisterClassOnce(kLabelClass, LabelProc, nullptr);
  Attach(std::make_unique<NativeControl>(NativeKind::Label, this));
  win32::CreateChildWindow(Native(), parent, name, kLabelClass, 0, 0, nullptr);
}

void Label::SetText(std::string_view text) {
  text_ = text;
  SetWindowTextW(Native().hwnd, win32::Widen(text_).c_str());
  AdjustBounds();
  InvalidateRect(Native().hwnd, nullptr, TRUE);
  const bool is_value = TextChangeOf(*this) == AccessibleTextChange::Value;
  win32::NotifyAccessible(Native().hwnd, is_value ? EVENT_OBJECT_VALUECHANGE : EVENT_OBJECT_NAMECHANGE);
}

void Label::SetAlignment(Alignment alignment) { alignment_ = alignment; }

void Label::SetFontColour(Colour colour) {
  font_colour_ = colour;
  InvalidateRect(Native().hwnd, nullptr, TRUE);
}

void Label::AdjustBounds() {
  const std::wstring text = win32::Widen(LabelMeasuredText(text_));
  HDC dc = win32::MeasureDC();
  HGDIOBJ old_font = SelectObject(dc, Native().EffectiveFont());
  RECT extent{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, kTextFormat | DT_CALCRECT);
  SelectObject(dc, old_font);

  const Rect old = Bounds();
  const Rect fitted = FitLabel(old, win32::SizeOf(extent), alignment_);
  if (fitted != old) SetBounds(fitted);
}

}  // namespace forms
