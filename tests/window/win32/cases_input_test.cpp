// The window cases (tests/window/window_cases.h) on the Win32 window, played
// through the system's input queue: the Tab cycles, the arrow walks, the
// keys that leave everything in place, the caret keys in a field, the keys
// that press the calculate button, the presets of the radio buttons, a
// press released outside one, a double-click on one and a click where two
// overlap, and the longest text that typing and pasting may make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field.h"
#include "forms/radio_button.h"
#include "window_cases.h"
#include "window_fixture.h"

using win32_driver::FocusName;
using win32_driver::Key;

// WithParamInterface adds GetParam() to the plain window fixture, so the fixture needs no
// knowledge of the tables. The other parameterised suites below are built the same way.
class TabCycleTest : public WindowTest, public testing::WithParamInterface<window_cases::TabCycle> {};

TEST_P(TabCycleTest, ForwardAndBack) {
  // These clicks come before FocusOn because a click can move the focus too; the walk has to begin
  // at the cycle's first entry whatever was clicked.
  for (const std::string& name : GetParam().clicked_first) ClickOn(name);
  const std::vector<std::string>& cycle = GetParam().cycle;
  ASSERT_FALSE(cycle.empty());
  FocusOn(cycle.front());
  // Tab from the first entry round to it again.
  for (std::size_t i = 1; i <= cycle.size(); ++i) {
    // The remainder closes the ring: with three entries, i = 1, 2, 3 expects entries 1, 2, 0, so
    // the last Tab must come back to the front.
    const std::string& expected = cycle[i % cycle.size()];
    Key(VK_TAB);
    // Fatal, because after one wrong stop the later steps would start from the wrong control and
    // report nothing useful.
    ASSERT_EQ(FocusName(), expected) << "after Tab " << i;
    // A field entered from the keyboard has its whole text selected.
    if (auto* field = dynamic_cast<forms::Field*>(win32_driver::Find(Form(), expected))) {
      EXPECT_EQ(field->SelectedText(), field->Text()) << expected;
    }
  }
  // Shift+Tab the other way round.
  for (std::size_t i = cycle.size(); i-- > 0;) {
    // Starts at the front, where the forward loop ended. The condition tests i before lowering it,
    // so the unsigned index stops at 0 without wrapping: three entries are expected as 2, 1, 0,
    // and the message counts the presses 1, 2, 3.
    Key(VK_TAB, {VK_SHIFT});
    ASSERT_EQ(FocusName(), cycle[i]) << "after Shift+Tab " << cycle.size() - i;
  }
}

// The tag function supplies each row's test name. GoogleTest needs these names to be unique within
// the suite and made of ASCII letters, digits and underscores, so a new row's tag must keep to
// that.
INSTANTIATE_TEST_SUITE_P(Cases, TabCycleTest, testing::ValuesIn(window_cases::TabCycles()),
                         TagOf<window_cases::TabCycle>);

class ArrowWalkTest : public WindowTest, public testing::WithParamInterface<window_cases::ArrowWalk> {};

TEST_P(ArrowWalkTest, WalkAndPresets) {
  const window_cases::ArrowWalk& walk = GetParam();
  // A radio button is clicked so that the walk starts with it checked as well as focused; another
  // control is just given the focus.
  if (dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), walk.start)) != nullptr) ClickOn(walk.start);
  else FocusOn(walk.start);
  ASSERT_EQ(FocusName(), walk.start);
  for (std::size_t i = 0; i < walk.steps.size(); ++i) {
    const window_cases::ArrowStep& step = walk.steps[i];
    SCOPED_TRACE("after key " + std::to_string(i));
    win32_driver::Press({step.key});
    EXPECT_EQ(FocusName(), step.focus);
    // Both fields are compared after every key, so a preset written into the wrong one shows at
    // the step that wrote it.
    EXPECT_EQ(Form().Edit8->Text(), step.edit8);
    EXPECT_EQ(Form().Edit12->Text(), step.edit12);
    forms::Control* reached = win32_driver::Find(Form(), step.focus);
    // The control reached may be of either kind. A cast that doesn't match gives null and its
    // check is skipped, as happens too when no control has that name; the focus comparison above
    // still covers the step.
    if (auto* radio = dynamic_cast<forms::RadioButton*>(reached)) {
      EXPECT_TRUE(radio->Checked());
    }
    if (auto* field = dynamic_cast<forms::Field*>(reached)) {
      EXPECT_EQ(field->SelectedText(), field->Text());
    }
  }
  // No walk calculates.
  EXPECT_EQ(Form().Label17->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowWalkTest, testing::ValuesIn(window_cases::ArrowWalks()),
                         TagOf<window_cases::ArrowWalk>);

