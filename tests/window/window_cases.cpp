// The window cases as data; see window_cases.h for what each row means.
#include "window_cases.h"

#include <stdexcept>
#include <string>

namespace window_cases {

namespace {

// The transceiver and the first three element rows of a link that works:
// P 3 dBm, S -28 dBm, margin 3 dB; 40 km at 0,25; 10 splices at 0,05;
// 4 connectors at 0,5.
Inputs Operable() {
  // The rates 0,25, 0,05 and 0,5 are not set here: they are the texts the fields hold at start, so
  // a change of those in AtStart() changes the results expected of this link. Its budget is 3 + 28
  // - 3 = 28 dB and its losses 10 + 0,5 + 2 = 12,5 dB, which leaves the 15,5 dB of the "operable"
  // row.
  return {{"Edit1", "3"}, {"Edit2", "-28"}, {"Edit16", "3"}, {"Edit3", "40"}, {"Edit4", "10"}, {"Edit5", "4"}};
}

// The operable link with the texts of `changes` in place of its own; a
// field that it does not set is added.
Inputs OperableWith(const Inputs& changes) {
  // Starts from a fresh list, so what one case changes does not reach another. Replaced texts keep
  // their place in the list and added ones go to its end.
  Inputs inputs = Operable();
  // A control named twice in `changes` ends with its later text: if the first mention was added to
  // the list, the second finds it there and overwrites it.
  for (const ControlText& change : changes) {
    bool replaced = false;
    for (ControlText& input : inputs) {
      // The names are compared exactly. A misspelt one matches nothing and is added as a control
      // of its own, while the text it was meant to replace stays.
      if (input.control == change.control) {
        input.text = change.text;
        replaced = true;
      }
    }
    // Reached when no entry of the base has this name, as for "Edit8" in the loss_at_1310 row,
    // since the base leaves the rates alone.
    if (!replaced) inputs.push_back(change);
  }
  return inputs;
}

// `amount` is the number as the program writes it, with the decimal mark of the case: "15,5" under
// a comma, "15.5" under a full stop. The unit follows it with no blank. The views are turned into
// strings first so that + can join them.
std::string OperableBy(std::string_view amount) { return std::string(kOperable) + std::string(amount) + "дБ"; }
// Takes the size of the shortfall without its sign: a balance of -17,5 dB is expected as "17,5".
std::string ShortBy(std::string_view amount) { return std::string(kShort) + std::string(amount) + "дБ"; }

using Rows = std::vector<std::string>;
// One text for each entry of ResultLabels(), the state before a press has written any result.
// Cases that fail before the first row is written expect it unchanged.
const Rows kZeros(6, "0");

}  // namespace

// The order is that of the rows on the screen, not of the numbers: Label41, the OADM row at top
// 208, comes before Label40, the xWDM row at 240. The six result texts and widths in the tables
// below follow the same order, so their fifth entry belongs to Label41 and their sixth to Label40.
const std::vector<std::string>& ResultLabels() {
  // Built at the first call and kept until the program ends, so the reference handed out stays
  // valid. The other tables here are made the same way.
  static const std::vector<std::string> labels = {"Label30", "Label37", "Label38", "Label39", "Label41", "Label40"};
  return labels;
}

// The texts hang together: RadioButton2 is checked and Edit8 holds its 0,25, while no xWDM button
// is checked and Edit12 holds 0. The focus is in Edit1 and the selected text is its whole text.
// Other tables lean on these values, among them the rates of the operable link and the texts in
// SpokenAtStart().
const StartState& AtStart() {
  // The members are named in the order in which the struct declares them, as designated
  // initializers require; a new one has to go in at its declared place. There is no Edit15, so the
  // fields go from Edit14 to Edit16.
  static const StartState state = {
      .caption = "Tessavo калькулятор",
      .left = 312,
      .top = 0,
      .outer_width = 414,
      .outer_height = 582,
      // The calculate button's lower right corner, at 8 + 385 and 496 + 41.
      .extent_width = 393,
      .extent_height = 537,
      .fields = {
          {"Edit1",   "0"},
          {"Edit2",   "0"},
          {"Edit3",   "0"},
          {"Edit4",   "0"},
          {"Edit5",   "0"},
          {"Edit6",   "0"},
          {"Edit7",   "0"},
          {"Edit8",   "0,25"},
          {"Edit9",   "0,05"},
          {"Edit10",  "0,5"},
          {"Edit11",  "0,5"},
          {"Edit12",  "0"},
          {"Edit13",  "0"},
          {"Edit14",  "1,2"},
          {"Edit16",  "3"},
      },
      .labels = {
          {"Label17", ""},
          {"Label1",  "Мощность передатчика"},
          {"Label2",  "дБм"},
          {"Label3",  "Чувствительность приемника"},
          {"Label4",  "дБм"},
          {"Label5",  "Длина волны, нм"},
          {"Label6",  "Длина магистрали"},
          {"Label7",  "Сварные соединения"},
          {"Label8",  "Оптические разъемы"},
          {"Label9",  "Механические соединители"},
          {"Label10", "xWDM мультиплексор"},
          {"Label11", "OADM мультиплексор"},
          {"Label12", "Кол-во"},
          {"Label13", "Затухание"},
          {"Label14", "Результат"},
          {"Label18", "км."},
          {"Label19", "шт."},
          {"Label20", "шт."},
          {"Label21", "шт."},
          {"Label22", "шт."},
          {"Label23", "дБ"},
          {"Label24", "дБ"},
          {"Label25", "дБ"},
          {"Label26", "дБ"},
          {"Label27", "дБ"},
          {"Label28", "шт."},
          {"Label29", "дБ"},
          {"Label30", "0"},
          {"Label31", "дБ"},
          {"Label32", "дБ"},
          {"Label33", "дБ"},
          {"Label34", "дБ"},
          {"Label35", "дБ"},
          {"Label36", "дБ"},
          {"Label37", "0"},
          {"Label38", "0"},
          {"Label39", "0"},
          {"Label40", "0"},
          {"Label41", "0"},
          {"Label15", "Запас мощности"},
          {"Label16", "дБ"},
      },
      .captions = {
          {"GroupBox1",    "Параметры приемо-передатчика"},
          {"GroupBox2",    "Затухание"},
          {"GroupBox3",    ""},
          {"RadioButton1", "1310"},
          {"RadioButton2", "1550"},
          {"RadioButton3", "x2"},
          {"RadioButton4", "x4"},
          {"RadioButton5", "x8"},
          {"RadioButton6", "x16"},
          {"Button1",      "Посчитать"},
      },
      .checked = {"RadioButton2"},
      .unchecked = {"RadioButton1", "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"},
      .focus = "Edit1",
      .selected = "0",
  };
  return state;
}

// Left and top count from the parent's corner, and an empty parent stands for the window. The six
// result labels are held by their right edge, 347 + 6 = 353: a text 12 pixels wide then starts at
// 341. GroupBox3 is a child of the window, although its 104 to 145 lies over the lower part of
// GroupBox1, which spans 8 to 145. The order of the rows matters to a reader too: the Tab stops
// and the arrow walks below go through the controls in this order.
const std::vector<ControlBox>& Boxes() {
  // clang-format off
  static const std::vector<ControlBox> boxes = {
      // name            parent       kind                 left  top width height  anchor
      {"Label17",      "",          Kind::kLabel,          8, 472,   3,  16, Anchor::kLeftEdge},
      {"GroupBox1",    "",          Kind::kGroupBox,       8,   8, 385, 137, Anchor::kLeftEdge},
      {"Label1",       "GroupBox1", Kind::kLabel,         16,  32, 120,  13, Anchor::kLeftEdge},
      {"Label2",       "GroupBox1", Kind::kLabel,        304,  32,  21,  13, Anchor::kLeftEdge},
      {"Label3",       "GroupBox1", Kind::kLabel,         16,  72, 153,  13, Anchor::kLeftEdge},
      {"Label4",       "GroupBox1", Kind::kLabel,        304,  72,  21,  13, Anchor::kLeftEdge},
      {"Edit1",        "GroupBox1", Kind::kField,        176,  24, 121,  21, Anchor::kLeftEdge},
      {"Edit2",        "GroupBox1", Kind::kField,        176,  64, 121,  21, Anchor::kLeftEdge},
      {"GroupBox2",    "",          Kind::kGroupBox,       8, 160, 385, 305, Anchor::kLeftEdge},
      {"Label5",       "GroupBox2", Kind::kLabel,         16,  24,  88,  13, Anchor::kLeftEdge},
      {"Label6",       "GroupBox2", Kind::kLabel,         16,  80,  96,  13, Anchor::kLeftEdge},
      {"Label7",       "GroupBox2", Kind::kLabel,         16, 112, 108,  13, Anchor::kLeftEdge},
      {"Label8",       "GroupBox2", Kind::kLabel,         16, 144, 110,  13, Anchor::kLeftEdge},
      {"Label9",       "GroupBox2", Kind::kLabel,         16, 176, 141,  13, Anchor::kLeftEdge},
      {"Label10",      "GroupBox2", Kind::kLabel,         16, 240, 114,  13, Anchor::kLeftEdge},
      {"Label11",      "GroupBox2", Kind::kLabel,         16, 208, 113,  13, Anchor::kLeftEdge},
      {"Label12",      "GroupBox2", Kind::kLabel,        192,  48,  34,  13, Anchor::kLeftEdge},
      {"Label13",      "GroupBox2", Kind::kLabel,        248,  48,  52,  13, Anchor::kLeftEdge},
      {"Label14",      "GroupBox2", Kind::kLabel,        320,  48,  52,  13, Anchor::kLeftEdge},
      {"Label18",      "GroupBox2", Kind::kLabel,        224,  80,  17,  13, Anchor::kLeftEdge},
      {"Label19",      "GroupBox2", Kind::kLabel,        224, 112,  16,  13, Anchor::kLeftEdge},
      {"Label20",      "GroupBox2", Kind::kLabel,        224, 144,  16,  13, Anchor::kLeftEdge},
      {"Label21",      "GroupBox2", Kind::kLabel,        224, 176,  16,  13, Anchor::kLeftEdge},
      {"Label22",      "GroupBox2", Kind::kLabel,        224, 240,  16,  13, Anchor::kLeftEdge},
      {"Label23",      "GroupBox2", Kind::kLabel,        288,  80,  13,  13, Anchor::kLeftEdge},
      {"Label24",      "GroupBox2", Kind::kLabel,        288, 112,  13,  13, Anchor::kLeftEdge},
      {"Label25",      "GroupBox2", Kind::kLabel,        288, 144,  13,  13, Anchor::kLeftEdge},
      {"Label26",      "GroupBox2", Kind::kLabel,        288, 176,  13,  13, Anchor::kLeftEdge},
      {"Label27",      "GroupBox2", Kind::kLabel,        288, 240,  13,  13, Anchor::kLeftEdge},
      {"Label28",      "GroupBox2", Kind::kLabel,        224, 208,  16,  13, Anchor::kLeftEdge},
      {"Label29",      "GroupBox2", Kind::kLabel,        288, 208,  13,  13, Anchor::kLeftEdge},
      {"Label30",      "GroupBox2", Kind::kLabel,        347,  80,   6,  13, Anchor::kRightEdge},
      {"Label31",      "GroupBox2", Kind::kLabel,        360,  80,  13,  13, Anchor::kLeftEdge},
      {"Label32",      "GroupBox2", Kind::kLabel,        360, 112,  13,  13, Anchor::kLeftEdge},
      {"Label33",      "GroupBox2", Kind::kLabel,        360, 144,  13,  13, Anchor::kLeftEdge},
      {"Label34",      "GroupBox2", Kind::kLabel,        360, 176,  13,  13, Anchor::kLeftEdge},
      {"Label35",      "GroupBox2", Kind::kLabel,        360, 240,  13,  13, Anchor::kLeftEdge},
      {"Label36",      "GroupBox2", Kind::kLabel,        360, 208,  13,  13, Anchor::kLeftEdge},
      {"Label37",      "GroupBox2", Kind::kLabel,        347, 112,   6,  13, Anchor::kRightEdge},
      {"Label38",      "GroupBox2", Kind::kLabel,        347, 144,   6,  13, Anchor::kRightEdge},
      {"Label39",      "GroupBox2", Kind::kLabel,        347, 176,   6,  13, Anchor::kRightEdge},
      {"Label40",      "GroupBox2", Kind::kLabel,        347, 240,   6,  13, Anchor::kRightEdge},
      {"Label41",      "GroupBox2", Kind::kLabel,        347, 208,   6,  13, Anchor::kRightEdge},
      {"RadioButton1", "GroupBox2", Kind::kRadioButton,  184,  24,  49,  17, Anchor::kLeftEdge},
      {"RadioButton2", "GroupBox2", Kind::kRadioButton,  248,  24,  57,  17, Anchor::kLeftEdge},
      {"Panel1",       "GroupBox2", Kind::kPanel,         16, 256, 177,  33, Anchor::kLeftEdge},
      {"RadioButton3", "Panel1",    Kind::kRadioButton,    8,   8,  41,  17, Anchor::kLeftEdge},
      {"RadioButton4", "Panel1",    Kind::kRadioButton,   48,   8,  41,  17, Anchor::kLeftEdge},
      {"RadioButton5", "Panel1",    Kind::kRadioButton,   88,   8,  49,  17, Anchor::kLeftEdge},
      {"RadioButton6", "Panel1",    Kind::kRadioButton,  128,   8,  41,  17, Anchor::kLeftEdge},
      {"Edit3",        "GroupBox2", Kind::kField,        184,  72,  33,  21, Anchor::kLeftEdge},
      {"Edit4",        "GroupBox2", Kind::kField,        184, 104,  33,  21, Anchor::kLeftEdge},
      {"Edit5",        "GroupBox2", Kind::kField,        184, 136,  33,  21, Anchor::kLeftEdge},
      {"Edit6",        "GroupBox2", Kind::kField,        184, 168,  33,  21, Anchor::kLeftEdge},
      {"Edit7",        "GroupBox2", Kind::kField,        184, 232,  33,  21, Anchor::kLeftEdge},
      {"Edit8",        "GroupBox2", Kind::kField,        248,  72,  33,  21, Anchor::kLeftEdge},
      {"Edit9",        "GroupBox2", Kind::kField,        248, 104,  33,  21, Anchor::kLeftEdge},
      {"Edit10",       "GroupBox2", Kind::kField,        248, 136,  33,  21, Anchor::kLeftEdge},
      {"Edit11",       "GroupBox2", Kind::kField,        248, 168,  33,  21, Anchor::kLeftEdge},
      {"Edit12",       "GroupBox2", Kind::kField,        248, 232,  33,  21, Anchor::kLeftEdge},
      {"Edit13",       "GroupBox2", Kind::kField,        184, 200,  33,  21, Anchor::kLeftEdge},
      {"Edit14",       "GroupBox2", Kind::kField,        248, 200,  33,  21, Anchor::kLeftEdge},
      {"Button1",      "",          Kind::kPushButton,     8, 496, 385,  41, Anchor::kLeftEdge},
      {"GroupBox3",    "",          Kind::kGroupBox,       8, 104, 385,  41, Anchor::kLeftEdge},
      {"Label15",      "GroupBox3", Kind::kLabel,         16,  16,  86,  13, Anchor::kLeftEdge},
      {"Label16",      "GroupBox3", Kind::kLabel,        304,  20,  13,  13, Anchor::kLeftEdge},
      {"Edit16",       "GroupBox3", Kind::kField,        176,  12, 121,  21, Anchor::kLeftEdge},
  };
  // clang-format on
  return boxes;
}

// Finds a row by its exact name with a linear search; were a name there twice, the first row would
// win. The pointer leads into the static table, so it stays valid and must not be deleted.
const ControlBox* BoxOf(std::string_view name) {
  for (const ControlBox& box : Boxes())
    if (box.name == name) return &box;
  // An unknown name gives null, and so does the empty one, since no row has an empty name.
  // InClientArea() relies on the latter to end its walk at the window.
  return nullptr;
}

// Adds up the offsets from the control to the window. RadioButton6 lies at 128, 8 in Panel1, the
// panel at 16, 256 in GroupBox2 and that at 8, 160 in the window, which makes 152, 424. These are
// positions of the stored layout at 96 dpi, not of a scaled one.
Point InClientArea(std::string_view name) {
  Point origin{0, 0};
  // The walk goes up by parent name and ends at the first name without a row. An unknown control
  // therefore gives 0, 0, and a misspelt parent would silently end the sum early. The parents must
  // not form a circle, or the loop would not end.
  for (const ControlBox* box = BoxOf(name); box != nullptr; box = BoxOf(box->parent)) {
    origin.x += box->left;
    origin.y += box->top;
  }
  return origin;
}

// The layout grows with the line height of the base font, not with the density: by 16/13 at 120
// dpi and 20/13 at 144 dpi. Edges are scaled and rounded, and a size is the difference of two
// rounded edges. RadioButton5 at 120 dpi runs from 108 to 169 and is 61 wide, where 49 * 16/13 =
// 60.3 alone would give 60. Fields are the exception in height, which comes from their font.
const std::vector<DensityCase>& DensityCases() {
  // The boxes count from their parent, as in Boxes(), and each edge is scaled within that parent,
  // not from the window's corner. The row for 96 dpi repeats the stored numbers, so a change in
  // Boxes() has to be made here too and the scaled rows worked out anew.
  static const std::vector<DensityCase> cases = {
      // 11 px, the 13-pixel strike: the layout as stored. Label1's widths
      // are its text in the 13-, 16- and 20-pixel Cyrillic strikes.
      {"96dpi", 96, 13, 13, 16, 120, false, 393, 537,
       {{"GroupBox2", 8, 160, 385, 305}, {"Button1", 8, 496, 385, 41}, {"Edit16", 176, 12, 121, 21}}},
      // 11 * 1.25 = 13.75 gives 14, the 13-pixel character strike (line 16);
      // Label1 11 * 16/13 = 13.5 gives 14 (line 16), Label17 13 * 16/13 = 16
      // (line 20).
      {"120dpi", 120, 16, 16, 20, 154, true, 484, 661,
       {// 16/13: 8 -> 9.85 -> 10, 160 -> 196.9 -> 197, 393 -> 483.7 -> 484,
        // 465 -> 572.3 -> 572.
        {"GroupBox2", 10, 197, 474, 375},
        // 496 -> 610.46 -> 610, 537 -> 660.9 -> 661: 51 high, where
        // 41 * 16/13 alone would round to 50.
        {"Button1", 10, 610, 474, 51},
        // In Panel1: 88 -> 108.3 -> 108, 8 -> 10, 137 -> 168.6 -> 169,
        // 25 -> 30.8 -> 31.
        {"RadioButton5", 108, 10, 61, 21},
        // 104 -> 128, 145 -> 178.5 -> 178.
        {"GroupBox3", 10, 128, 474, 50},
        // In GroupBox3: 176 -> 216.6 -> 217, 12 -> 14.8 -> 15,
        // 297 -> 365.5 -> 366; the field's height is its font's, 16 + 8.
        {"Edit16", 217, 15, 149, 24}}},
      // 16.5 gives 17, the 16-pixel character strike (line 20); Label1 16.9
      // gives 17 and Label17 20, both the largest strike (line 20).
      {"144dpi", 144, 20, 20, 20, 183, true, 605, 826,
       {// 20/13: 8 -> 12.3 -> 12, 160 -> 246.2 -> 246, 393 -> 604.6 -> 605,
        // 465 -> 715.4 -> 715.
        {"GroupBox2", 12, 246, 593, 469},
        // 16 -> 24.6 -> 25, 256 -> 393.8 -> 394, 193 -> 296.9 -> 297,
        // 289 -> 444.6 -> 445.
        {"Panel1", 25, 394, 272, 51},
        // 496 -> 763.1 -> 763, 537 -> 826.2 -> 826.
        {"Button1", 12, 763, 593, 63}}},
  };
  return cases;
}

// A row gives the buttons to click first and then the stops of one full round in order. The stops
// follow the rows of Boxes() and not the screen: Edit7 comes before Edit8, and Edit16 is last,
// after Button1, though it stands near the top. At start there are 17 stops; checking an xWDM
// button adds one between the wavelength buttons and Edit3, while changing the wavelength merely
// swaps one stop for another.
const std::vector<TabCycle>& TabCycles() {
  // Within a group of radio buttons Tab stops at the checked one only; with
  // no xWDM button checked the panel has no stop at all.
  static const std::vector<TabCycle> cycles = {
      {"at_start",
       {},
       {"Edit1", "Edit2", "RadioButton2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10",
        "Edit11", "Edit12", "Edit13", "Edit14", "Button1", "Edit16"}},
      {"after_x8",
       {"RadioButton5"},
       {"Edit1", "Edit2", "RadioButton2", "RadioButton5", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8",
        "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Button1", "Edit16"}},
      {"after_1310_and_x2",
       {"RadioButton1", "RadioButton3"},
       {"Edit1", "Edit2", "RadioButton1", "RadioButton3", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8",
        "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Button1", "Edit16"}},
  };
  return cycles;
}

// A step holds the key, the control that has the focus after it, and the texts of Edit8 and Edit12
// at that point. Steps build on each other, so a row is one continuous walk. Arriving at a radio
// button also checks it and writes its preset, while arriving at a panel, a box or a field writes
// nothing: from "1550" to Panel1 Edit12 stays 0.
const std::vector<ArrowWalk>& ArrowWalks() {
  constexpr Key L = Key::kLeft;
  constexpr Key R = Key::kRight;
  constexpr Key U = Key::kUp;
  constexpr Key D = Key::kDown;
  // The xWDM buttons write 2,5, 2,8, 3,2 and 3,5 into Edit12; the
  // wavelength buttons 0,35 and 0,25 into Edit8.
  static const std::vector<ArrowWalk> walks = {
      {"x4_right_wraps",
       "RadioButton4",
       {{R, "RadioButton5", "0,25", "3,2"}, {R, "RadioButton6", "0,25", "3,5"}, {R, "RadioButton3", "0,25", "2,5"}}},
      {"x4_left_wraps",
       "RadioButton4",
       {{L, "RadioButton3", "0,25", "2,5"}, {L, "RadioButton6", "0,25", "3,5"}, {L, "RadioButton5", "0,25", "3,2"}}},
      {"x2_down_and_up", "RadioButton3", {{D, "RadioButton4", "0,25", "2,8"}, {U, "RadioButton3", "0,25", "2,5"}}},
      {"1550_left", "RadioButton2", {{L, "RadioButton1", "0,35", "0"}}},
      // The attenuation group's controls in their order: the panel, then the
      // fields, and round again past the last field to "1310".
      {"1550_right_to_panel_and_field", "RadioButton2", {{R, "Panel1", "0,25", "0"}, {R, "Edit3", "0,25", "0"}}},
      {"1310_left_wraps_to_last_field", "RadioButton1", {{L, "Edit14", "0,35", "0"}}},
      {"panel_left_to_1550", "Panel1", {{L, "RadioButton2", "0,25", "0"}}},
      // The window's own controls: the button, the margin group, the
      // transceiver group, the attenuation group.
      {"button_walks_the_window",
       "Button1",
       {{R, "GroupBox3", "0,25", "0"},
        {R, "GroupBox1", "0,25", "0"},
        {R, "GroupBox2", "0,25", "0"},
        {R, "Button1", "0,25", "0"}}},
      {"button_back", "Button1", {{U, "GroupBox2", "0,25", "0"}}},
  };
  return walks;
}

// The last column tells whether the press calculates. It does so with the focus on the button and
// for a plain Enter, keypad Enter or Space. Enter in a field or on a radio button does nothing, so
// the button does not act as the window's default button.
const std::vector<CalculateKey>& CalculateKeys() {
  // A key written without a second value is pressed with no modifier. The rows with Shift or Ctrl
  // differ from the rows that calculate in nothing but that modifier.
  static const std::vector<CalculateKey> keys = {
      {"enter_in_a_field", "Edit3", {Key::kEnter}, false},
      {"keypad_enter_in_a_field", "Edit16", {Key::kKeypadEnter}, false},
      {"escape_in_a_field", "Edit1", {Key::kEscape}, false},
      {"space_in_a_field", "Edit16", {Key::kSpace}, false},
      {"enter_on_the_button", "Button1", {Key::kEnter}, true},
      {"keypad_enter_on_the_button", "Button1", {Key::kKeypadEnter}, true},
      {"space_on_the_button", "Button1", {Key::kSpace}, true},
      {"shift_enter_on_the_button", "Button1", {Key::kEnter, kShift}, false},
      {"ctrl_enter_on_the_button", "Button1", {Key::kEnter, kCtrl}, false},
      // A chorded Space is no press either, whatever the native button does.
      {"shift_space_on_the_button", "Button1", {Key::kSpace, kShift}, false},
      {"ctrl_space_on_the_button", "Button1", {Key::kSpace, kCtrl}, false},
      {"escape_on_the_button", "Button1", {Key::kEscape}, false},
      {"enter_on_a_radio_button", "RadioButton2", {Key::kEnter}, false},
  };
  return keys;
}

// There is no column for an expected control, because the focus has to be where it was before the
// key. Plain Tab is left to TabCycles(), the arrows on buttons to ArrowWalks(), and Left and Right
// within a field to CaretCases().
const std::vector<KeyInPlace>& KeysInPlace() {
  // Modifiers are joined as bits, so Ctrl with Shift is one value and the order in which they are
  // written makes no difference.
  static const std::vector<KeyInPlace> keys = {
      {"ctrl_tab_in_the_first_field", "Edit1", {Key::kTab, kCtrl}},
      {"ctrl_shift_tab_in_the_first_field", "Edit1", {Key::kTab, kCtrl | kShift}},
      // The last stop of the cycle, and a field inside a box.
      {"ctrl_tab_in_the_margin_field", "Edit16", {Key::kTab, kCtrl}},
      {"ctrl_shift_tab_in_a_row_field", "Edit9", {Key::kTab, kCtrl | kShift}},
      {"ctrl_tab_on_the_button", "Button1", {Key::kTab, kCtrl}},
      {"ctrl_shift_tab_on_the_button", "Button1", {Key::kTab, kCtrl | kShift}},
      {"ctrl_tab_on_a_radio_button", "RadioButton2", {Key::kTab, kCtrl}},
      // Up and Down in fields of each box: in the attenuation group, where
      // they would walk to the radio buttons, in the transceiver group and
      // in the margin group.
      {"up_in_a_row_field", "Edit3", {Key::kUp}},
      {"down_in_a_row_field", "Edit9", {Key::kDown}},
      {"down_in_the_last_row_field", "Edit14", {Key::kDown}},
      {"up_in_the_first_field", "Edit1", {Key::kUp}},
      {"down_in_the_margin_field", "Edit16", {Key::kDown}},
  };
  return keys;
}

// A row gives the field, its text, the keys, the text then typed and the whole text expected. The
// typed character shows where the caret was: after End, Left, Left and Right it stands at 3, 2, 1
// and then 2, so a 9 turns "123" into "1293".
const std::vector<CaretCase>& CaretCases() {
  constexpr Key L = Key::kLeft;
  constexpr Key R = Key::kRight;
  constexpr Key H = Key::kHome;
  constexpr Key E = Key::kEnd;
  // The text starts out selected. A key that failed to end the selection would let the typed 9
  // replace it all and leave "9", which none of the rows expects.
  static const std::vector<CaretCase> cases = {
      {"home", "Edit3", "123", {H}, "9", "9123"},
      {"end", "Edit3", "123", {E}, "9", "1239"},
      {"left_from_the_end", "Edit3", "123", {E, L}, "9", "1293"},
      {"right_from_home", "Edit3", "123", {H, R}, "9", "1923"},
      // Right ends the selection at its end.
      {"right_over_the_selection", "Edit9", "123", {R}, "9", "1239"},
      {"left_twice_and_right", "Edit9", "123", {E, L, L, R}, "9", "1293"},
      {"home_then_end", "Edit16", "123", {H, E}, "9", "1239"},
      {"home_in_the_sensitivity_field", "Edit2", "123", {H}, "9", "9123"},
      // A blank is typed, not taken as a key of the box around the field.
      {"blank_before_the_last_character", "Edit3", "123", {E, L}, " ", "12 3"},
  };
  return cases;
}

// A row gives the clicks in order, the field they write, its text after the last click, and a
// button of the same group that must end up unchecked.
const std::vector<Preset>& Presets() {
  // "1550" is clicked after "1310" because its 0,25 is already in the field at start, so a click
  // on it alone would show no change. In the same way "x8" follows "x16", which has to have its
  // 3,5 replaced by 3,2.
  static const std::vector<Preset> presets = {
      {"1310", {"RadioButton1"}, "Edit8", "0,35", "RadioButton2"},
      {"1310_then_1550", {"RadioButton1", "RadioButton2"}, "Edit8", "0,25", "RadioButton1"},
      {"x2", {"RadioButton3"}, "Edit12", "2,5", "RadioButton4"},
      {"x4", {"RadioButton4"}, "Edit12", "2,8", "RadioButton3"},
      {"x8_after_x16", {"RadioButton6", "RadioButton5"}, "Edit12", "3,2", "RadioButton6"},
      {"x16", {"RadioButton6"}, "Edit12", "3,5", "RadioButton5"},
  };
  return presets;
}

// A row names the button pressed, the control under the release, the field to look at, the text it
// must keep, and the text a completed click would have written. The last two have to differ, or a
// wrongly counted click would go unseen: "x2" must leave 0 in Edit12 and not 2,5.
const std::vector<ReleaseOutside>& ReleasesOutside() {
  // The releases fall on three kinds of control: a push button, a field, and a radio button of the
  // same group as the one pressed.
  static const std::vector<ReleaseOutside> releases = {
      {"x2_released_on_the_button", "RadioButton3", "Button1", "Edit12", "0", "2,5"},
      {"x2_released_on_a_field", "RadioButton3", "Edit1", "Edit12", "0", "2,5"},
      {"1310_released_on_its_neighbour", "RadioButton1", "RadioButton2", "Edit8", "0,25", "0,35"},
  };
  return releases;
}

// Both buttons are unchecked at start, so the first click of the pair has a preset to write. The
// second button named is a neighbour from the same group. The two texts of a row have to differ
// (3,2 and 9, or 0,35 and 0,3) for the preset to be told from the other text.
const std::vector<DoubleClickCase>& DoubleClicks() {
  static const std::vector<DoubleClickCase> clicks = {
      {"x8", "RadioButton5", "RadioButton6", "Edit12", "3,2", "9"},
      {"1310", "RadioButton1", "RadioButton2", "Edit8", "0,35", "0,3"},
  };
  return clicks;
}

// The points count from the panel's corner. The button named first takes the click and writes its
// preset, and the one named second stays unchecked. In both rows the winner is the button that
// comes later in Boxes().
const std::vector<OverlapClick>& OverlapClicks() {
  // In the panel "x8" spans 88 to 137 and "x16" starts at 128; "x2" spans
  // 8 to 49 and "x4" starts at 48. The buttons are 8 to 25 high.
  static const std::vector<OverlapClick> clicks = {
      {"x8_under_x16", "Panel1", 132, 16, "RadioButton6", "RadioButton5", "Edit12", "3,5"},
      {"x2_under_x4", "Panel1", 48, 16, "RadioButton4", "RadioButton3", "Edit12", "2,8"},
  };
  return clicks;
}

// A row gives the inputs, the six result texts and their six widths in pixels, in the order of
// ResultLabels(). The right edge stays at 353, so the left one is 353 less the width: 341 for
// "10".
const std::vector<AnchoredText>& AnchoredTexts() {
  // In the 13-pixel strike a digit is 6 pixels wide, the comma and the
  // minus sign 3, and "E" 7.
  static const std::vector<AnchoredText> texts = {
      {"operable", Operable(), {"10", "0,5", "2", "0", "0", "0"}, {12, 15, 6, 6, 6, 6}},
      {"fifteen_digits_and_a_minus",
       {{"Edit3", "18446744073709551616"},
        {"Edit8", "1"},
        {"Edit4", "-4"},
        {"Edit9", "0,25"},
        {"Edit5", "3"},
        {"Edit10", "0,5"},
        {"Edit6", "2"},
        {"Edit11", "0,5"},
        {"Edit13", "1"},
        {"Edit14", "1,2"},
        {"Edit7", "1"},
        {"Edit12", "2,5"}},
       {"1,84467440737096E19", "-1", "1,5", "1", "1,2", "2,5"},
       {112, 9, 15, 6, 15, 15}},
  };
  return texts;
}

// A row holds two presses in turn: inputs that make the verdict too wide, with that verdict, and
// then inputs that make it short again. After the second the widest thing left is the layout's 393
// pixels, which fit into 406.
const std::vector<VerdictScroll>& VerdictScrolls() {
  // A margin of 15 digits and more leaves the budget short by a number in
  // exponent form: in the verdict's 16-pixel strike that verdict is 420
  // pixels wide, the client area 406 and the layout's extent 393.
  static const std::vector<VerdictScroll> scrolls = {
      {"margin_of_eighteen_digits",
       {{"Edit16", "123456789012345678"}},
       ShortBy("1,23456789012346E17"),
       {{"Edit16", "3"}},
       ShortBy("3")},
  };
  return scrolls;
}

// A name is put together from captions around the control: the row's label, the column heading and
// the unit, joined by a comma and a blank. Edit3 takes Label6, Label12 and Label18. The three
// fields outside the attenuation group have no column heading and so have two parts. The captions
// and values repeat those of AtStart() and have to change with them.
const std::vector<SpokenControl>& SpokenAtStart() {
  // The attenuation rows run from top to bottom as on the screen, which puts Edit13 and Label41
  // before Edit7 and Label40.
  static const std::vector<SpokenControl> spoken = {
      {"Edit1", "Мощность передатчика, дБм", "0"},
      {"Edit2", "Чувствительность приемника, дБм", "0"},
      {"Edit16", "Запас мощности, дБ", "3"},
      {"Edit3", "Длина магистрали, Кол-во, км.", "0"},
      {"Edit8", "Длина магистрали, Затухание, дБ", "0,25"},
      {"Label30", "Длина магистрали, Результат, дБ", "0"},
      {"Edit4", "Сварные соединения, Кол-во, шт.", "0"},
      {"Edit9", "Сварные соединения, Затухание, дБ", "0,05"},
      {"Label37", "Сварные соединения, Результат, дБ", "0"},
      {"Edit5", "Оптические разъемы, Кол-во, шт.", "0"},
      {"Edit10", "Оптические разъемы, Затухание, дБ", "0,5"},
      {"Label38", "Оптические разъемы, Результат, дБ", "0"},
      {"Edit6", "Механические соединители, Кол-во, шт.", "0"},
      {"Edit11", "Механические соединители, Затухание, дБ", "0,5"},
      {"Label39", "Механические соединители, Результат, дБ", "0"},
      {"Edit13", "OADM мультиплексор, Кол-во, шт.", "0"},
      {"Edit14", "OADM мультиплексор, Затухание, дБ", "1,2"},
      {"Label41", "OADM мультиплексор, Результат, дБ", "0"},
      {"Edit7", "xWDM мультиплексор, Кол-во, шт.", "0"},
      {"Edit12", "xWDM мультиплексор, Затухание, дБ", "0"},
      {"Label40", "xWDM мультиплексор, Результат, дБ", "0"},
  };
  return spoken;
}

// A row gives the length of the text at first, whether it is selected, the way of editing, the
// length of what is pasted (0 for typing) and the length at the end. An edit that would pass the
// limit is refused whole and not cut to fit: pasting 65537 characters over one selected character
// leaves that one.
const std::vector<FieldLimitCase>& FieldLimitCases() {
  // The rows are worked out from this number, so it has to follow any change of the limit of the
  // fields.
  constexpr std::size_t kLimit = 65536;
  // 1048576, sixteen times the limit, so that a paste far past it is tried as well as one that is
  // a single character too long.
  constexpr std::size_t kMegabyte = 1 << 20;
  // A long text costs Wine's EDIT seconds at each key: few rows hold one.
  static const std::vector<FieldLimitCase> cases = {
      {"typing_up_to_the_limit", kLimit - 1, false, EditBy::kTyping, 0, kLimit},
      {"typing_past_the_limit_refused", kLimit, false, EditBy::kTyping, 0, kLimit},
      // What the program sets is not held to the limit; typing after it is.
      {"typing_after_a_longer_text_of_the_program_refused", kLimit + 4, false, EditBy::kTyping, 0, kLimit + 4},
      {"paste_of_the_limit_over_a_selection", 1, true, EditBy::kCtrlV, kLimit, kLimit},
      {"paste_one_past_the_limit_refused", 1, true, EditBy::kCtrlV, kLimit + 1, 1},
      {"paste_of_a_megabyte_refused", 1, true, EditBy::kCtrlV, kMegabyte, 1},
      {"shift_insert_of_a_megabyte_refused", 1, true, EditBy::kShiftInsert, kMegabyte, 1},
      // The text already there counts.
      {"paste_at_the_end_past_the_limit_refused", 1000, false, EditBy::kShiftInsert, kLimit - 999, 1000},
      {"paste_at_the_end_within_the_limit", 1000, false, EditBy::kCtrlV, 2000, 3000},
  };
  return cases;
}

// A row gives the decimal mark, the inputs on top of the start state, the six results, the message
// boxes in order, the verdict and its colour. The balance is power less sensitivity less margin
// less the sum of the row losses; zero or more is operable. A power below the sensitivity warns
// and the calculation goes on, while an error ends it with an empty verdict and no colour.
const std::vector<BudgetCase>& BudgetCases() {
  // The table copies these two texts while it is being built, at the first call, so it does not
  // depend on them afterwards.
  const std::string warning(kWarning);
  const std::string error(kError);
  // An error keeps the rows written before it: bad letters in row 3 leave 10 and 0,5 standing.
  // 1E400 fits the extended type and is written, then fails as a double total. In
  // each_addition_rounds_twice, 2^64 + 2049 rounds to 2^64 + 2048 in extended and then to 2^64 as
  // a double, so the balance is 0; rounding once would give 2^64 + 4096. In budget_held_extended,
  // a double would lose the 1 next to 1E16 and give 0.
  static const std::vector<BudgetCase> cases = {
      {"as_at_start", ',', {}, kZeros, {}, ShortBy("3"), forms::kRed},
      {"operable", ',', Operable(), {"10", "0,5", "2", "0", "0", "0"}, {}, OperableBy("15,5"), forms::kGreen},
      {"loss_at_1310", ',', OperableWith({{"Edit8", "0,35"}}), {"14", "0,5", "2", "0", "0", "0"}, {},
       OperableBy("11,5"), forms::kGreen},
      {"warning_then_short", ',', OperableWith({{"Edit1", "-30"}}), {"10", "0,5", "2", "0", "0", "0"}, {warning},
       ShortBy("17,5"), forms::kRed},
      {"warning_with_the_margin_at_start", ',', {{"Edit1", "-30"}, {"Edit2", "-28"}}, kZeros, {warning}, ShortBy("5"),
       forms::kRed},
      {"warning_negative_margin", ',', {{"Edit1", "-30"}, {"Edit2", "-28"}, {"Edit16", "-1"}}, kZeros, {warning},
       ShortBy("1"), forms::kRed},
      {"balance_exactly_zero", ',', {{"Edit1", "3"}, {"Edit2", "0"}, {"Edit16", "3"}}, kZeros, {}, OperableBy("0"),
       forms::kGreen},
      {"balance_negative_zero", ',', {{"Edit16", "1E-400"}}, kZeros, {}, OperableBy("0"), forms::kGreen},
      {"total_held_as_double", ',', {{"Edit2", "-30"}, {"Edit16", "0"}, {"Edit3", "119,8"}},
       {"29,95", "0", "0", "0", "0", "0"}, {}, OperableBy("0,0500000000000007"), forms::kGreen},
      {"budget_held_extended", ',', {{"Edit1", "1E16"}, {"Edit2", "-1"}, {"Edit16", "1E16"}}, kZeros, {},
       OperableBy("1"), forms::kGreen},
      {"row_loss_enters_unrounded", ',',
       {{"Edit1", "1E16"}, {"Edit16", "0"}, {"Edit3", "1"}, {"Edit8", "1"}, {"Edit4", "10000000000000001"},
        {"Edit9", "1"}},
       {"1", "1E16", "0", "0", "0", "0"}, {}, ShortBy("2"), forms::kRed},
      {"each_addition_rounds_twice", ',',
       {{"Edit1", "18446744073709551616"}, {"Edit16", "0"}, {"Edit3", "18446744073709551616"}, {"Edit8", "1"},
        {"Edit4", "2049"}, {"Edit9", "1"}},
       {"1,84467440737096E19", "2049", "0", "0", "0", "0"}, {}, OperableBy("0"), forms::kGreen},
      {"negative_count", ',', {{"Edit1", "3"}, {"Edit2", "-28"}, {"Edit3", "-4"}}, {"-1", "0", "0", "0", "0", "0"},
       {}, OperableBy("29"), forms::kGreen},
      {"letters_in_row_3", ',', OperableWith({{"Edit10", "abc"}}), {"10", "0,5", "0", "0", "0", "0"}, {error}, "",
       std::nullopt},
      {"power_empty", ',', {{"Edit1", ""}}, kZeros, {error}, "", std::nullopt},
      {"total_beyond_double", ',', {{"Edit3", "1E200"}, {"Edit8", "1E200"}}, {"1E400", "0", "0", "0", "0", "0"},
       {error}, "", std::nullopt},
      {"product_beyond_extended", ',', {{"Edit3", "1E2500"}, {"Edit8", "1E2500"}}, kZeros, {error}, "",
       std::nullopt},
      {"balance_beyond_double", ',', {{"Edit1", "1E309"}}, kZeros, {error}, "", std::nullopt},
      {"denormal_product", ',', {{"Edit3", "1E-2470"}, {"Edit8", "1E-2470"}}, kZeros, {}, ShortBy("3"), forms::kRed},
      {"warning_and_error_in_one_press", ',', {{"Edit1", "-30"}, {"Edit3", "x"}}, kZeros, {warning, error}, "",
       std::nullopt},
      // Under a full stop for the decimal mark the comma texts at start are
      // refused.
      {"full_stop_texts_at_start", '.', {}, kZeros, {error}, "", std::nullopt},
      {"full_stop_typed_with_full_stops", '.',
       OperableWith({{"Edit8", "0.25"}, {"Edit9", "0.05"}, {"Edit10", "0.5"}, {"Edit11", "0.5"}, {"Edit14", "1.2"}}),
       {"10", "0.5", "2", "0", "0", "0"}, {}, OperableBy("15.5"), forms::kGreen},
  };
  return cases;
}

// Looks the row up by its tag, so reordering the table does no harm but renaming that row does.
// The reference leads into the static table and stays valid.
const BudgetCase& PressWithAWarning() {
  for (const BudgetCase& c : BudgetCases())
    if (c.tag == "warning_with_the_margin_at_start") return c;
  // A reference cannot stand for "not found", so a missing row ends in an exception that names the
  // tag.
  throw std::logic_error("no warning_with_the_margin_at_start row");
}

// The last column tells whether the box is gone afterwards. The key counts in the kKey rows alone
// and is left empty for the close box and the click on OK. F4 appears twice, since it closes the
// box with Alt and does nothing without it.
const std::vector<BoxClose>& BoxCloses() {
  static const std::vector<BoxClose> ways = {
      {"enter", BoxWay::kKey, {Key::kEnter}, true},
      {"keypad_enter", BoxWay::kKey, {Key::kKeypadEnter}, true},
      {"escape", BoxWay::kKey, {Key::kEscape}, true},
      {"space", BoxWay::kKey, {Key::kSpace}, true},
      {"alt_f4", BoxWay::kKey, {Key::kF4, kAlt}, true},
      {"close_box", BoxWay::kCloseBox, {}, true},
      {"ok_click", BoxWay::kClickOk, {}, true},
      {"letter_key", BoxWay::kKey, {Key::kLetterA}, false},
      {"tab_key", BoxWay::kKey, {Key::kTab}, false},
      {"f4_alone", BoxWay::kKey, {Key::kF4}, false},
  };
  return ways;
}

// A row gives the text, whether it has to wrap, and the least number of lines. On a screen 1536
// pixels wide half is 768, and two such lines hold 1536 of the 2300 pixels, so a third is needed.
const std::vector<BoxText>& BoxTexts() {
  std::string six_warnings;
  // The blank after each warning gives the text a place to break between two of them; the last one
  // leaves a blank at the end. The string is made at every call, but the table takes its copy at
  // the first.
  for (int i = 0; i < 6; ++i) six_warnings += std::string(kWarning) + " ";
  static const std::vector<BoxText> texts = {
      // 227 pixels in the 13-pixel strike.
      {"the_error", std::string(kError), false, 1},
      // About 2300 pixels: at least three lines at half of any screen up to
      // 1536 pixels wide.
      {"six_warnings", six_warnings, true, 3},
  };
  return texts;
}

// The title is the part after the last separator of either kind, cut at its first dot, with the
// first character kept as it is and the rest in lower case. From C:\Tools\LINK.Budget.EXE this
// leaves LINK and then "Link". The first character is not raised, so "aBC.exe" gives "abc". With
// nothing before the dot or after the separator the title is empty.
const std::vector<TitleCase>& TitleCases() {
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\xFF" and "B" written together would be read as one longer escape. In the cut_sequence row
  // the text ends inside a character, and that remainder becomes a single U+FFFD.
  static const std::vector<TitleCase> cases = {
      {"plain", "ABC.exe", "Abc"},
      {"several_dots", "x.y.z.exe", "x"},
      {"no_extension", "RATE", "Rate"},
      {"one_letter", "Q", "Q"},
      {"folder_and_inner_dots", R"(C:\Tools\LINK.Budget.EXE)", "Link"},
      {"forward_slash", "C:/a.b/Prog.exe", "Prog"},
      {"unix_path", "/usr/local/bin/tessavo", "tessavo"},
      {"unix_path_capital", "/usr/local/bin/Tessavo.bin", "Tessavo"},
      {"dot_in_folder_only", "/opt/v1.2/CALC", "Calc"},
      {"mixed_separators", R"(D:/apps\sub/PoWeR.exe)", "Power"},
      {"first_keeps_its_case", "aBC.exe", "abc"},
      {"first_keeps_its_case_no_extension", "tESSAVO", "tessavo"},
      {"cyrillic_lowered", R"(C:\ПРОГРАММА.EXE)", "Программа"},
      {"cyrillic_with_yo", "/home/u/РАСЧЁТ.exe", "Расчёт"},
      {"dot_first", R"(C:\.hidden.exe)", ""},
      {"dot_first_no_extension", "/home/u/.hidden", ""},
      {"trailing_separator", R"(C:\Tools\)", ""},
      {"empty", "", ""},
      {"cyrillic_first_kept", "яБЛОКО", "яблоко"},
      // A first character outside the BMP is one character of two UTF-16
      // units, kept whole.
      {"first_outside_the_bmp", "\xF0\x90\x90\x80" "AB.exe", "\xF0\x90\x90\x80" "ab"},
      // Malformed UTF-8 becomes U+FFFD, one for each maximal invalid part.
      {"malformed_byte", "A\xFF" "B", "A\xEF\xBF\xBD" "b"},
      {"cut_sequence", "A\xD0", "A\xEF\xBF\xBD"},
  };
  return cases;
}

}  // namespace window_cases
