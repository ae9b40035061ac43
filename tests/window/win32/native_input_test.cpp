// What only the Win32 window's tests drive of the keyboard and the mouse,
// beyond the window cases (cases_input_test.cpp): typing goes past the
// EDIT's own default limit, Space checks the focused radio button, a press gives the focus and
// a release inside checks, a double-click counts once, a click in a field
// only places the caret, and overlapping buttons take the click of the one
// on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/radio_button.h"
#include "window_fixture.h"

using win32_driver::CentreOf;
using win32_driver::Click;
using win32_driver::FocusName;
using win32_driver::Key;

using FieldKeyTest = WindowTest;

TEST_F(FieldKeyTest, TypingReplacesTheSelectionAndPassesTheEditsDefaultLimit) {
  win32_driver::Type(L"12,5");
  EXPECT_EQ(Form().Edit1->Text(), "12,5");
  // Beyond the 30000 characters that an EDIT takes by default.
  const std::wstring long_text(30000, L'7');
  SetWindowTextW(HwndOf("Edit2"), long_text.c_str());
  FocusOn("Edit2");
  Key(VK_END);
  win32_driver::Type(L"8");
  EXPECT_EQ(Form().Edit2->Text().size(), 30001u);
}

TEST_F(FieldKeyTest, SpaceChecksTheFocusedRadioButton) {
  // Pressed on "x2" and released outside: focused, unchecked.
  win32_driver::Click(win32_driver::CentreOf(HwndOf("RadioButton3")), win32_driver::CentreOf(HwndOf("Button1")));
  ASSERT_EQ(FocusName(), "RadioButton3");
  ASSERT_FALSE(Form().RadioButton3->Checked());
  Key(VK_SPACE);
  EXPECT_TRUE(Form().RadioButton3->Checked());
  EXPECT_EQ(Form().Edit12->Text(), "2,5");
}

using MouseTest = WindowTest;

TEST_F(MouseTest, ClickingTheCheckedButtonKeepsWhatWasTyped) {
  ClickOn("RadioButton1");
  Form().Edit8->SetText("0,3");
  ClickOn("RadioButton1");
  EXPECT_EQ(Form().Edit8->Text(), "0,3");
}

TEST_F(MouseTest, XwdmPresetChangesNothingElse) {
  Form().Edit7->SetText("2");
  ClickOn("RadioButton5");
  EXPECT_EQ(Form().Edit12->Text(), "3,2");
  EXPECT_EQ(Form().Edit7->Text(), "2");
  EXPECT_TRUE(Form().RadioButton2->Checked());
  EXPECT_EQ(Form().Label17->Text(), "");
  EXPECT_EQ(win32_driver::RowResults(Form()), std::vector<std::string>(6, "0"));
}

TEST_F(MouseTest, ReleaseOutsideLeavesTheButtonFocusedAndUnchecked) {
  Click(CentreOf(HwndOf("RadioButton3")), CentreOf(HwndOf("Edit1")));
  EXPECT_EQ(FocusName(), "RadioButton3");
  EXPECT_FALSE(Form().RadioButton3->Checked());
  EXPECT_EQ(Form().Edit12->Text(), "0");
}

TEST_F(MouseTest, ClickInAFieldPlacesTheCaretAndSelectsNothing) {
  Form().Edit3->SetText("12345");
  const RECT rect = win32_driver::InClient(Hwnd(), HwndOf("Edit3"));
  Click(win32_driver::OnScreen(Hwnd(), rect.right - 3, (rect.top + rect.bottom) / 2));
  EXPECT_EQ(FocusName(), "Edit3");
  EXPECT_EQ(Form().Edit3->SelectedText(), "");
}

TEST_F(MouseTest, OverlapOfX8AndX16BelongsToX16) {
  // RadioButton5 spans 88 to 137 in the panel, RadioButton6 starts at 128.
  const HWND panel = HwndOf("Panel1");
  Click(win32_driver::OnScreen(panel, 132, 16));
  EXPECT_TRUE(Form().RadioButton6->Checked());
  EXPECT_FALSE(Form().RadioButton5->Checked());
  EXPECT_EQ(Form().Edit12->Text(), "3,5");
}

TEST_F(MouseTest, ClickLeavesTheFocusOnTheCalculateButton) {
  ClickOn("Button1");
  EXPECT_EQ(FocusName(), "Button1");
  EXPECT_FALSE(Form().Label17->Text().empty());
  Form().Label17->SetText("");
  win32_driver::Key(VK_RETURN);
  EXPECT_FALSE(Form().Label17->Text().empty());
}

// A window of one group of its own, counting the click handler's runs.
TEST(RadioDoubleClick, RunsTheHandlerOnce) {
  forms::Form form("DoubleClick");
  form.SetBaseFont({"MS Sans Serif", 11});
  form.SetOuterBounds(100, 100, 200, 120);
  auto* first = new forms::RadioButton(form, "First");
  auto* second = new forms::RadioButton(form, "Second");
  first->SetBounds({8, 8, 80, 17});
  second->SetBounds({8, 32, 80, 17});
  first->SetCaption("one");
  second->SetCaption("two");
  first->Check();
  int runs = 0;
  second->SetOnClick([&runs] { ++runs; });
  form.Show();
  ASSERT_TRUE(win32_driver::WaitFor([&] { return GetForegroundWindow() == forms::win32::HwndOf(form); }));
  win32_driver::DoubleClick(CentreOf(forms::win32::HwndOf(*second)));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(second->Checked());
  EXPECT_FALSE(first->Checked());
}
