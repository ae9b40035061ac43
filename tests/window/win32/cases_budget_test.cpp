// The window cases (tests/window/window_cases.h) on the Win32 window: the
// link budget through the window, each way of acting on a message box, and
// how a box lays out a short and a long text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "budget/decimal_mark.h"
#include "forms/application.h"
#include "forms/message_box.h"
#include "window_cases.h"
#include "window_fixture.h"

using win32_driver::BoxSeen;
using win32_driver::BoxWatch;
using win32_driver::RowResults;
using win32_driver::Utf16;

namespace {

const std::vector<std::string> kZeros(6, "0");

}  // namespace

class BudgetTest : public WindowTest, public testing::WithParamInterface<window_cases::BudgetCase> {
 protected:
  void TearDown() override {
    budget::AdoptDecimalSeparator(",");
    WindowTest::TearDown();
  }
};

TEST_P(BudgetTest, OnePress) {
  const window_cases::BudgetCase& c = GetParam();
  budget::AdoptDecimalSeparator(std::string(1, c.mark));
  // Typed by the system, past the layer: the calculation reads what the
  // field shows.
  for (const window_cases::ControlText& input : c.inputs)
    SetWindowTextW(HwndOf(input.control), Utf16(input.text).c_str());
  BoxWatch watch(Form(), &BoxWatch::Reject);
  ClickOn(window_cases::kCalculateButton);
  EXPECT_EQ(watch.forced_closes, 0);
  std::vector<std::string> texts;
  for (const BoxSeen& box : watch.seen) texts.push_back(win32_driver::Utf8(box.text));
  EXPECT_EQ(texts, c.boxes);
  EXPECT_EQ(RowResults(Form()), c.rows);
  EXPECT_EQ(Form().Label17->Text(), c.verdict);
  EXPECT_EQ(win32_driver::Utf8(win32_driver::WindowText(HwndOf(window_cases::kVerdictLabel))), c.verdict);
  EXPECT_EQ(Form().Label17->FontColour(), c.colour);
  // A box shows what was written before it: the warning comes before any
  // row, the error after the rows written so far.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == window_cases::kWarning) {
      EXPECT_EQ(watch.seen[i].rows, kZeros);
    }
    if (texts[i] == window_cases::kError) {
      EXPECT_EQ(watch.seen[i].rows, c.rows);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BudgetTest, testing::ValuesIn(window_cases::BudgetCases()),
                         TagOf<window_cases::BudgetCase>);

class BoxCloseTest : public WindowTest, public testing::WithParamInterface<window_cases::BoxClose> {};

// Each way is played inside the box's own loop, then Esc is sent: a box that
// the way closed is gone before the Esc comes, one that it left open takes
// the Esc and closes by it.
TEST_P(BoxCloseTest, ClosesOrStaysAndGivesTheFocusBack) {
  const window_cases::BoxClose& way = GetParam();
  const window_cases::BudgetCase& press = window_cases::PressWithAWarning();
  for (const window_cases::ControlText& input : press.inputs)
    SetWindowTextW(HwndOf(input.control), Utf16(input.text).c_str());
  FocusOn(window_cases::kCalculateButton);
  BoxWatch watch(Form(), [&way](HWND box) {
    switch (way.way) {
      case window_cases::BoxWay::kKey:
        win32_driver::SendPress(way.press);
        break;
      case window_cases::BoxWay::kCloseBox:
        // What the close box of the caption bar sends when clicked. (Under
        // Wine the caption bar may be the window manager's; the end-to-end
        // run clicks it.)
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case window_cases::BoxWay::kClickOk:
        win32_driver::SendClick(win32_driver::CentreOf(FindWindowExW(box, nullptr, L"BUTTON", nullptr)));
        break;
    }
    win32_driver::SendKey(VK_ESCAPE);
  });
  win32_driver::Key(VK_RETURN);
  ASSERT_TRUE(win32_driver::WaitFor([&] { return !watch.seen.empty() && !Form().Label17->Text().empty(); }));
  // The Esc sent last has been taken from the queue too.
  win32_driver::Key(VK_SHIFT);
  ASSERT_EQ(watch.seen.size(), 1u);
  const BoxSeen& box = watch.seen[0];
  EXPECT_EQ(box.caption, Utf16(forms::Application::Instance()->Title()));
  EXPECT_EQ(box.text, Utf16(window_cases::kWarning));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(box.has_icon);
  EXPECT_TRUE(box.ok_focused);
  EXPECT_FALSE(box.owner_enabled);
  EXPECT_EQ(box.rows, kZeros);
  // Centred on the monitor, frame included, within a pixel.
  EXPECT_LE(std::abs((box.frame.left + box.frame.right) - (box.monitor.left + box.monitor.right)), 1);
  EXPECT_LE(std::abs((box.frame.top + box.frame.bottom) - (box.monitor.top + box.monitor.bottom)), 1);
  // What the box took: the way's key, and the Esc only where it stayed open.
  std::vector<WORD> keys;
  if (way.way == window_cases::BoxWay::kKey) keys.push_back(win32_driver::VirtualKey(way.press.key));
  if (!way.closes) keys.push_back(VK_ESCAPE);
  EXPECT_EQ(box.keys, keys);
  // Closed: the run went on, the window takes input and has its focus back.
  EXPECT_EQ(watch.forced_closes, 0);
  EXPECT_EQ(Form().Label17->Text(), press.verdict);
  EXPECT_EQ(RowResults(Form()), press.rows);
  EXPECT_TRUE(IsWindowEnabled(Hwnd()));
  ASSERT_TRUE(win32_driver::WaitFor([this] { return Form().Button1->Focused(); }));
  EXPECT_EQ(GetForegroundWindow(), Hwnd());
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxCloseTest, testing::ValuesIn(window_cases::BoxCloses()),
                         TagOf<window_cases::BoxClose>);

