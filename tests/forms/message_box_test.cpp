// The message box's rules on every toolkit: its layout and place, its
// caption, no box while the program ends, the count of open boxes and the
// close request while one is open. The in-memory toolkit's box records what
// it was asked for and runs the test's hook while it is "open".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/message_box.h"
#include "forms/message_box_layout.h"
#include "memory_toolkit.h"

namespace {

struct LayoutCase {
  const char* tag;
  forms::Size text;
  bool icon;
  int density;
  forms::Rect icon_rect;
  forms::Rect text_rect;
  forms::Rect button;
  forms::Size client;
};

class BoxLayout : public testing::TestWithParam<LayoutCase> {};

// Written from the classic box's measures at 96 pixels per inch: margins 12
// across and 8 down, a 32-pixel icon 10 left of the text, the 75 by 25 button
// 10 below the taller of text and icon, centred.
TEST_P(BoxLayout, FollowsTheClassicMeasures) {
  const LayoutCase& c = GetParam();
  const forms::MessageBoxLayout layout = forms::LayOutMessageBox(c.text, c.icon, c.density);
  EXPECT_EQ(layout.icon, c.icon_rect);
  EXPECT_EQ(layout.text, c.text_rect);
  EXPECT_EQ(layout.button, c.button);
  EXPECT_EQ(layout.client, c.client);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxLayout,
    testing::Values(
        LayoutCase{"wide_text", {100, 13}, false, 96, {}, {12, 8, 100, 13}, {24, 31, 75, 25}, {124, 64}},
        // The button sets the width of a short text's box.
        LayoutCase{"short_text", {20, 13}, false, 96, {}, {12, 8, 20, 13}, {12, 31, 75, 25}, {99, 64}},
        LayoutCase{"wrapped_text", {400, 39}, false, 96, {}, {12, 8, 400, 39}, {174, 57, 75, 25}, {424, 90}},
        // The icon is taller than one line of text.
        LayoutCase{"icon", {100, 13}, true, 96, {12, 8, 32, 32}, {54, 8, 100, 13}, {45, 50, 75, 25}, {166, 83}},
        LayoutCase{"icon_shorter_than_text",
                   {100, 52},
                   true,
                   96,
                   {12, 8, 32, 32},
                   {54, 8, 100, 52},
                   {45, 70, 75, 25},
                   {166, 103}},
        // At 120 pixels per inch each measure grows by 5/4, rounded: 15, 10,
        // 13 (12.5), 40, 94 (93.75), 31 (31.25).
        LayoutCase{"120_dpi", {100, 16}, false, 120, {}, {15, 10, 100, 16}, {18, 39, 94, 31}, {130, 80}},
        LayoutCase{
            "120_dpi_icon", {100, 16}, true, 120, {15, 10, 40, 40}, {68, 10, 100, 16}, {44, 63, 94, 31}, {183, 104}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.tag); });

TEST(BoxWrapWidth, IsHalfTheScreenAndAtLeastOnePixel) {
  EXPECT_EQ(forms::MessageBoxWrapWidth(1024), 512);
  EXPECT_EQ(forms::MessageBoxWrapWidth(1025), 512);
  EXPECT_EQ(forms::MessageBoxWrapWidth(1), 1);
  EXPECT_EQ(forms::MessageBoxWrapWidth(0), 1);
}

struct CentreCase {
  const char* tag;
  forms::Size outer;
  forms::Rect screen;
  forms::Rect place;
};

class BoxPlace : public testing::TestWithParam<CentreCase> {};

TEST_P(BoxPlace, IsTheMiddleOfTheScreenFrameIncluded) {
  EXPECT_EQ(forms::CentreOnScreen(GetParam().outer, GetParam().screen), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoxPlace,
    testing::Values(CentreCase{"even", {300, 100}, {0, 0, 800, 600}, {250, 250, 300, 100}},
                    // An odd remainder leaves the extra pixel right of and below the box.
                    CentreCase{"odd", {301, 101}, {0, 0, 800, 600}, {249, 249, 301, 101}},
                    CentreCase{"second_screen", {300, 100}, {1024, 0, 1280, 1024}, {1514, 462, 300, 100}}),
    [](const testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.tag); });

class BoxRules : public testing::Test {
 protected:
  void SetUp() override { memory_toolkit::Reset(); }
  void TearDown() override { memory_toolkit::Reset(); }
};

TEST_F(BoxRules, WithoutAnApplicationTheCaptionIsTheTitleItWouldDerive) {
  memory_toolkit::program_path = R"(C:\Tools\LINK.Budget.EXE)";
  forms::ShowMessage("Текст");
  ASSERT_EQ(memory_toolkit::shown_boxes.size(), 1u);
  EXPECT_EQ(memory_toolkit::shown_boxes[0].caption, "Link");
  EXPECT_EQ(memory_toolkit::shown_boxes[0].text, "Текст");
  EXPECT_EQ(memory_toolkit::shown_boxes[0].icon, forms::BoxIcon::None);
}

class BoxRulesWithApplication : public BoxRules {
 protected:
  void SetUp() override {
    BoxRules::SetUp();
    memory_toolkit::program_path = "/usr/bin/TESSAVO";
    app_ = std::make_unique<forms::Application>(argc_, nullptr);
  }
  void TearDown() override {
    app_.reset();
    BoxRules::TearDown();
  }
  int argc_ = 0;
  std::unique_ptr<forms::Application> app_;
};

TEST_F(BoxRulesWithApplication, TheCaptionIsTheTitleAndTheBoxCountsOpenWhileShown) {
  forms::ShowErrorBox("Unknown exception");
  ASSERT_EQ(memory_toolkit::shown_boxes.size(), 1u);
  EXPECT_EQ(memory_toolkit::shown_boxes[0].caption, "Tessavo");
  EXPECT_EQ(memory_toolkit::shown_boxes[0].icon, forms::BoxIcon::Error);
  EXPECT_TRUE(memory_toolkit::shown_boxes[0].counted_open);
  EXPECT_FALSE(app_->AnyBoxOpen());
}

TEST_F(BoxRulesWithApplication, NestedBoxesCountUntilTheLastCloses) {
  bool open_after_inner = false;
  memory_toolkit::while_open = [&] {
    memory_toolkit::while_open = nullptr;
    forms::ShowMessage("inner");
    open_after_inner = app_->AnyBoxOpen();
  };
  forms::ShowMessage("outer");
  ASSERT_EQ(memory_toolkit::shown_boxes.size(), 2u);
  EXPECT_TRUE(open_after_inner);
  EXPECT_FALSE(app_->AnyBoxOpen());
}

TEST_F(BoxRulesWithApplication, ACloseRequestWhileABoxIsOpenEndsTheProgram) {
  bool used_up = false;
  memory_toolkit::while_open = [&] { used_up = app_->EndIfBoxOpen(); };
  forms::ShowMessage("Мощность");
  EXPECT_TRUE(used_up);
  EXPECT_TRUE(app_->Ending());
  EXPECT_EQ(memory_toolkit::end_requests, 1);
}

TEST_F(BoxRulesWithApplication, ACloseRequestWithoutABoxIsTheWindows) {
  EXPECT_FALSE(app_->EndIfBoxOpen());
  EXPECT_FALSE(app_->Ending());
  EXPECT_EQ(memory_toolkit::end_requests, 0);
}

TEST_F(BoxRulesWithApplication, WhileTheProgramEndsABoxReturnsAtOnceUnshown) {
  memory_toolkit::while_open = [&] {
    app_->RequestEnd();
    // The handler that showed the box runs on: its next box is never built.
    forms::ShowErrorBox("unseen");
  };
  forms::ShowMessage("seen");
  ASSERT_EQ(memory_toolkit::shown_boxes.size(), 1u);
  EXPECT_EQ(memory_toolkit::shown_boxes[0].text, "seen");
  forms::ShowMessage("unseen either");
  EXPECT_EQ(memory_toolkit::shown_boxes.size(), 1u);
  EXPECT_FALSE(app_->AnyBoxOpen());
}

// An exception that escapes a handler: the error box with its message, or
// "Unknown exception" for one that is no std::exception; the program goes on.
struct EscapeCase {
  const char* tag;
  std::function<void()> handler;
  // The boxes shown, in order: their texts, the error box's marked "!".
  std::vector<std::string> boxes;
};

class EscapedException : public BoxRulesWithApplication, public testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapedException, IsShownInTheErrorBox) {
  forms::RunGuarded(GetParam().handler);
  std::vector<std::string> shown;
  for (const memory_toolkit::ShownBox& box : memory_toolkit::shown_boxes) {
    EXPECT_EQ(box.caption, "Tessavo");
    shown.push_back((box.icon == forms::BoxIcon::Error ? "!" : "") + box.text);
  }
  EXPECT_EQ(shown, GetParam().boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, EscapedException,
    testing::Values(EscapeCase{"none", [] {}, {}},
                    EscapeCase{"standard", [] { throw std::range_error("out of range"); }, {"!out of range"}},
                    EscapeCase{"other", [] { throw 42; }, {"!Unknown exception"}},
                    // A box the handler showed before it threw stays the first.
                    EscapeCase{"after_a_box",
                               [] {
                                 forms::ShowMessage("first");
                                 throw std::runtime_error("then this");
                               },
                               {"first", "!then this"}}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.tag); });

}  // namespace
