// A missing column takes the window's start text: the batch's copy of those
// texts against the window's own layout table, field by field.
#include <gtest/gtest.h>

#include <variant>

#include "batch/columns.h"
#include "calc/layout.h"
#include "calc/window_report.h"

namespace {

TEST(StartTexts, SameAsTheWindowsFieldsAtStart) {
  for (const calc::FieldControl& binding : calc::kFieldControls) {
    const calc::ControlRow* row = nullptr;
    for (const calc::ControlRow& control : calc::kControls) {
      const auto* slot = std::get_if<forms::Field* TForm1::*>(&control.slot);
      if (slot != nullptr && *slot == binding.control) row = &control;
    }
    ASSERT_NE(row, nullptr) << "field " << static_cast<int>(binding.field);
    EXPECT_EQ(batch::StartText(binding.field), row->text) << row->name;
  }
}

// Row captions in the report as the window writes them.
TEST(StartTexts, RowCaptionsAsTheWindowsLabels) {
  const char* const labels[] = {"Label6", "Label7", "Label8", "Label9", "Label11", "Label10"};
  for (std::size_t k = 0; k < budget::kRowCount; ++k) {
    bool found = false;
    for (const calc::ControlRow& control : calc::kControls) {
      if (control.name != labels[k]) continue;
      found = true;
      EXPECT_EQ(batch::kRowCaptions[k], control.text) << labels[k];
    }
    EXPECT_TRUE(found) << labels[k];
  }
}

}  // namespace
