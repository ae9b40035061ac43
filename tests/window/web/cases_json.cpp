// Writes every table of window_cases.h as one JSON document, for the page's
// driver (web_driver.py), which is a Python program and cannot link the
// table. Built with the page's own toolchain and run at build time (under
// node in the web build), so the driver reads exactly the rows that the Qt
// and Win32 drivers play.
//
//   window_cases_json OUTPUT.json
//
// Texts are UTF-8. A colour is [red, green, blue] or null (the window text
// colour, untouched). Keys and modifiers are lower-case names ("enter",
// "keypad_enter", "shift"); kinds, anchors and ways of closing a box too.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_cases.h"

namespace {

using namespace window_cases;

// Contract: `text` as a JSON string literal, quotes included. Well-formed
// UTF-8 passes through; quote, backslash and control characters are escaped.
// A byte that is not part of a well-formed sequence (the title cases hold
// some on purpose) becomes the lone surrogate \udcXX for byte XX, which is
// how Python's json module and its "surrogateescape" error handler carry
// such a byte, so that the reader gets the very bytes back.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += char(byte);
      ++i;
      continue;
    }
    if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += char(byte);
      ++i;
      continue;
    }
    // The length of a well-formed sequence that starts here, or 0.
    std::size_t length = 0;
    unsigned lowest_second = 0x80;
    unsigned highest_second = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      if (byte == 0xE0) lowest_second = 0xA0;
      if (byte == 0xED) highest_second = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      if (byte == 0xF0) lowest_second = 0x90;
      if (byte == 0xF4) highest_second = 0x8F;
    }
    bool well_formed = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; well_formed && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      const unsigned low = k == 1 ? lowest_second : 0x80;
      const unsigned high = k == 1 ? highest_second : 0xBF;
      well_formed = next >= low && next <= high;
    }
    if (well_formed) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\udc%02x", byte);
      out += escaped;
      ++i;
    }
  }
  out += '"';
  return out;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Strings(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + Quoted(texts[i]);
  return out + "]";
}

// A list of the JSON of each item, one item a line.
template <typename Item, typename Write>
std::string List(const std::vector<Item>& items, Write write) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ",\n  " : "\n  ") + write(items[i]);
  return out + (items.empty() ? "]" : "\n]");
}

// Contract: control texts as one object, control name to text, in the
// table's order.
std::string Texts(const std::vector<ControlText>& texts) {
  std::string out = "{";
  for (std::size_t i = 0; i < texts.size(); ++i)
    out += (i ? ", " : "") + Quoted(texts[i].control) + ": " + Quoted(texts[i].text);
  return out + "}";
}

// Contract: a colour as [red, green, blue], or null where the table leaves
// the window text colour.
std::string ColourJson(const std::optional<forms::Colour>& colour) {
  if (!colour) return "null";
  return "[" + std::to_string(colour->red) + ", " + std::to_string(colour->green) + ", " +
         std::to_string(colour->blue) + "]";
}

std::string_view KeyName(Key key) {
  switch (key) {
    case Key::kEnter:
      return "enter";
    case Key::kKeypadEnter:
      return "keypad_enter";
    case Key::kEscape:
      return "escape";
    case Key::kSpace:
      return "space";
    case Key::kTab:
      return "tab";
    case Key::kF4:
      return "f4";
    case Key::kLetterA:
      return "letter_a";
    case Key::kLeft:
      return "left";
    case Key::kRight:
      return "right";
    case Key::kUp:
      return "up";
    case Key::kDown:
      return "down";
    case Key::kHome:
      return "home";
    case Key::kEnd:
      return "end";
  }
  return "unknown";
}

// Contract: a key press as {"key": name, "modifiers": [names]}, the
// modifiers in the order shift, ctrl, alt.
std::string PressJson(const KeyPress& press) {
  std::vector<std::string> modifiers;
  if (press.modifiers & kShift) modifiers.emplace_back("shift");
  if (press.modifiers & kCtrl) modifiers.emplace_back("ctrl");
  if (press.modifiers & kAlt) modifiers.emplace_back("alt");
  return "{\"key\": " + Quoted(KeyName(press.key)) + ", \"modifiers\": " + Strings(modifiers) + "}";
}

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::kLabel:
      return "label";
    case Kind::kField:
      return "field";
    case Kind::kGroupBox:
      return "group_box";
    case Kind::kPanel:
      return "panel";
    case Kind::kRadioButton:
      return "radio_button";
    case Kind::kPushButton:
      return "push_button";
  }
  return "unknown";
}

