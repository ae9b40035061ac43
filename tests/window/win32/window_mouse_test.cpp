// The mouse through the system's input queue: a press gives the focus, a
// release inside checks, a double-click counts once, a click in a field
// only places the caret, and overlapping buttons take the click of the one
// on top.
#include <gtest/gtest.h>

#include "forms/form.h"
#include "forms/radio_button.h"
#include "window_fixture.h"

using win32_driver::CentreOf;
using win32_driver::Click;
using win32_driver::FocusName;

using MouseTest = WindowTest;

TEST_F(MouseTest, ClickingPresetsRewriteTheirField) {
  ClickOn("RadioButton1");
  EXPECT_EQ(Form().Edit8->Text(), "0,35");
  EXPECT_TRUE(Form().RadioButton1->Checked());
  EXPECT_FALSE(Form().RadioButton2->Checked());
  EXPECT_EQ(FocusName(), "RadioButton1");
  ClickOn("RadioButton2");
  EXPECT_EQ(Form().Edit8->Text(), "0,25");
}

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
