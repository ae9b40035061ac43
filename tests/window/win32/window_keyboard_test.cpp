// The keyboard through the system's input queue: the Tab cycle, the arrow
// keys among a container's controls with their presets, and which keys
// press the calculate button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_fixture.h"

using win32_driver::FocusName;
using win32_driver::Key;

namespace {

// The stops of one full round of Tab from Edit1, ending with Edit1 itself, so entry i is where the
// focus stands after i + 1 presses. A radio button is a stop only while it is checked:
// RadioButton2 is checked at start and stands at index 1, while RadioButton3 to RadioButton6 are
// all unchecked and add no stop.
const std::vector<std::string> kCycleAtStart = {"Edit2",  "RadioButton2", "Edit3",  "Edit4",  "Edit5",  "Edit6",
                                                "Edit7",  "Edit8",        "Edit9",  "Edit10", "Edit11", "Edit12",
                                                "Edit13", "Edit14",       "Button1", "Edit16", "Edit1"};

struct CycleCase {
  const char* tag;
  std::vector<std::string> clicked_first;  // radio buttons clicked before the walk
  std::vector<std::string> cycle;          // from Edit1, back to Edit1
};

// Returns a copy of `cycle` with `more` put in before index `at`, which must not exceed the size.
// With(kCycleAtStart, 2, {"RadioButton5"}) gives Edit2, RadioButton2, RadioButton5, Edit3 and so
// on.
std::vector<std::string> With(std::vector<std::string> cycle, std::size_t at, std::vector<std::string> more) {
  cycle.insert(cycle.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
  return cycle;
}

}  // namespace

class TabCycleTest : public WindowTest, public testing::WithParamInterface<CycleCase> {};

TEST_P(TabCycleTest, ForwardAndBack) {
  for (const std::string& name : GetParam().clicked_first) ClickOn(name);
  // The clicks above moved the focus, and the cycle is written as seen from Edit1.
  FocusOn("Edit1");
  const std::vector<std::string>& cycle = GetParam().cycle;
  for (const std::string& expected : cycle) {
    Key(VK_TAB);
    // Stops the test at the first wrong stop, since each later name counts from this one.
    ASSERT_EQ(FocusName(), expected);
    // A field entered from the keyboard has its whole text selected.
    if (auto* field = dynamic_cast<forms::Field*>(win32_driver::Find(Form(), expected))) {
      EXPECT_EQ(field->SelectedText(), field->Text()) << expected;
    }
  }
  // The forward walk ended on Edit1, the last entry, so the way back starts one before it, at
  // Edit16, and runs down to Edit2. Edit1 is not at the front of the list, so the step that closes
  // the round is checked after the loop.
  for (auto it = cycle.rbegin() + 1; it != cycle.rend(); ++it) {
    Key(VK_TAB, {VK_SHIFT});
    ASSERT_EQ(FocusName(), *it);
  }
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(FocusName(), "Edit1");
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, TabCycleTest,
    testing::Values(CycleCase{"at_start", {}, kCycleAtStart},
                    CycleCase{"after_x8", {"RadioButton5"}, With(kCycleAtStart, 2, {"RadioButton5"})},
                    CycleCase{"after_1310_and_x2",
                              {"RadioButton1", "RadioButton3"},
                              [] {
                                std::vector<std::string> cycle = kCycleAtStart;
                                // Clicking RadioButton1 unchecks RadioButton2, so it takes over
                                // that stop instead of adding one. The second group had no stop,
                                // so RadioButton3 is inserted.
                                cycle[1] = "RadioButton1";
                                return With(cycle, 2, {"RadioButton3"});
                              }()}),
    [](const testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.tag); });

struct ArrowCase {
  const char* tag;
  const char* start;  // clicked (a radio button) or focused
  const char* keys;   // R right, L left, D down, U up
  // This list and the two after it hold one entry for each letter of `keys`, the state after that
  // key. The test indexes them by key without a size check.
  std::vector<std::string> path;
  std::vector<std::string> edit8;
  std::vector<std::string> edit12;
};

class ArrowKeyTest : public WindowTest, public testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeyTest, WalkAndPresets) {
  const ArrowCase& c = GetParam();
  // A radio button is clicked so that it is checked and its preset is in the fields before the
  // first key. From RadioButton4, the first Right then gives RadioButton5 and "3,2" in Edit12, and
  // the third wraps to RadioButton3 and "2,5".
  if (std::string(c.start).rfind("RadioButton", 0) == 0) ClickOn(c.start);
  else FocusOn(c.start);
  ASSERT_EQ(FocusName(), c.start);
  const std::string keys = c.keys;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const WORD key = keys[i] == 'R' ? VK_RIGHT : keys[i] == 'L' ? VK_LEFT : keys[i] == 'D' ? VK_DOWN : VK_UP;
    Key(key);
    EXPECT_EQ(FocusName(), c.path[i]) << "after key " << i;
    EXPECT_EQ(Form().Edit8->Text(), c.edit8[i]) << "after key " << i;
    EXPECT_EQ(Form().Edit12->Text(), c.edit12[i]) << "after key " << i;
  }
}

