#include "batch/delimiter.h"

#include <array>
#include <cstddef>

namespace batch {

char DetectDelimiter(std::string_view head) {
  std::array<std::size_t, kDelimiterCandidates.size()> counts{};
  bool quoted = false;
  for (char c : head) {
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
      continue;
    }
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    const std::size_t candidate = kDelimiterCandidates.find(c);
    if (candidate != std::string_view::npos) ++counts[candidate];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  return kDelimiterCandidates[best];
}

}  // namespace batch
