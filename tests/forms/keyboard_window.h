// A small window of keyboard-ordered controls in memory, for the tests of
// the keyboard order and of what the keys do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "memory_toolkit.h"

// A window of the calculator's shape, made out of the order in which its
// controls are keyboard-ordered:
//   Edit1 (1)   Label1 (no place)   Box (0) { Edit3 (1), Edit2 (0), Panel (2) { R1 (0), R2 (1) } }
//   Button (2)   Edit4 (2, made after Button: equal places keep the making order)
//   Empty (3) (a group box with no controls)
class KeyboardWindow : public testing::Test {
 protected:
  KeyboardWindow() {
    auto* edit1 = new forms::Field(window_, "Edit1");
    edit1->SetTabOrder(1);
    new forms::Label(window_, "Label1");
    auto* box = new forms::GroupBox(window_, "Box");
    box->SetTabOrder(0);
    auto* edit3 = new forms::Field(*box, "Edit3");
    edit3->SetTabOrder(1);
    auto* edit2 = new forms::Field(*box, "Edit2");
    edit2->SetTabOrder(0);
    auto* panel = new forms::Panel(*box, "Panel");
    panel->SetTabOrder(2);
    r1_ = new forms::RadioButton(*panel, "R1");
    r1_->SetTabOrder(0);
    r2_ = new forms::RadioButton(*panel, "R2");
    r2_->SetTabOrder(1);
    auto* button = new forms::PushButton(window_, "Button");
    button->SetTabOrder(2);
    auto* edit4 = new forms::Field(window_, "Edit4");
    edit4->SetTabOrder(2);
    auto* empty = new forms::GroupBox(window_, "Empty");
    empty->SetTabOrder(3);
  }

  forms::Control* Find(const std::string& name) const { return Find(window_, name); }

  static forms::Control* Find(const forms::Container& parent, const std::string& name) {
    for (forms::Control* control : parent.Controls()) {
      if (control->Name() == name) return control;
      if (const auto* inner = dynamic_cast<const forms::Container*>(control)) {
        if (forms::Control* found = Find(*inner, name)) return found;
      }
    }
    return nullptr;
  }

  static std::vector<std::string> Names(const std::vector<forms::Control*>& controls) {
    std::vector<std::string> names;
    for (const forms::Control* control : controls) names.push_back(control->Name());
    return names;
  }

  memory_toolkit::Window window_;
  forms::RadioButton* r1_ = nullptr;
  forms::RadioButton* r2_ = nullptr;
};
