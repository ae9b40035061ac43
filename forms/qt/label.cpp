/*
 * Shows one line of text in a widget that is refitted as its text or font changes. SetText passes
 * the text to the widget and then has it measured and resized. Colour and alignment stay in the
 * Label, and the widget reads them at each paint, so their setters need only ask for a repaint.
 */
#include "forms/label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "forms/control_measures.h"
#include "forms/qt/native_control.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {

LabelWidget::LabelWidget(Label& label, QWidget* parent) : QWidget(parent), StandsFor(label), label_(label) {
  setFocusPolicy(Qt::NoFocus);
  // A label is part of its parent's surface: the mouse reaches the parent.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The label fills its rectangle in its parent's colour before the text.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  // Keeps labels beneath the other controls: Qt holds child widgets in stacking order, so the
  // first sibling that is no label is the lowest such one. With children label A, field F and
  // button B, the new label lands between A and F. The loop must end there, since stackUnder
  // reorders the list being walked.
  for (QObject* sibling : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(sibling);
    if (widget != nullptr && widget != this && qobject_cast<LabelWidget*>(widget) == nullptr) {
      stackUnder(widget);
      break;
    }
  }
}

void LabelWidget::SetShownText(const QString& text) {
  shown_text_ = text;
  update();
}

void LabelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const std::optional<Colour> colour = label_.FontColour();
  painter.setPen(colour ? QColor(colour->red, colour->green, colour->blue) : palette().color(QPalette::WindowText));
  const Qt::Alignment flags =
      (label_.TextAlignment() == Alignment::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
  painter.drawText(rect(), static_cast<int>(flags) | Qt::TextSingleLine, shown_text_);
}

// Measures again only when the text or font differs from the last measurement, but places the
// widget on every call. An empty text is measured by the substitute from LabelMeasuredText.
void LabelWidget::FitToText() {
  const QString measured = shown_text_.isEmpty() ? ToQt(LabelMeasuredText({})) : shown_text_;
  if (measured_size_.isEmpty() || measured != measured_text_ || font() != measured_font_) {
    const QFontMetrics metrics(font());
    measured_text_ = measured;
    measured_font_ = font();
    measured_size_ = QSize(metrics.horizontalAdvance(measured), metrics.height());
  }
  const Rect fitted = FitLabel(Rect{x(), y(), width(), height()}, Size{measured_size_.width(), measured_size_.height()},
                               label_.TextAlignment());
  setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
}

void LabelWidget::changeEvent(QEvent* event) {
  // A font inherited from the window arrives here too, so Form::SetBaseFont also refits labels.
  if (event->type() == QEvent::FontChange) FitToText();
  QWidget::changeEvent(event);
}

}  // namespace qt

Label::Label(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::LabelWidget(*this, qt::ChildrenParentOf(parent))));
}

namespace {

qt::LabelWidget& WidgetOf(const Label& label) { return static_cast<qt::LabelWidget&>(*label.Native().Widget()); }

}  // namespace

void Label::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  qt::LabelWidget& widget = WidgetOf(*this);
  // Taken before SetShownText overwrites it, because the accessibility event below reports both
  // texts.
  const QString old_text = widget.ShownText();
  widget.SetShownText(qt::ToQt(text_));
  AdjustBounds();
  // The text is the label's accessible name or its value; either way a
  // screen reader learns of the change (announced labels are status texts,
  // which screen readers speak as they change).
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleTextUpdateEvent text_changed(&widget, 0, old_text, widget.ShownText());
    QAccessible::updateAccessibility(&text_changed);
  }
}

// Leaves the bounds alone; FitLabel sees the new alignment at the next fit.
void Label::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  WidgetOf(*this).update();
}

void Label::SetFontColour(Colour colour) {
  font_colour_ = colour;
  WidgetOf(*this).update();
}

void Label::AdjustBounds() { WidgetOf(*this).FitToText(); }

}  // namespace forms
