/*
 * Flattens a tree of controls into keyboard order and searches it as a ring. Tab steps through the
 * flattened tree and skips what is no tab stop, while arrows step through one parent's list and
 * take whatever is next.
 */
#include "forms/tab_order.h"

#include <algorithm>

namespace forms {
namespace {

// A container without a place is missing from its parent's list, so nothing inside it is reached
// either.
void AppendCycle(const Container& parent, std::vector<Control*>& out) {
  for (Control* control : TabList(parent)) {
    out.push_back(control);
    if (const auto* box = dynamic_cast<const Container*>(control)) AppendCycle(*box, out);
  }
}

}  // namespace

std::vector<Control*> TabList(const Container& parent) {
  std::vector<Control*> controls;
  for (Control* control : parent.Controls()) {
    // Filtering comes first because the sort dereferences every place.
    if (control->TabOrder()) controls.push_back(control);
  }
  // Stable: controls of equal place keep the order in which they were made.
  std::stable_sort(controls.begin(), controls.end(),
                   [](const Control* a, const Control* b) { return *a->TabOrder() < *b->TabOrder(); });
  return controls;
}

std::vector<Control*> TabCycle(const Container& root) {
  std::vector<Control*> cycle;
  AppendCycle(root, cycle);
  return cycle;
}

Control* NextTabStop(const Container& root, const Control* focused, bool forward) {
  const std::vector<Control*> cycle = TabCycle(root);
  const auto count = static_cast<std::ptrdiff_t>(cycle.size());
  if (count == 0) return nullptr;
  std::ptrdiff_t start = std::find(cycle.begin(), cycle.end(), focused) - cycle.begin();
  // Starts one step outside the ring: with 4 controls, forward starts at 3 and tries 0 first,
  // backward starts at 0 and tries 3 first.
  if (start == count) start = forward ? count - 1 : 0;
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    // Adding count - step keeps the index from going negative. The last step returns to the start,
    // so a sole tab stop that has the focus is its own successor.
    Control* candidate = cycle[static_cast<std::size_t>((start + (forward ? step : count - step)) % count)];
    if (candidate->IsTabStop()) return candidate;
  }
  return nullptr;
}

Control* NextSibling(const Control& focused, bool forward) {
  const std::vector<Control*> siblings = TabList(focused.Parent());
  const auto count = static_cast<std::ptrdiff_t>(siblings.size());
  const std::ptrdiff_t start = std::find(siblings.begin(), siblings.end(), &focused) - siblings.begin();
  if (start == count) return nullptr;
  // An only child gets itself back.
  return siblings[static_cast<std::size_t>((start + (forward ? 1 : count - 1)) % count)];
}

}  // namespace forms
