// What a key does (forms/keyboard.h), over every kind of control, every key
// the rules name, every combination of modifiers and both halves of a
// stroke; then the answers carried out on controls in memory.
#include "forms/keyboard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/message_box.h"
#include "keyboard_window.h"

namespace {

using forms::Key;
using forms::KeyAction;
using forms::KeyTarget;

// One-letter names for the modifier bits, or-ed into masks in the rule tables: S | C in a rule's
// `without` refuses a stroke that holds either, in `with` it demands both.
constexpr int S = forms::kShiftKey;
constexpr int C = forms::kCtrlKey;
constexpr int A = forms::kAltKey;
constexpr int M = forms::kMetaKey;

enum class Half { kDown, kUp, kBoth };

// One rule of the window's keys, as a user would state it: on these kinds,
// these keys, with modifiers that include every bit of `with`, none of
// `without` and (where `with_one_of` is not 0) at least one of
// `with_one_of`, in that half of the stroke, do `action`.
struct Rule {
  // Printed when DecideKey answers otherwise than the rule, so a failure names the row as well as
  // the stroke.
  const char* tag;
  std::vector<KeyTarget> targets;
  std::vector<Key> keys;
  Half half;
  // Three masks over the modifier bits, where 0 asks for nothing. With 0, A and C | M in this
  // order, Ctrl+Shift is covered, Shift alone is not (neither Ctrl nor Meta), and Ctrl+Alt is not
  // (Alt is refused).
  int with, without, with_one_of;
  KeyAction action;

