// The balances of every link of a run, counted in tenths of a dB, and drawn
// as a histogram: the summary of a report too long to show link by link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace batch {

class BalanceHistogram {
 public:
  // Balances beyond this many dB either way are counted apart, so that the
  // counts take a fixed 320 KB however many links and whatever their values.
  static constexpr int kReachDb = 1000;

  BalanceHistogram();

  // Counts one link: `balance` in dB, positive when power is left over,
  // negative when it is missing; an infinity counts as beyond the reach.
  void Add(double balance, bool operable);

  std::uint64_t Links() const { return links_; }

  // Appends an inline SVG histogram of the counted balances: at most 60
  // bars of a round width (0,1, 0,2, 0,5, 1, 2, 5 ... dB), operable links
  // green over the others in red, each bar with its range and counts on
  // hover; then a paragraph for links beyond the reach, if any. Numbers
  // are written with `decimal_mark`. Nothing for no links.
  void AppendSvg(char decimal_mark, std::string& out) const;

 private:
  static constexpr int kBins = 2 * kReachDb * 10;  // tenths of a dB from -kReachDb
  std::vector<std::uint64_t> operable_;
  std::vector<std::uint64_t> short_;
  std::uint64_t below_ = 0;  // under -kReachDb dB
  std::uint64_t above_ = 0;  // at or over kReachDb dB
  std::uint64_t links_ = 0;
  int first_ = kBins;  // the lowest and highest bins in use
  int last_ = -1;
};

// A count with its thousands apart, as Russian texts write them: 1 000 000,
// with no-break spaces.
std::string GroupedCount(std::uint64_t n);

}  // namespace batch