class CalculateKeyTest : public WindowTest, public testing::WithParamInterface<window_cases::CalculateKey> {};

TEST_P(CalculateKeyTest, OnlyOnTheButton) {
  const window_cases::CalculateKey& c = GetParam();
  FocusOn(c.focus);
  win32_driver::Press(c.press);
  // As at start the budget is short by the margin: a run shows the verdict.
  EXPECT_EQ(!Form().Label17->Text().empty(), c.calculates);
  EXPECT_EQ(FocusName(), c.focus);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculateKeyTest, testing::ValuesIn(window_cases::CalculateKeys()),
                         TagOf<window_cases::CalculateKey>);

namespace {

// Every control's text, and every radio button's check, as the window shows
// them.
std::vector<std::string> TextsAndChecks(TForm1& form) {
  // Entries follow the order of the box table, so two snapshots can be compared as whole vectors
  // and a difference names its control.
  std::vector<std::string> all;
  for (const window_cases::ControlBox& box : window_cases::Boxes()) {
    const forms::Control* control = win32_driver::Find(form, box.name);
    // Recorded as an entry because GoogleTest's fatal assertions can't be used in a function that
    // returns a value.
    if (control == nullptr) {
      all.push_back(box.name + " missing");
      continue;
    }
    // Text and check are read from the native window, not from the form's own objects, so a change
    // that reached just the screen is seen as well.
    const HWND hwnd = forms::win32::HwndOf(*control);
    std::string entry = box.name + "=" + win32_driver::Utf8(win32_driver::WindowText(hwnd));
    if (box.kind == window_cases::Kind::kRadioButton)
      entry += SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : " unchecked";
    all.push_back(entry);
  }
  return all;
}

}  // namespace

class KeyInPlaceTest : public WindowTest, public testing::WithParamInterface<window_cases::KeyInPlace> {};

