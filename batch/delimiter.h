// Which character separates the columns of an input.
#pragma once

#include <string_view>

namespace batch {

// The delimiters a header may use, in the order that breaks a tie.
inline constexpr std::string_view kDelimiterCandidates = ",;\t|";

// Guesses the delimiter from the start of the input: the candidate that
// occurs most often outside quotes on the first line (the header names no
// numbers, so a decimal comma cannot mislead it); "," when there is none.
char DetectDelimiter(std::string_view head);

}  // namespace batch
