// The keyboard order of a window (forms/tab_order.h), the arrow keys' walk
// and the check step of radio buttons, over controls in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/tab_order.h"
#include "keyboard_window.h"

namespace {

// Two views of one window: the cycle goes down into containers, while the list stays at the
// window's own children. So Edit2, Edit3, Panel, R1 and R2 appear in the first and not in the
// second. Both keep containers and other controls that are not tab stops, such as Box and Empty;
// skipping those is left to NextTabStop.
TEST_F(KeyboardWindow, TheCycleIsDepthFirstByPlaceThenByMaking) {
  EXPECT_EQ(Names(forms::TabCycle(window_)), (std::vector<std::string>{"Box", "Edit2", "Edit3", "Panel", "R1", "R2",
                                                                       "Edit1", "Button", "Edit4", "Empty"}));
  EXPECT_EQ(Names(forms::TabList(window_)), (std::vector<std::string>{"Box", "Edit1", "Button", "Edit4", "Empty"}));
}

// One row for both walks: the Tab key's steps and the arrow keys' steps share this shape, with
// controls given by name.
struct Step {
  const char* tag;
  const char* from;  // "" for none (the start)
  bool forward;
  const char* to;    // "" for none
};

class TabStep : public KeyboardWindow, public testing::WithParamInterface<Step> {};

// No radio button is checked, so none is a tab stop; group boxes and panels
// never are.
TEST_P(TabStep, GoesToTheNextTabStopOfTheCycle) {
  const Step& step = GetParam();
  // A null start asks for the first stop going forward, or the last going backward.
  const forms::Control* from = *step.from != '\0' ? Find(step.from) : nullptr;
  const forms::Control* to = forms::NextTabStop(window_, from, step.forward);
  EXPECT_EQ(to != nullptr ? to->Name() : std::string(), step.to);
}

// Backward from the start passes over Empty and lands on Edit4. From Panel, the unchecked R1 and
// R2 are passed over, so the next stop is Edit1.
INSTANTIATE_TEST_SUITE_P(
    Tab, TabStep,
    testing::Values(Step{"start_forward", "", true, "Edit2"}, Step{"start_backward", "", false, "Edit4"},
                    Step{"into_the_box", "Edit2", true, "Edit3"}, Step{"out_of_the_box", "Edit3", true, "Edit1"},
                    Step{"over_a_label", "Edit1", true, "Button"}, Step{"equal_places_by_making", "Button", true,
                                                                        "Edit4"},
                    Step{"wraps_forward", "Edit4", true, "Edit2"}, Step{"wraps_backward", "Edit2", false, "Edit4"},
                    Step{"back_into_the_box", "Edit1", false, "Edit3"},
                    Step{"from_a_container", "Panel", true, "Edit1"}, Step{"from_unchecked_radio", "R1", false,
                                                                           "Edit3"}),
    [](const testing::TestParamInfo<Step>& info) { return std::string(info.param.tag); });

TEST_F(KeyboardWindow, ACheckedRadioButtonIsTheGroupsTabStop) {
  // Going forward from Edit3, the walk passes Panel and the unchecked R1 to reach R2.
  r2_->Check();
  EXPECT_EQ(forms::NextTabStop(window_, Find("Edit3"), true), r2_);
  EXPECT_EQ(forms::NextTabStop(window_, Find("Edit1"), false), r2_);
  // Checking R1 takes the tab stop away from R2, so the step after R1 leaves the group for Edit1.
  r1_->Check();
  EXPECT_EQ(forms::NextTabStop(window_, Find("Edit3"), true), r1_);
  EXPECT_EQ(forms::NextTabStop(window_, r1_, true), Find("Edit1"));
}

// A window with no tab stop must give null both ways; a search that wraps around has to end after
// one full round.
TEST(EmptyWindow, HasNoTabStop) {
  memory_toolkit::Window window;
  new forms::Label(window, "Label1");
  EXPECT_EQ(forms::NextTabStop(window, nullptr, true), nullptr);
  EXPECT_EQ(forms::NextTabStop(window, nullptr, false), nullptr);
}

class ArrowStep : public KeyboardWindow, public testing::WithParamInterface<Step> {};

// Among the controls of one parent, tab stop or not, wrapping around.
TEST_P(ArrowStep, GoesToTheNextSiblingByPlace) {
  const Step& step = GetParam();
  // The start is dereferenced, so each row here must name a control that exists; the empty name is
  // allowed as a result.
  const forms::Control* to = forms::NextSibling(*Find(step.from), step.forward);
  EXPECT_EQ(to != nullptr ? to->Name() : std::string(), step.to);
}

// Unlike Tab, the arrows stop at containers and unchecked radio buttons. Panel's siblings are
// Edit2 and Edit3, so forward from Panel wraps to Edit2 and does not enter R1.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowStep,
    testing::Values(Step{"radio_next", "R1", true, "R2"}, Step{"radio_wraps", "R2", true, "R1"},
                    Step{"radio_previous_wraps", "R1", false, "R2"}, Step{"panel_to_first", "Panel", true, "Edit2"},
                    Step{"panel_back", "Panel", false, "Edit3"}, Step{"box_next", "Box", true, "Edit1"},
                    Step{"box_previous_wraps", "Box", false, "Empty"},
                    Step{"button_to_equal_place", "Button", true, "Edit4"},
                    Step{"label_has_no_place", "Label1", true, ""}),
    [](const testing::TestParamInfo<Step>& info) { return std::string(info.param.tag); });


