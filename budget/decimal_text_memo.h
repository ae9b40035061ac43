// The values of decimal texts read before, for a caller that runs many
// links in a row. A column of a file of a million links holds a handful of
// distinct texts, and each link reads most of its fifteen texts twice; on
// the software arithmetic a text with decimals costs 20 to 50 ns to parse
// (a division, rounded as the unit rounds it), a look-up here a few.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extended.h"

namespace budget {

class DecimalTextMemo {
 public:
  // ParseDecimalText(text) under the decimal mark in force now: the same
  // value, or the same exception (a refused text is not kept, and is
  // refused again each time). One difference: a text found here raises no
  // flags, where the parse would have raised inexact, underflow or denormal;
  // those are all a parse can leave raised (a refused text leaves none), so
  // a caller that looks only at the failure flags sees no difference, and
  // the link budget looks at no others.
  Extended Parse(std::string_view text);

 private:
  // Texts of up to this many bytes are kept; a longer one is parsed each
  // time (no column of links holds such texts more than by accident).
  static constexpr std::size_t kMaxKept = 22;
  // Two slots to a set, the one used last first: two texts that fall into
  // one set, as two of a link's fifteen may, do not push each other out.
  static constexpr int kSetBits = 9;
  static constexpr std::size_t kSets = std::size_t{1} << kSetBits;

  // The text, zero-padded, its length plus one and the decimal mark it was
  // read under, compared as three words; all zeros is an empty slot, which
  // no text's key is (its length byte is at least 1).
  struct Key {
    std::array<std::uint64_t, 3> words{};
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Slot {
    Key key;
    Extended value;
  };
  std::array<std::array<Slot, 2>, kSets> sets_{};
};

}  // namespace budget
