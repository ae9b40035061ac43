// The one door into the Qt objects behind the window layer. Tests and the
// start-up probe come in here; the program and calc/ know the window layer
// only by its toolkit-free headers.
#pragma once

#include <QObject>
#include <QScrollArea>
#include <QWidget>

#include "forms/qt/message_box.h"

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace forms::qt {

// The widget of a control; its object name is the control's name.
QWidget* WidgetOf(const Control& control);

// The top-level widget of a window: a scroll area whose widget is the client
// area (ClientOf), in which the window's own controls are made.
QScrollArea* WindowOf(const Form& form);
QWidget* ClientOf(const Form& form);

// The control that a widget stands for; nullptr for any other object.
Control* ControlOf(const QObject* object);

// The message box: forms::qt::MessageBox, and Boxes().Shown for each box as
// it is shown (forms/qt/message_box.h).

}  // namespace forms::qt