// The check step: checked and a tab stop, the siblings of the same parent
// unchecked, the handler last, nothing at all for a checked button.
class CheckStep : public testing::Test {
 protected:
  // Other sits outside the panel and is checked from the start, so a check step that reached
  // beyond one parent would clear it.
  CheckStep() {
    panel_ = new forms::Panel(window_, "Panel");
    for (const char* name : {"R1", "R2", "R3"}) radios_.push_back(new forms::RadioButton(*panel_, name));
    other_ = new forms::RadioButton(window_, "Other");
    other_->Check();
  }

  // One character per button in the order made, "x" for checked: ".x." means R2 alone. As it also
  // compares the native mark and the tab stop, calling it from a handler tests the state in the
  // middle of a step.
  std::string Marks() const {
    std::string marks;
    for (const forms::RadioButton* radio : radios_) {
      marks += radio->Checked() ? 'x' : '.';
      // What the toolkit shows follows the control's own mark.
      EXPECT_EQ(radio->Native().shown_checked, radio->Checked()) << radio->Name();
      EXPECT_EQ(radio->IsTabStop(), radio->Checked()) << radio->Name();
    }
    return marks;
  }

  memory_toolkit::Window window_;
  forms::Panel* panel_ = nullptr;
  std::vector<forms::RadioButton*> radios_;
  forms::RadioButton* other_ = nullptr;
};

TEST_F(CheckStep, UnchecksTheSiblingsBeforeTheHandlerRuns) {
  std::vector<std::string> seen;
  // The button is captured by value because the loop variable is gone by the time the handler
  // runs.
  for (forms::RadioButton* radio : radios_) radio->SetOnClick([&, radio] { seen.push_back(radio->Name() + Marks()); });
  radios_[1]->Check();
  radios_[0]->Check();
  radios_[0]->Check();  // checked already: no step, no handler
  radios_[2]->Check();
  EXPECT_EQ(seen, (std::vector<std::string>{"R2.x.", "R1x..", "R3..x"}));
  // Another parent's radio buttons are another group.
  EXPECT_TRUE(other_->Checked());
}

TEST_F(CheckStep, AHandlerMayReplaceItself) {
  int first = 0;
  int second = 0;
  // The handler is replaced while it is still running. The new one takes effect from the next
  // check, so each counter ends at 1.
  radios_[0]->SetOnClick([&] {
    ++first;
    radios_[0]->SetOnClick([&] { ++second; });
  });
  radios_[0]->Check();
  // Checking R2 unchecks R1; without this the next call would find R1 already checked and run no
  // handler.
  radios_[1]->Check();
  radios_[0]->Check();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(Controls, JoinTheirParentInTheOrderMadeAndLeaveItWhenDestroyed) {
  memory_toolkit::Window window;
  auto* first = new forms::Field(window, "First");
  auto* second = new forms::Label(window, "Second");
  auto* third = new forms::PushButton(window, "Third");
  EXPECT_EQ(window.Controls(), (std::vector<forms::Control*>{first, second, third}));
  EXPECT_EQ(&second->Parent(), &window);
  // Destroying a control directly must take it out of its parent's list and leave the others in
  // order, or the window would keep a dangling pointer.
  delete second;
  EXPECT_EQ(window.Controls(), (std::vector<forms::Control*>{first, third}));
}

}  // namespace
