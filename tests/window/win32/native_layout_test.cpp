// What only the Win32 window shows of its layout, beyond the window cases
// (cases_layout_test.cpp): the frame's styles, the standard controls' own
// settings, the z-order of labels under fields, the scroll bars, the
// application title of this program and the taskbar entry.
#include <gtest/gtest.h>

#include <string>

#include "forms/application.h"
#include "window_fixture.h"

using win32_driver::InClient;
using win32_driver::Utf16;
using win32_driver::WindowText;

using LayoutTest = WindowTest;

TEST_F(LayoutTest, WindowHasASizingFrameAndTheCaptionBoxes) {
  const LONG_PTR style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
}

TEST_F(LayoutTest, FieldsAreSunkenWithoutALengthLimit) {
  // The standard control of each kind is checked with the window cases.
  EXPECT_TRUE(GetWindowLongPtrW(HwndOf("Edit1"), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_GE(SendMessageW(HwndOf("Edit1"), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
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
