/*
 * Checks what AdoptDecimalSeparator makes of a separator: a single byte becomes the mark, while an
 * empty or longer one gives the full stop.
 */
#include <gtest/gtest.h>

#include <string>

#include "budget/decimal_mark.h"

namespace budget {
namespace {

struct SeparatorCase {
  const char* tag;
  std::string separator;
  char mark;
};

class Adopt : public testing::TestWithParam<SeparatorCase> {};

TEST_P(Adopt, TakesOneByteOrFallsBackToFullStop) {
  AdoptDecimalSeparator(GetParam().separator);
  EXPECT_EQ(DecimalMark(), GetParam().mark);
  // The mark outlasts the case, so the full stop is put back for the tests that follow.
  AdoptDecimalSeparator(".");
}

// Length counts in bytes: the Arabic separator is one character but two bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(Separators, Adopt,
                         testing::Values(SeparatorCase{"comma", ",", ','},
                                         SeparatorCase{"full_stop", ".", '.'},
                                         SeparatorCase{"other_byte", "/", '/'},
                                         SeparatorCase{"empty", "", '.'},
                                         SeparatorCase{"two_bytes", ",,", '.'},
                                         SeparatorCase{"arabic_separator_in_utf8", "\xD9\xAB", '.'}),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
}  // namespace budget
