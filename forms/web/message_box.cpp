// The message box in the page: laid out by forms/message_box_layout.h around
// its text as the page wraps it, centred on the page, modal. The handler
// that shows it is suspended (emscripten's Asyncify) until the box closes,
// so it goes on after the box as on the desktop.
#include <emscripten.h>

#include <array>
#include <string>

#include "forms/fonts.h"
#include "forms/message_box_layout.h"
#include "forms/toolkit.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"

namespace forms {
namespace {

// The dialog frame around the box's client area: a 3-pixel border and the
// caption bar below the top one.
constexpr int kBoxBorder = 3;
constexpr int kBoxCaption = 19;

// The box's text font: the desktop's message-box font, the dialog face at
// 8 points.
constexpr FontChoice kBoxFont{kDialogFamily, 11};

// clang-format off
EM_ASYNC_JS(void, JsRunBox, (const char* text, const char* caption, int icon, const int* numbers), {
  var n = function (i) { return HEAP32[(numbers >> 2) + i]; };
  var place = [n(0), n(1), n(2), n(3)];
  var parts = [[n(4), n(5), n(6), n(7)], [n(8), n(9), n(10), n(11)], [n(12), n(13), n(14), n(15)]];
  await FormsWeb.runBox(UTF8ToString(text), UTF8ToString(caption), icon, place, parts);
});
// clang-format on

void Put(std::array<int, 16>& numbers, int at, const Rect& rect) {
  numbers[at] = rect.left;
  numbers[at + 1] = rect.top;
  numbers[at + 2] = rect.width;
  numbers[at + 3] = rect.height;
}

}  // namespace

void RunMessageBox(std::string_view text, const std::string& caption, BoxIcon icon) {
  const std::string message(text);
  const Size screen = web::dom::ScreenSize();
  const Size measured = web::dom::Measure(message, web::PageFontOf(kBoxFont), MessageBoxWrapWidth(screen.width));
  const MessageBoxLayout layout = LayOutMessageBox(measured, icon == BoxIcon::Error, 96);
  const Size outer{layout.client.width + 2 * kBoxBorder, layout.client.height + 2 * kBoxBorder + kBoxCaption};
  const Rect place = CentreOnScreen(outer, Rect{0, 0, screen.width, screen.height});

  std::array<int, 16> numbers{};
  Put(numbers, 0, place);
  Put(numbers, 4, layout.icon);
  Put(numbers, 8, layout.text);
  Put(numbers, 12, layout.button);
  JsRunBox(message.c_str(), caption.c_str(), icon == BoxIcon::Error ? 1 : 0, numbers.data());
}

}  // namespace forms
