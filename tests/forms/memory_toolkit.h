// An in-memory toolkit beneath the window layer's toolkit-free part, for the
// tests of its rules: controls are records of their state, a message box is
// a call that the test watches, text heights come from a fixed table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/geometry.h"
#include "forms/toolkit.h"

namespace forms {

// What stands behind a control: its place, and a radio button's mark as the
// toolkit would draw it.
class NativeControl {
 public:
  Rect bounds;
  bool shown_checked = false;
  // A field's text; whether the control has the keyboard focus.
  std::string text;
  bool focused = false;
  // A field's whole text was selected since it last took the focus.
  bool all_selected = false;
};

}  // namespace forms

namespace memory_toolkit {

// A window's client area: the root container of a test's controls.
class Window final : public forms::Container {
 public:
  Window() = default;
  ~Window() override { DestroyControls(); }
  forms::Control* AsControl() override { return nullptr; }
  forms::NativeControl& NativeParent() const override { return native_; }

 private:
  mutable forms::NativeControl native_;
};

// A message box as RunMessageBox was asked for it.
struct ShownBox {
  std::string text;
  std::string caption;
  forms::BoxIcon icon;
  // Application::AnyBoxOpen while it was shown.
  bool counted_open;
};

// The boxes shown since the last Reset, in order; `while_open` runs inside
// each box (an empty function: the box closes at once).
extern std::vector<ShownBox> shown_boxes;
extern std::function<void()> while_open;
// What ProgramPath gives.
extern std::string program_path;
// How many times Application::RequestEnd ran.
extern int end_requests;

void Reset();

}  // namespace memory_toolkit
