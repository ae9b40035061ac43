// What a screen reader is told of each kind of control (forms/accessible.h)
// and the order in which it walks a container, over controls in memory.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "forms/accessible.h"
#include "forms/field.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "memory_toolkit.h"

namespace {

using forms::AccessibleAction;
using forms::AccessibleFactsOf;
using forms::AccessibleRole;
using forms::AccessibleTextChange;

// Gives the names the controls were constructed with, not those told to a reader, so that an order
// can be compared with plain strings and a failure prints readable lists.
std::vector<std::string> NamesOf(const std::vector<forms::Control*>& controls) {
  std::vector<std::string> names;
  for (const forms::Control* control : controls) names.push_back(control->Name());
  return names;
}

TEST(AccessibleFacts, FieldIsEditableTextNamedByTheProgramWithItsTextAsValue) {
  memory_toolkit::Window window;
  auto* field = new forms::Field(window, "Edit1");
  field->SetText("0,25");
  field->SetTabOrder(0);
  field->SetAccessibleName("Длина магистрали, Затухание, дБ");
  // Focus is set straight on the in-memory native side, which is where the facts must pick it up
  // from.
  field->Native().focused = true;
  const forms::AccessibleFacts facts = AccessibleFactsOf(*field);
  EXPECT_EQ(facts.role, AccessibleRole::EditableText);
  EXPECT_EQ(facts.name, "Длина магистрали, Затухание, дБ");
  EXPECT_EQ(facts.value, "0,25");
  EXPECT_TRUE(facts.focusable);
  EXPECT_TRUE(facts.focused);
  EXPECT_FALSE(facts.checkable);
}

// A label's text can land in either of two places. Without a name from the program the text is the
// name and there is no value; once the program names the label, the text moves to the value, so a
// reader hears both what the number means and the number itself.
TEST(AccessibleFacts, LabelIsNamedByItsTextUnlessTheProgramNamesIt) {
  memory_toolkit::Window window;
  auto* caption = new forms::Label(window, "Label1");
  caption->SetText("Мощность передатчика");
  auto* result = new forms::Label(window, "Label30");
  result->SetText("10");
  result->SetAccessibleName("Длина магистрали, Результат, дБ");

  const forms::AccessibleFacts plain = AccessibleFactsOf(*caption);
  EXPECT_EQ(plain.role, AccessibleRole::StaticText);
  EXPECT_EQ(plain.name, "Мощность передатчика");
  EXPECT_EQ(plain.value, std::nullopt);
  EXPECT_FALSE(plain.focusable);

  const forms::AccessibleFacts named = AccessibleFactsOf(*result);
  EXPECT_EQ(named.role, AccessibleRole::StaticText);
  EXPECT_EQ(named.name, "Длина магистрали, Результат, дБ");
  EXPECT_EQ(named.value, "10");
}

// The facts are asked for anew after the text changes, since each call returns them as they stand
// at that moment. Before the first text the name is empty, not missing, and the role is already
// that of a status bar.
TEST(AccessibleFacts, AnnouncedLabelIsAStatusBarNamedByEachNewText) {
  memory_toolkit::Window window;
  auto* verdict = new forms::Label(window, "Label17");
  verdict->SetAnnounced(true);
  EXPECT_EQ(AccessibleFactsOf(*verdict).role, AccessibleRole::StatusBar);
  EXPECT_EQ(AccessibleFactsOf(*verdict).name, "");
  verdict->SetText("Система работоспособна. Избыток: 15,5дБ");
  EXPECT_EQ(AccessibleFactsOf(*verdict).name, "Система работоспособна. Избыток: 15,5дБ");
}

TEST(AccessibleFacts, RadioButtonIsFocusableAndCheckableCheckedOrNot) {
  memory_toolkit::Window window;
  auto* r1310 = new forms::RadioButton(window, "RadioButton1");
  r1310->SetCaption("1310");
  auto* r1550 = new forms::RadioButton(window, "RadioButton2");
  r1550->SetCaption("1550");
  // Only the second button is checked, so the pair shows both states at once: each is checkable,
  // but just one is checked.
  r1550->Check();
  const forms::AccessibleFacts unchecked = AccessibleFactsOf(*r1310);
  EXPECT_EQ(unchecked.role, AccessibleRole::RadioButton);
  EXPECT_EQ(unchecked.name, "1310");
  EXPECT_TRUE(unchecked.checkable);
  EXPECT_FALSE(unchecked.checked);
  // Not a tab stop, still reached by the arrow keys.
  EXPECT_TRUE(unchecked.focusable);
  EXPECT_TRUE(AccessibleFactsOf(*r1550).checked);
  // Checking one button must clear the other in the same window. The facts taken above are a copy
  // from before this call, so both buttons are asked again.
  r1310->Check();
  EXPECT_TRUE(AccessibleFactsOf(*r1310).checked);
  EXPECT_FALSE(AccessibleFactsOf(*r1550).checked);
}

// Covers the kinds that take their name from a caption, and the panel, which is given none and so
// has an empty name. The panel sits inside the group box rather than directly in the window, and
// its role does not depend on that.
TEST(AccessibleFacts, ButtonsAndGroupsAreNamedByTheirCaptionsUnlessNamed) {
  memory_toolkit::Window window;
  auto* button = new forms::PushButton(window, "Button1");
  button->SetCaption("Посчитать");
  auto* box = new forms::GroupBox(window, "GroupBox2");
  box->SetCaption("Затухание");
  auto* panel = new forms::Panel(*box, "Panel1");
  EXPECT_EQ(AccessibleFactsOf(*button).role, AccessibleRole::PushButton);
  EXPECT_EQ(AccessibleFactsOf(*button).name, "Посчитать");
  EXPECT_TRUE(AccessibleFactsOf(*button).focusable);
  EXPECT_EQ(AccessibleFactsOf(*box).role, AccessibleRole::Grouping);
  EXPECT_EQ(AccessibleFactsOf(*box).name, "Затухание");
  EXPECT_FALSE(AccessibleFactsOf(*box).focusable);
  EXPECT_EQ(AccessibleFactsOf(*panel).role, AccessibleRole::Pane);
  EXPECT_EQ(AccessibleFactsOf(*panel).name, "");
  // A name given by the program wins over a caption that is already set, and the caption stays as
  // it was.
  box->SetAccessibleName("Потери");
  EXPECT_EQ(AccessibleFactsOf(*box).name, "Потери");
}

// One control of the calculator's kinds, made as the window makes it, with
// all that every toolkit tells a reader of it.
struct TellsCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from row to row.
  const char* tag;
  // Builds the control in the window it is handed and returns the one to ask about, which need not
  // be the only one or the last one made.
  std::function<forms::Control*(memory_toolkit::Window&)> make;
  AccessibleRole role;
  std::string name;
  // True where the name is text that the control itself displays; false where the program supplied
  // it, and also where the name is empty because there is nothing to show.
  bool name_shown;
  // No value at all is different from an empty one: a row with `std::nullopt` fails if the control
  // reports an empty string.
  std::optional<std::string> value;
  // Depends on the kind of control, not on its tab order: the field without a tab order has true
  // here, and the group box with one has false.
  bool focusable;
  bool checkable;
  bool checked;
  bool read_only;
  // True just for the announced labels, whose new text is to be spoken without the reader moving
  // there.
  bool live;
  AccessibleAction action;
  // Which of the facts a new text alters. It goes with where the text is told: Value for fields
  // and named labels, Name for the other rows.
  AccessibleTextChange text_change;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TellsCase. With it a failing row is printed by its tag instead of as raw bytes.
void PrintTo(const TellsCase& c, std::ostream* out) { *out << c.tag; }

forms::Label* MakeLabel(memory_toolkit::Window& window, const char* name, const char* text) {
  auto* label = new forms::Label(window, name);
  label->SetText(text);
  return label;
}

// Makes the 1310 button first and the 1550 button second, so they are controls 0 and 1 of an empty
// window. It returns the 1310 button whichever is checked; a row about the other one fetches it by
// index.
forms::RadioButton* MakeWavelengths(memory_toolkit::Window& window, bool check_1310) {
  auto* r1310 = new forms::RadioButton(window, "RadioButton1");
  r1310->SetCaption("1310");
  r1310->SetTabOrder(0);
  auto* r1550 = new forms::RadioButton(window, "RadioButton2");
  r1550->SetCaption("1550");
  r1550->SetTabOrder(1);
  // The 1550 button is checked in either case. With `check_1310` the check then moves, so its
  // unchecked state is one it has lost, not one it never left.
  r1550->Check();
  if (check_1310) r1310->Check();
  return r1310;
}

class AccessibleFactsTable : public testing::TestWithParam<TellsCase> {};

TEST_P(AccessibleFactsTable, TellsRoleNameValueStatesAndAction) {
  const TellsCase& c = GetParam();
  // Each row gets a window of its own, so control indexes start at 0 and no check or focus carries
  // over from another row.
  memory_toolkit::Window window;
  const forms::Control* control = c.make(window);
  const forms::AccessibleFacts facts = AccessibleFactsOf(*control);
  EXPECT_EQ(facts.role, c.role);
  EXPECT_EQ(facts.name, c.name);
  EXPECT_EQ(facts.name_shown, c.name_shown);
  EXPECT_EQ(facts.value, c.value);
  EXPECT_EQ(facts.focusable, c.focusable);
  // Focus has no column in the table because no row gives it to its control.
  EXPECT_FALSE(facts.focused);
  EXPECT_EQ(facts.checkable, c.checkable);
  EXPECT_EQ(facts.checked, c.checked);
  EXPECT_EQ(facts.read_only, c.read_only);
  EXPECT_EQ(facts.live, c.live);
  EXPECT_EQ(facts.action, c.action);
  // This is asked of the control and not read from the facts, so the table also holds the two
  // functions to the same view of where the text goes.
  EXPECT_EQ(forms::TextChangeOf(*control), c.text_change);
}

using Change = AccessibleTextChange;
using Action = AccessibleAction;
// Names for the `name_shown` column. The five plain booleans that follow the value in each row
// are, in order, focusable, checkable, checked, read_only and live.
constexpr bool kShown = true, kGiven = false;

// clang-format off
INSTANTIATE_TEST_SUITE_P(CalculatorControls, AccessibleFactsTable, testing::Values(
    TellsCase{"margin_field", [](memory_toolkit::Window& w) {
        auto* field = new forms::Field(w, "Edit16");
        field->SetText("3");
        field->SetTabOrder(0);
        field->SetAccessibleName("Запас мощности, дБ");
        return field;
      }, AccessibleRole::EditableText, "Запас мощности, дБ", kGiven, "3",
      true, false, false, false, false, Action::None, Change::Value},
    TellsCase{"unnamed_field", [](memory_toolkit::Window& w) {
        // With neither a name nor a tab order the field is still focusable, and its text "0" stays
        // the value: it does not step in as the name.
        auto* field = new forms::Field(w, "Edit1");
        field->SetText("0");
        return field;
      }, AccessibleRole::EditableText, "", kGiven, "0",
      true, false, false, false, false, Action::None, Change::Value},
    TellsCase{"result_label", [](memory_toolkit::Window& w) {
        forms::Label* label = MakeLabel(w, "Label30", "10");
        // Giving the name moves the "10" from the name to the value, and with it the expected text
        // change from Name to Value.
        label->SetAccessibleName("Длина магистрали, Результат, дБ");
        return label;
      }, AccessibleRole::StaticText, "Длина магистрали, Результат, дБ", kGiven, "10",
      false, false, false, true, false, Action::None, Change::Value},
    TellsCase{"verdict_label", [](memory_toolkit::Window& w) {
        forms::Label* label = MakeLabel(w, "Label17", "Система работоспособна. Избыток: 15,5дБ");
        // Announcing turns the role from static text to status bar and makes the label live; the
        // text remains the name, so no value is expected.
        label->SetAnnounced(true);
        return label;
      }, AccessibleRole::StatusBar, "Система работоспособна. Избыток: 15,5дБ", kShown, std::nullopt,
      false, false, false, true, true, Action::None, Change::Name},
    // Even given a name, an announced label says its text: what is spoken
    // of it at each change is its name.
    TellsCase{"named_verdict_label", [](memory_toolkit::Window& w) {
        forms::Label* label = MakeLabel(w, "Label17", "Система неработоспособна");
        label->SetAccessibleName("Вывод");
        label->SetAnnounced(true);
        return label;
      }, AccessibleRole::StatusBar, "Система неработоспособна", kShown, std::nullopt,
      false, false, false, true, true, Action::None, Change::Name},
    TellsCase{"caption_label", [](memory_toolkit::Window& w) {
        return MakeLabel(w, "Label1", "Мощность передатчика");
      }, AccessibleRole::StaticText, "Мощность передатчика", kShown, std::nullopt,
      false, false, false, true, false, Action::None, Change::Name},
    TellsCase{"radio_button_checked", [](memory_toolkit::Window& w) {
        // The returned 1310 button is dropped because this row is about the 1550 one, which keeps
        // its check when the argument is false.
        MakeWavelengths(w, false);
        return w.Controls().at(1);
      }, AccessibleRole::RadioButton, "1550", kShown, std::nullopt,
      true, true, true, false, false, Action::Check, Change::Name},
    // Unchecked it is no tab stop, and still reached by the arrow keys.
    TellsCase{"radio_button_unchecked", [](memory_toolkit::Window& w) {
        // The same 1550 button after the check has moved to 1310: only `checked` differs from the
        // row above, and the action is still to check it.
        MakeWavelengths(w, true);
        return w.Controls().at(1);
      }, AccessibleRole::RadioButton, "1550", kShown, std::nullopt,
      true, true, false, false, false, Action::Check, Change::Name},
    TellsCase{"radio_button_named_by_the_program", [](memory_toolkit::Window& w) {
        forms::RadioButton* button = MakeWavelengths(w, true);
        // The given name replaces the caption "1310" as what is told, so the name no longer counts
        // as shown. A new caption is still expected to report a name change, unlike the text of a
        // named label.
        button->SetAccessibleName("Длина волны 1310 нм");
        return button;
      }, AccessibleRole::RadioButton, "Длина волны 1310 нм", kGiven, std::nullopt,
      true, true, true, false, false, Action::Check, Change::Name},
    TellsCase{"push_button", [](memory_toolkit::Window& w) {
        auto* button = new forms::PushButton(w, "Button1");
        button->SetCaption("Посчитать");
        button->SetTabOrder(2);
        return button;
      }, AccessibleRole::PushButton, "Посчитать", kShown, std::nullopt,
      true, false, false, false, false, Action::Press, Change::Name},
    TellsCase{"group_box", [](memory_toolkit::Window& w) {
        auto* box = new forms::GroupBox(w, "GroupBox1");
        box->SetCaption("Параметры приемо-передатчика");
        // A tab order gives the box a place in the walk through its container but does not make it
        // focusable.
        box->SetTabOrder(0);
        return box;
      }, AccessibleRole::Grouping, "Параметры приемо-передатчика", kShown, std::nullopt,
      false, false, false, false, false, Action::None, Change::Name},
    TellsCase{"panel", [](memory_toolkit::Window& w) {
        auto* panel = new forms::Panel(w, "Panel1");
        // Without a caption or a given name the panel's name is empty, and an empty name is
        // expected as not shown.
        panel->SetTabOrder(2);
        return panel;
      }, AccessibleRole::Pane, "", kGiven, std::nullopt,
      false, false, false, false, false, Action::None, Change::Name}),
    [](const testing::TestParamInfo<TellsCase>& info) { return std::string(info.param.tag); });
// clang-format on

TEST(AccessibleFacts, WindowIsNamedByItsCaptionAndFocusedOnlyWhenItsClientAreaIs) {
  // The window's facts come from a caption and a focus flag alone, with no control involved. The
  // flag defaults to false, so a caller that leaves it out reports an unfocused window.
  const forms::AccessibleFacts window = forms::AccessibleFactsOfWindow("Tessavo калькулятор");
  EXPECT_EQ(window.role, AccessibleRole::Window);
  EXPECT_EQ(window.name, "Tessavo калькулятор");
  EXPECT_TRUE(window.name_shown);
  EXPECT_FALSE(window.focused);
  EXPECT_TRUE(forms::AccessibleFactsOfWindow("Tessavo калькулятор", true).focused);
}

// The kind of change follows the label's present state, not the state it was made in: the same
// label answers Name before it is named and Value after, and the next text then arrives as the
// value.
TEST(AccessibleFacts, LabelNamedLaterChangesWhatANewTextChanges) {
  memory_toolkit::Window window;
  forms::Label* result = MakeLabel(window, "Label37", "0");
  EXPECT_EQ(forms::TextChangeOf(*result), AccessibleTextChange::Name);
  result->SetAccessibleName("Сварные соединения, Результат, дБ");
  EXPECT_EQ(forms::TextChangeOf(*result), AccessibleTextChange::Value);
  result->SetText("0,5");
  EXPECT_EQ(AccessibleFactsOf(*result).value, "0,5");
}

// Controls with a tab order come first, sorted by it, and equal orders keep the order of making.
// First and AlsoFirst both have 0, so they precede Second with 1 although Second was made before
// them. Caption and Result have no tab order and follow in the order they were made.
TEST(AccessibleChildren, KeyboardOrderFirstThenTheRestAsMade) {
  memory_toolkit::Window window;
  new forms::Label(window, "Caption");
  auto* second = new forms::Field(window, "Second");
  second->SetTabOrder(1);
  auto* first = new forms::Field(window, "First");
  first->SetTabOrder(0);
  new forms::Label(window, "Result");
  auto* also_first = new forms::PushButton(window, "AlsoFirst");
  also_first->SetTabOrder(0);
  EXPECT_EQ(NamesOf(forms::AccessibleChildren(window)),
            (std::vector<std::string>{"First", "AlsoFirst", "Second", "Caption", "Result"}));
}

}  // namespace
