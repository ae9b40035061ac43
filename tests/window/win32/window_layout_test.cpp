// The window at start: its controls where the layout table puts them in the
// client area, their texts, checks and focus, and the application title.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "calc/layout.h"
#include "forms/application.h"
#include "forms/win32/door.h"
#include "window_fixture.h"

using win32_driver::InClient;
using win32_driver::Utf16;
using win32_driver::WindowText;

namespace {

// A control's place in the client area by the table: its own left and top
// plus those of each enclosing box.
POINT TableOrigin(std::string_view name) {
  POINT origin{0, 0};
  while (!name.empty()) {
    const calc::ControlRow* row = nullptr;
    for (const calc::ControlRow& candidate : calc::kControls)
      if (candidate.name == name) row = &candidate;
    origin.x += row->left;
    origin.y += row->top;
    name = row->parent;
  }
  return origin;
}

}  // namespace

using LayoutTest = WindowTest;

TEST_F(LayoutTest, EveryControlStandsWhereTheTablePutsIt) {
  for (const calc::ControlRow& row : calc::kControls) {
    SCOPED_TRACE(std::string(row.name));
    const RECT rect = InClient(Hwnd(), HwndOf(row.name));
    const POINT origin = TableOrigin(row.name);
    const bool is_label = std::holds_alternative<forms::Label* TForm1::*>(row.slot);
    EXPECT_EQ(rect.top, origin.y);
    EXPECT_EQ(rect.bottom - rect.top, row.height);
    if (is_label && row.align == calc::kRight) {
      // A right-aligned label keeps the right edge of the table.
      EXPECT_EQ(rect.right, origin.x + row.width);
    } else {
      EXPECT_EQ(rect.left, origin.x);
    }
    if (!is_label) {
      EXPECT_EQ(rect.right - rect.left, row.width);
    }
  }
}

TEST_F(LayoutTest, LabelsTakeTheExtentOfTheirTextInMsSansSerif) {
  // The widths of the table are the extents of the texts in the classic
  // face; Wine's "MS Sans Serif" strikes give the same.
  for (const calc::ControlRow& row : calc::kControls) {
    if (!std::holds_alternative<forms::Label* TForm1::*>(row.slot)) continue;
    SCOPED_TRACE(std::string(row.name));
    const RECT rect = InClient(Hwnd(), HwndOf(row.name));
    EXPECT_EQ(rect.right - rect.left, row.width);
  }
}

TEST_F(LayoutTest, WindowHasItsCaptionPlaceFrameAndExtent) {
  EXPECT_EQ(WindowText(Hwnd()), Utf16("Tessavo калькулятор"));
  RECT outer;
  GetWindowRect(Hwnd(), &outer);
  EXPECT_EQ(outer.right - outer.left, 414);
  EXPECT_EQ(outer.bottom - outer.top, 582);
  const LONG_PTR style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(Form().ScrollExtent(), (forms::Size{393, 537}));
  // The client area holds the extent: no scroll bar at start.
  EXPECT_FALSE(style & WS_HSCROLL);
  EXPECT_FALSE(style & WS_VSCROLL);
}

