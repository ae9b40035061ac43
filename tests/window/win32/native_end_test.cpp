// The program told to end while a message box is open: the box closes as if
// cancelled, the handler that opened it runs to its end (a further box
// closes at once, unseen), and the event loop then returns 0. Built twice:
// told by the end of the session, and by the Close of the taskbar entry.
#include <gtest/gtest.h>

#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/application.h"
#include "forms/message_box.h"
#include "forms/win32/door.h"
#include "win32_driver.h"
#include "window_cases.h"

TEST(EndWhileABoxIsOpen, TheRunFinishesAndTheLoopReturnsZero) {
  forms::Application& app = *forms::Application::Instance();
  budget::AdoptDecimalSeparator(",");
  TForm1 form;
  form.Show();
  const HWND hwnd = forms::win32::HwndOf(form);
  ASSERT_TRUE(win32_driver::WaitFor([&] { return form.Edit1->Focused(); }));
  // The warning, then the error at the first row.
  form.Edit1->SetText("-30");
  form.Edit3->SetText("x");
  LRESULT may_end = -1;
  win32_driver::BoxWatch watch(form, [&](HWND) {
#ifdef END_BY_SESSION
    may_end = SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
#else
    // The Close of the taskbar entry, while the main window is disabled.
    may_end = TRUE;
    PostMessageW(forms::win32::ApplicationWindowOf(app), WM_SYSCOMMAND, SC_CLOSE, 0);
#endif
  });
  win32_driver::Click(win32_driver::CentreOf(forms::win32::HwndOf(*form.Button1)));
  ASSERT_TRUE(win32_driver::WaitFor([&] { return !watch.seen.empty() && app.Ending(); }));
  win32_driver::Pump();
  EXPECT_EQ(may_end, TRUE);
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].text, win32_driver::Utf16(window_cases::kWarning));
  // The handler ran on past the warning: the error box returned at once.
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  EXPECT_EQ(FindWindowW(forms::win32::kMessageBoxClass, nullptr), nullptr);
  forms::ShowMessage("unseen");
  EXPECT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(app.Run(), 0);
}