TEST_P(KeyInPlaceTest, FocusAndTextsStay) {
  const window_cases::KeyInPlace& k = GetParam();
  FocusOn(k.focus);
  // Taken after the focus has moved, so that anything the move itself changes isn't blamed on the
  // key.
  const std::vector<std::string> before = TextsAndChecks(Form());
  win32_driver::Press(k.press);
  EXPECT_EQ(FocusName(), k.focus);
  EXPECT_EQ(TextsAndChecks(Form()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyInPlaceTest, testing::ValuesIn(window_cases::KeysInPlace()),
                         TagOf<window_cases::KeyInPlace>);

class CaretTest : public WindowTest, public testing::WithParamInterface<window_cases::CaretCase> {};

TEST_P(CaretTest, KeysMoveTheCaretInTheField) {
  const window_cases::CaretCase& c = GetParam();
  auto* field = dynamic_cast<forms::Field*>(win32_driver::Find(Form(), c.field));
  ASSERT_NE(field, nullptr);
  // The text is set before the field is entered, since entering is what selects it; the assertion
  // below confirms that the keys start from a full selection.
  field->SetText(c.text);
  FocusOn(c.field);
  ASSERT_EQ(field->SelectedText(), c.text);
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    win32_driver::Press({c.keys[i]});
    EXPECT_EQ(FocusName(), c.field) << "after key " << i;
  }
  // The caret's place is read from where the typed text lands: with the text 123, the key Home and
  // a typed 9, the result would be 9123.
  win32_driver::Type(win32_driver::Utf16(c.typed));
  EXPECT_EQ(field->Text(), c.expected);
  EXPECT_EQ(win32_driver::Utf8(win32_driver::WindowText(HwndOf(c.field))), c.expected);
  EXPECT_EQ(FocusName(), c.field);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaretTest, testing::ValuesIn(window_cases::CaretCases()),
                         TagOf<window_cases::CaretCase>);

class PresetTest : public WindowTest, public testing::WithParamInterface<window_cases::Preset> {};

TEST_P(PresetTest, ClicksWriteTheirField) {
  const window_cases::Preset& preset = GetParam();
  // The last click decides what is expected below, and back() on an empty vector is undefined.
  ASSERT_FALSE(preset.clicks.empty());
  for (const std::string& name : preset.clicks) ClickOn(name);
  const std::string& last = preset.clicks.back();
  auto* checked = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), last));
  auto* unchecked = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), preset.unchecked));
  auto* field = dynamic_cast<forms::Field*>(win32_driver::Find(Form(), preset.field));
  ASSERT_NE(checked, nullptr);
  ASSERT_NE(unchecked, nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(checked->Checked());
  // The check is read twice, from the form's object and from the native button, so the two can't
  // drift apart unnoticed.
  EXPECT_EQ(SendMessageW(HwndOf(last), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(FocusName(), last);
  EXPECT_EQ(field->Text(), preset.text);
  EXPECT_FALSE(unchecked->Checked());
  EXPECT_EQ(SendMessageW(HwndOf(preset.unchecked), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetTest, testing::ValuesIn(window_cases::Presets()), TagOf<window_cases::Preset>);

class ReleaseOutsideTest : public WindowTest, public testing::WithParamInterface<window_cases::ReleaseOutside> {};

TEST_P(ReleaseOutsideTest, FocusesWithoutCheckingThenSpaceChecks) {
  const window_cases::ReleaseOutside& r = GetParam();
  auto* radio = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), r.button));
  auto* field = dynamic_cast<forms::Field*>(win32_driver::Find(Form(), r.field));
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(field, nullptr);
  // The button has to start unchecked, or the checks after the release and after Space would prove
  // nothing.
  ASSERT_FALSE(radio->Checked());
  // The button goes down on the first point and up on the second.
  win32_driver::Click(win32_driver::CentreOf(HwndOf(r.button)), win32_driver::CentreOf(HwndOf(r.release_on)));
  // Fatal, because the Space below goes to whichever control has the focus.
  ASSERT_EQ(FocusName(), r.button);
  EXPECT_FALSE(radio->Checked());
  EXPECT_EQ(SendMessageW(HwndOf(r.button), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(field->Text(), r.before);
  Key(VK_SPACE);
  EXPECT_EQ(FocusName(), r.button);
  EXPECT_TRUE(radio->Checked());
  EXPECT_EQ(SendMessageW(HwndOf(r.button), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(field->Text(), r.preset);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseOutsideTest, testing::ValuesIn(window_cases::ReleasesOutside()),
                         TagOf<window_cases::ReleaseOutside>);

class DoubleClickTest : public WindowTest, public testing::WithParamInterface<window_cases::DoubleClickCase> {};

TEST_P(DoubleClickTest, RunsThePresetOnce) {
  const window_cases::DoubleClickCase& d = GetParam();
  auto* radio = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), d.button));
  auto* other = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), d.unchecked));
  auto* field = dynamic_cast<forms::Field*>(win32_driver::Find(Form(), d.field));
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(field, nullptr);
  win32_driver::DoubleClick(win32_driver::CentreOf(HwndOf(d.button)));
  EXPECT_TRUE(radio->Checked());
  EXPECT_FALSE(other->Checked());
  EXPECT_EQ(FocusName(), d.button);
  EXPECT_EQ(field->Text(), d.preset);
  // Typed over the whole text, as Tab selects it.
  FocusOn(d.field);
  win32_driver::Type(win32_driver::Utf16(d.typed));
  // This text is the marker for the second double-click, so it must be in place first.
  ASSERT_EQ(field->Text(), d.typed);
  // The button is already checked now, so the preset must not be written again over the typed
  // text.
  win32_driver::DoubleClick(win32_driver::CentreOf(HwndOf(d.button)));
  EXPECT_TRUE(radio->Checked());
  EXPECT_EQ(FocusName(), d.button);
  EXPECT_EQ(field->Text(), d.typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleClickTest, testing::ValuesIn(window_cases::DoubleClicks()),
                         TagOf<window_cases::DoubleClickCase>);