class BoxTextTest : public WindowTest, public testing::WithParamInterface<window_cases::BoxText> {};

TEST_P(BoxTextTest, WrapsAtHalfTheMonitorAndStandsCentred) {
  const window_cases::BoxText& row = GetParam();
  RECT text_rect{};
  RECT needed{};
  int line_height = 0;
  BoxWatch watch(Form(), [&](HWND box) {
    HWND label = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t kind[32] = {};
      GetClassNameW(child, kind, 32);
      if (lstrcmpiW(kind, L"STATIC") == 0 && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
        label = child;
    }
    if (label != nullptr) {
      GetWindowRect(label, &text_rect);
      // What the text needs at the label's width, in the label's font.
      HDC dc = GetDC(label);
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      line_height = metrics.tmHeight;
      const std::wstring text = win32_driver::WindowText(label);
      needed = RECT{0, 0, text_rect.right - text_rect.left, 0};
      DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      SelectObject(dc, old);
      ReleaseDC(label, dc);
    }
    BoxWatch::Reject(box);
  });
  forms::ShowMessage(row.text);
  ASSERT_EQ(watch.seen.size(), 1u);
  const BoxSeen& box = watch.seen[0];
  EXPECT_EQ(box.text, Utf16(row.text));
  ASSERT_GT(line_height, 0) << "no text label in the box";
  const int half = (box.monitor.right - box.monitor.left) / 2;
  const int width = text_rect.right - text_rect.left;
  const int height = text_rect.bottom - text_rect.top;
  EXPECT_LE(width, half);
  EXPECT_EQ(height > line_height, row.wraps) << height << " high, lines of " << line_height;
  EXPECT_GE(height, row.min_lines * line_height);
  // Wrapped at the half, not at some narrower measure.
  if (row.wraps) {
    EXPECT_GT(width, half * 2 / 3);
  }
  // Every line fits the label: nothing of the text is cut.
  EXPECT_LE(needed.bottom - needed.top, height);
  EXPECT_LE(needed.right - needed.left, width);
  // The text inside the box, and the box centred on the monitor, frame
  // included, within a pixel.
  EXPECT_GE(text_rect.left, box.frame.left);
  EXPECT_LE(text_rect.right, box.frame.right);
  EXPECT_LE(text_rect.bottom, box.frame.bottom);
  EXPECT_LE(std::abs((box.frame.left + box.frame.right) - (box.monitor.left + box.monitor.right)), 1);
  EXPECT_LE(std::abs((box.frame.top + box.frame.bottom) - (box.monitor.top + box.monitor.bottom)), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxTextTest, testing::ValuesIn(window_cases::BoxTexts()), TagOf<window_cases::BoxText>);
