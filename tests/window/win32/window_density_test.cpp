// The window on a screen of 120 pixels per inch (the prefix's LogPixels,
// set by the runner): the base font follows the density, and every control
// is scaled by the ratio of the base font's new text height to 13; the
// window's own place and size stay, and the client area scrolls.
#include <gtest/gtest.h>

#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/win32/door.h"
#include "win32_driver.h"

TEST(Density120, ControlsScaleByTheTextHeightAndTheWindowScrolls) {
  budget::AdoptDecimalSeparator(",");
  TForm1 form;
  ASSERT_EQ(form.ScreenDensity(), 120) << "the runner sets LogPixels to 120";
  form.Show();
  ASSERT_TRUE(win32_driver::WaitFor([&] { return form.Edit1->Focused(); }));
  const HWND hwnd = forms::win32::HwndOf(form);

  // The base font's text height at this density, as the system measures it:
  // "MS Sans Serif" at 11 * 120 / 96 = 14 pixels is its 16-pixel strike.
  // The field's font is the one that it was given to draw in.
  HDC dc = GetDC(hwnd);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(forms::win32::HwndOf(*form.Edit1), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  ASSERT_EQ(metrics.tmHeight, 16);

  // Every edge times 16/13, rounded: 8,496 to 393,537 becomes 10,610 to 484,661.
  const RECT button = win32_driver::InClient(hwnd, forms::win32::HwndOf(*form.Button1));
  EXPECT_EQ(button.left, 10);
  EXPECT_EQ(button.top, 610);
  EXPECT_EQ(button.right, 484);
  EXPECT_EQ(button.bottom, 661);
  // Edit16 in the margin group: the group at 10,128, the field at 217,15
  // inside it; its height follows its font, 16 + 8.
  const RECT field = win32_driver::InClient(hwnd, forms::win32::HwndOf(*form.Edit16));
  EXPECT_EQ(field.left, 10 + 217);
  EXPECT_EQ(field.top, 128 + 15);
  EXPECT_EQ(field.bottom - field.top, 24);
  // The window keeps its outer size; the scaled layout no longer fits.
  RECT outer;
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.right - outer.left, 414);
  EXPECT_EQ(outer.bottom - outer.top, 582);
  EXPECT_EQ(form.ScrollExtent(), (forms::Size{484, 661}));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_HSCROLL);
}
