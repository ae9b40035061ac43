// The calculator window's behaviour as data, for every toolkit: what the
// window shows at start, where each control stands, where the focus goes on
// Tab and on the arrow keys, which keys leave the focus where it is, how the
// caret keys move in a field, what the presets write and how the radio
// buttons take the mouse, how the labels and the scroll extent follow their
// texts, what a press of "Посчитать" shows for given field texts, how a
// message box closes and lays out its text, and the application title taken
// from the program's path. Each toolkit has a small driver (QTest on Qt,
// SendInput under Wine on Win32, WebDriver in Chromium on the page) that
// plays every row on its real window, so a row added here runs on every
// toolkit.
//
// Plain data: texts are UTF-8, controls are named as the layout names them
// ("Edit1", "Label30"), and nothing here names a toolkit. The rectangles are
// written out as numbers, not read from calc::kControls, so that a wrong row
// of the layout fails here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/colour.h"

namespace window_cases {

// ---------------------------------------------------------------- names

// The verdict label, the calculate button and the field that has the focus
// at start.
inline constexpr std::string_view kVerdictLabel = "Label17";
inline constexpr std::string_view kCalculateButton = "Button1";
inline constexpr std::string_view kFirstField = "Edit1";

// The result label of each element row, top to bottom as the window shows
// them: trunk, fusion splices, connectors, mechanical splices, OADM, xWDM.
const std::vector<std::string>& ResultLabels();

// The texts that a calculation writes.
inline constexpr std::string_view kWarning =
    "Мощность передатчика не может быть ниже чувствительности приемника";
inline constexpr std::string_view kError = "Проверьте правильность введенных данных";
inline constexpr std::string_view kOperable = "Система работоспособна. Избыток: ";
inline constexpr std::string_view kShort = "Система не работоспособна! Не хватает: ";

// ---------------------------------------------------------------- start

struct ControlText {
  std::string control;
  std::string text;  // UTF-8
};
// Field texts, typed in their order.
using Inputs = std::vector<ControlText>;

// The window as it opens.
struct StartState {
  std::string caption;
  // The outer rectangle, frame included, and the extent that its client
  // area scrolls over.
  int left, top, outer_width, outer_height;
  int extent_width, extent_height;
  std::vector<ControlText> fields;  // every field
  std::vector<ControlText> labels;  // every label
  std::vector<ControlText> captions;  // every group box, radio button and push button
  std::vector<std::string> checked;    // the radio buttons checked
  std::vector<std::string> unchecked;  // the others
  std::string focus;                   // the control that has the focus
  std::string selected;                // the focused field's selected text
};
const StartState& AtStart();

// ---------------------------------------------------------------- layout

enum class Kind { kLabel, kField, kGroupBox, kPanel, kRadioButton, kPushButton };

// The edge a label keeps when its text changes its width.
enum class Anchor { kLeftEdge, kRightEdge };

// Where a control stands at 96 pixels per inch, in its parent's client
// coordinates ("" for the window's client area). A label's width is the
// extent of its text at start in the classic dialog face.
struct ControlBox {
  std::string name;
  std::string parent;
  Kind kind;
  int left, top, width, height;
  Anchor anchor;
};
// Every one of the window's controls, in the order in which they are made.
const std::vector<ControlBox>& Boxes();
// The row of `name`; nullptr where the window has no such control.
const ControlBox* BoxOf(std::string_view name);

struct Point {
  int x, y;
  friend bool operator==(const Point&, const Point&) = default;
};
// Where the control `name` has its top left corner in the window's client
// area: its own place plus that of every enclosing box, by the rows above.
Point InClientArea(std::string_view name);

// The window on a screen of another density: every edge of the layout is
// scaled by the base font's new text height over 13 and rounded, so sizes
// follow from the rounded edges; a field takes its font's height (text
// height + 8) and a label its text's size. The window's own place and
// outer size stay.
struct ScaledBox {
  std::string name;
  int left, top, width, height;  // in the parent's client coordinates
};
struct DensityCase {
  std::string tag;
  int dpi;
  int text_height;          // of the base font: its strike's line height
  int label1_text_height;   // Label1's own font, scaled by the same ratio
  int verdict_text_height;  // the verdict label's larger font
  // Label1 ("Мощность передатчика") as wide as its text in Label1's font
  // when that is the bitmap face's Cyrillic strike (both toolkits measure
  // the same strike); in a stand-in face no narrower than that.
  int label1_width;
  bool scrolls;             // both scroll bars show
  int extent_width, extent_height;
  std::vector<ScaledBox> boxes;  // a few rectangles worked out by hand
};
const std::vector<DensityCase>& DensityCases();

// ---------------------------------------------------------------- keys

enum class Key { kEnter, kKeypadEnter, kEscape, kSpace, kTab, kF4, kLetterA, kLeft, kRight, kUp, kDown, kHome, kEnd };
// Modifier keys held with a key, as bits.
enum Modifier : int { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

struct KeyPress {
  Key key;
  int modifiers = kNone;
};

// The Tab order: from `kFirstField`, after `clicked_first` were clicked.
// Tab walks `cycle` from its second entry round to its first; Shift+Tab
// walks it backwards. A field entered by Tab has its whole text selected.
struct TabCycle {
  std::string tag;
  std::vector<std::string> clicked_first;
  std::vector<std::string> cycle;  // starts at kFirstField
};
const std::vector<TabCycle>& TabCycles();

// One arrow key of a walk and what the window shows after it.
struct ArrowStep {
  Key key;             // kLeft, kRight, kUp or kDown
  std::string focus;   // the control that has the focus then
  std::string edit8;   // the trunk's loss per kilometre, set by the wavelength buttons
  std::string edit12;  // the xWDM loss, set by the xWDM buttons
};
// Arrow keys from `start`: a radio button is clicked first, any other
// control focused. A radio button that the walk reaches is checked, a field
// has its whole text selected, and no walk calculates.
struct ArrowWalk {
  std::string tag;
  std::string start;
  std::vector<ArrowStep> steps;
};
const std::vector<ArrowWalk>& ArrowWalks();

// A key pressed on a focused control: only Enter and Space on the calculate
// button, without Shift or Ctrl, run the calculation. The focus stays.
struct CalculateKey {
  std::string tag;
  std::string focus;
  KeyPress press;
  bool calculates;
};
const std::vector<CalculateKey>& CalculateKeys();

// A key that leaves everything as it was: the focus stays on `focus`, and
// no field, label or check changes. Ctrl+Tab and Ctrl+Shift+Tab are no Tab
// for the window; a field keeps Up and Down for itself, although the arrow
// keys walk the controls of the box around it.
struct KeyInPlace {
  std::string tag;
  std::string focus;
  KeyPress press;
};
const std::vector<KeyInPlace>& KeysInPlace();

// The caret keys in a field: the program sets the field's text to `text`
// and gives it the focus with the whole text selected, as Tab leaves it;
// then `keys` are pressed and `typed` is typed. The field holds `expected`
// and keeps the focus.
struct CaretCase {
  std::string tag;
  std::string field;
  std::string text;
  std::vector<Key> keys;
  std::string typed;
  std::string expected;
};
const std::vector<CaretCase>& CaretCases();

// ---------------------------------------------------------------- presets

// Radio buttons clicked in turn: the last one is checked and focused, its
// preset wrote `text` into `field`, and `unchecked` lost its check.
struct Preset {
  std::string tag;
  std::vector<std::string> clicks;
  std::string field;
  std::string text;
  std::string unchecked;
};
const std::vector<Preset>& Presets();

// The left button pressed on the unchecked radio button `button` and
// released over the control `release_on`: the button takes the focus and
// stays unchecked, and its preset does not run (`field` keeps `before`).
// Space then checks it, and its preset writes `preset`.
struct ReleaseOutside {
  std::string tag;
  std::string button;
  std::string release_on;
  std::string field;
  std::string before;
  std::string preset;
};
const std::vector<ReleaseOutside>& ReleasesOutside();

// A double-click on the unchecked radio button `button`: it is checked and
// focused, `unchecked` lost its check, and its preset wrote `preset` into
// `field`. The user then types `typed` over the field's text and
// double-clicks the button again: both clicks land on a checked button,
// which runs no preset, so the typed text stays.
struct DoubleClickCase {
  std::string tag;
  std::string button;
  std::string unchecked;
  std::string field;
  std::string preset;
  std::string typed;
};
const std::vector<DoubleClickCase>& DoubleClicks();

// A click at the point (x, y) of the client area of `parent` ("" for the
// window's), where two controls overlap: the one made later lies on top and
// takes the click. Here both are radio buttons: `checked` is checked,
// focused and wrote `text` into `field`; `unchecked`, the one below, is not.
struct OverlapClick {
  std::string tag;
  std::string parent;
  int x, y;
  std::string checked;
  std::string unchecked;
  std::string field;
  std::string text;
};
const std::vector<OverlapClick>& OverlapClicks();

// ---------------------------------------------------------------- labels

// A press of "Посчитать" with the field texts `inputs` over those at start
// (no box opens): the result labels show `rows`, in the order of
// ResultLabels(). Each of them is anchored at its right edge: it keeps the
// right edge, top and height of its row of Boxes() and is as wide as its
// text, `widths` pixels in the classic dialog face at 96 pixels per inch.
struct AnchoredText {
  std::string tag;
  Inputs inputs;
  std::vector<std::string> rows;
  std::vector<int> widths;
};
const std::vector<AnchoredText>& AnchoredTexts();

// A press of "Посчитать" with the field texts `inputs` over those at start
// that shows the verdict `verdict`, wider than the client area: the verdict
// label keeps its left edge and grows right, the scroll extent grows to its
// right edge (its height stays that at start) and a horizontal scroll bar
// shows. Then the texts of `back` are typed and the button pressed again: a
// verdict of `verdict_back` fits, the extent is that at start and the
// scroll bar is gone.
struct VerdictScroll {
  std::string tag;
  Inputs inputs;
  std::string verdict;
  Inputs back;
  std::string verdict_back;
};
const std::vector<VerdictScroll>& VerdictScrolls();

// What a screen reader reads of each field and result label at start: its
// name (its row's caption, the column's header where the row has columns,
// and the unit) and its value (the text it shows).
struct SpokenControl {
  std::string control;
  std::string name;
  std::string value;
};
const std::vector<SpokenControl>& SpokenAtStart();

// ---------------------------------------------------------------- field length

enum class EditBy {
  kTyping,       // one "8" typed
  kCtrlV,        // the clipboard's text pasted by Ctrl+V
  kShiftInsert,  // the same by Shift+Insert
};
// An edit of the user against the longest text that typing and pasting may
// make (forms::Field::kMaxTypedLength): the program sets the field "Edit2" to
// `start_length` sevens, focuses it and either puts the caret at the end or
// selects the whole text; then `by` inserts one "8" or a clipboard of
// `pasted` ones. The field then holds `expected_length` characters; a row
// that expects the start length is a refused edit, which leaves the text
// exactly as it was.
struct FieldLimitCase {
  std::string tag;
  std::size_t start_length;
  bool select_all;
  EditBy by;
  std::size_t pasted;
  std::size_t expected_length;
};
const std::vector<FieldLimitCase>& FieldLimitCases();

// ---------------------------------------------------------------- budget

// One click of "Посчитать" with the decimal mark `mark` and the field texts
// `inputs` over those at start: the message boxes it opens in their order,
// then the result labels (in the order of ResultLabels()), the verdict and
// its colour. A box shows what was written before it: the rows as at start
// for the warning, the rows written so far for the error. The fields are
// read, never written.
struct BudgetCase {
  std::string tag;
  char mark;
  Inputs inputs;
  std::vector<std::string> rows;
  std::vector<std::string> boxes;
  std::string verdict;
  std::optional<forms::Colour> colour;  // nullopt: the window text colour, untouched
};
const std::vector<BudgetCase>& BudgetCases();
// The row of BudgetCases() whose press opens one box, the warning, over the
// texts at start: the press that the box tests make.
const BudgetCase& PressWithAWarning();

// ---------------------------------------------------------------- message box

enum class BoxWay {
  kKey,       // the key `press`, sent to what has the focus in the box
  kCloseBox,  // the close box of the caption bar
  kClickOk,   // a click on the box's button
};
// One way of acting on an open message box, and whether the box closes.
// A box that closes gives the focus back to the control that had it.
struct BoxClose {
  std::string tag;
  BoxWay way;
  KeyPress press;  // for kKey
  bool closes;
};
const std::vector<BoxClose>& BoxCloses();

// A message box of the text `text`: the text is wrapped at half the width
// of the screen that shows the box, so it is never wider; one that `wraps`
// takes several lines, each as long as fits (wider than two thirds of that
// half), and one that does not takes one line. Nothing of the text is cut,
// and the box, frame included, stands centred on the screen within a pixel
// (on the page: on the browser window's viewport). The screens the drivers
// meet are at least 800 pixels wide, so the error text fits on one line in
// any face a toolkit gives its boxes. The text takes at least `min_lines`
// lines.
struct BoxText {
  std::string tag;
  std::string text;
  bool wraps;
  int min_lines;
};
const std::vector<BoxText>& BoxTexts();

// ---------------------------------------------------------------- title

// The application title from the program file's path: the name up to its
// first dot, its first character as it is and the rest lower-cased. The
// derivation is toolkit-free: tests/forms plays these rows on every target,
// and each driver checks that its window and boxes show the title.
struct TitleCase {
  std::string tag;
  std::string path;
  std::string title;
};
const std::vector<TitleCase>& TitleCases();

}  // namespace window_cases
