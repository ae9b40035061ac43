// A panel: a plain rectangle with a raised one-pixel bevel.
#pragma once

#include <string_view>

#include "forms/control.h"

namespace forms {

// Light top and left edges, dark bottom and right edges, no caption. Never a
// tab stop; the arrow keys move on from it when it has the focus.
class Panel final : public Control, public Container {
 public:
  Panel(Container& parent, std::string_view name);
  ~Panel() override;

  bool IsTabStop() const override { return false; }
  Control* AsControl() override { return this; }
  NativeControl& NativeParent() const override { return Native(); }
};

}  // namespace forms
