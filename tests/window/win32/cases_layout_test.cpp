// The window cases (tests/window/window_cases.h) on the Win32 window: the
// window as it opens, every control's kind and rectangle, the right-anchored
// labels as their texts change, and the scroll extent after a long verdict.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/field.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "window_cases.h"
#include "window_fixture.h"

using win32_driver::InClient;
using win32_driver::Utf16;
using win32_driver::Utf8;
using win32_driver::WindowText;
using window_cases::Kind;

namespace {

// Whether the layer made `control` as a control of `kind`.
bool IsOfKind(const forms::Control& control, Kind kind) {
  switch (kind) {
    case Kind::kLabel: return dynamic_cast<const forms::Label*>(&control) != nullptr;
    case Kind::kField: return dynamic_cast<const forms::Field*>(&control) != nullptr;
    case Kind::kGroupBox: return dynamic_cast<const forms::GroupBox*>(&control) != nullptr;
    case Kind::kPanel: return dynamic_cast<const forms::Panel*>(&control) != nullptr;
    case Kind::kRadioButton: return dynamic_cast<const forms::RadioButton*>(&control) != nullptr;
    case Kind::kPushButton: return dynamic_cast<const forms::PushButton*>(&control) != nullptr;
  }
  return false;
}

// The standard control that stands for a kind and the low style bits that
// it has (a button's type, a field's ES_LEFT); the class is empty for the
// kinds drawn by window classes of the layer's own.
struct StandardKind {
  const wchar_t* window_class;
  LONG_PTR low_style;
};
StandardKind StandardKindOf(Kind kind) {
  switch (kind) {
    case Kind::kField: return {L"Edit", 0};
    case Kind::kGroupBox: return {L"Button", BS_GROUPBOX};
    case Kind::kRadioButton: return {L"Button", BS_RADIOBUTTON};
    case Kind::kPushButton: return {L"Button", BS_PUSHBUTTON};
    case Kind::kLabel:
    case Kind::kPanel: return {L"", 0};
  }
  return {L"", 0};
}

// Where a control lies in its parent's client area: the window's own
// client area for a control of the window, the group box's or panel's
// window for one of theirs (their controls are child windows of them).
RECT InParent(TForm1& form, HWND form_hwnd, const std::string& parent, HWND control) {
  if (parent.empty()) return InClient(form_hwnd, control);
  return InClient(forms::win32::HwndOf(*win32_driver::Find(form, parent)), control);
}

std::string SelectedText(HWND field) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = WindowText(field);
  if (start > end || end > text.size()) return "<selection " + std::to_string(start) + ".." + std::to_string(end) + ">";
  return Utf8(text.substr(start, end - start));
}

}  // namespace

using StartTest = WindowTest;

TEST_F(StartTest, WindowOpensAsStored) {
  const window_cases::StartState& start = window_cases::AtStart();
  EXPECT_EQ(WindowText(Hwnd()), Utf16(start.caption));
  ExpectOuterAsStored();
  EXPECT_EQ(Form().ScrollExtent(), (forms::Size{start.extent_width, start.extent_height}));
  // The client area holds the extent: no scroll bar at start.
  const LONG_PTR style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_HSCROLL);
  EXPECT_FALSE(style & WS_VSCROLL);
}

TEST_F(StartTest, ControlsShowTheirTextsAndChecks) {
  const window_cases::StartState& start = window_cases::AtStart();
  for (const auto* texts : {&start.fields, &start.labels, &start.captions}) {
    for (const window_cases::ControlText& entry : *texts)
      EXPECT_EQ(WindowText(HwndOf(entry.control)), Utf16(entry.text)) << entry.control;
  }
  for (const std::string& name : start.checked)
    EXPECT_EQ(SendMessageW(HwndOf(name), BM_GETCHECK, 0, 0), BST_CHECKED) << name;
  for (const std::string& name : start.unchecked)
    EXPECT_EQ(SendMessageW(HwndOf(name), BM_GETCHECK, 0, 0), BST_UNCHECKED) << name;
  // The verdict has the window text colour until a calculation sets one.
  EXPECT_EQ(Form().Label17->FontColour(), std::nullopt);
}

TEST_F(StartTest, FocusIsInTheFirstFieldWithItsTextSelected) {
  const window_cases::StartState& start = window_cases::AtStart();
  EXPECT_EQ(start.focus, window_cases::kFirstField);
  EXPECT_EQ(GetFocus(), HwndOf(start.focus));
  EXPECT_EQ(SelectedText(HwndOf(start.focus)), start.selected);
}

