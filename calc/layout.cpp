/*
 * Turns the control table into live controls in one ordered pass, then makes further passes for
 * work that needs the finished window: measuring labels, composing spoken names from label texts
 * and marking the announced label. A local map from name to control links each row to its parent
 * and each spoken caption to its labels. Compile-time checks on the table guard the lookups in
 * that map, and overloads chosen by control type apply a row's text.
 */
#include "calc/layout.h"

#include <map>
#include <string>
#include <type_traits>

#include "forms/density.h"

namespace calc {
namespace {

// A container's row comes before the rows of its controls, and no two
// controls share a name.
constexpr bool ParentsComeFirst() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].parent == kWindow) continue;
    bool found = false;
    // Looks only at earlier rows: for Label1 at index 2, the search covers indexes 0 and 1 and
    // finds GroupBox1 at 1.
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
// Without this order, made.at(row.parent) in BuildLayout would throw std::out_of_range while the
// window is being built.
static_assert(ParentsComeFirst());
// With a repeated name, emplace would keep the first control, and later lookups would never reach
// the second.
static_assert(NamesAreUnique());

void SetText(forms::Label& label, const ControlRow& row) {
  label.SetAlignment(row.align);
  label.SetText(row.text);
}
void SetText(forms::Field& field, const ControlRow& row) { field.SetText(row.text); }
void SetText(forms::GroupBox& box, const ControlRow& row) { box.SetCaption(row.text); }
// A panel shows no caption, so the row's text is ignored.
void SetText(forms::Panel&, const ControlRow&) {}
void SetText(forms::RadioButton& button, const ControlRow& row) {
  button.SetCaption(row.text);
  // Runs before Bind, so the initial check cannot call the row's click handler.
  if (row.checked) button.Check();
}
void SetText(forms::PushButton& button, const ControlRow& row) { button.SetCaption(row.text); }

template <typename Control>
void Bind(TForm1& form, Control& control, Handler handler) {
  if constexpr (std::is_same_v<Control, forms::RadioButton> || std::is_same_v<Control, forms::PushButton>) {
    // The closure keeps references to the window and the control, so both must outlive the
    // binding. The handler is copied.
    control.SetOnClick([&form, &control, handler] { (form.*handler)(&control); });
  } else {
    (void)form;
    (void)control;
    (void)handler;
  }
}

// Throws std::bad_cast if a row names a parent that is not a container; the compile-time checks do
// not cover that.
forms::Container& AsContainer(forms::Control* control) { return dynamic_cast<forms::Container&>(*control); }

}  // namespace

// Meant to run once per window: a second call would make another set of controls and repoint the
// members to it.
void BuildLayout(TForm1& form) {
  form.SetCaption(kWindowProperties.caption);
  const forms::DensityFit fit =
      forms::FitToDensity(kWindowProperties.base_font, kWindowProperties.pixels_per_inch,
                          kWindowProperties.text_height, form.ScreenDensity());
  const forms::Scaling& scaling = fit.scaling;
  form.SetBaseFont(fit.base_font);
  // The window's own place and outer size are never scaled: where the scaled
  // controls do not fit, the client area scrolls.
  form.SetOuterBounds(kWindowProperties.left, kWindowProperties.top, kWindowProperties.outer_width,
                      kWindowProperties.outer_height);

  // The keys are views into the constant table, so they stay valid without copying the names.
  std::map<std::string_view, forms::Control*> made;
  for (const ControlRow& row : kControls) {
    forms::Container& parent = row.parent == kWindow ? form : AsContainer(made.at(row.parent));
    forms::Control* control = std::visit(
        [&](auto member) -> forms::Control* {
          using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*member)>>;
          // The parent owns the control from here on.
          auto* made_control = new Control(parent, row.name);
          form.*member = made_control;
          made_control->SetBounds(scaling.Bounds(forms::Rect{row.left, row.top, row.width, row.height}));
          // A row with FontRole::Parent matches neither test and gets no font of its own.
          if (row.font == FontRole::Base) made_control->SetFont(scaling.Font(kWindowProperties.base_font));
          if (row.font == FontRole::Verdict) made_control->SetFont(scaling.Font(kWindowProperties.verdict_font));
          // A field's stored height is already its font's at the layout's
          // density; scaled, it follows the font and not the ratio.
          if constexpr (std::is_same_v<Control, forms::Field>) {
            if (!scaling.IsIdentity()) made_control->FitHeightToFont();
          }
          SetText(*made_control, row);
          if (row.tab_order != kNoTabOrder) made_control->SetTabOrder(row.tab_order);
          if (row.on_click != nullptr) Bind(form, *made_control, row.on_click);
          return made_control;
        },
        row.slot);
    // Registered at once, because the next row may name this control as its parent.
    made.emplace(row.name, control);
  }

  // The window has been built: every label measures its text.
  for (const ControlRow& row : kControls) {
    if (auto* label = dynamic_cast<forms::Label*>(made.at(row.name))) label->AdjustBounds();
  }

  for (const SpokenCaption& spoken : kSpokenCaptions) {
    std::string name;
    for (std::string_view part : spoken.labels) {
      // Captions with two labels leave the third entry empty. Edit1 gets "Мощность передатчика,
      // дБм", with no trailing comma.
      if (part.empty()) continue;
      if (!name.empty()) name += ", ";
      name += dynamic_cast<forms::Label&>(*made.at(part)).Text();
    }
    made.at(spoken.control)->SetAccessibleName(name);
  }
  dynamic_cast<forms::Label&>(*made.at(kAnnouncedLabel)).SetAnnounced(true);
}

}  // namespace calc
