#include "calc/layout.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <type_traits>

#include "forms/density.h"
#include "forms/tab_order.h"

namespace calc {
namespace {

// A container's row comes before the rows of its controls, and no two
// controls share a name.
constexpr bool ParentsComeFirst() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].parent == kWindow) continue;
    bool found = false;
    for (std::size_t j = 0; j < i; ++j) found = found || kControls[j].name == kControls[i].parent;
    if (!found) return false;
  }
  return true;
}
constexpr bool NamesAreUnique() {
  for (std::size_t i = 0; i < kControls.size(); ++i)
    for (std::size_t j = i + 1; j < kControls.size(); ++j)
      if (kControls[i].name == kControls[j].name) return false;
  return true;
}
static_assert(ParentsComeFirst());
static_assert(NamesAreUnique());

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void SetText(forms::Label* label, const ControlRow& row) {
  label->SetAlignment(row.align == Align::Right ? forms::Label::Alignment::Right : forms::Label::Alignment::Left);
  label->SetText(Utf8(row.text));
}
void SetText(forms::Field* field, const ControlRow& row) { field->setText(Utf8(row.text)); }
void SetText(forms::GroupBox* box, const ControlRow& row) { box->SetCaption(Utf8(row.text)); }
void SetText(forms::Panel*, const ControlRow&) {}
void SetText(forms::RadioButton* button, const ControlRow& row) {
  button->setText(Utf8(row.text));
  if (row.checked) button->Check();
}
void SetText(forms::PushButton* button, const ControlRow& row) { button->setText(Utf8(row.text)); }

template <typename Control>
void Bind(TForm1& form, Control* control, Handler handler) {
  if constexpr (std::is_same_v<Control, forms::RadioButton> || std::is_same_v<Control, forms::PushButton>) {
    control->SetOnClick([&form, control, handler] { (form.*handler)(control); });
  } else {
    (void)form;
    (void)control;
    (void)handler;
  }
}

}  // namespace

void BuildLayout(TForm1& form) {
  form.setWindowTitle(Utf8(kWindowProperties.caption));
  const forms::DensityFit fit =
      forms::FitToDensity(kWindowProperties.base_font, kWindowProperties.pixels_per_inch,
                          kWindowProperties.text_height, forms::ScreenDensity(&form));
  const forms::Scaling& scaling = fit.scaling;
  form.setFont(forms::MakeFont(fit.base_font));
  // The window's own place and outer size are never scaled: where the scaled
  // controls do not fit, the client area scrolls.
  form.SetOuterBounds(kWindowProperties.left, kWindowProperties.top, kWindowProperties.outer_width,
                      kWindowProperties.outer_height);

  std::map<std::string_view, QWidget*> made;
  for (const ControlRow& row : kControls) {
    QWidget* parent = row.parent == kWindow ? form.Client() : made.at(row.parent);
    QWidget* control = std::visit(
        [&](auto member) -> QWidget* {
          using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*member)>>;
          auto* made_control = new Control(parent);
          form.*member = made_control;
          made_control->setObjectName(Utf8(row.name));
          made_control->setGeometry(scaling.Bounds(QRect(row.left, row.top, row.width, row.height)));
          if (row.font == FontRole::Base)
            made_control->setFont(forms::MakeFont(scaling.Font(kWindowProperties.base_font)));
          if (row.font == FontRole::Verdict)
            made_control->setFont(forms::MakeFont(scaling.Font(kWindowProperties.verdict_font)));
          // A field's stored height is already its font's at the layout's
          // density; scaled, it follows the font and not the ratio.
          if constexpr (std::is_same_v<Control, forms::Field>) {
            if (!scaling.IsIdentity()) made_control->FitHeightToFont();
          }
          SetText(made_control, row);
          if (row.tab_order != kNoTabOrder) forms::SetTabOrder(made_control, row.tab_order);
          if (row.on_click != nullptr) Bind(form, made_control, row.on_click);
          return made_control;
        },
        row.slot);
    made.emplace(row.name, control);
  }

  // The window has been built: every label measures its text.
  for (const ControlRow& row : kControls) {
    if (auto* label = qobject_cast<forms::Label*>(made.at(row.name))) label->AdjustBounds();
  }

  for (const SpokenCaption& spoken : kSpokenCaptions) {
    QStringList parts;
    for (std::string_view name : spoken.labels) {
      if (!name.empty()) parts.append(static_cast<forms::Label*>(made.at(name))->Text());
    }
    made.at(spoken.control)->setAccessibleName(parts.join(QStringLiteral(", ")));
  }
  static_cast<forms::Label*>(made.at(kAnnouncedLabel))->SetAnnounced(true);
}

}  // namespace calc