  // True only if the kind, the key, the half and all three modifier masks agree. It looks at this
  // rule alone, so overlaps between rules come to light only in ExpectRulesHold, which counts how
  // many rules cover a stroke.
  bool Covers(KeyTarget target, Key key, int modifiers, bool down) const {
    // Generic, because it searches both the list of kinds and the list of keys.
    auto has = [](const auto& list, auto item) {
      for (auto entry : list)
        if (entry == item) return true;
      return false;
    };
    if (!has(targets, target) || !has(keys, key)) return false;
    // For a one-sided rule, `half == Half::kDown` is the value that `down` must have: a kUp rule
    // gives false, so a stroke with down == true is turned away.
    if (half != Half::kBoth && (half == Half::kDown) != down) return false;
    // Comparing with `with` itself, not with 0, demands every bit of it; a `with` of 0 passes any
    // stroke.
    if ((modifiers & with) != with || (modifiers & without) != 0) return false;
    // The test for 0 has to come first: modifiers & 0 is 0, so without it a rule that names no
    // such modifiers would cover nothing.
    return with_one_of == 0 || (modifiers & with_one_of) != 0;
  }
};

// Written out by hand, while EveryStroke counts up to kLastKeyTarget. A kind that is added there
// but not here is covered by no rule, and the coverage tests fail until it has its rows.
const std::vector<KeyTarget> kEvery{KeyTarget::kNoControl,  KeyTarget::kField,    KeyTarget::kRadioButton,
                                    KeyTarget::kPushButton, KeyTarget::kGroupBox, KeyTarget::kPanel,
                                    KeyTarget::kLabel};
// The kinds from which the arrows move the focus, and those that keep them.
const std::vector<KeyTarget> kWalkers{KeyTarget::kRadioButton, KeyTarget::kPushButton, KeyTarget::kGroupBox,
                                      KeyTarget::kPanel};
// Together with kWalkers this splits kEvery in two. A kind in both lists would have its arrows
// covered twice, a kind in neither not at all.
const std::vector<KeyTarget> kKeepers{KeyTarget::kNoControl, KeyTarget::kField, KeyTarget::kLabel};
const std::vector<Key> kArrows{Key::kLeft, Key::kRight, Key::kUp, Key::kDown};

// The window's keys, heard by the focused control, no box open. Every
// combination of kind, key, modifiers and half is covered by exactly one
// rule (WindowKeys.CoverEveryStrokeOnceAndHold).
const std::vector<Rule>& WindowRules() {
  // The order of the rows carries no meaning, since exactly one may cover a stroke; the masks keep
  // neighbours apart. Shift+Tab going down is refused by tab_forward (S in `without`), taken by
  // shift_tab_back (S in `with`), and fits neither tab_up_taken (wrong half) nor the Ctrl, Alt and
  // Meta row. A new row therefore needs its strokes cut out of the row that held them before.
  static const std::vector<Rule> rules{
      {"tab_forward", kEvery, {Key::kTab}, Half::kDown, 0, S | C | A | M, 0, KeyAction::kTabForward},
      {"shift_tab_back", kEvery, {Key::kTab}, Half::kDown, S, C | A | M, 0, KeyAction::kTabBack},
      {"tab_up_taken", kEvery, {Key::kTab}, Half::kUp, 0, C | A | M, 0, KeyAction::kSwallow},
      {"ctrl_alt_meta_tab_left_alone", kEvery, {Key::kTab}, Half::kBoth, 0, 0, C | A | M, KeyAction::kNative},

      {"right_down_forward", kWalkers, {Key::kRight, Key::kDown}, Half::kDown, 0, A, 0, KeyAction::kArrowForward},
      {"left_up_back", kWalkers, {Key::kLeft, Key::kUp}, Half::kDown, 0, A, 0, KeyAction::kArrowBack},
      {"arrow_up_taken", kWalkers, kArrows, Half::kUp, 0, A, 0, KeyAction::kSwallow},
      {"alt_arrow_left_alone", kWalkers, kArrows, Half::kBoth, A, 0, 0, KeyAction::kNative},
      {"field_keeps_arrows", kKeepers, kArrows, Half::kBoth, 0, 0, 0, KeyAction::kNative},

      {"enter_presses_button",
       {KeyTarget::kPushButton},
       {Key::kEnter},
       Half::kDown,
       0,
       S | C | A | M,
       0,
       KeyAction::kPress},
      {"chorded_enter_on_button_nothing",
       {KeyTarget::kPushButton},
       {Key::kEnter},
       Half::kDown,
       0,
       0,
       S | C | A | M,
       KeyAction::kSwallow},
      {"enter_up_on_button_nothing", {KeyTarget::kPushButton}, {Key::kEnter}, Half::kUp, 0, 0, 0, KeyAction::kSwallow},
      {"no_default_button",
       {KeyTarget::kNoControl, KeyTarget::kField, KeyTarget::kRadioButton, KeyTarget::kGroupBox, KeyTarget::kPanel,
        KeyTarget::kLabel},
       {Key::kEnter},
       Half::kBoth,
       0,
       0,
       0,
       KeyAction::kSwallow},
      {"no_cancel_button", kEvery, {Key::kEscape}, Half::kBoth, 0, 0, 0, KeyAction::kSwallow},

      {"space_types_in_field",
       {KeyTarget::kField, KeyTarget::kNoControl},
       {Key::kSpace},
       Half::kBoth,
       0,
       0,
       0,
       KeyAction::kNative},
      {"alt_space_is_the_window_menu",
       {KeyTarget::kRadioButton, KeyTarget::kPushButton, KeyTarget::kGroupBox, KeyTarget::kPanel, KeyTarget::kLabel},
       {Key::kSpace},
       Half::kBoth,
       A,
       0,
       0,
       KeyAction::kNative},
      {"space_up_checks", {KeyTarget::kRadioButton}, {Key::kSpace}, Half::kUp, 0, C | A | M, 0, KeyAction::kCheck},
      {"ctrl_meta_space_up_on_radio_nothing",
       {KeyTarget::kRadioButton},
       {Key::kSpace},
       Half::kUp,
       0,
       A,
       C | M,
       KeyAction::kSwallow},
      {"space_up_presses", {KeyTarget::kPushButton}, {Key::kSpace}, Half::kUp, 0, S | C | A | M, 0, KeyAction::kPress},
      {"chorded_space_up_on_button_nothing",
       {KeyTarget::kPushButton},
       {Key::kSpace},
       Half::kUp,
       0,
       A,
       S | C | M,
       KeyAction::kSwallow},
      {"space_down_waits_for_up",
       {KeyTarget::kRadioButton, KeyTarget::kPushButton},
       {Key::kSpace},
       Half::kDown,
       0,
       A,
       0,
       KeyAction::kSwallow},
      {"space_scrolls_nothing",
       {KeyTarget::kGroupBox, KeyTarget::kPanel, KeyTarget::kLabel},
       {Key::kSpace},
       Half::kBoth,
       0,
       A,
       0,
       KeyAction::kSwallow},

      {"other_keys_native", kEvery, {Key::kF4, Key::kOther}, Half::kBoth, 0, 0, 0, KeyAction::kNative},
  };
  return rules;
}

// The keys that the button of an open box hears.
const std::vector<Rule>& BoxRules() {
  // Each row names kEvery, so the answer in a box must not depend on the focused kind. F4 is split
  // by modifiers: Alt alone closes on the way down and is swallowed on the way up, any of Shift,
  // Ctrl or Meta makes it native even with Alt held, and no modifier at all is native too.
  static const std::vector<Rule> rules{
      {"enter_esc_close", kEvery, {Key::kEnter, Key::kEscape}, Half::kDown, 0, A, 0, KeyAction::kCloseBox},
      {"enter_esc_up_nothing", kEvery, {Key::kEnter, Key::kEscape}, Half::kUp, 0, A, 0, KeyAction::kSwallow},
      {"space_up_closes", kEvery, {Key::kSpace}, Half::kUp, 0, A, 0, KeyAction::kCloseBox},
      {"space_down_waits", kEvery, {Key::kSpace}, Half::kDown, 0, A, 0, KeyAction::kSwallow},
      {"alt_is_the_desktops",
       kEvery,
       {Key::kEnter, Key::kEscape, Key::kSpace},
       Half::kBoth,
       A,
       0,
       0,
       KeyAction::kNative},
      {"alt_f4_closes", kEvery, {Key::kF4}, Half::kDown, A, S | C | M, 0, KeyAction::kCloseBox},
      {"alt_f4_up_nothing", kEvery, {Key::kF4}, Half::kUp, A, S | C | M, 0, KeyAction::kSwallow},
      {"f4_otherwise_native", kEvery, {Key::kF4}, Half::kBoth, 0, 0, S | C | M, KeyAction::kNative},
      {"plain_f4_native", kEvery, {Key::kF4}, Half::kBoth, 0, S | C | A | M, 0, KeyAction::kNative},
      {"tab_arrows_stay",
       kEvery,
       {Key::kTab, Key::kLeft, Key::kRight, Key::kUp, Key::kDown},
       Half::kBoth,
       0,
       0,
       0,
       KeyAction::kSwallow},
      {"other_keys_native", kEvery, {Key::kOther}, Half::kBoth, 0, 0, 0, KeyAction::kNative},
  };
  return rules;
}

std::string Describe(KeyTarget target, Key key, int modifiers, bool down) {
  std::string text = std::string(forms::KeyTargetName(target)) + ": ";
  // Only the first entry spells out std::pair: the element type of the list is deduced from it,
  // and the other braces convert to that type. The names come out in this order whatever the
  // stroke, as in "Shift+Ctrl+".
  for (auto [bit, name] : {std::pair{S, "Shift+"}, {C, "Ctrl+"}, {A, "Alt+"}, {M, "Meta+"}})
    if ((modifiers & bit) != 0) text += name;
  return text + std::string(forms::KeyName(key)) + (down ? " down" : " up");
}

// Every stroke the rules could be asked about, with `check` called for each.
template <typename Check>
void EveryStroke(Check check) {
  // The casts rely on both enumerations running from 0 to their last value without gaps. Counting
  // modifiers from 0 to kAllModifiers reaches every combination of its bits, because no
  // combination is larger than the full mask.
  for (int target = 0; target <= static_cast<int>(forms::kLastKeyTarget); ++target)
    for (int key = 0; key <= static_cast<int>(forms::kLastKey); ++key)
      for (int modifiers = 0; modifiers <= forms::kAllModifiers; ++modifiers)
        for (bool down : {true, false}) check(static_cast<KeyTarget>(target), static_cast<Key>(key), modifiers, down);
}

// Takes the context by value: the lambda overwrites `focused` for each stroke, while the box flags
// stay as the caller set them.
void ExpectRulesHold(const std::vector<Rule>& rules, forms::KeyContext context) {
  EveryStroke([&](KeyTarget target, Key key, int modifiers, bool down) {
    // Pointers into `rules`, which outlives the walk; all the matches are kept so that the failure
    // can tell a gap (0) from an overlap (2 or more).
    std::vector<const Rule*> covering;
    for (const Rule& rule : rules)
      if (rule.Covers(target, key, modifiers, down)) covering.push_back(&rule);
    const std::string stroke = Describe(target, key, modifiers, down);
    // A failed ASSERT returns from the lambda only, so the walk goes on with the next stroke. It
    // also guards front() below against an empty list.
    ASSERT_EQ(covering.size(), 1u) << stroke << " is covered by " << covering.size() << " rules";
    context.focused = target;
    EXPECT_EQ(forms::DecideKey(context, {key, modifiers, down}), covering.front()->action)
        << stroke << " (rule " << covering.front()->tag << ")";
  });
}

TEST(WindowKeys, CoverEveryStrokeOnceAndHold) { ExpectRulesHold(WindowRules(), forms::KeyContext{}); }

// Both flags are needed: box_open without in_box describes the window beneath the box, where every
// stroke is swallowed.
TEST(BoxKeys, CoverEveryStrokeOnceAndHold) {
  forms::KeyContext context;
  context.box_open = true;
  context.in_box = true;
  ExpectRulesHold(BoxRules(), context);
}

// The window beneath an open box takes nothing, and a container takes
// nothing of what one of its controls left unused.
TEST(WindowKeys, TakeNothingBeneathABoxNorForAnotherControl) {
  // in_box keeps its default, which makes this the window's side of an open box rather than the
  // box's own button.
  forms::KeyContext beneath;
  beneath.box_open = true;
  forms::KeyContext bubbled;
  bubbled.heard_by_focused = false;
  EveryStroke([&](KeyTarget target, Key key, int modifiers, bool down) {
    beneath.focused = bubbled.focused = target;
    // Stricter than the window's own rules: Ctrl+Tab, native when no box is open, is swallowed
    // here.
    EXPECT_EQ(forms::DecideKey(beneath, {key, modifiers, down}), KeyAction::kSwallow)
        << Describe(target, key, modifiers, down);
    // Looser than the window's own rules: Enter on a panel, swallowed when the panel itself is
    // focused, is left native when it comes up from a control inside.
    EXPECT_EQ(forms::DecideKey(bubbled, {key, modifiers, down}), KeyAction::kNative)
        << Describe(target, key, modifiers, down);
  });
}

// ---------------------------------------------------------------- the answers carried out

struct KindCase {
  // Serves both as the name that Find looks up in KeyboardWindow and as the suffix of the test's
  // name, so it must be unique and fit for a test name.
  const char* name;
  KeyTarget target;
};

// KeyboardWindow is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KindsOfControl : public KeyboardWindow, public testing::WithParamInterface<KindCase> {};

// A field keeps the arrows for its caret; a label never has the focus.
TEST_P(KindsOfControl, AreNamedByTheirKind) { EXPECT_EQ(forms::KeyTargetOf(Find(GetParam().name)), GetParam().target); }

INSTANTIATE_TEST_SUITE_P(Kinds, KindsOfControl,
                         testing::Values(KindCase{"R1", KeyTarget::kRadioButton},
                                         KindCase{"Button", KeyTarget::kPushButton},
                                         KindCase{"Box", KeyTarget::kGroupBox}, KindCase{"Panel", KeyTarget::kPanel},
                                         KindCase{"Edit1", KeyTarget::kField}, KindCase{"Label1", KeyTarget::kLabel}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A null pointer is a valid argument with an answer of its own; Press relies on this when nothing
// has the focus.
TEST(KeyTargets, NoControlIsNoControl) { EXPECT_EQ(forms::KeyTargetOf(nullptr), KeyTarget::kNoControl); }

class Acting : public KeyboardWindow {
 protected:
  // What the key does from `focused` (nullptr: no control has the focus),
  // carried out; the control that has the focus afterwards.
  std::string Press(forms::Control* focused, Key key, int modifiers = 0) {
    // SetFocus counts as arriving from the keyboard, so a field has its text selected and a radio
    // button is checked before the key is even pressed. With nullptr the focus stays as it was.
    if (focused != nullptr) focused->SetFocus();
    // Both halves are needed, as Enter acts on the way down and Space on the way up. Both are put
    // to `focused`, even if the first half has moved the focus elsewhere.
    for (bool down : {true, false}) {
      const forms::KeyAction action =
          forms::DecideKey(forms::WindowKeyContext(focused, focused), {key, modifiers, down});
      forms::Act(window_, focused, action);
    }
    // Label1 and Empty are not in the list, so a focus that landed on either would read as "".
    for (const std::string name : {"Edit1", "Edit2", "Edit3", "Edit4", "R1", "R2", "Button", "Box", "Panel"})
      if (Find(name)->Focused()) return name;
    return "";
  }

  // SetFocus clears the flag before the field may select its text, so true means selected since
  // the last arrival, not left over from an earlier one.
  static bool AllSelected(forms::Control* control) { return control->Native().all_selected; }
};

TEST_F(Acting, TabFromNothingGoesToTheFirstTabStopAndSelectsItsText) {
  // Box comes first with place 0, and inside it Edit2 (0) precedes Edit3 (1), although Edit3 was
  // made earlier.
  EXPECT_EQ(Press(nullptr, Key::kTab), "Edit2");
  EXPECT_TRUE(AllSelected(Find("Edit2")));
  // Going back from the first stop wraps round to the last. Empty has the highest place but no
  // controls to stop at, which leaves Edit4, made after Button at the same place 2.
  EXPECT_EQ(Press(Find("Edit2"), Key::kTab, S), "Edit4");
}

TEST_F(Acting, CtrlTabLeavesTheFocusWhereItIs) { EXPECT_EQ(Press(Find("Edit3"), Key::kTab, C), "Edit3"); }

TEST_F(Acting, AnArrowChecksTheRadioButtonItReachesAndRunsItsHandler) {
  int clicks = 0;
  r2_->SetOnClick([&] { ++clicks; });
  EXPECT_EQ(Press(r1_, Key::kDown), "R2");
  EXPECT_TRUE(r2_->Checked());
  // Not trivially true: Press gave R1 the focus first, which checked it, so the arrow had to clear
  // it again.
  EXPECT_FALSE(r1_->Checked());
  EXPECT_EQ(clicks, 1);
  // The arrows keep to the panel.
  EXPECT_EQ(Press(r2_, Key::kRight), "R1");
}

TEST_F(Acting, AnArrowInAFieldMovesNoFocus) { EXPECT_EQ(Press(Find("Edit3"), Key::kRight), "Edit3"); }

TEST_F(Acting, EnterAndSpacePressTheButtonOnceEachButNotWithAModifier) {
  // The cast holds because KeyboardWindow makes "Button" as a PushButton; Find returns only the
  // base type, which the test narrows to set the handler.
  auto* button = static_cast<forms::PushButton*>(Find("Button"));
  int clicks = 0;
  button->SetOnClick([&] { ++clicks; });
  Press(button, Key::kEnter);
  Press(button, Key::kSpace);
  Press(button, Key::kEnter, S);
  Press(button, Key::kSpace, C);
  // One click from Enter going down and one from Space going up; Shift+Enter and Ctrl+Space are
  // swallowed and add none.
  EXPECT_EQ(clicks, 2);
  // Nor does Enter anywhere else.
  Press(Find("Edit1"), Key::kEnter);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Acting, SpaceChecksTheFocusedRadioButtonOnceEvenWhenPressedAgain) {
  int clicks = 0;
  r1_->SetOnClick([&] { ++clicks; });
  // A click's focus, which checks nothing.
  r1_->Native().focused = true;
  // The halves are played by hand because Press would call SetFocus, and that would check the
  // button before Space could.
  for (bool down : {true, false}) {
    forms::Act(window_, r1_, forms::DecideKey(forms::WindowKeyContext(r1_, r1_), {Key::kSpace, 0, down}));
  }
  EXPECT_TRUE(r1_->Checked());
  // This time SetFocus and Space both meet a button that is already checked, and neither may run
  // the handler again.
  Press(r1_, Key::kSpace);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Acting, NothingWhileABoxIsOpen) {
  int argc = 0;
  forms::Application app(argc, nullptr);
  // Has to come before the hook is set, since Reset clears while_open as well.
  memory_toolkit::Reset();
  std::string focus_in_box;
  // Runs inside ShowMessage, while the box counts as open. Without a box, Tab would move on from
  // Edit1.
  memory_toolkit::while_open = [&] { focus_in_box = Press(Find("Edit1"), Key::kTab); };
  forms::ShowMessage("box");
  // The string starts empty, so this also proves that the hook ran.
  EXPECT_EQ(focus_in_box, "Edit1");
  // Drops the hook, which holds references to this test's locals and would outlive them in the
  // global.
  memory_toolkit::Reset();
}

TEST_F(Acting, TheFocusFromTheKeyboardSelectsAFieldsTextAndChecksARadioButton) {
  auto* field = Find("Edit4");
  // No key is sent here: SetFocus alone must bring about the selection, and below it the check
  // mark.
  field->SetFocus();
  EXPECT_TRUE(AllSelected(field));
  r2_->SetFocus();
  EXPECT_TRUE(r2_->Checked());
}

}  // namespace
