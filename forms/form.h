// A top-level window of the classic desktop: a client area that scrolls when
// its controls do not fit, and the keyboard rules of a dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "forms/control.h"
#include "forms/fonts.h"
#include "forms/geometry.h"

namespace forms {

// The window is the container of its own controls, whose coordinates start
// at the top-left corner of its client area. Tab and Shift+Tab walk the tab
// cycle (forms/tab_order.h); when the window first becomes active, the first
// tab stop of the cycle takes the focus as from the keyboard. Keys that no
// control takes do nothing. The client area scrolls: its extent is the
// largest right and bottom edge among the window's own controls, worked out
// again whenever one of them moves or changes size, and a scroll bar appears
// for each direction in which the client area is smaller.
class Form : public Object, public Container {
 public:
  explicit Form(std::string_view name);
  ~Form() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  // The font of the window, which its controls take unless they have one of
  // their own.
  void SetBaseFont(const FontChoice& font);

  // The density, in pixels per inch, of the screen that will show the window
  // (the primary screen before it is shown).
  int ScreenDensity() const;

  // Places the window with its outer top-left corner, frame included, at
  // left, top on the screen, and gives it the outer size width by height,
  // frame included: the client area is what remains inside the frame that
  // the desktop draws.
  void SetOuterBounds(int left, int top, int width, int height);

  // The scroll extent (see above).
  Size ScrollExtent() const;

  // Shows the window in the state that the program's start request asks for
  // (normal where the desktop has no such request).
  void Show();

  // The control that has the keyboard focus, nullptr when none of this
  // window's controls has it.
  Control* FocusedControl() const;

  Control* AsControl() override { return nullptr; }
  NativeControl& NativeParent() const override;
  NativeControl& Native() const { return *native_; }

 private:
  std::string caption_;
  std::unique_ptr<NativeControl> native_;
};

}  // namespace forms
