// The keyboard order of a window's controls, as the classic desktop keeps it:
// each parent orders its own controls by a number, and the Tab key walks the
// whole window depth first. Toolkit-free: each implementation asks these
// functions where the focus goes and moves it there.
#pragma once

#include <vector>

#include "forms/control.h"

namespace forms {

// The keyboard-ordered controls that are direct children of `parent`, by
// their place (controls of equal place in the order in which they were made).
std::vector<Control*> TabList(const Container& parent);

// Every keyboard-ordered control under `root`, depth first: each parent's
// controls in their order, each container followed by its own controls.
std::vector<Control*> TabCycle(const Container& root);

// Where Tab (forward) or Shift+Tab goes from `focused` (nullptr: from before
// the first or after the last): the next tab stop of the cycle, wrapping
// around; nullptr when there is none.
Control* NextTabStop(const Container& root, const Control* focused, bool forward);

// Where an arrow key goes from `focused`: the next (or previous) control of
// the same parent in its order, wrapping around, tab stop or not; nullptr
// when `focused` has no place in its parent's order.
Control* NextSibling(const Control& focused, bool forward);

}  // namespace forms