TEST_F(StartTest, EveryControlIsOfItsKindAndStandsInItsRectangle) {
  // Each control of the table once, and no control that it lacks.
  std::size_t controls = 0;
  std::function<void(const forms::Container&)> count = [&](const forms::Container& container) {
    for (const forms::Control* control : container.Controls()) {
      ++controls;
      EXPECT_NE(window_cases::BoxOf(control->Name()), nullptr) << control->Name() << " is in no row";
      if (const auto* inner = dynamic_cast<const forms::Container*>(control)) count(*inner);
    }
  };
  count(Form());
  EXPECT_EQ(controls, window_cases::Boxes().size());

  for (const window_cases::ControlBox& box : window_cases::Boxes()) {
    SCOPED_TRACE(box.name);
    const forms::Control* control = win32_driver::Find(Form(), box.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsOfKind(*control, box.kind));
    EXPECT_EQ(control->Parent().AsControl() != nullptr ? control->Parent().AsControl()->Name() : "", box.parent);
    const HWND hwnd = forms::win32::HwndOf(*control);
    const StandardKind standard = StandardKindOf(box.kind);
    if (*standard.window_class != L'\0') {
      wchar_t class_name[32] = {};
      GetClassNameW(hwnd, class_name, 32);
      EXPECT_EQ(lstrcmpiW(class_name, standard.window_class), 0);
      // For a field the same bits hold its alignment and lines: left-aligned,
      // one line, the case as typed.
      EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK, standard.low_style);
    }
    // A label is as wide as its text in the classic face; Wine's
    // "MS Sans Serif" strikes measure as the table does.
    const RECT rect = InParent(Form(), Hwnd(), box.parent, hwnd);
    if (box.anchor == window_cases::Anchor::kRightEdge) {
      EXPECT_EQ(rect.right, box.left + box.width);
    } else {
      EXPECT_EQ(rect.left, box.left);
    }
    EXPECT_EQ(rect.right - rect.left, box.width);
    EXPECT_EQ(rect.top, box.top);
    EXPECT_EQ(rect.bottom - rect.top, box.height);
    // And in the window's client area, by the rows of its enclosing boxes.
    const RECT in_client = InClient(Hwnd(), hwnd);
    const window_cases::Point origin = window_cases::InClientArea(box.name);
    EXPECT_EQ(in_client.top, origin.y);
    EXPECT_EQ(box.anchor == window_cases::Anchor::kRightEdge ? in_client.right : in_client.left,
              box.anchor == window_cases::Anchor::kRightEdge ? origin.x + box.width : origin.x);
  }
}

class AnchoredTextTest : public WindowTest, public testing::WithParamInterface<window_cases::AnchoredText> {};

TEST_P(AnchoredTextTest, ResultLabelsKeepTheirRightEdge) {
  const window_cases::AnchoredText& t = GetParam();
  for (const window_cases::ControlText& input : t.inputs)
    SetWindowTextW(HwndOf(input.control), Utf16(input.text).c_str());
  ClickOn(window_cases::kCalculateButton);
  ASSERT_EQ(win32_driver::RowResults(Form()), t.rows);
  const std::vector<std::string>& names = window_cases::ResultLabels();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const window_cases::ControlBox* box = window_cases::BoxOf(names[i]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->anchor, window_cases::Anchor::kRightEdge);
    const forms::Control* label = win32_driver::Find(Form(), names[i]);
    ASSERT_NE(label, nullptr);
    const RECT rect = InParent(Form(), Hwnd(), box->parent, forms::win32::HwndOf(*label));
    EXPECT_EQ(rect.right, box->left + box->width);
    EXPECT_EQ(rect.right - rect.left, t.widths[i]);
    EXPECT_EQ(rect.top, box->top);
    EXPECT_EQ(rect.bottom - rect.top, box->height);
    EXPECT_EQ(label->Bounds().Right(), box->left + box->width);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnchoredTextTest, testing::ValuesIn(window_cases::AnchoredTexts()),
                         TagOf<window_cases::AnchoredText>);

class VerdictScrollTest : public WindowTest, public testing::WithParamInterface<window_cases::VerdictScroll> {
 protected:
  bool ScrollsHorizontally() { return (GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_HSCROLL) != 0; }
};

TEST_P(VerdictScrollTest, ExtentCoversTheVerdict) {
  const window_cases::VerdictScroll& v = GetParam();
  const window_cases::StartState& start = window_cases::AtStart();
  const window_cases::ControlBox* at_start = window_cases::BoxOf(window_cases::kVerdictLabel);
  ASSERT_NE(at_start, nullptr);
  const HWND verdict = HwndOf(window_cases::kVerdictLabel);
  RECT client;
  GetClientRect(Hwnd(), &client);
  for (const window_cases::ControlText& input : v.inputs)
    SetWindowTextW(HwndOf(input.control), Utf16(input.text).c_str());
  ClickOn(window_cases::kCalculateButton);
  EXPECT_EQ(Form().Label17->Text(), v.verdict);
  const RECT rect = InClient(Hwnd(), verdict);
  EXPECT_EQ(rect.left, at_start->left);
  EXPECT_EQ(rect.top, at_start->top);
  EXPECT_GT(rect.right, client.right);
  EXPECT_EQ(Form().ScrollExtent(), (forms::Size{static_cast<int>(rect.right), start.extent_height}));
  EXPECT_TRUE(win32_driver::WaitFor([this] { return ScrollsHorizontally(); }));

  for (const window_cases::ControlText& input : v.back)
    SetWindowTextW(HwndOf(input.control), Utf16(input.text).c_str());
  ClickOn(window_cases::kCalculateButton);
  EXPECT_EQ(Form().Label17->Text(), v.verdict_back);
  EXPECT_EQ(InClient(Hwnd(), verdict).left, at_start->left);
  EXPECT_EQ(Form().ScrollExtent(), (forms::Size{start.extent_width, start.extent_height}));
  EXPECT_TRUE(win32_driver::WaitFor([this] { return !ScrollsHorizontally(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, VerdictScrollTest, testing::ValuesIn(window_cases::VerdictScrolls()),
                         TagOf<window_cases::VerdictScroll>);
