#include "forms/lower_case.h"

#include <array>

namespace forms {
namespace {

// A run of capitals whose lower-case letters lie `offset` further on: every
// code point of [first, last] when `step` is 1, every other one from `first`
// when it is 2 (the alphabets that alternate capital and small letter).
struct CaseRun {
  char32_t first;
  char32_t last;
  int step;
  int offset;
};

constexpr std::array<CaseRun, 38> kRuns = {{
    {0x0041, 0x005A, 1, 32},    // A-Z
    {0x00C0, 0x00D6, 1, 32},    // À-Ö
    {0x00D8, 0x00DE, 1, 32},    // Ø-Þ
    {0x0100, 0x012E, 2, 1},     // Ā-Į
    {0x0130, 0x0130, 1, -199},  // İ to i
    {0x0132, 0x0136, 2, 1},     // Ĳ-Ķ
    {0x0139, 0x0147, 2, 1},     // Ĺ-Ň
    {0x014A, 0x0176, 2, 1},     // Ŋ-Ŷ
    {0x0178, 0x0178, 1, -121},  // Ÿ to ÿ
    {0x0179, 0x017D, 2, 1},     // Ź-Ž
    {0x0370, 0x0372, 2, 1},     // Ͱ, Ͳ
    {0x0376, 0x0376, 1, 1},     // Ͷ
    {0x037F, 0x037F, 1, 116},   // Ϳ
    {0x0386, 0x0386, 1, 38},    // Ά
    {0x0388, 0x038A, 1, 37},    // Έ-Ί
    {0x038C, 0x038C, 1, 64},    // Ό
    {0x038E, 0x038F, 1, 63},    // Ύ, Ώ
    {0x0391, 0x03A1, 1, 32},    // Α-Ρ
    {0x03A3, 0x03AB, 1, 32},    // Σ-Ϋ
    {0x03CF, 0x03CF, 1, 8},     // Ϗ
    {0x03D8, 0x03EE, 2, 1},     // Ϙ-Ϯ
    {0x03F4, 0x03F4, 1, -60},   // ϴ to θ
    {0x03F7, 0x03F7, 1, 1},     // Ϸ
    {0x03F9, 0x03F9, 1, -7},    // Ϲ to ϲ
    {0x03FA, 0x03FA, 1, 1},     // Ϻ
    {0x03FD, 0x03FF, 1, -130},  // Ͻ-Ͽ
    {0x0400, 0x040F, 1, 80},    // Ѐ-Џ
    {0x0410, 0x042F, 1, 32},    // А-Я
    {0x0460, 0x0480, 2, 1},     // Ѡ-Ҁ
    {0x048A, 0x04BE, 2, 1},     // Ҋ-Ҿ
    {0x04C0, 0x04C0, 1, 15},    // Ӏ
    {0x04C1, 0x04CD, 2, 1},     // Ӂ-Ӎ
    {0x04D0, 0x052E, 2, 1},     // Ӑ-Ԯ
    {0x0531, 0x0556, 1, 48},    // Ա-Ֆ
    {0x1E00, 0x1E94, 2, 1},     // Ḁ-Ẕ
    {0x1E9E, 0x1E9E, 1, -7615}, // ẞ to ß
    {0x1EA0, 0x1EFE, 2, 1},     // Ạ-Ỿ
    {0xFF21, 0xFF3A, 1, 32},    // Ａ-Ｚ
}};

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t LowerCase(char32_t code_point) {
  for (const CaseRun& run : kRuns) {
    if (code_point < run.first || code_point > run.last) continue;
    if ((code_point - run.first) % static_cast<char32_t>(run.step) != 0) return code_point;
    return static_cast<char32_t>(static_cast<int>(code_point) + run.offset);
  }
  return code_point;
}

CodePoint FirstCodePoint(std::string_view utf8) {
  if (utf8.empty()) return {0, 0};
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return {lead, 1};
  // The length that the lead byte announces, its payload, and the range of
  // the second byte that keeps the sequence shortest and within Unicode.
  std::size_t length = 0;
  char32_t value = 0;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {kReplacement, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0;
    const bool fits = i < utf8.size() && IsContinuation(byte) && (i > 1 || (byte >= second_min && byte <= second_max));
    if (!fits) return {kReplacement, i};
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, length};
}

void AppendUtf8(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string LowerCaseUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const CodePoint next = FirstCodePoint(utf8);
    AppendUtf8(LowerCase(next.value), out);
    utf8.remove_prefix(next.length);
  }
  return out;
}

}  // namespace forms
