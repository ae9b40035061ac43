// The page's elements as the window layer sees them: each control is one
// element, known by a handle, made and changed through these calls
// (forms/web/dom.js does the work on the page). Strings are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "forms/accessible.h"
#include "forms/geometry.h"

namespace forms::web::dom {

// A font as the page sets it: a CSS family list, the font size and the line
// height in CSS pixels.
struct PageFont {
  std::string family;
  int pixels = 0;
  int line_height = 0;
};

// Makes an element of `kind` ("field", "label", "radio", "button",
// "group-box", "panel") with the id `id` as the last child of `parent` (a
// label goes below its parent's other controls) and returns its handle.
int Create(const char* kind, int parent, const std::string& id);
void Remove(int element);

// Puts the elements in the order given within their parent: the order in
// which a screen reader's reading cursor meets them. Their stacking stays.
void Order(const std::vector<int>& elements);

void SetRect(int element, const Rect& rect);
// A label's text, a caption, or a field's whole text.
void SetText(int element, const std::string& text);
// A field's text now.
std::string Value(int element);
void SetFont(int element, const PageFont& font);
// The text colour as 0xRRGGBB; -1 for the page's window text colour.
void SetColour(int element, int rgb);
void SetAlignRight(int element, bool right);
void SetChecked(int element, bool checked);
// What a screen reader is told of the element's control or window, in
// ARIA's words.
void Describe(int element, const AccessibleFacts& facts);
// A group box's etched frame: the dark line's rectangle, and the caption's
// left edge and line height.
void SetEtch(int element, const Rect& dark, int caption_left, int line_height);

void Focus(int element);
bool HasFocus(int element);
// The element that has the focus, 0 where it is none of ours.
int FocusedElement();
void SelectAll(int element);
std::string SelectedText(int element);

// The extent of `text` as the page draws it in `font`, wrapped at `wrap`
// pixels (0: one line).
Size Measure(const std::string& text, const PageFont& font, int wrap);
// The size of the page's viewport, in CSS pixels.
Size ScreenSize();

// The window: its frame with the caption bar, and the client area whose
// handle is returned.
int CreateWindow(const std::string& id);
void SetCaption(const std::string& caption);
void SetOuterBounds(const Rect& outer);
void SetScrollExtent(Size extent);
void ShowWindow();
void SetDocumentTitle(const std::string& title);
// Tells whoever waits for the page that it takes input now.
void MarkReady();
// The path of the program's script on its server, or of the page.
std::string ProgramPath();

}  // namespace forms::web::dom
