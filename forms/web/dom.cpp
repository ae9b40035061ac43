// The calls of forms/web/dom.h, each a few lines of script over FormsWeb
// (forms/web/dom.js).
#include "forms/web/dom.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

namespace forms::web::dom {
namespace {

// A string made by the script in the module's heap; freed here.
std::string Take(char* text) {
  // The text is copied before its memory is released; a null pointer becomes an empty string.
  std::string result = text != nullptr ? text : "";
  // Pairs with the _malloc in the scripts that return char*; freeing null does nothing.
  std::free(text);
  return result;
}

// clang-format off
EM_JS(int, JsCreate, (const char* kind, int parent, const char* id), {
  return FormsWeb.create(UTF8ToString(kind), parent, UTF8ToString(id));
});
// HEAP32 is indexed in 32-bit words, so the byte address is divided by four: three handles at
// address 4096 are words 1024 up to, but not including, 1027. Array.from copies them, so the
// script keeps no view into the module's memory once the call is over. A count of zero gives an
// empty array.
EM_JS(void, JsOrder, (const int* elements, int count), {
  FormsWeb.order(Array.from(HEAP32.subarray(elements >> 2, (elements >> 2) + count)));
});
// Reached from NativeControl's destructor, after the handle has left the registry, so the handle
// no longer finds a control by the time the element goes.
EM_JS(void, JsRemove, (int element), { FormsWeb.remove(element); });
EM_JS(void, JsSetRect, (int element, int left, int top, int width, int height), {
  FormsWeb.setRect(element, left, top, width, height);
});
// UTF8ToString reads up to the first zero byte, so a text with a zero inside it is cut there.
EM_JS(void, JsSetText, (int element, const char* text), { FormsWeb.setText(element, UTF8ToString(text)); });
// lengthBytesUTF8 counts bytes without the terminator, hence the one added: a lone "é" takes two
// bytes and gets three. The caller owns the memory returned and must hand it to Take.
EM_JS(char*, JsValue, (int element), {
  var text = FormsWeb.value(element);
  var size = lengthBytesUTF8(text) + 1;
  var memory = _malloc(size);
  stringToUTF8(text, memory, size);
  return memory;
});
EM_JS(void, JsSetFont, (int element, const char* family, int pixels, int line_height), {
  FormsWeb.setFont(element, UTF8ToString(family), pixels, line_height);
});
EM_JS(void, JsSetColour, (int element, int rgb), { FormsWeb.setColour(element, rgb); });
// Flags cross as integers, and the comparison with zero turns them back into real script booleans.
EM_JS(void, JsSetAlignRight, (int element, int right), { FormsWeb.setAlignRight(element, right !== 0); });
EM_JS(void, JsSetChecked, (int element, int checked), { FormsWeb.setChecked(element, checked !== 0); });
// Unlike the two flags before it, checked goes on as a number, because it has three states: -1 for
// a control that cannot be checked, 0 for unchecked and 1 for checked.
EM_JS(void, JsDescribe, (int element, const char* role, const char* name, int read_only, int live, int checked), {
  FormsWeb.describe(element, UTF8ToString(role), UTF8ToString(name), read_only !== 0, live !== 0, checked);
});
EM_JS(void, JsSetEtch, (int element, int left, int top, int width, int height, int caption_left, int line_height), {
  FormsWeb.setEtch(element, [left, top, width, height], caption_left, line_height);
});
EM_JS(void, JsFocus, (int element), { FormsWeb.focus(element); });
EM_JS(int, JsHasFocus, (int element), { return FormsWeb.hasFocus(element) ? 1 : 0; });
// Zero stands for no element, and callers look it up in the control registry like any other
// result, so it must never be a control's handle.
EM_JS(int, JsFocused, (), { return FormsWeb.focused(); });
EM_JS(void, JsSelectAll, (int element), { FormsWeb.selectAll(element); });
EM_JS(char*, JsSelectedText, (int element), {
  var text = FormsWeb.selectedText(element);
  var size = lengthBytesUTF8(text) + 1;
  var memory = _malloc(size);
  stringToUTF8(text, memory, size);
  return memory;
});
// Returns its two results through size, which must point to two adjacent ints: the width goes into
// the first word and the height into the next.
EM_JS(void, JsMeasure, (const char* text, const char* family, int pixels, int line_height, int wrap, int* size), {
  var extent = FormsWeb.measure(UTF8ToString(text), UTF8ToString(family), pixels, line_height, wrap);
  HEAP32[size >> 2] = extent[0];
  HEAP32[(size >> 2) + 1] = extent[1];
});
EM_JS(void, JsScreenSize, (int* size), {
  var extent = FormsWeb.screenSize();
  HEAP32[size >> 2] = extent[0];
  HEAP32[(size >> 2) + 1] = extent[1];
});
EM_JS(int, JsCreateWindow, (const char* id), { return FormsWeb.createWindow(UTF8ToString(id)); });
EM_JS(void, JsSetCaption, (const char* caption), { FormsWeb.setCaption(UTF8ToString(caption)); });
EM_JS(void, JsSetOuterBounds, (int left, int top, int width, int height), {
  FormsWeb.setOuterBounds(left, top, width, height);
});
EM_JS(void, JsSetScrollExtent, (int width, int height), { FormsWeb.setScrollExtent(width, height); });
EM_JS(void, JsShowWindow, (), { FormsWeb.showWindow(); });
// Sets the browser's own title directly, without FormsWeb; the caption of the window drawn in the
// page is set apart, by JsSetCaption.
EM_JS(void, JsSetDocumentTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, JsMarkReady, (), { FormsWeb.markReady(); });
// Here programPath is a property that is read, not a function that is called; the copy into the
// heap follows the same ownership rule as JsValue.
EM_JS(char*, JsProgramPath, (), {
  var text = FormsWeb.programPath;
  var size = lengthBytesUTF8(text) + 1;
  var memory = _malloc(size);
  stringToUTF8(text, memory, size);
  return memory;
});
// clang-format on

// The ARIA role of a control with these facts; none where the element's
// own reading is the role's: a label without a name of its own is the
// page's text, a panel a plain container. ARIA has no static text with a
// name and a value apart: a named label is a read-only text box, whose value
// is the text it holds.
const char* AriaRoleOf(const AccessibleFacts& facts) {
  // Each role is listed and there is no default, so a compiler that warns about unhandled
  // enumerators can point here when a role is added.
  switch (facts.role) {
    case AccessibleRole::Window:
      return "form";
    case AccessibleRole::EditableText:
      return "textbox";
    case AccessibleRole::StaticText:
      return facts.value ? "textbox" : "";
    case AccessibleRole::StatusBar:
      return "status";
    case AccessibleRole::RadioButton:
      return "radio";
    case AccessibleRole::PushButton:
      return "button";
    case AccessibleRole::Grouping:
      return "group";
    case AccessibleRole::Pane:
      return "";
  }
  // Reached only by a value outside the listed roles; the empty role is the same answer a pane
  // gets.
  return "";
}

}  // namespace

int Create(const char* kind, int parent, const std::string& id) { return JsCreate(kind, parent, id.c_str()); }
void Remove(int element) { JsRemove(element); }
// The script reads the vector's storage during the call and keeps only its copy, so the vector may
// be a temporary.
void Order(const std::vector<int>& elements) { JsOrder(elements.data(), static_cast<int>(elements.size())); }
void SetRect(int element, const Rect& rect) { JsSetRect(element, rect.left, rect.top, rect.width, rect.height); }
void SetText(int element, const std::string& text) { JsSetText(element, text.c_str()); }
std::string Value(int element) { return Take(JsValue(element)); }
void SetFont(int element, const PageFont& font) {
  JsSetFont(element, font.family.c_str(), font.pixels, font.line_height);
}
void SetColour(int element, int rgb) { JsSetColour(element, rgb); }
void SetAlignRight(int element, bool right) { JsSetAlignRight(element, right ? 1 : 0); }
void SetChecked(int element, bool checked) { JsSetChecked(element, checked ? 1 : 0); }
void Describe(int element, const AccessibleFacts& facts) {
  // A string literal in every case, never null, so it can be compared below and passed to the
  // script as it is.
  const char* role = AriaRoleOf(facts);
  // ARIA holds read-only for the kinds that could be edited alone.
  const bool read_only = facts.read_only && std::string_view(role) == "textbox";
  // A name that already shows on the control is sent as an empty string. The last argument folds
  // two facts into one number: an unchecked radio button sends 0, a checked one 1, and a control
  // that is not checkable -1, whatever its checked fact says.
  JsDescribe(element, role, facts.name_shown ? "" : facts.name.c_str(), read_only ? 1 : 0, facts.live ? 1 : 0,
             facts.checkable ? (facts.checked ? 1 : 0) : -1);
}
void SetEtch(int element, const Rect& dark, int caption_left, int line_height) {
  JsSetEtch(element, dark.left, dark.top, dark.width, dark.height, caption_left, line_height);
}
void Focus(int element) { JsFocus(element); }
bool HasFocus(int element) { return JsHasFocus(element) != 0; }
int FocusedElement() { return JsFocused(); }
void SelectAll(int element) { JsSelectAll(element); }
std::string SelectedText(int element) { return Take(JsSelectedText(element)); }
Size Measure(const std::string& text, const PageFont& font, int wrap) {
  // The script fills this array before JsMeasure returns, so it can live on the stack; width comes
  // first, as in Size.
  int size[2] = {0, 0};
  JsMeasure(text.c_str(), font.family.c_str(), font.pixels, font.line_height, wrap, size);
  return Size{size[0], size[1]};
}
Size ScreenSize() {
  int size[2] = {0, 0};
  JsScreenSize(size);
  return Size{size[0], size[1]};
}
int CreateWindow(const std::string& id) { return JsCreateWindow(id.c_str()); }
void SetCaption(const std::string& caption) { JsSetCaption(caption.c_str()); }
void SetOuterBounds(const Rect& outer) { JsSetOuterBounds(outer.left, outer.top, outer.width, outer.height); }
void SetScrollExtent(Size extent) { JsSetScrollExtent(extent.width, extent.height); }
void ShowWindow() { JsShowWindow(); }
void SetDocumentTitle(const std::string& title) { JsSetDocumentTitle(title.c_str()); }
void MarkReady() { JsMarkReady(); }
// Take frees the script's copy, so each call builds a new string and the caller owns the result.
std::string ProgramPath() { return Take(JsProgramPath()); }

}  // namespace forms::web::dom
