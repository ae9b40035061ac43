// What stands behind a control in the page: its element, its place as the
// layer last set it, and the font of its own.
#pragma once

#include <optional>

#include "forms/control.h"
#include "forms/fonts.h"
#include "forms/geometry.h"

namespace forms {

class NativeControl {
 public:
  // `owner` is nullptr for the window's client area.
  NativeControl(int element, Control* owner);
  virtual ~NativeControl();
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  int Element() const { return element_; }
  Control* Owner() const { return owner_; }

  Rect bounds;
  std::optional<FontChoice> font;

 private:
  int element_;
  Control* owner_;
};

}  // namespace forms

namespace forms::web {

// The control whose element has the handle `element`; nullptr for none.
Control* ControlOfElement(int element);

// The element of a container's client surface (the window's client area, a
// group box, a panel).
int ElementOf(const Container& container);

// The font that a control draws with: its own, else that of the nearest
// enclosing box that has one, else the window's base font.
FontChoice EffectiveFont(const Control& control);
// Called when a control has been given its place: a group box draws its
// frame for its new size.
void Placed(const Control& control);

// The window's base font (Form::SetBaseFont).
void SetBaseFont(const FontChoice& font);

}  // namespace forms::web
