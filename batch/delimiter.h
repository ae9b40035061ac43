// Which character separates the columns of an input, and where its header
// starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace batch {

// The delimiters a header may use, in the order that breaks a tie.
inline constexpr std::string_view kDelimiterCandidates = ",;\t|";

// A first line `sep=X`, which spreadsheets write to name the delimiter X of
// the lines after it.
struct SepLine {
  char delimiter;
  std::size_t length;  // with its line end (LF, CRLF or CR)
};

// The `sep=` line at the start of `head` (after any byte order mark), if
// there is one: "sep=", one character other than a quote or a line break,
// then a line end or the end of the input (`at_end`); "SEP=" as well.
std::optional<SepLine> ReadSepLine(std::string_view head, bool at_end);

// Whether `head` reaches the end of its first non-blank line, which is the
// header.
bool HoldsFirstLine(std::string_view head);

// Guesses the delimiter from the start of the input: the candidate that
// occurs most often outside quotes on the first non-blank line (the header
// names no numbers, so a decimal comma cannot mislead it); "," when there is
// none.
char DetectDelimiter(std::string_view head);

}  // namespace batch
