// The calculator window as the tests meet it: built, shown, active, with the
// focus where the start puts it and the comma as the decimal mark.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/win32/door.h"
#include "win32_driver.h"
#include "window_cases.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    budget::AdoptDecimalSeparator(",");
    form_ = std::make_unique<TForm1>();
    form_->Show();
    ASSERT_TRUE(win32_driver::WaitFor([this] {
      return GetForegroundWindow() == Hwnd() && form_->Edit1->Focused();
    })) << "the window did not become active with the focus in Edit1";
  }

  void TearDown() override {
    form_.reset();
    win32_driver::Pump();
  }

  TForm1& Form() { return *form_; }
  HWND Hwnd() const { return forms::win32::HwndOf(*form_); }
  // The window of the control `name`; a failure and nullptr where the
  // window has no such control.
  HWND HwndOf(std::string_view name) {
    const forms::Control* control = win32_driver::Find(*form_, name);
    if (control == nullptr) {
      ADD_FAILURE() << "the window has no control " << name;
      return nullptr;
    }
    return forms::win32::HwndOf(*control);
  }
  // Gives a control the focus by the keyboard's way, where a test starts
  // from it.
  void FocusOn(std::string_view name) {
    forms::Control* control = win32_driver::Find(*form_, name);
    ASSERT_NE(control, nullptr) << "the window has no control " << name;
    control->SetFocus();
    ASSERT_TRUE(win32_driver::WaitFor([control] { return control->Focused(); }));
  }
  // Clicks the middle of a control.
  void ClickOn(std::string_view name) { win32_driver::Click(win32_driver::CentreOf(HwndOf(name))); }
  // The window's outer rectangle, frame included, is the stored one: at
  // every density the window keeps its place and outer size.
  void ExpectOuterAsStored() {
    const window_cases::StartState& start = window_cases::AtStart();
    RECT outer;
    GetWindowRect(Hwnd(), &outer);
    EXPECT_EQ(outer.left, start.left);
    EXPECT_EQ(outer.top, start.top);
    EXPECT_EQ(outer.right - outer.left, start.outer_width);
    EXPECT_EQ(outer.bottom - outer.top, start.outer_height);
  }

  std::unique_ptr<TForm1> form_;
};

// A parameterised test's name: its row's tag.
template <typename Row>
std::string TagOf(const testing::TestParamInfo<Row>& info) {
  return info.param.tag;
}
