#include "forms/field.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QValidator>

#include <limits>

#include "forms/control_measures.h"
#include "forms/keyboard.h"
#include "forms/qt/native_control.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {
namespace {

// Qt lays out and shapes a field's whole text at every paint, which for a
// megabyte takes the window away from the user for a minute; an edit of the
// user that leaves the text longer than Field::kMaxTypedLength is refused
// whole. A text that the program sets passes, however long; after one, an
// edit that shortens it passes too. (Qt takes back an invalid edit only
// after a valid text, so the program's text must count as valid.)
class LengthValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& text, int&) const override {
    if (program_text_ || Field::TypedLengthFits(static_cast<std::size_t>(text.size())) || text.size() < length_) {
      length_ = text.size();
      return Acceptable;
    }
    return Invalid;
  }

  // Runs `set` with every text taken as the program's.
  template <typename Set>
  void AsProgramText(Set set) {
    program_text_ = true;
    set();
    program_text_ = false;
  }

 private:
  mutable qsizetype length_ = 0;
  bool program_text_ = false;
};

}  // namespace

FieldWidget::FieldWidget(Field& field, QWidget* parent) : QLineEdit(parent), StandsFor(field) {
  setMaxLength(std::numeric_limits<int>::max());
  setValidator(new LengthValidator(this));
  setFocusPolicy(Qt::StrongFocus);
  // A selection stays while the window is inactive but is not drawn.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
  setPalette(colours);
}

void FieldWidget::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const bool returning = away_with_window_ && (event->reason() == Qt::ActiveWindowFocusReason ||
                                               event->reason() == Qt::PopupFocusReason);
  away_with_window_ = false;
  if (event->reason() != Qt::MouseFocusReason && !returning) EnteredFromKeyboard(Owner());
}

void FieldWidget::focusOutEvent(QFocusEvent* event) {
  away_with_window_ =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  QLineEdit::focusOutEvent(event);
}


}  // namespace qt

namespace {

QLineEdit& WidgetOf(const Field& field) { return static_cast<QLineEdit&>(*field.Native().Widget()); }

}  // namespace

Field::Field(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::FieldWidget(*this, qt::ChildrenParentOf(parent))));
}

std::string Field::Text() const { return qt::ToUtf8(WidgetOf(*this).text()); }

void Field::SetText(std::string_view text) {
  QLineEdit& widget = WidgetOf(*this);
  auto* validator = static_cast<qt::LengthValidator*>(const_cast<QValidator*>(widget.validator()));
  validator->AsProgramText([&widget, &text] { widget.setText(qt::ToQt(text)); });
}

std::string Field::SelectedText() const { return qt::ToUtf8(WidgetOf(*this).selectedText()); }

void Field::SelectAll() { WidgetOf(*this).selectAll(); }

void Field::FitHeightToFont() {
  QLineEdit& widget = WidgetOf(*this);
  widget.resize(widget.width(), FieldHeight(QFontMetrics(widget.font()).height()));
}

}  // namespace forms
