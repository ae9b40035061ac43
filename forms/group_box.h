// A group box: an etched frame with a caption in its top line.
#pragma once

#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

// The box paints its whole rectangle; its frame's top line runs through the
// middle of the caption's line, and the caption, 8 pixels from the left
// edge, breaks it. Never a tab stop; the arrow keys move on from it when it
// has the focus.
class GroupBox final : public Control, public Container {
 public:
  GroupBox(Container& parent, std::string_view name);
  ~GroupBox() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  bool IsTabStop() const override { return false; }
  Control* AsControl() override { return this; }
  NativeControl& NativeParent() const override { return Native(); }

 private:
  std::string caption_;
};

}  // namespace forms
