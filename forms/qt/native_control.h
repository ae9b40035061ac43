// What stands behind a control of the window layer on Qt: its widget, and
// the way back from a widget to the control that it stands for.
#pragma once

#include <QPointer>
#include <QWidget>

namespace forms {

class Container;
class Control;

// Owns the widget of one control or window. A widget that Qt has already
// destroyed with its parent is not destroyed again.
class NativeControl {
 public:
  // `children_parent` is the widget in which the controls of a container are
  // made: the widget itself, or the client area inside a window.
  explicit NativeControl(QWidget* widget, QWidget* children_parent = nullptr)
      : widget_(widget), children_parent_(children_parent != nullptr ? children_parent : widget) {}
  ~NativeControl() { delete widget_.data(); }
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  QWidget* Widget() const { return widget_; }
  QWidget* ChildrenParent() const { return children_parent_; }

 private:
  QPointer<QWidget> widget_;
  QPointer<QWidget> children_parent_;
};

namespace qt {

// Mixed into the widget of every kind of control: the control that the
// widget stands for, which outlives it.
class StandsFor {
 public:
  explicit StandsFor(Control& control) : control_(control) {}
  virtual ~StandsFor() = default;
  StandsFor(const StandsFor&) = delete;
  StandsFor& operator=(const StandsFor&) = delete;

  Control& Owner() const { return control_; }

 private:
  Control& control_;
};

// The widget in which the controls of `parent` are made.
QWidget* ChildrenParentOf(const Container& parent);

}  // namespace qt
}  // namespace forms