class OverlapClickTest : public WindowTest, public testing::WithParamInterface<window_cases::OverlapClick> {};

TEST_P(OverlapClickTest, TheUpperControlTakesTheClick) {
  const window_cases::OverlapClick& o = GetParam();
  // An empty parent name means that the point is measured from the form itself.
  const HWND parent = o.parent.empty() ? Hwnd() : HwndOf(o.parent);
  win32_driver::Click(win32_driver::OnScreen(parent, o.x, o.y));
  auto* checked = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), o.checked));
  auto* unchecked = dynamic_cast<forms::RadioButton*>(win32_driver::Find(Form(), o.unchecked));
  ASSERT_NE(checked, nullptr);
  ASSERT_NE(unchecked, nullptr);
  EXPECT_TRUE(checked->Checked());
  EXPECT_FALSE(unchecked->Checked());
  EXPECT_EQ(FocusName(), o.checked);
  EXPECT_EQ(dynamic_cast<forms::Field*>(win32_driver::Find(Form(), o.field))->Text(), o.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlapClickTest, testing::ValuesIn(window_cases::OverlapClicks()),
                         TagOf<window_cases::OverlapClick>);

class FieldLimitTest : public WindowTest, public testing::WithParamInterface<window_cases::FieldLimitCase> {};

TEST_P(FieldLimitTest, RefusedWholeOrTaken) {
  const window_cases::FieldLimitCase& c = GetParam();
  // Three different digits keep the sources apart: 7 for the starting text, 8 for typing and 1 for
  // pasting.
  const std::string start(c.start_length, '7');
  Form().Edit2->SetText(start);
  ASSERT_EQ(Form().Edit2->Text().size(), c.start_length) << "the program's text is cut";
  FocusOn("Edit2");
  // Entering the field leaves its text selected, so an edit replaces it; End drops the selection
  // and the edit is added at the end. If taken, 3 characters pasted on 10 give 3 in the first case
  // and 13 in the second.
  if (!c.select_all) Key(VK_END);
  switch (c.by) {
    case window_cases::EditBy::kTyping:
      win32_driver::Type(L"8");
      break;
    case window_cases::EditBy::kCtrlV:
      // Fatal, since the key would otherwise paste whatever the clipboard held before.
      ASSERT_TRUE(win32_text::PutOnClipboard(Hwnd(), std::wstring(c.pasted, L'1')));
      Key('V', {VK_CONTROL});
      break;
    case window_cases::EditBy::kShiftInsert:
      ASSERT_TRUE(win32_text::PutOnClipboard(Hwnd(), std::wstring(c.pasted, L'1')));
      Key(VK_INSERT, {VK_SHIFT});
      break;
  }
  const std::string after = Form().Edit2->Text();
  EXPECT_EQ(after.size(), c.expected_length);
  // An unchanged length marks a refused edit, and then the content must be unchanged too.
  // Comparing inside EXPECT_TRUE keeps two long texts out of the failure message.
  if (c.expected_length == c.start_length) {
    EXPECT_TRUE(after == start) << "a refused edit changed the text";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldLimitTest, testing::ValuesIn(window_cases::FieldLimitCases()),
                         TagOf<window_cases::FieldLimitCase>);
