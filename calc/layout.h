// The layout of the main window as data: one row per control, in the order
// in which the controls are made (each container before its own controls,
// so that a container's rows follow it).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "calc/calc.h"
#include "forms/fonts.h"
#include "forms/label.h"

namespace calc {

// The member that holds a control; its type gives the control's kind.
using ControlSlot =
    std::variant<forms::Label* TForm1::*, forms::Field* TForm1::*, forms::GroupBox* TForm1::*,
                 forms::Panel* TForm1::*, forms::RadioButton* TForm1::*, forms::PushButton* TForm1::*>;

using Handler = void (TForm1::*)(forms::Object*);

enum class FontRole {
  Parent,   // the window's base font, taken from the parent
  Base,     // a font of its own that equals the base font
  Verdict,  // the verdict label's larger font
};

inline constexpr int kNoTabOrder = -1;
inline constexpr forms::Alignment kLeft = forms::Alignment::Left;
inline constexpr forms::Alignment kRight = forms::Alignment::Right;
// The parent name of the window's own controls.
inline constexpr std::string_view kWindow = "";

struct ControlRow {
  std::string_view name;
  ControlSlot slot;
  std::string_view parent;
  int left;
  int top;
  int width;
  int height;
  std::string_view text;  // caption, or a field's text at start; UTF-8
  int tab_order;
  forms::Alignment align;
  bool checked;
  FontRole font;
  Handler on_click;  // bound last, after the control's other properties
};

struct WindowProperties {
  std::string_view caption;
  int left;
  int top;
  int outer_width;
  int outer_height;
  forms::FontChoice base_font;
  forms::FontChoice verdict_font;
  // The density for which every position, size and font height is given,
  // and the base font's text height there. On a screen of another density
  // the window is fitted while it is built (forms/density.h); its own
  // position and outer size stay.
  int pixels_per_inch;
  int text_height;
};

inline constexpr WindowProperties kWindowProperties = {
    "Tessavo калькулятор", 312, 0, 414, 582, {"MS Sans Serif", 11}, {"MS Sans Serif", 13}, 96, 13};

// clang-format off
inline constexpr std::array<ControlRow, 67> kControls = {{
//  name            member                   parent       left  top  width height text                              tab          align   checked font               event
    // The window's own controls, the verdict label first.
    {"Label17",      &TForm1::Label17,      kWindow,        8, 472,   3,  16, "",                               kNoTabOrder, kLeft,  false, FontRole::Verdict, nullptr},
    {"GroupBox1",    &TForm1::GroupBox1,    kWindow,        8,   8, 385, 137, "Параметры приемо-передатчика",   0,           kLeft,  false, FontRole::Parent,  nullptr},
    // The transceiver group.
    {"Label1",       &TForm1::Label1,       "GroupBox1",   16,  32, 120,  13, "Мощность передатчика",           kNoTabOrder, kLeft,  false, FontRole::Base,    nullptr},
    {"Label2",       &TForm1::Label2,       "GroupBox1",  304,  32,  21,  13, "дБм",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label3",       &TForm1::Label3,       "GroupBox1",   16,  72, 153,  13, "Чувствительность приемника",     kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label4",       &TForm1::Label4,       "GroupBox1",  304,  72,  21,  13, "дБм",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit1",        &TForm1::Edit1,        "GroupBox1",  176,  24, 121,  21, "0",                              0,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit2",        &TForm1::Edit2,        "GroupBox1",  176,  64, 121,  21, "0",                              1,           kLeft,  false, FontRole::Parent,  nullptr},
    {"GroupBox2",    &TForm1::GroupBox2,    kWindow,        8, 160, 385, 305, "Затухание",                      1,           kLeft,  false, FontRole::Parent,  nullptr},
    // The attenuation group: the wavelength caption and the row captions.
    {"Label5",       &TForm1::Label5,       "GroupBox2",   16,  24,  88,  13, "Длина волны, нм",                kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label6",       &TForm1::Label6,       "GroupBox2",   16,  80,  96,  13, "Длина магистрали",               kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label7",       &TForm1::Label7,       "GroupBox2",   16, 112, 108,  13, "Сварные соединения",             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label8",       &TForm1::Label8,       "GroupBox2",   16, 144, 110,  13, "Оптические разъемы",             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label9",       &TForm1::Label9,       "GroupBox2",   16, 176, 141,  13, "Механические соединители",       kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label10",      &TForm1::Label10,      "GroupBox2",   16, 240, 114,  13, "xWDM мультиплексор",             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label11",      &TForm1::Label11,      "GroupBox2",   16, 208, 113,  13, "OADM мультиплексор",             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    // The column headers.
    {"Label12",      &TForm1::Label12,      "GroupBox2",  192,  48,  34,  13, "Кол-во",                         kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label13",      &TForm1::Label13,      "GroupBox2",  248,  48,  52,  13, "Затухание",                      kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label14",      &TForm1::Label14,      "GroupBox2",  320,  48,  52,  13, "Результат",                      kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    // Count units of rows 1, 2, 3, 4 and 6.
    {"Label18",      &TForm1::Label18,      "GroupBox2",  224,  80,  17,  13, "км.",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label19",      &TForm1::Label19,      "GroupBox2",  224, 112,  16,  13, "шт.",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label20",      &TForm1::Label20,      "GroupBox2",  224, 144,  16,  13, "шт.",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label21",      &TForm1::Label21,      "GroupBox2",  224, 176,  16,  13, "шт.",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label22",      &TForm1::Label22,      "GroupBox2",  224, 240,  16,  13, "шт.",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    // Loss units of rows 1, 2, 3, 4 and 6.
    {"Label23",      &TForm1::Label23,      "GroupBox2",  288,  80,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label24",      &TForm1::Label24,      "GroupBox2",  288, 112,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label25",      &TForm1::Label25,      "GroupBox2",  288, 144,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label26",      &TForm1::Label26,      "GroupBox2",  288, 176,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label27",      &TForm1::Label27,      "GroupBox2",  288, 240,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    // Row 5 (OADM): count unit and loss unit.
    {"Label28",      &TForm1::Label28,      "GroupBox2",  224, 208,  16,  13, "шт.",                            kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label29",      &TForm1::Label29,      "GroupBox2",  288, 208,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    // Result labels (right edge at 353) and result units.
    {"Label30",      &TForm1::Label30,      "GroupBox2",  347,  80,   6,  13, "0",                              kNoTabOrder, kRight, false, FontRole::Parent,  nullptr},
    {"Label31",      &TForm1::Label31,      "GroupBox2",  360,  80,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label32",      &TForm1::Label32,      "GroupBox2",  360, 112,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label33",      &TForm1::Label33,      "GroupBox2",  360, 144,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label34",      &TForm1::Label34,      "GroupBox2",  360, 176,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label35",      &TForm1::Label35,      "GroupBox2",  360, 240,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label36",      &TForm1::Label36,      "GroupBox2",  360, 208,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label37",      &TForm1::Label37,      "GroupBox2",  347, 112,   6,  13, "0",                              kNoTabOrder, kRight, false, FontRole::Parent,  nullptr},
    {"Label38",      &TForm1::Label38,      "GroupBox2",  347, 144,   6,  13, "0",                              kNoTabOrder, kRight, false, FontRole::Parent,  nullptr},
    {"Label39",      &TForm1::Label39,      "GroupBox2",  347, 176,   6,  13, "0",                              kNoTabOrder, kRight, false, FontRole::Parent,  nullptr},
    {"Label40",      &TForm1::Label40,      "GroupBox2",  347, 240,   6,  13, "0",                              kNoTabOrder, kRight, false, FontRole::Parent,  nullptr},
    {"Label41",      &TForm1::Label41,      "GroupBox2",  347, 208,   6,  13, "0",                              kNoTabOrder, kRight, false, FontRole::Parent,  nullptr},
    // The wavelength buttons: "1550" is checked before its handler is bound.
    {"RadioButton1", &TForm1::RadioButton1, "GroupBox2",  184,  24,  49,  17, "1310",                           0,           kLeft,  false, FontRole::Parent,  &TForm1::RadioButton1Click},
    {"RadioButton2", &TForm1::RadioButton2, "GroupBox2",  248,  24,  57,  17, "1550",                           1,           kLeft,  true,  FontRole::Parent,  &TForm1::RadioButton2Click},
    // The xWDM preset panel and its buttons.
    {"Panel1",       &TForm1::Panel1,       "GroupBox2",   16, 256, 177,  33, "",                               2,           kLeft,  false, FontRole::Parent,  nullptr},
    {"RadioButton3", &TForm1::RadioButton3, "Panel1",       8,   8,  41,  17, "x2",                             0,           kLeft,  false, FontRole::Parent,  &TForm1::RadioButton3Click},
    {"RadioButton4", &TForm1::RadioButton4, "Panel1",      48,   8,  41,  17, "x4",                             1,           kLeft,  false, FontRole::Parent,  &TForm1::RadioButton4Click},
    {"RadioButton5", &TForm1::RadioButton5, "Panel1",      88,   8,  49,  17, "x8",                             2,           kLeft,  false, FontRole::Parent,  &TForm1::RadioButton5Click},
    {"RadioButton6", &TForm1::RadioButton6, "Panel1",     128,   8,  41,  17, "x16",                            3,           kLeft,  false, FontRole::Parent,  &TForm1::RadioButton6Click},
    // Count fields of rows 1, 2, 3, 4 and 6, then their per-unit loss fields,
    // then row 5's two fields.
    {"Edit3",        &TForm1::Edit3,        "GroupBox2",  184,  72,  33,  21, "0",                              3,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit4",        &TForm1::Edit4,        "GroupBox2",  184, 104,  33,  21, "0",                              4,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit5",        &TForm1::Edit5,        "GroupBox2",  184, 136,  33,  21, "0",                              5,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit6",        &TForm1::Edit6,        "GroupBox2",  184, 168,  33,  21, "0",                              6,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit7",        &TForm1::Edit7,        "GroupBox2",  184, 232,  33,  21, "0",                              7,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit8",        &TForm1::Edit8,        "GroupBox2",  248,  72,  33,  21, "0,25",                           8,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit9",        &TForm1::Edit9,        "GroupBox2",  248, 104,  33,  21, "0,05",                           9,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit10",       &TForm1::Edit10,       "GroupBox2",  248, 136,  33,  21, "0,5",                            10,          kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit11",       &TForm1::Edit11,       "GroupBox2",  248, 168,  33,  21, "0,5",                            11,          kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit12",       &TForm1::Edit12,       "GroupBox2",  248, 232,  33,  21, "0",                              12,          kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit13",       &TForm1::Edit13,       "GroupBox2",  184, 200,  33,  21, "0",                              13,          kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit14",       &TForm1::Edit14,       "GroupBox2",  248, 200,  33,  21, "1,2",                            14,          kLeft,  false, FontRole::Parent,  nullptr},
    // The calculate button.
    {"Button1",      &TForm1::Button1,      kWindow,        8, 496, 385,  41, "Посчитать",                      2,           kLeft,  false, FontRole::Parent,  &TForm1::Button1Click},
    // The margin group, made last, covers the transceiver group's lower part.
    {"GroupBox3",    &TForm1::GroupBox3,    kWindow,        8, 104, 385,  41, "",                               3,           kLeft,  false, FontRole::Parent,  nullptr},
    {"Label15",      &TForm1::Label15,      "GroupBox3",   16,  16,  86,  13, "Запас мощности",                 kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Label16",      &TForm1::Label16,      "GroupBox3",  304,  20,  13,  13, "дБ",                             kNoTabOrder, kLeft,  false, FontRole::Parent,  nullptr},
    {"Edit16",       &TForm1::Edit16,       "GroupBox3",  176,  12, 121,  21, "3",                              0,           kLeft,  false, FontRole::Parent,  nullptr},
}};
// clang-format on

// What a screen reader says a field or result label is: the texts of these
// labels (the row's caption, the column's header, the unit), joined.
struct SpokenCaption {
  std::string_view control;
  std::array<std::string_view, 3> labels;
};

// clang-format off
inline constexpr std::array<SpokenCaption, 21> kSpokenCaptions = {{
    {"Edit1",   {"Label1", "Label2"}},
    {"Edit2",   {"Label3", "Label4"}},
    {"Edit16",  {"Label15", "Label16"}},
    {"Edit3",   {"Label6", "Label12", "Label18"}},
    {"Edit8",   {"Label6", "Label13", "Label23"}},
    {"Label30", {"Label6", "Label14", "Label31"}},
    {"Edit4",   {"Label7", "Label12", "Label19"}},
    {"Edit9",   {"Label7", "Label13", "Label24"}},
    {"Label37", {"Label7", "Label14", "Label32"}},
    {"Edit5",   {"Label8", "Label12", "Label20"}},
    {"Edit10",  {"Label8", "Label13", "Label25"}},
    {"Label38", {"Label8", "Label14", "Label33"}},
    {"Edit6",   {"Label9", "Label12", "Label21"}},
    {"Edit11",  {"Label9", "Label13", "Label26"}},
    {"Label39", {"Label9", "Label14", "Label34"}},
    {"Edit13",  {"Label11", "Label12", "Label28"}},
    {"Edit14",  {"Label11", "Label13", "Label29"}},
    {"Label41", {"Label11", "Label14", "Label36"}},
    {"Edit7",   {"Label10", "Label12", "Label22"}},
    {"Edit12",  {"Label10", "Label13", "Label27"}},
    {"Label40", {"Label10", "Label14", "Label35"}},
}};
// clang-format on

// The verdict label: a screen reader is told each new verdict.
inline constexpr std::string_view kAnnouncedLabel = "Label17";

// Makes every control of the table in its order, each with its properties
// and then its event binding, and measures the labels. On a screen of
// another density than the layout's, the base font follows the density and,
// where its text height changes, every control's edges and the fonts of
// their own are scaled by the new text height over the stored one.
void BuildLayout(TForm1& form);

}  // namespace calc
