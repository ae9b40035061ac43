// A chunk's share of the report page: the rows' HTML one after another, and
// for each row where it ends and how it stands, so that the page can keep
// every row of a short input and only the worst of a long one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace batch {

// How a row stands: a row that could not be read, a link the core ended
// with its error, a link with a verdict (the only kind with a balance).
enum class RowStanding : unsigned char { Unread = 0, Failed = 1, Verdict = 2 };

struct ReportRowMark {
  std::size_t end = 0;  // the row's HTML ends here in ReportPart::html
  RowStanding standing = RowStanding::Unread;
  bool operable = false;
  // dB left over (positive) or missing (negative); set with a verdict. A
  // balance too large for a double is an infinity of its sign.
  double balance = 0;
  double chart_width = 0;  // pixels; 0 for a row without a chart
};

struct ReportPart {
  std::string html;
  std::vector<ReportRowMark> rows;

  // Named as std::string's, so that a chunk empties it the same way.
  void clear() {
    html.clear();
    rows.clear();
  }
};

}  // namespace batch
