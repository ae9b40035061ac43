// The native side of the window layer in memory (memory_toolkit.h): what
// forms_core asks of a toolkit (forms/toolkit.h and the members of the kinds
// that each toolkit defines), enough for the tests' controls.
#include "memory_toolkit.h"

#include <memory>

#include "forms/application.h"
#include "forms/field.h"
#include "forms/fonts.h"
#include "forms/group_box.h"
#include "forms/keyboard.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"

namespace memory_toolkit {

std::vector<ShownBox> shown_boxes;
std::function<void()> while_open;
std::string program_path = "/usr/bin/tessavo";
int end_requests = 0;

void Reset() {
  shown_boxes.clear();
  while_open = nullptr;
  program_path = "/usr/bin/tessavo";
  end_requests = 0;
}

}  // namespace memory_toolkit

namespace forms {
namespace {

Application* g_instance = nullptr;
// The record of the control that has the focus.
NativeControl* g_focused = nullptr;

// Each kind's constructor attaches a record.
std::unique_ptr<NativeControl> NewNative() { return std::make_unique<NativeControl>(); }

}  // namespace

void NativeControlDeleter::operator()(NativeControl* native) const {
  if (native == g_focused) g_focused = nullptr;
  delete native;
}

void Control::Attach(std::unique_ptr<NativeControl> native) { native_.reset(native.release()); }
Rect Control::Bounds() const { return native_->bounds; }
void Control::SetBounds(const Rect& bounds) { native_->bounds = bounds; }
void Control::SetTabOrder(int order) { tab_order_ = order; }

Label::Label(Container& parent, std::string_view name) : Control(parent, name) { Attach(NewNative()); }
Field::Field(Container& parent, std::string_view name) : Control(parent, name) { Attach(NewNative()); }
PushButton::PushButton(Container& parent, std::string_view name) : Control(parent, name) { Attach(NewNative()); }
RadioButton::RadioButton(Container& parent, std::string_view name) : Control(parent, name) { Attach(NewNative()); }
GroupBox::GroupBox(Container& parent, std::string_view name) : Control(parent, name) { Attach(NewNative()); }
GroupBox::~GroupBox() { DestroyControls(); }
Panel::Panel(Container& parent, std::string_view name) : Control(parent, name) { Attach(NewNative()); }
Panel::~Panel() { DestroyControls(); }

void Control::SetAccessibleName(std::string_view name) { accessible_name_ = name; }
bool Control::Focused() const { return native_->focused; }

// One focus per process: whoever had it loses it.
void Control::SetFocus() {
  if (g_focused != nullptr) g_focused->focused = false;
  g_focused = native_.get();
  native_->focused = true;
  native_->all_selected = false;
  EnteredFromKeyboard(*this);
}

void Field::SelectAll() { Native().all_selected = true; }
std::string Field::Text() const { return Native().text; }
void Field::SetText(std::string_view text) { Native().text = text; }
void Label::SetText(std::string_view text) { text_ = text; }
void RadioButton::SetCaption(std::string_view caption) { caption_ = caption; }
void PushButton::SetCaption(std::string_view caption) { caption_ = caption; }
void GroupBox::SetCaption(std::string_view caption) { caption_ = caption; }

void RadioButton::SetChecked(bool checked) {
  checked_ = checked;
  Native().shown_checked = checked;
}

// The text heights of the classic dialog face's strikes (8, 10 and 12
// points at 96 pixels per inch); a face of no strikes of its own grows by
// its character height over 5, rounded down, as a scalable face about does.
int TextHeight(const FontChoice& font) {
  if (font.family == kDialogFamily) {
    if (font.char_height <= 12) return 13;
    if (font.char_height <= 14) return 16;
    return 20;
  }
  return font.char_height + font.char_height / 5;
}

class Application::Native {};

Application::Application(int&, char**) {
  title_ = ApplicationTitleFromPath(ProgramPath());
  g_instance = this;
}

Application::~Application() { g_instance = nullptr; }

Application* Application::Instance() { return g_instance; }

void Application::RequestEnd() {
  ending_ = true;
  ++memory_toolkit::end_requests;
}

std::string ProgramPath() { return memory_toolkit::program_path; }

void RunMessageBox(std::string_view text, const std::string& caption, BoxIcon icon) {
  const Application* app = Application::Instance();
  memory_toolkit::shown_boxes.push_back({std::string(text), caption, icon, app != nullptr && app->AnyBoxOpen()});
  // A copy: the hook may show a box of its own, which runs it again.
  if (const std::function<void()> hook = memory_toolkit::while_open) hook();
}

}  // namespace forms
