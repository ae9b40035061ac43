/*
 * Turns measured sizes into rectangles by integer arithmetic alone, keeping no state between
 * calls. The toolkit takes the wrap width first, measures its text at that width, and has the box
 * laid out around the result. Centring comes last, because it needs the outer size, which is the
 * client size plus the toolkit's frame.
 */
#include "forms/message_box_layout.h"

#include <algorithm>

#include "forms/density.h"
#include "forms/message_box_measures.h"

namespace forms {

using namespace box_measures;

int MessageBoxWrapWidth(int screen_width) { return std::max(1, screen_width / 2); }

MessageBoxLayout LayOutMessageBox(Size text, bool with_icon, int density) {
  const auto px = [density](int at_96) { return MulDivRounded(at_96, density, kMeasuresDensity); };
  MessageBoxLayout layout;
  int text_left = px(kHorzMargin);
  int content_height = text.height;
  if (with_icon) {
    layout.icon = Rect{px(kHorzMargin), px(kVertMargin), px(kIconSize), px(kIconSize)};
    text_left += px(kIconSize) + px(kIconTextSpacing);
    content_height = std::max(content_height, px(kIconSize));
  }
  layout.text = Rect{text_left, px(kVertMargin), text.width, text.height};
  // At 96 per inch, a 100 by 13 text with an icon starts at 54, so the client is 154 + 12 = 166
  // wide.
  layout.client.width = std::max(text_left + text.width, px(kHorzMargin) + px(kButtonWidth)) + px(kHorzMargin);
  const int button_top = px(kVertMargin) + content_height + px(kTextButtonSpacing);
  layout.button = Rect{(layout.client.width - px(kButtonWidth)) / 2, button_top, px(kButtonWidth), px(kButtonHeight)};
  layout.client.height = button_top + px(kButtonHeight) + px(kVertMargin);
  return layout;
}

Rect CentreOnScreen(Size outer, const Rect& screen) {
  return Rect{screen.left + (screen.width - outer.width) / 2, screen.top + (screen.height - outer.height) / 2,
              outer.width, outer.height};
}

}  // namespace forms
