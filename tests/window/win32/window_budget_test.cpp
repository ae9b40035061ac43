// The link budget through the real window: field texts in, row labels, the
// verdict's text and colour and the message boxes out; every way of closing
// a box; the settings broadcast; an error that escapes a handler.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/application.h"
#include "forms/colour.h"
#include "forms/message_box.h"
#include "window_fixture.h"

using win32_driver::BoxSeen;
using win32_driver::BoxWatch;
using win32_driver::RowResults;
using win32_driver::Utf16;

namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;
using Rows = std::vector<std::string>;

const std::string kWarning = "Мощность передатчика не может быть ниже чувствительности приемника";
const std::string kError = "Проверьте правильность введенных данных";
const std::string kOk = "Система работоспособна. Избыток: ";
const std::string kShort = "Система не работоспособна! Не хватает: ";
const Rows kZeros(6, "0");

Inputs Operable() {
  return {{"Edit1", "3"}, {"Edit2", "-28"}, {"Edit16", "3"}, {"Edit3", "40"}, {"Edit4", "10"}, {"Edit5", "4"}};
}

Inputs With(Inputs base, const Inputs& more) {
  for (const auto& entry : more) base.push_back(entry);
  return base;
}

struct BudgetCase {
  const char* tag;
  char mark;
  Inputs inputs;
  Rows rows;
  std::vector<std::string> boxes;
  std::string verdict;
  std::optional<forms::Colour> colour;  // nullopt: the window text colour, untouched
};

}  // namespace

class BudgetTest : public WindowTest, public testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetTest, OnePress) {
  const BudgetCase& c = GetParam();
  budget::AdoptDecimalSeparator(std::string(1, c.mark));
  for (const auto& [name, text] : c.inputs) SetWindowTextW(HwndOf(name), Utf16(text).c_str());
  BoxWatch watch(Form(), &BoxWatch::Reject);
  ClickOn("Button1");
  EXPECT_EQ(watch.forced_closes, 0);
  std::vector<std::string> texts;
  for (const BoxSeen& box : watch.seen) texts.push_back(win32_driver::Utf8(box.text));
  EXPECT_EQ(texts, c.boxes);
  EXPECT_EQ(RowResults(Form()), c.rows);
  EXPECT_EQ(Form().Label17->Text(), c.verdict);
  EXPECT_EQ(Form().Label17->FontColour(), c.colour);
  // A box shows what was written before it: the warning comes before any
  // row, the error after the rows written so far.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == kWarning) {
      EXPECT_EQ(watch.seen[i].rows, kZeros);
    }
    if (texts[i] == kError) {
      EXPECT_EQ(watch.seen[i].rows, c.rows);
    }
  }
  budget::AdoptDecimalSeparator(",");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetTest,
    testing::Values(
        BudgetCase{"as_at_start", ',', {}, kZeros, {}, kShort + "3дБ", forms::kRed},
        BudgetCase{"operable", ',', Operable(), {"10", "0,5", "2", "0", "0", "0"}, {}, kOk + "15,5дБ", forms::kGreen},
        BudgetCase{"loss_at_1310", ',', With(Operable(), {{"Edit8", "0,35"}}), {"14", "0,5", "2", "0", "0", "0"}, {},
                   kOk + "11,5дБ", forms::kGreen},
        BudgetCase{"warning_then_short", ',', With(Operable(), {{"Edit1", "-30"}}),
                   {"10", "0,5", "2", "0", "0", "0"}, {kWarning}, kShort + "17,5дБ", forms::kRed},
        BudgetCase{"balance_exactly_zero", ',', {{"Edit1", "3"}, {"Edit2", "0"}, {"Edit16", "3"}}, kZeros, {},
                   kOk + "0дБ", forms::kGreen},
        BudgetCase{"total_held_as_double", ',', {{"Edit2", "-30"}, {"Edit16", "0"}, {"Edit3", "119,8"}},
                   {"29,95", "0", "0", "0", "0", "0"}, {}, kOk + "0,0500000000000007дБ", forms::kGreen},
        BudgetCase{"budget_held_extended", ',', {{"Edit1", "1E16"}, {"Edit2", "-1"}, {"Edit16", "1E16"}}, kZeros, {},
                   kOk + "1дБ", forms::kGreen},
        BudgetCase{"letters_in_row_3", ',', With(Operable(), {{"Edit10", "abc"}}), {"10", "0,5", "0", "0", "0", "0"},
                   {kError}, "", std::nullopt},
        BudgetCase{"total_beyond_double", ',', {{"Edit3", "1E200"}, {"Edit8", "1E200"}},
                   {"1E400", "0", "0", "0", "0", "0"}, {kError}, "", std::nullopt},
        BudgetCase{"warning_and_error_in_one_press", ',', {{"Edit1", "-30"}, {"Edit3", "x"}}, kZeros,
                   {kWarning, kError}, "", std::nullopt},
        BudgetCase{"full_stop_texts_at_start", '.', {}, kZeros, {kError}, "", std::nullopt},
        BudgetCase{"full_stop_typed_with_full_stops", '.',
                   With(Operable(), {{"Edit8", "0.25"}, {"Edit9", "0.05"}, {"Edit10", "0.5"}, {"Edit11", "0.5"},
                                     {"Edit14", "1.2"}}),
                   {"10", "0.5", "2", "0", "0", "0"}, {}, kOk + "15.5дБ", forms::kGreen}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.tag); });

