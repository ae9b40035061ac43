#include "forms/field.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <QValidator>

#include <limits>

namespace forms {
namespace {

// Refuses an edit that would make the text longer than the field can show
// at once: Qt lays out and shapes a field's whole text at every paint, which
// for a megabyte takes the window away from the user for a minute. The edit
// is refused whole, so the field keeps its text and the number is never cut
// into another one. A program that sets a text is not held to it.
class LengthValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& text, int&) const override {
    return text.size() > Field::kMaxTypedLength ? Invalid : Acceptable;
  }
};

}  // namespace

Field::Field(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  setValidator(new LengthValidator(this));
  setFocusPolicy(Qt::StrongFocus);
  // A selection stays while the window is inactive but is not drawn.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
  setPalette(colours);
}

void Field::FitHeightToFont() {
  constexpr int kBorderAndMargin = 8;
  resize(width(), QFontMetrics(font()).height() + kBorderAndMargin);
}

void Field::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const bool returning = away_with_window_ && (event->reason() == Qt::ActiveWindowFocusReason ||
                                               event->reason() == Qt::PopupFocusReason);
  away_with_window_ = false;
  if (event->reason() != Qt::MouseFocusReason && !returning) selectAll();
}

void Field::focusOutEvent(QFocusEvent* event) {
  away_with_window_ =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  QLineEdit::focusOutEvent(event);
}

void Field::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A single-line field has no use for Enter, and the window has no
    // default button that it would press.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace forms
