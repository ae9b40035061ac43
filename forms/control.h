// What every window kind has in common: a name, a parent that owns it, a
// place in that parent, a font, and a place in the keyboard order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/fonts.h"
#include "forms/geometry.h"

namespace forms {

// The toolkit's own object behind a control or a window; each implementation
// of the window layer (forms/qt, forms/win32) defines it.
class NativeControl;

// Destroys a NativeControl. The toolkit that defines the type defines this
// too, so that the toolkit-free code that owns one (a control's destructor)
// needs no complete type.
struct NativeControlDeleter {
  void operator()(NativeControl* native) const;
};

class Container;

// Anything that raises events: a control or a window. Handlers receive the
// object that raised the event.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  const std::string& Name() const { return name_; }

 protected:
  Object() = default;
  void SetName(std::string_view name) { name_ = name; }

 private:
  std::string name_;
};

// A control: made with a container as its parent, which owns it from then on
// and destroys it with itself. Made visible and enabled.
class Control : public Object {
 public:
  ~Control() override;

  Container& Parent() const { return parent_; }

  // The place in the parent's coordinates, the control's own border included.
  Rect Bounds() const;
  void SetBounds(const Rect& bounds);

  // A font of the control's own; without one it has its parent's.
  void SetFont(const FontChoice& font);

  // The control's place among its parent's keyboard-ordered controls;
  // std::nullopt for a control that has none (labels).
  std::optional<int> TabOrder() const { return tab_order_; }
  void SetTabOrder(int order);

  // Whether Tab stops at the control: fields and push buttons always, a radio
  // button while it is checked, labels, group boxes and panels never.
  virtual bool IsTabStop() const = 0;

  // What a screen reader calls the control (forms/accessible.h); empty for
  // the kind's own name (a caption, a label's text).
  const std::string& AccessibleName() const { return accessible_name_; }
  void SetAccessibleName(std::string_view name);

  bool Focused() const;
  // Gives the control the keyboard focus as the keyboard would
  // (forms/keyboard.h EnteredFromKeyboard: a field selects its text, an
  // unchecked radio button is checked).
  void SetFocus();

  NativeControl& Native() const { return *native_; }

 protected:
  // `name` is the control's name in the layout, also given to the toolkit's
  // object (Qt's object name, a Win32 window's property) so that tools and
  // tests can find it. The control joins the end of its parent's controls at
  // once, before its toolkit object exists, and leaves them in its destructor
  // (before that object goes).
  Control(Container& parent, std::string_view name);
  // Called once by each kind's constructor with the toolkit's object.
  void Attach(std::unique_ptr<NativeControl> native);

 private:
  Container& parent_;
  std::optional<int> tab_order_;
  std::string accessible_name_;
  std::unique_ptr<NativeControl, NativeControlDeleter> native_;
};

// A parent of controls: the window's client area, a group box, a panel.
class Container {
 public:
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The controls made with this container as their parent, in the order in
  // which they were made.
  const std::vector<Control*>& Controls() const { return controls_; }

  // The control that stands for this container in its own parent's keyboard
  // order (a group box or a panel); nullptr for the window's client area.
  virtual Control* AsControl() = 0;

  // The toolkit's object whose children the controls become.
  virtual NativeControl& NativeParent() const = 0;

 protected:
  Container() = default;
  // Destroys the controls, the last made first.
  virtual ~Container();
  // Destroys the controls now; a derived class whose destructor takes its
  // own toolkit object away calls it first.
  void DestroyControls();

 private:
  friend class Control;
  std::vector<Control*> controls_;
};

}  // namespace forms
