// The keyboard order of a window's controls, as the classic desktop keeps it:
// each parent orders its own controls by a number, and the Tab key walks the
// whole window depth first.
#pragma once

#include <QList>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace forms {

// Makes `control` one of its parent's keyboard-ordered controls, at place
// `order` among them. Labels have no place: they never take the focus.
void SetTabOrder(QWidget* control, int order);

// The control's place among its parent's controls; -1 for none.
int TabOrderOf(const QWidget* control);

// The ordered controls that are direct children of `parent`, by their place
// (controls of equal place in the order in which they were made).
QList<QWidget*> TabList(const QWidget* parent);

// Every ordered control under `root`, depth first: each parent's controls in
// their order, each container followed by its own controls.
QList<QWidget*> TabCycle(const QWidget* root);

// Whether the control can take the focus at all (shown and enabled).
bool CanFocus(const QWidget* control);

// Whether Tab stops at the control: it can take the focus and is a tab stop.
bool IsTabStop(const QWidget* control);

// The arrow keys of a container's controls: the focus moves to the next (or
// previous) control of the same parent in its order, wrapping around, tab
// stop or not.
void MoveFocusAmongSiblings(QWidget* focused, bool forward);

// Whether the key is an arrow key that moves the focus so (Alt up).
bool IsFocusArrow(int key, Qt::KeyboardModifiers modifiers, bool* forward);

// For a control whose arrow keys move the focus: when it has the focus and
// the key is such an arrow, moves the focus, accepts the event and returns
// true.
bool MoveFocusOnArrow(QWidget* focused, QKeyEvent* event);

}  // namespace forms