std::string_view EditByName(EditBy by) {
  switch (by) {
    case EditBy::kTyping:
      return "typing";
    case EditBy::kCtrlV:
      return "ctrl_v";
    case EditBy::kShiftInsert:
      return "shift_insert";
  }
  return "unknown";
}

std::string_view BoxWayName(BoxWay way) {
  switch (way) {
    case BoxWay::kKey:
      return "key";
    case BoxWay::kCloseBox:
      return "close_box";
    case BoxWay::kClickOk:
      return "click_ok";
  }
  return "unknown";
}

std::string Names() {
  return "{\"verdict_label\": " + Quoted(kVerdictLabel) + ", \"calculate_button\": " + Quoted(kCalculateButton) +
         ", \"first_field\": " + Quoted(kFirstField) + ", \"result_labels\": " + Strings(ResultLabels()) +
         ", \"warning\": " + Quoted(kWarning) + ", \"error\": " + Quoted(kError) +
         ", \"operable\": " + Quoted(kOperable) + ", \"short\": " + Quoted(kShort) +
         ", \"press_with_a_warning\": " + Quoted(PressWithAWarning().tag) + "}";
}

std::string StartJson() {
  const StartState& s = AtStart();
  return "{\"caption\": " + Quoted(s.caption) + ", \"left\": " + std::to_string(s.left) +
         ", \"top\": " + std::to_string(s.top) + ", \"outer_width\": " + std::to_string(s.outer_width) +
         ", \"outer_height\": " + std::to_string(s.outer_height) +
         ", \"extent_width\": " + std::to_string(s.extent_width) +
         ", \"extent_height\": " + std::to_string(s.extent_height) + ",\n  \"fields\": " + Texts(s.fields) +
         ",\n  \"labels\": " + Texts(s.labels) + ",\n  \"captions\": " + Texts(s.captions) +
         ",\n  \"checked\": " + Strings(s.checked) + ", \"unchecked\": " + Strings(s.unchecked) +
         ", \"focus\": " + Quoted(s.focus) + ", \"selected\": " + Quoted(s.selected) + "}";
}

// Each box with its place in the client area worked out by the table's own
// InClientArea, so that the driver need not repeat that rule.
std::string BoxJson(const ControlBox& b) {
  const Point origin = InClientArea(b.name);
  return "{\"name\": " + Quoted(b.name) + ", \"parent\": " + Quoted(b.parent) +
         ", \"kind\": " + Quoted(KindName(b.kind)) + ", \"left\": " + std::to_string(b.left) +
         ", \"top\": " + std::to_string(b.top) + ", \"width\": " + std::to_string(b.width) +
         ", \"height\": " + std::to_string(b.height) +
         ", \"anchor\": " + Quoted(b.anchor == Anchor::kRightEdge ? "right_edge" : "left_edge") +
         ", \"in_client_area\": [" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + "]}";
}

std::string DensityJson(const DensityCase& c) {
  std::string boxes = "[";
  for (std::size_t i = 0; i < c.boxes.size(); ++i) {
    const ScaledBox& b = c.boxes[i];
    boxes += (i ? ", " : "") + std::string("{\"name\": ") + Quoted(b.name) + ", \"left\": " + std::to_string(b.left) +
             ", \"top\": " + std::to_string(b.top) + ", \"width\": " + std::to_string(b.width) +
             ", \"height\": " + std::to_string(b.height) + "}";
  }
  boxes += "]";
  return "{\"tag\": " + Quoted(c.tag) + ", \"dpi\": " + std::to_string(c.dpi) +
         ", \"text_height\": " + std::to_string(c.text_height) +
         ", \"label1_text_height\": " + std::to_string(c.label1_text_height) +
         ", \"verdict_text_height\": " + std::to_string(c.verdict_text_height) +
         ", \"label1_width\": " + std::to_string(c.label1_width) + ", \"scrolls\": " + Bool(c.scrolls) +
         ", \"extent_width\": " + std::to_string(c.extent_width) +
         ", \"extent_height\": " + std::to_string(c.extent_height) + ", \"boxes\": " + boxes + "}";
}

std::string TabCycleJson(const TabCycle& c) {
  return "{\"tag\": " + Quoted(c.tag) + ", \"clicked_first\": " + Strings(c.clicked_first) +
         ", \"cycle\": " + Strings(c.cycle) + "}";
}

