// What a screen reader is told of each kind of control (forms/accessible.h)
// and the order in which it walks a container, over controls in memory.
#include <gtest/gtest.h>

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

using forms::AccessibleFactsOf;
using forms::AccessibleRole;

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
  field->Native().focused = true;
  const forms::AccessibleFacts facts = AccessibleFactsOf(*field);
  EXPECT_EQ(facts.role, AccessibleRole::EditableText);
  EXPECT_EQ(facts.name, "Длина магистрали, Затухание, дБ");
  EXPECT_EQ(facts.value, "0,25");
  EXPECT_TRUE(facts.focusable);
  EXPECT_TRUE(facts.focused);
  EXPECT_FALSE(facts.checkable);
}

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
  r1550->Check();
  const forms::AccessibleFacts unchecked = AccessibleFactsOf(*r1310);
  EXPECT_EQ(unchecked.role, AccessibleRole::RadioButton);
  EXPECT_EQ(unchecked.name, "1310");
  EXPECT_TRUE(unchecked.checkable);
  EXPECT_FALSE(unchecked.checked);
  // Not a tab stop, still reached by the arrow keys.
  EXPECT_TRUE(unchecked.focusable);
  EXPECT_TRUE(AccessibleFactsOf(*r1550).checked);
  r1310->Check();
  EXPECT_TRUE(AccessibleFactsOf(*r1310).checked);
  EXPECT_FALSE(AccessibleFactsOf(*r1550).checked);
}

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
  box->SetAccessibleName("Потери");
  EXPECT_EQ(AccessibleFactsOf(*box).name, "Потери");
}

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