TEST_F(LayoutTest, StandardControlsOfTheClassicKinds) {
  const std::map<std::string, std::pair<std::wstring, LONG_PTR>> kinds = {
      {"Edit1", {L"Edit", 0}},
      {"GroupBox1", {L"Button", BS_GROUPBOX}},
      {"RadioButton1", {L"Button", BS_RADIOBUTTON}},
      {"Button1", {L"Button", BS_PUSHBUTTON}},
  };
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    wchar_t class_name[32] = {};
    GetClassNameW(HwndOf(name), class_name, 32);
    EXPECT_EQ(lstrcmpiW(class_name, kind.first.c_str()), 0);
    EXPECT_EQ(GetWindowLongPtrW(HwndOf(name), GWL_STYLE) & BS_TYPEMASK, kind.second);
  }
  // Sunken fields, without a length limit.
  EXPECT_TRUE(GetWindowLongPtrW(HwndOf("Edit1"), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_GE(SendMessageW(HwndOf("Edit1"), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(LayoutTest, StartStateAsStored) {
  const std::map<std::string, std::string> texts = {
      {"Edit1", "0"},  {"Edit2", "0"},  {"Edit16", "3"},    {"Edit3", "0"},    {"Edit4", "0"},
      {"Edit5", "0"},  {"Edit6", "0"},  {"Edit13", "0"},    {"Edit7", "0"},    {"Edit8", "0,25"},
      {"Edit9", "0,05"}, {"Edit10", "0,5"}, {"Edit11", "0,5"}, {"Edit14", "1,2"}, {"Edit12", "0"},
  };
  for (const auto& [name, text] : texts) EXPECT_EQ(WindowText(HwndOf(name)), Utf16(text)) << name;
  for (const char* label : {"Label30", "Label37", "Label38", "Label39", "Label41", "Label40"})
    EXPECT_EQ(WindowText(HwndOf(label)), L"0") << label;
  EXPECT_EQ(WindowText(HwndOf("Label17")), L"");
  EXPECT_EQ(Form().Label17->FontColour(), std::nullopt);
  const std::map<std::string, bool> checked = {{"RadioButton1", false}, {"RadioButton2", true},
                                               {"RadioButton3", false}, {"RadioButton4", false},
                                               {"RadioButton5", false}, {"RadioButton6", false}};
  for (const auto& [name, is_checked] : checked)
    EXPECT_EQ(SendMessageW(HwndOf(name), BM_GETCHECK, 0, 0), is_checked ? BST_CHECKED : BST_UNCHECKED) << name;
  // The focus in Edit1 with its "0" selected.
  EXPECT_EQ(GetFocus(), HwndOf("Edit1"));
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(HwndOf("Edit1"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
}

TEST_F(LayoutTest, LabelsLieUnderTheFieldsOfTheirBox) {
  // A long result runs left under the per-unit loss field, which hides it:
  // in the z-order of the attenuation group every field is above it.
  Form().Label30->SetText("123456789012345678901234");
  const HWND label = HwndOf("Label30");
  const RECT rect = InClient(Hwnd(), label);
  EXPECT_EQ(rect.right, 8 + 347 + 6);
  EXPECT_LT(rect.left, 8 + 248 + 33);
  bool field_above = false;
  for (HWND above = GetWindow(label, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV))
    field_above = field_above || above == HwndOf("Edit8");
  EXPECT_TRUE(field_above);
  // And the mouse passes through a label.
  EXPECT_EQ(SendMessageW(label, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(LayoutTest, VerdictWiderThanTheClientAreaBringsAScrollBar) {
  Form().Label17->SetText(std::string(120, 'W'));
  EXPECT_GT(Form().ScrollExtent().width, 393);
  EXPECT_TRUE(GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_HSCROLL);
  Form().Label17->SetText("");
  EXPECT_FALSE(GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_HSCROLL);
}

TEST_F(LayoutTest, NarrowWindowScrollsAndKeepsControlsInPlace) {
  SetWindowPos(Hwnd(), nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(win32_driver::WaitFor([this] {
    const LONG_PTR style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
    return (style & WS_HSCROLL) && (style & WS_VSCROLL);
  }));
  EXPECT_EQ(Form().Button1->Bounds(), (forms::Rect{8, 496, 385, 41}));
  const RECT rect = InClient(Hwnd(), HwndOf("Button1"));
  EXPECT_EQ(rect.left, 8);
  EXPECT_EQ(rect.right - rect.left, 385);
}

struct TitleCase {
  const char* tag;
  const char* path;
  const char* title;
};

class TitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, DerivedFromTheProgramFile) {
  EXPECT_EQ(forms::ApplicationTitleFromPath(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TitleTest,
    testing::Values(TitleCase{"folder_and_inner_dots", R"(C:\Tools\LINK.Budget.EXE)", "Link"},
                    TitleCase{"plain", "ABC.exe", "Abc"}, TitleCase{"several_dots", "x.y.z.exe", "x"},
                    TitleCase{"no_extension", "RATE", "Rate"},
                    TitleCase{"forward_slash", "C:/a.b/Prog.exe", "Prog"},
                    TitleCase{"first_keeps_its_case", "aBC.exe", "abc"},
                    TitleCase{"cyrillic_lowered", R"(C:\ПРОГРАММА.EXE)", "Программа"},
                    TitleCase{"dot_first", R"(C:\.hidden.exe)", ""},
                    // A first character outside the BMP is one character of two
                    // UTF-16 units, kept whole.
                    TitleCase{"first_outside_the_bmp", "\xF0\x90\x90\x80" "AB.exe", "\xF0\x90\x90\x80" "ab"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.tag); });

TEST(ApplicationTitle, IsTheTestProgramsOwnName) {
  // This program's file is win32_window_test.exe; its first character
  // keeps its case.
  EXPECT_EQ(forms::Application::Instance()->Title(), "win32_window_test");
}

TEST_F(LayoutTest, TaskbarEntryIsTheApplicationsWindow) {
  const forms::Application& app = *forms::Application::Instance();
  const HWND entry = GetWindow(Hwnd(), GW_OWNER);
  ASSERT_EQ(entry, forms::win32::ApplicationWindowOf(app));
  // Unowned, shown and no tool window: the taskbar lists it, with the
  // application title and the program's icon, not the window's caption.
  EXPECT_EQ(GetWindow(entry, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(entry));
  EXPECT_FALSE(GetWindowLongPtrW(entry, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(WindowText(entry), Utf16(app.Title()));
  EXPECT_NE(SendMessageW(entry, WM_GETICON, ICON_BIG, 0), 0);

  // Minimising the window minimises the entry and hides the window;
  // restoring the entry brings the window back, active.
  SendMessageW(Hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(win32_driver::WaitFor([&] { return IsIconic(entry) && !IsWindowVisible(Hwnd()); }));
  SendMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(win32_driver::WaitFor([&] { return IsWindowVisible(Hwnd()) && !IsIconic(entry); }))
      << "window visible " << IsWindowVisible(Hwnd()) << ", entry iconic " << IsIconic(entry);
}