std::string ArrowWalkJson(const ArrowWalk& w) {
  std::string steps = "[";
  for (std::size_t i = 0; i < w.steps.size(); ++i) {
    const ArrowStep& s = w.steps[i];
    steps += (i ? ", " : "") + std::string("{\"key\": ") + Quoted(KeyName(s.key)) + ", \"focus\": " + Quoted(s.focus) +
             ", \"edit8\": " + Quoted(s.edit8) + ", \"edit12\": " + Quoted(s.edit12) + "}";
  }
  steps += "]";
  return "{\"tag\": " + Quoted(w.tag) + ", \"start\": " + Quoted(w.start) + ", \"steps\": " + steps + "}";
}

std::string CalculateKeyJson(const CalculateKey& k) {
  return "{\"tag\": " + Quoted(k.tag) + ", \"focus\": " + Quoted(k.focus) + ", \"press\": " + PressJson(k.press) +
         ", \"calculates\": " + Bool(k.calculates) + "}";
}

std::string PresetJson(const Preset& p) {
  return "{\"tag\": " + Quoted(p.tag) + ", \"clicks\": " + Strings(p.clicks) + ", \"field\": " + Quoted(p.field) +
         ", \"text\": " + Quoted(p.text) + ", \"unchecked\": " + Quoted(p.unchecked) + "}";
}

// Contract: field texts as a list of [name, text] pairs, in the order in
// which they are typed.
std::string InputsJson(const Inputs& inputs) {
  std::string out = "[";
  for (std::size_t i = 0; i < inputs.size(); ++i)
    out += (i ? ", " : "") + std::string("[") + Quoted(inputs[i].control) + ", " + Quoted(inputs[i].text) + "]";
  return out + "]";
}

std::string KeyInPlaceJson(const KeyInPlace& k) {
  return "{\"tag\": " + Quoted(k.tag) + ", \"focus\": " + Quoted(k.focus) + ", \"press\": " + PressJson(k.press) + "}";
}

std::string CaretJson(const CaretCase& c) {
  std::vector<std::string> keys;
  for (Key key : c.keys) keys.emplace_back(KeyName(key));
  return "{\"tag\": " + Quoted(c.tag) + ", \"field\": " + Quoted(c.field) + ", \"text\": " + Quoted(c.text) +
         ", \"keys\": " + Strings(keys) + ", \"typed\": " + Quoted(c.typed) + ", \"expected\": " + Quoted(c.expected) +
         "}";
}

std::string ReleaseOutsideJson(const ReleaseOutside& r) {
  return "{\"tag\": " + Quoted(r.tag) + ", \"button\": " + Quoted(r.button) +
         ", \"release_on\": " + Quoted(r.release_on) + ", \"field\": " + Quoted(r.field) +
         ", \"before\": " + Quoted(r.before) + ", \"preset\": " + Quoted(r.preset) + "}";
}

std::string DoubleClickJson(const DoubleClickCase& d) {
  return "{\"tag\": " + Quoted(d.tag) + ", \"button\": " + Quoted(d.button) +
         ", \"unchecked\": " + Quoted(d.unchecked) + ", \"field\": " + Quoted(d.field) +
         ", \"preset\": " + Quoted(d.preset) + ", \"typed\": " + Quoted(d.typed) + "}";
}

std::string OverlapJson(const OverlapClick& o) {
  return "{\"tag\": " + Quoted(o.tag) + ", \"parent\": " + Quoted(o.parent) + ", \"x\": " + std::to_string(o.x) +
         ", \"y\": " + std::to_string(o.y) + ", \"checked\": " + Quoted(o.checked) +
         ", \"unchecked\": " + Quoted(o.unchecked) + ", \"field\": " + Quoted(o.field) +
         ", \"text\": " + Quoted(o.text) + "}";
}

std::string AnchoredTextJson(const AnchoredText& a) {
  std::string widths = "[";
  for (std::size_t i = 0; i < a.widths.size(); ++i) widths += (i ? ", " : "") + std::to_string(a.widths[i]);
  widths += "]";
  return "{\"tag\": " + Quoted(a.tag) + ", \"inputs\": " + InputsJson(a.inputs) + ", \"rows\": " + Strings(a.rows) +
         ", \"widths\": " + widths + "}";
}

