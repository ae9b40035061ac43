// What only the Win32 window's tests drive of the keyboard and the mouse,
// beyond the window cases (cases_input_test.cpp): typing goes past the
// EDIT's own default limit, a click on the checked button keeps what was
// typed, a preset changes nothing else, a click in a field only places the
// caret, a click leaves the focus on the calculate button, and a
// double-click runs a radio button's handler exactly once, counted on a
// window of its own.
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

TEST_F(MouseTest, ClickInAFieldPlacesTheCaretAndSelectsNothing) {
  Form().Edit3->SetText("12345");
  const RECT rect = win32_driver::InClient(Hwnd(), HwndOf("Edit3"));
  Click(win32_driver::OnScreen(Hwnd(), rect.right - 3, (rect.top + rect.bottom) / 2));
  EXPECT_EQ(FocusName(), "Edit3");
  EXPECT_EQ(Form().Edit3->SelectedText(), "");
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