struct CloseCase {
  const char* tag;
  void (*close)(HWND box);
};

class BoxCloseTest : public WindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(BoxCloseTest, ClosesAndGivesTheFocusBack) {
  // Power below sensitivity: the warning box, then the rows.
  Form().Edit1->SetText("-30");
  Form().Edit2->SetText("-28");
  FocusOn("Button1");
  BoxWatch watch(Form(), GetParam().close);
  win32_driver::Key(VK_RETURN);
  ASSERT_TRUE(win32_driver::WaitFor([&] { return !watch.seen.empty() && !Form().Label17->Text().empty(); }));
  ASSERT_EQ(watch.seen.size(), 1u);
  const BoxSeen& box = watch.seen[0];
  EXPECT_EQ(box.caption, Utf16(forms::Application::Instance()->Title()));
  EXPECT_EQ(box.text, Utf16(kWarning));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(box.has_icon);
  EXPECT_TRUE(box.ok_focused);
  EXPECT_FALSE(box.owner_enabled);
  EXPECT_EQ(box.rows, kZeros);
  // Centred on the monitor, frame included, within a pixel.
  EXPECT_LE(std::abs((box.frame.left + box.frame.right) - (box.monitor.left + box.monitor.right)), 1);
  EXPECT_LE(std::abs((box.frame.top + box.frame.bottom) - (box.monitor.top + box.monitor.bottom)), 1);
  // Closed: the run went on, the window takes input and has its focus back.
  EXPECT_EQ(watch.forced_closes, 0);
  EXPECT_EQ(Form().Label17->Text(), kShort + "5дБ");
  EXPECT_TRUE(IsWindowEnabled(Hwnd()));
  ASSERT_TRUE(win32_driver::WaitFor([this] { return Form().Button1->Focused(); }));
  EXPECT_EQ(GetForegroundWindow(), Hwnd());
}

namespace {

// What the close box of the caption bar sends when clicked. (Under Wine the
// caption bar may be the window manager's; the end-to-end run clicks it.)
void ClickCloseBox(HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Ways, BoxCloseTest,
    testing::Values(CloseCase{"enter", [](HWND) { win32_driver::SendKey(VK_RETURN); }},
                    CloseCase{"escape", [](HWND) { win32_driver::SendKey(VK_ESCAPE); }},
                    CloseCase{"space", [](HWND) { win32_driver::SendKey(VK_SPACE); }},
                    CloseCase{"alt_f4", [](HWND) { win32_driver::SendKey(VK_F4, {VK_MENU}); }},
                    CloseCase{"close_box", ClickCloseBox}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.tag); });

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
  EXPECT_EQ(win32_driver::Utf8(refusing.seen[1].text), kError);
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

TEST_F(BoxInputTest, LongTextWrapsAtHalfTheMonitorWidth) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "слово ";
  RECT text_rect{};
  BoxWatch watch(Form(), [&text_rect](HWND box) {
    HWND label = FindWindowExW(box, nullptr, L"STATIC", nullptr);
    GetWindowRect(label, &text_rect);
    BoxWatch::Reject(box);
  });
  forms::ShowMessage(text);
  ASSERT_EQ(watch.seen.size(), 1u);
  const RECT monitor = watch.seen[0].monitor;
  const int half = (monitor.right - monitor.left) / 2;
  EXPECT_LE(text_rect.right - text_rect.left, half);
  // Wider than a third: wrapped at the half, not at some narrower measure.
  EXPECT_GT(text_rect.right - text_rect.left, half * 2 / 3);
  // Several lines of the message font.
  EXPECT_GT(text_rect.bottom - text_rect.top, 3 * 13);
}
