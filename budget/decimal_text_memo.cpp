#include "decimal_text_memo.h"

#include <utility>

#include "decimal_mark.h"
#include "decimal_text.h"

namespace budget {

Extended DecimalTextMemo::Parse(std::string_view text) {
  if (text.size() > kMaxKept) return ParseDecimalText(text);

  // The key: the text's bytes, then zeros, its length plus one and the mark
  // (so that texts differing only in trailing NULs differ in their keys),
  // gathered a word at a time in registers.
  const auto word = [text](std::size_t from) {
    std::uint64_t w = 0;
    for (std::size_t i = from; i < text.size() && i < from + 8; ++i)
      w |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - from));
    return w;
  };
  Key key;
  key.words = {
      word(0), word(8),
      word(16) | std::uint64_t{text.size() + 1} << 48 | std::uint64_t{static_cast<unsigned char>(DecimalMark())} << 56};
  // The set from the top bits of the words multiplied by odd constants
  // (the golden ratio's and two of xxHash's primes), added.
  const std::uint64_t mixed = key.words[0] * 0x9E3779B97F4A7C15ULL + key.words[1] * 0xC2B2AE3D27D4EB4FULL +
                              key.words[2] * 0x165667B19E3779F9ULL;
  std::array<Slot, 2>& set = sets_[mixed >> (64 - kSetBits)];
  if (set[0].key == key) return set[0].value;
  if (set[1].key == key) {
    std::swap(set[0], set[1]);
    return set[0].value;
  }
  const Extended value = ParseDecimalText(text);  // a refused text leaves the set as it was
  set[1] = set[0];
  set[0] = {key, value};
  return value;
}

}  // namespace budget
