// The window case of this run's screen density (tests/window/window_cases.h)
// on the Win32 window. The runner sets the prefix's LogPixels to
// WINDOW_DPI; this program is built once for each density of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window_cases.h"
#include "window_fixture.h"

#ifndef WINDOW_DPI
#error "build with WINDOW_DPI, the density that the runner sets"
#endif
#ifndef WINDOW_SCREENSHOT_DIR
#error "build with WINDOW_SCREENSHOT_DIR, the folder of the density screenshots"
#endif

using win32_driver::InClient;

namespace {

// The row of the table for this program's density; nullptr where it has none.
const window_cases::DensityCase* RowOfThisDensity() {
  for (const window_cases::DensityCase& candidate : window_cases::DensityCases())
    if (candidate.dpi == WINDOW_DPI) return &candidate;
  return nullptr;
}

}  // namespace

using DensityTest = WindowTest;

TEST_F(DensityTest, ControlsScaleByTheTextHeightAndTheWindowStays) {
  const window_cases::DensityCase* row = RowOfThisDensity();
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

  // The window as it shows, to be seen beside the Qt window at the same
  // density (tests/window/side_by_side.py joins the two).
  const std::string shot = std::string(WINDOW_SCREENSHOT_DIR) + "/density-" + row->tag + "-win32.bmp";
  EXPECT_TRUE(win32_driver::SaveScreenshot(Hwnd(), shot)) << shot;
}

// Every label draws every letter of its text in the font that it selects and
// is as wide and as high as that text. Where the system's code page is not
// Cyrillic, a bitmap face asked for by the system's character set gives its
// strike of that page, which draws each Cyrillic letter as the default
// character and measures the labels that narrow; the runner plays this on a
// Western code page too (win32.win32_density_120_western_test).
TEST_F(DensityTest, LabelsDrawEveryLetterOfTheirTextAtItsWidth) {
  const window_cases::DensityCase* row = RowOfThisDensity();
  ASSERT_NE(row, nullptr) << "no row for " << WINDOW_DPI << " pixels per inch";
  SCOPED_TRACE(row->tag);
  HDC dc = GetDC(Hwnd());
  for (const window_cases::ControlBox& box : window_cases::Boxes()) {
    if (box.kind != window_cases::Kind::kLabel) continue;
    SCOPED_TRACE(box.name);
    const HWND label = HwndOf(box.name);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << "a label answers the font it draws in";
    std::wstring text = win32_driver::WindowText(label);
    if (text.empty()) text = L" ";  // an empty label is measured as a blank
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);

    const auto missing = std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF});
    EXPECT_EQ(missing, 0) << "letters drawn as the default character in " << win32_driver::Utf8(text);
    const RECT rect = InClient(GetParent(label), label);
    EXPECT_EQ(rect.right - rect.left, extent.cx);
    EXPECT_EQ(rect.bottom - rect.top, metrics.tmHeight);
    if (box.name == "Label1") {
      // Both toolkits measure the bitmap face's Cyrillic strike alike; a
      // stand-in face (TrueType or vector) may be wider, never narrower.
      if ((metrics.tmPitchAndFamily & TMPF_VECTOR) == 0) EXPECT_EQ(rect.right - rect.left, row->label1_width);
      else EXPECT_GE(rect.right - rect.left, row->label1_width);
    }
  }
  ReleaseDC(Hwnd(), dc);
}
