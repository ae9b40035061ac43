// The window case of this run's screen density (tests/window/window_cases.h)
// on the Win32 window. The runner sets the prefix's LogPixels to
// WINDOW_DPI; this program is built once for each density of the table.
#include <gtest/gtest.h>

#include "window_cases.h"
#include "window_fixture.h"

#ifndef WINDOW_DPI
#error "build with WINDOW_DPI, the density that the runner sets"
#endif

using win32_driver::InClient;

using DensityTest = WindowTest;

TEST_F(DensityTest, ControlsScaleByTheTextHeightAndTheWindowStays) {
  const window_cases::DensityCase* row = nullptr;
  for (const window_cases::DensityCase& candidate : window_cases::DensityCases())
    if (candidate.dpi == WINDOW_DPI) row = &candidate;
  ASSERT_NE(row, nullptr) << "no row for " << WINDOW_DPI << " pixels per inch";
  SCOPED_TRACE(row->tag);
  ASSERT_EQ(Form().ScreenDensity(), row->dpi) << "the runner sets LogPixels";

  // The base font's text height, as the system measures the font that the
  // first field was given to draw in.
  HDC dc = GetDC(Hwnd());
  const auto font = reinterpret_cast<HFONT>(SendMessageW(HwndOf("Edit1"), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(Hwnd(), dc);
  EXPECT_EQ(metrics.tmHeight, row->text_height);
  // A label is as high as a line of its font; the verdict is empty at start
  // and measures as a blank.
  const RECT label1 = InClient(Hwnd(), HwndOf("Label1"));
  EXPECT_EQ(label1.bottom - label1.top, row->label1_text_height);
  const RECT verdict = InClient(Hwnd(), HwndOf(window_cases::kVerdictLabel));
  EXPECT_EQ(verdict.bottom - verdict.top, row->verdict_text_height);

  for (const window_cases::ScaledBox& box : row->boxes) {
    SCOPED_TRACE(box.name);
    const window_cases::ControlBox* stored = window_cases::BoxOf(box.name);
    ASSERT_NE(stored, nullptr);
    const HWND parent = stored->parent.empty() ? Hwnd() : HwndOf(stored->parent);
    const RECT rect = InClient(parent, HwndOf(box.name));
    EXPECT_EQ(rect.left, box.left);
    EXPECT_EQ(rect.top, box.top);
    EXPECT_EQ(rect.right - rect.left, box.width);
    EXPECT_EQ(rect.bottom - rect.top, box.height);
  }

  // The window keeps its place and outer size; the client area scrolls
  // where the scaled layout no longer fits.
  ExpectOuterAsStored();
  EXPECT_EQ(Form().ScrollExtent(), (forms::Size{row->extent_width, row->extent_height}));
  const LONG_PTR style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
  EXPECT_EQ((style & WS_VSCROLL) != 0, row->scrolls);
  EXPECT_EQ((style & WS_HSCROLL) != 0, row->scrolls);
}