// Panel1 and the group boxes take the focus from the arrow keys although the Tab cycle passes them
// by. Moving onto Panel1 or a field leaves the presets as they were, so Edit8 keeps "0,25".
INSTANTIATE_TEST_SUITE_P(
    Walks, ArrowKeyTest,
    testing::Values(
        ArrowCase{"x4_right_wraps", "RadioButton4", "RRR", {"RadioButton5", "RadioButton6", "RadioButton3"},
                  {"0,25", "0,25", "0,25"}, {"3,2", "3,5", "2,5"}},
        ArrowCase{"x4_left_wraps", "RadioButton4", "LLL", {"RadioButton3", "RadioButton6", "RadioButton5"},
                  {"0,25", "0,25", "0,25"}, {"2,5", "3,5", "3,2"}},
        ArrowCase{"x2_down_and_up", "RadioButton3", "DU", {"RadioButton4", "RadioButton3"}, {"0,25", "0,25"},
                  {"2,8", "2,5"}},
        ArrowCase{"1550_left", "RadioButton2", "L", {"RadioButton1"}, {"0,35"}, {"0"}},
        ArrowCase{"1550_right_to_panel_and_field", "RadioButton2", "RR", {"Panel1", "Edit3"}, {"0,25", "0,25"},
                  {"0", "0"}},
        ArrowCase{"1310_left_wraps_to_last_field", "RadioButton1", "L", {"Edit14"}, {"0,35"}, {"0"}},
        ArrowCase{"panel_left_to_1550", "Panel1", "L", {"RadioButton2"}, {"0,25"}, {"0"}},
        ArrowCase{"button_walks_the_window", "Button1", "RRRR", {"GroupBox3", "GroupBox1", "GroupBox2", "Button1"},
                  {"0,25", "0,25", "0,25", "0,25"}, {"0", "0", "0", "0"}},
        ArrowCase{"button_back", "Button1", "U", {"GroupBox2"}, {"0,25"}, {"0"}}),
    [](const testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.tag); });

struct PressCase {
  const char* tag;
  const char* focus;
  WORD key;
  std::vector<WORD> modifiers;
  bool calculates;
};

class CalculateKeyTest : public WindowTest, public testing::WithParamInterface<PressCase> {};

// Label17 is empty in a freshly built window, so any text in it means that the calculation ran.
// The start values have equal power and sensitivity, so no warning box opens to hold up the key
// press.
TEST_P(CalculateKeyTest, OnlyOnTheButton) {
  const PressCase& c = GetParam();
  FocusOn(c.focus);
  // A row may name one modifier at most, as only the first is passed on.
  switch (c.modifiers.size()) {
    case 0: Key(c.key); break;
    default: Key(c.key, {c.modifiers[0]}); break;
  }
  // As at start the budget is short by the margin: a run shows the verdict.
  EXPECT_EQ(!Form().Label17->Text().empty(), c.calculates);
  EXPECT_EQ(FocusName(), c.focus);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CalculateKeyTest,
    testing::Values(PressCase{"enter_in_a_field", "Edit3", VK_RETURN, {}, false},
                    PressCase{"escape_in_a_field", "Edit1", VK_ESCAPE, {}, false},
                    PressCase{"space_in_a_field", "Edit16", VK_SPACE, {}, false},
                    PressCase{"enter_on_the_button", "Button1", VK_RETURN, {}, true},
                    PressCase{"space_on_the_button", "Button1", VK_SPACE, {}, true},
                    PressCase{"shift_enter_on_the_button", "Button1", VK_RETURN, {VK_SHIFT}, false},
                    PressCase{"ctrl_enter_on_the_button", "Button1", VK_RETURN, {VK_CONTROL}, false},
                    PressCase{"escape_on_the_button", "Button1", VK_ESCAPE, {}, false},
                    PressCase{"enter_on_a_radio_button", "RadioButton2", VK_RETURN, {}, false}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.tag); });

using FieldKeyTest = WindowTest;

// The fixture leaves Edit1 focused with its "0" selected, so the typed text replaces it and the
// result is not "012,5".
TEST_F(FieldKeyTest, TypingReplacesTheSelectionAndHasNoLimit) {
  win32_driver::Type(L"12,5");
  EXPECT_EQ(Form().Edit1->Text(), "12,5");
  // Beyond the 30000 characters that an EDIT takes by default.
  const std::wstring long_text(30000, L'7');
  // Sets the text directly, which an edit control's typing limit does not restrict. Only the "8"
  // typed below tests the limit.
  SetWindowTextW(HwndOf("Edit2"), long_text.c_str());
  FocusOn("Edit2");
  // Drops any selection and puts the caret at the end, so the "8" is added to the text and does
  // not replace it.
  Key(VK_END);
  win32_driver::Type(L"8");
  EXPECT_EQ(Form().Edit2->Text().size(), 30001u);
}

TEST_F(FieldKeyTest, SpaceChecksTheFocusedRadioButton) {
  // Pressed on "x2" and released outside: focused, unchecked.
  win32_driver::Click(win32_driver::CentreOf(HwndOf("RadioButton3")), win32_driver::CentreOf(HwndOf("Button1")));
  // Both conditions must hold first, or the Space below would prove nothing: an ordinary click
  // would already have checked the button.
  ASSERT_EQ(FocusName(), "RadioButton3");
  ASSERT_FALSE(Form().RadioButton3->Checked());
  Key(VK_SPACE);
  EXPECT_TRUE(Form().RadioButton3->Checked());
  // Edit12 held "0" at start, so Space applies the preset as well as the check mark.
  EXPECT_EQ(Form().Edit12->Text(), "2,5");
}
