/*
 * Finds the column delimiter from the head of an input, either as a `sep=` line states it or by
 * counting the candidates on the first non-blank line. No state is kept between calls, so each
 * answer rests only on the bytes passed in.
 */
#include "batch/delimiter.h"

#include <array>

namespace batch {
namespace {

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// The head without the blank lines before its first non-blank one.
std::string_view SkipBlankLines(std::string_view head) {
  std::size_t start = 0;
  while (start < head.size() && IsLineBreak(head[start])) ++start;
  return head.substr(start);
}

}  // namespace

std::optional<SepLine> ReadSepLine(std::string_view head, bool at_end) {
  constexpr std::size_t kPrefix = 4;  // "sep="
  if (head.size() < kPrefix + 1) return std::nullopt;
  if (head.substr(0, kPrefix) != "sep=" && head.substr(0, kPrefix) != "SEP=") return std::nullopt;
  const char delimiter = head[kPrefix];
  if (delimiter == '"' || IsLineBreak(delimiter)) return std::nullopt;
  std::size_t length = kPrefix + 1;
  if (length == head.size()) {
    // More text may still follow the delimiter, so "sep=;" alone counts only at the end of the
    // input.
    if (!at_end) return std::nullopt;
    return SepLine{delimiter, length};
  }
  if (head[length] == '\r') {
    ++length;
    if (length < head.size() && head[length] == '\n') ++length;
  } else if (head[length] == '\n') {
    ++length;
  } else {
    return std::nullopt;
  }
  return SepLine{delimiter, length};
}

bool HoldsFirstLine(std::string_view head) {
  const std::string_view line = SkipBlankLines(head);
  for (char c : line)
    if (IsLineBreak(c)) return true;
  return false;
}

char DetectDelimiter(std::string_view head) {
  std::array<std::size_t, kDelimiterCandidates.size()> counts{};
  bool quoted = false;
  for (char c : SkipBlankLines(head)) {
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
      continue;
    }
    if (quoted) continue;
    // Reached only outside quotes, so a line break within a quoted name does not end the count.
    if (IsLineBreak(c)) break;
    const std::size_t candidate = kDelimiterCandidates.find(c);
    if (candidate != std::string_view::npos) ++counts[candidate];
  }
  std::size_t best = 0;
  // Only a higher count replaces the best, so one comma and one semicolon give the comma, as do no
  // candidates at all.
  for (std::size_t i = 1; i < counts.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  return kDelimiterCandidates[best];
}

}  // namespace batch