std::string VerdictScrollJson(const VerdictScroll& v) {
  return "{\"tag\": " + Quoted(v.tag) + ", \"inputs\": " + InputsJson(v.inputs) +
         ", \"verdict\": " + Quoted(v.verdict) + ", \"back\": " + InputsJson(v.back) +
         ", \"verdict_back\": " + Quoted(v.verdict_back) + "}";
}

std::string BoxTextJson(const BoxText& b) {
  return "{\"tag\": " + Quoted(b.tag) + ", \"text\": " + Quoted(b.text) + ", \"wraps\": " + Bool(b.wraps) +
         ", \"min_lines\": " + std::to_string(b.min_lines) + "}";
}

std::string SpokenJson(const SpokenControl& s) {
  return "{\"control\": " + Quoted(s.control) + ", \"name\": " + Quoted(s.name) + ", \"value\": " + Quoted(s.value) +
         "}";
}

std::string FieldLimitJson(const FieldLimitCase& c) {
  return "{\"tag\": " + Quoted(c.tag) + ", \"start_length\": " + std::to_string(c.start_length) +
         ", \"select_all\": " + Bool(c.select_all) + ", \"by\": " + Quoted(EditByName(c.by)) +
         ", \"pasted\": " + std::to_string(c.pasted) + ", \"expected_length\": " + std::to_string(c.expected_length) +
         "}";
}

// The inputs stay a list of pairs: their order is the order they are typed.
std::string BudgetJson(const BudgetCase& c) {
  return "{\"tag\": " + Quoted(c.tag) + ", \"mark\": " + Quoted(std::string(1, c.mark)) +
         ", \"inputs\": " + InputsJson(c.inputs) + ", \"rows\": " + Strings(c.rows) +
         ", \"boxes\": " + Strings(c.boxes) + ", \"verdict\": " + Quoted(c.verdict) +
         ", \"colour\": " + ColourJson(c.colour) + "}";
}

std::string BoxCloseJson(const BoxClose& c) {
  return "{\"tag\": " + Quoted(c.tag) + ", \"way\": " + Quoted(BoxWayName(c.way)) +
         ", \"press\": " + PressJson(c.press) + ", \"closes\": " + Bool(c.closes) + "}";
}

std::string TitleJson(const TitleCase& c) {
  return "{\"tag\": " + Quoted(c.tag) + ", \"path\": " + Quoted(c.path) + ", \"title\": " + Quoted(c.title) + "}";
}

std::string Document() {
  return "{\n\"names\": " + Names() + ",\n\"start\": " + StartJson() + ",\n\"boxes\": " + List(Boxes(), BoxJson) +
         ",\n\"density_cases\": " + List(DensityCases(), DensityJson) +
         ",\n\"tab_cycles\": " + List(TabCycles(), TabCycleJson) +
         ",\n\"arrow_walks\": " + List(ArrowWalks(), ArrowWalkJson) +
         ",\n\"calculate_keys\": " + List(CalculateKeys(), CalculateKeyJson) +
         ",\n\"keys_in_place\": " + List(KeysInPlace(), KeyInPlaceJson) +
         ",\n\"caret_cases\": " + List(CaretCases(), CaretJson) + ",\n\"presets\": " + List(Presets(), PresetJson) +
         ",\n\"releases_outside\": " + List(ReleasesOutside(), ReleaseOutsideJson) +
         ",\n\"double_clicks\": " + List(DoubleClicks(), DoubleClickJson) +
         ",\n\"overlap_clicks\": " + List(OverlapClicks(), OverlapJson) +
         ",\n\"anchored_texts\": " + List(AnchoredTexts(), AnchoredTextJson) +
         ",\n\"verdict_scrolls\": " + List(VerdictScrolls(), VerdictScrollJson) +
         ",\n\"spoken_at_start\": " + List(SpokenAtStart(), SpokenJson) +
         ",\n\"field_limit_cases\": " + List(FieldLimitCases(), FieldLimitJson) +
         ",\n\"budget_cases\": " + List(BudgetCases(), BudgetJson) +
         ",\n\"box_closes\": " + List(BoxCloses(), BoxCloseJson) +
         ",\n\"box_texts\": " + List(BoxTexts(), BoxTextJson) + ",\n\"title_cases\": " + List(TitleCases(), TitleJson) +
         "\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: window_cases_json OUTPUT.json\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << Document();
  out.close();
  if (!out) {
    std::cerr << "window_cases_json: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
