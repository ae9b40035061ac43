#include "forms/label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace forms {

Label::Label(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // A label is part of its parent's surface: the mouse reaches the parent.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The label fills its rectangle in its parent's colour before the text.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  if (parent != nullptr) {
    for (QObject* sibling : parent->children()) {
      auto* widget = qobject_cast<QWidget*>(sibling);
      if (widget != nullptr && widget != this && qobject_cast<Label*>(widget) == nullptr) {
        stackUnder(widget);
        break;
      }
    }
  }
}

void Label::SetText(const QString& text) {
  if (text == text_) return;
  const QString old_text = text_;
  text_ = text;
  AdjustBounds();
  update();
  // The text is the label's accessible name or its value; either way a
  // screen reader learns of the change (announced labels are status texts,
  // which screen readers speak as they change).
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleTextUpdateEvent text_changed(this, 0, old_text, text_);
    QAccessible::updateAccessibility(&text_changed);
  }
}

void Label::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  update();
}

void Label::SetFontColour(const QColor& colour) {
  font_colour_ = colour;
  update();
}

void Label::AdjustBounds() {
  const QFontMetrics metrics(font());
  const QString measured = text_.isEmpty() ? QStringLiteral(" ") : text_;
  const int width = metrics.horizontalAdvance(measured);
  const int height = metrics.height();
  const int left = alignment_ == Alignment::Right ? x() + this->width() - width : x();
  setGeometry(left, y(), width, height);
}

void Label::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(font_colour_.isValid() ? font_colour_ : palette().color(QPalette::WindowText));
  const Qt::Alignment flags = (alignment_ == Alignment::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
  painter.drawText(rect(), static_cast<int>(flags) | Qt::TextSingleLine, text_);
}

void Label::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) AdjustBounds();
  QWidget::changeEvent(event);
}

}  // namespace forms
