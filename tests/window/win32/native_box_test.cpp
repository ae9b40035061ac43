// What only the Win32 window shows of its message boxes, beyond the window
// cases (cases_budget_test.cpp): no click reaches the main window while a
// box is open, the settings broadcast reaches the hook also then, and an
// error that escapes a handler is shown.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/message_box.h"
#include "window_cases.h"
#include "window_fixture.h"

using win32_driver::BoxWatch;
using win32_driver::Utf16;

using BoxInputTest = WindowTest;

TEST_F(BoxInputTest, MainWindowTakesNoClickWhileTheBoxIsOpen) {
  Form().Edit1->SetText("-30");
  Form().Edit2->SetText("-28");
  FocusOn("Button1");
  bool clicked_through = false;
  BoxWatch watch(Form(), [this, &clicked_through](HWND box) {
    // A click on "1310" goes nowhere while the box is open.
    SendMessageW(Hwnd(), WM_NULL, 0, 0);
    clicked_through = IsWindowEnabled(Hwnd()) != FALSE;
    win32_driver::SendClick(win32_driver::CentreOf(HwndOf("RadioButton1")));
    PostMessageW(box, WM_NULL, 0, 0);
    win32_driver::SendKey(VK_ESCAPE);
  });
  win32_driver::Key(VK_RETURN);
  ASSERT_TRUE(win32_driver::WaitFor([&] { return !watch.seen.empty() && !Form().Label17->Text().empty(); }));
  EXPECT_FALSE(clicked_through);
  EXPECT_FALSE(Form().RadioButton1->Checked());
  EXPECT_EQ(Form().Edit8->Text(), "0,25");
}

using SettingsTest = WindowTest;

TEST_F(SettingsTest, BroadcastReachesTheHookAlsoWhileABoxIsOpen) {
  forms::Application& app = *forms::Application::Instance();
  int changes = 0;
  app.SetOnSettingsChange([&changes] { ++changes; });
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_NORMAL, 5000,
                      &result);
  ASSERT_TRUE(win32_driver::WaitFor([&] { return changes == 1; }));

  Form().Edit1->SetText("-30");
  Form().Edit2->SetText("-28");
  int changes_while_open = -1;
  BoxWatch watch(Form(), [&](HWND box) {
    // The box's own loop serves the broadcast (sent from here, it is served
    // at once; from another process it waits for that loop).
    SendMessageW(forms::win32::ApplicationWindowOf(app), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    changes_while_open = changes;
    BoxWatch::Reject(box);
  });
  ClickOn("Button1");
  EXPECT_EQ(changes_while_open, 2);
  // The mark read anew takes effect at the next conversion: a mark of "."
  // set by the hook refuses the rows' comma texts after the box.
  app.SetOnSettingsChange([] { budget::AdoptDecimalSeparator("."); });
  BoxWatch refusing(Form(), [&](HWND box) {
    SendMessageW(forms::win32::ApplicationWindowOf(app), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    BoxWatch::Reject(box);
  });
  Form().Label17->SetText("");
  ClickOn("Button1");
  ASSERT_EQ(refusing.seen.size(), 2u);
  EXPECT_EQ(win32_driver::Utf8(refusing.seen[1].text), window_cases::kError);
  app.SetOnSettingsChange({});
  budget::AdoptDecimalSeparator(",");
}

using EscapedErrorTest = WindowTest;

TEST_F(EscapedErrorTest, ShownInTheErrorBoxAndTheProgramGoesOn) {
  Form().Button1->SetOnClick([] { throw std::runtime_error("Деление на ноль"); });
  BoxWatch watch(Form(), &BoxWatch::Reject);
  ClickOn("Button1");
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].text, Utf16("Деление на ноль"));
  EXPECT_EQ(watch.seen[0].caption, Utf16(forms::Application::Instance()->Title()));
  EXPECT_TRUE(watch.seen[0].has_icon);
  // The program goes on: the radio buttons still work.
  ClickOn("RadioButton1");
  EXPECT_EQ(Form().Edit8->Text(), "0,35");
}
