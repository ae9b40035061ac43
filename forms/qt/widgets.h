// The Qt widgets behind the kinds of control: each draws and handles input
// as the classic desktop's control does, and leaves what is the same on every
// toolkit (the check step, the tab order) to the control that it stands for.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QString>
#include <QWidget>

#include "forms/qt/native_control.h"

namespace forms {
class Field;
class GroupBox;
class Label;
class Panel;
class PushButton;
class RadioButton;
}  // namespace forms

namespace forms::qt {

class LabelWidget final : public QWidget, public StandsFor {
  Q_OBJECT

 public:
  // Stacked under every other widget of its parent, above the labels made
  // before it.
  LabelWidget(Label& label, QWidget* parent);

  Label& Owner() const { return label_; }
  const QString& ShownText() const { return shown_text_; }
  void SetShownText(const QString& text);
  // Takes the extent of the shown text in the widget's font, one line (an
  // empty text measures as one blank), keeping the edge that the label's
  // alignment anchors.
  void FitToText();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A new font measures the text again.
  void changeEvent(QEvent* event) override;

 private:
  Label& label_;
  QString shown_text_;
  // The last text measured, in which font, and its extent: the window's
  // build fits a label more than once with the same text and font, and each
  // measure shapes the text anew.
  QString measured_text_;
  QFont measured_font_;
  QSize measured_size_;
};

class FieldWidget final : public QLineEdit, public StandsFor {
  Q_OBJECT

 public:
  FieldWidget(Field& field, QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Set while the focus is away with the whole window (another window became
  // active, or a popup opened): its return is no entry into the field.
  bool away_with_window_ = false;
};

class GroupBoxWidget final : public QWidget, public StandsFor {
  Q_OBJECT

 public:
  GroupBoxWidget(GroupBox& box, QWidget* parent);

  const QString& ShownCaption() const { return shown_caption_; }
  void SetShownCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString shown_caption_;
};

class PanelWidget final : public QWidget, public StandsFor {
  Q_OBJECT

 public:
  PanelWidget(Panel& panel, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Qt's own exclusivity is off: the group is the control's business, which
// unchecks the siblings at its own moment and moves the focus by its rules.
class RadioButtonWidget final : public QRadioButton, public StandsFor {
  Q_OBJECT

 public:
  RadioButtonWidget(RadioButton& button, QWidget* parent);

 protected:
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
  void focusInEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  RadioButton& button_;
};

class PushButtonWidget final : public QPushButton, public StandsFor {
  Q_OBJECT

 public:
  PushButtonWidget(PushButton& button, QWidget* parent);

 protected:
};

}  // namespace forms::qt
