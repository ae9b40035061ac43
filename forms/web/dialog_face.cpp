#include "forms/web/dialog_face.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace forms::web {
namespace {

// A strike's vertical measures and the width of its .notdef glyph, by its
// pixels per em.
struct StrikeRow {
  int ppem;
  int line_height;
  int ascent;
  int notdef_advance;
};

struct AdvanceRow {
  char32_t code_point;
  int advance;
};

struct StrikeAdvances {
  int ppem;
  std::span<const AdvanceRow> rows;  // sorted by code point
};

#include "forms/web/dialog_face_widths.inc"

// The character heights of the classic face and the strike each draws in:
// the font file records a strike by its line height only, so the internal
// leading of each size is kept here (the Qt layer keeps the same pairs).
struct CharHeightStrike {
  int char_height;
  int ppem;
};
constexpr std::array<CharHeightStrike, 3> kCharHeights = {{{11, 13}, {13, 16}, {16, 20}}};

const StrikeRow& StrikeFor(int char_height) {
  const CharHeightStrike* best = &kCharHeights.front();
  for (const CharHeightStrike& pair : kCharHeights) {
    if (std::abs(pair.char_height - char_height) < std::abs(best->char_height - char_height)) best = &pair;
  }
  for (const StrikeRow& strike : kStrikeRows)
    if (strike.ppem == best->ppem) return strike;
  return kStrikeRows[0];  // unreachable: the table is generated for these strikes
}

std::span<const AdvanceRow> AdvancesOf(int ppem) {
  for (const StrikeAdvances& strike : kStrikeAdvances)
    if (strike.ppem == ppem) return strike.rows;
  return {};
}

// Decodes the code point at `at` and moves past it. A malformed sequence
// (a stray continuation byte, a truncated or overlong sequence, a surrogate,
// a value past U+10FFFF) yields U+FFFD for its first byte alone, and decoding
// goes on at the next byte.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  if (at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += length;
  return value;
}

}  // namespace

int DialogFaceLineHeight(int char_height) { return StrikeFor(char_height).line_height; }

int DialogFacePpem(int char_height) { return StrikeFor(char_height).ppem; }

forms::Size DialogFaceExtent(std::string_view utf8, int char_height) {
  const StrikeRow& strike = StrikeFor(char_height);
  const std::span<const AdvanceRow> advances = AdvancesOf(strike.ppem);
  int width = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t code_point = NextCodePoint(utf8, at);
    const auto row = std::lower_bound(advances.begin(), advances.end(), code_point,
                                      [](const AdvanceRow& r, char32_t cp) { return r.code_point < cp; });
    width += (row != advances.end() && row->code_point == code_point) ? row->advance : strike.notdef_advance;
  }
  return {width, strike.line_height};
}

}  // namespace forms::web
