// Writes what this build of the number core makes of a fixed set of
// generated inputs, one line each, so that builds for different targets can
// be compared byte for byte (tests/budget/cross_target_table.py):
//
//   parse      field texts -> the bits of the value, or "refused"
//   format     80-bit patterns -> their text
//   arithmetic operations on 80-bit patterns -> result bits and raised flags
//   budget     whole link-budget runs -> every report call
//
// cross_target_record [file]   (standard output without a file)
//
// The inputs come from a fixed seed with our own generator, the same on
// every platform; nothing depends on the C library's random numbers.
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "budget/bit_cast.h"
#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "budget/extended.h"
#include "budget/link_budget.h"
#include "format_patterns.h"

namespace {

using budget::Extended;
using budget::ExtendedBits;

constexpr int kParseTexts = 10000;
constexpr int kFormatPatterns = 10000;
constexpr int kOperandPairs = 2000;  // ten operations each
constexpr int kBudgetRuns = 1000;

// SplitMix64, as in the tests' pattern source.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  char Digit() { return static_cast<char>('0' + Below(10)); }
  std::string Digits(std::uint64_t n) {
    std::string s;
    for (std::uint64_t i = 0; i < n; ++i) s += Digit();
    return s;
  }

 private:
  std::uint64_t state_;
};

std::string Hex(ExtendedBits b) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, b.sign_exponent, b.significand);
  return text;
}

// A field text: numbers as engineers type them, long and extreme ones, and
// texts the grammar refuses. Each draw is a statement of its own: the order
// in which the operands of one expression are evaluated differs between
// compilers and targets, and the records must not.
std::string FieldText(Random& r) {
  std::string text;
  switch (r.Below(8)) {
    case 0:  // short decimals: 0,25  -28  119,8
      if (r.Below(4) == 0) text += '-';
      text += r.Digits(1 + r.Below(4));
      if (r.Below(2) != 0) text += "," + r.Digits(1 + r.Below(3));
      return text;
    case 1:  // up to 19 digits with an exponent within the exact powers
      text = r.Digits(1 + r.Below(19));
      text += "E" + std::to_string(static_cast<int>(r.Below(55)) - 27);
      return text;
    case 2:  // long mantissas
      text = r.Digits(1 + r.Below(40));
      text += "," + r.Digits(r.Below(40));
      return text;
    case 3:  // the ends of the range, where the value overflows or underflows
      text = "1," + r.Digits(r.Below(6));
      text += r.Below(2) != 0 ? "E" : "E-";
      text += std::to_string(4900 + r.Below(100));
      return text;
    case 4:  // any exponent
      text = r.Digits(1 + r.Below(8));
      text += "e" + std::to_string(static_cast<int>(r.Below(9998)) - 4999);
      return text;
    case 5: {  // blanks, signs and marks around a number
      const char* around[] = {" ", "  ", "+", "-", ",", ""};
      text = around[r.Below(6)];
      text += r.Digits(1 + r.Below(3));
      text += around[r.Below(6)];
      return text;
    }
    case 6: {  // anything of a few printable characters
      const std::string_view alphabet = "0123456789,.eE+- x";
      for (std::uint64_t i = 0, n = r.Below(8); i < n; ++i) text += alphabet[r.Below(alphabet.size())];
      return text;
    }
    default:  // fractions of many zeros
      text = "0," + std::string(r.Below(5000), '0');
      text += r.Digits(1 + r.Below(5));
      return text;
  }
}

// A long text in a line: its ends and its length.
std::string Shown(const std::string& text) {
  if (text.size() <= 60) return text;
  return text.substr(0, 30) + "..." + text.substr(text.size() - 20) + " (" + std::to_string(text.size()) + " characters)";
}

void RecordParse(std::FILE* out) {
  Random r(0xC0FFEE01);
  for (int i = 0; i < kParseTexts; ++i) {
    const std::string text = FieldText(r);
    std::string result;
    try {
      result = Hex(budget::BitsOf(budget::ParseDecimalText(text)));
    } catch (const budget::EConvertError&) {
      result = "refused";
    }
    std::fprintf(out, "parse '%s' %s\n", Shown(text).c_str(), result.c_str());
  }
}

void RecordFormat(std::FILE* out) {
  budget::FormatPatternSource source(0xC0FFEE02);
  for (int i = 0; i < kFormatPatterns; ++i) {
    const ExtendedBits b = source.Next();
    std::fprintf(out, "format %s %s\n", Hex(b).c_str(), budget::FormatDecimalText(budget::FromBits(b)).c_str());
  }
}

// An operand: any pattern, one near the everyday magnitudes, the ends of the
// range or the double's, or a zero, an infinity or a NaN.
ExtendedBits Operand(Random& r) {
  const auto sign = static_cast<std::uint16_t>(r.Below(2) << 15);
  const std::uint64_t significand = r.Next() | (1ULL << 63);
  const std::uint64_t kind = r.Below(6);
  const std::uint64_t x = r.Next();
  const std::uint64_t y = r.Next();
  switch (kind) {
    case 0: return {static_cast<std::uint16_t>(x), y};
    case 1: return {static_cast<std::uint16_t>(sign | (16383 - 70 + x % 140)), significand};
    case 2: return {static_cast<std::uint16_t>(sign | x % 80), y % 2 != 0 ? significand : significand >> (y >> 1) % 64};
    case 3: return {static_cast<std::uint16_t>(sign | (0x7FFE - x % 80)), significand};
    case 4: {
      const ExtendedBits specials[] = {{0, 0}, {0x7FFF, 1ULL << 63}, {0x7FFF, 0xC000000000000001ULL},
                                       {0x7FFF, 0x8000000000000001ULL}, {0, 1ULL << 63}};
      ExtendedBits b = specials[x % std::size(specials)];
      b.sign_exponent |= sign;
      return b;
    }
    default: return {static_cast<std::uint16_t>(sign | (16383 + 1023 - x % 2100)), significand};
  }
}

void RecordArithmetic(std::FILE* out) {
  Random r(0xC0FFEE03);
  const auto line = [out](const char* op, ExtendedBits a, ExtendedBits b, const std::string& result) {
    std::fprintf(out, "arithmetic %s %s %s %s flags %02X\n", op, Hex(a).c_str(), Hex(b).c_str(), result.c_str(),
                 budget::FpFlags());
  };
  const auto extended = [&](const char* op, ExtendedBits a, ExtendedBits b, Extended v) { line(op, a, b, Hex(budget::BitsOf(v))); };
  for (int i = 0; i < kOperandPairs; ++i) {
    const ExtendedBits a = Operand(r);
    const ExtendedBits b = Operand(r);
    const Extended x = budget::FromBits(a);
    const Extended y = budget::FromBits(b);
    budget::ClearFpFlags();
    extended("add", a, b, x + y);
    budget::ClearFpFlags();
    extended("subtract", a, b, x - y);
    budget::ClearFpFlags();
    extended("multiply", a, b, x * y);
    budget::ClearFpFlags();
    extended("divide", a, b, x / y);
    budget::ClearFpFlags();
    const bool less = x < y;
    line("less", a, b, less ? "1" : "0");
    budget::ClearFpFlags();
    const bool equal = x == y;
    line("equal", a, b, equal ? "1" : "0");
    budget::ClearFpFlags();
    const double d = x.ToDouble();
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIX64, budget::BitCast<std::uint64_t>(d));
    line("to_double", a, {}, text);
    budget::ClearFpFlags();
    std::snprintf(text, sizeof text, "%016" PRIX64, static_cast<std::uint64_t>(x.ToInt64()));
    line("to_int64", a, {}, text);
    budget::ClearFpFlags();
    extended("round_to_integer", a, {}, x.RoundToInteger());
    budget::ClearFpFlags();
    extended("from_double", {0, b.significand}, {}, Extended::FromDouble(budget::BitCast<double>(b.significand)));
    budget::ClearFpFlags();
  }
}

// Writes every report call of a run on one line.
class LineReport : public budget::LinkBudgetReport {
 public:
  std::string calls;
  void Warn(std::string_view) override { calls += " | warn"; }
  void RowLoss(std::size_t row, std::string_view text) override {
    calls += " | row " + std::to_string(row + 1) + " " + std::string(text);
  }
  void SetVerdictColour(budget::VerdictColour colour) override {
    calls += colour == budget::VerdictColour::Green ? " | green" : " | red";
  }
  void SetVerdictText(std::string_view text) override { calls += " | " + std::string(text); }
  void Fail(std::string_view) override { calls += " | fail"; }
};

void RecordBudget(std::FILE* out) {
  Random r(0xC0FFEE04);
  const char* typical[] = {"0", "0,25", "0,35", "0,05", "0,5", "1,2", "3", "10", "40", "-28", "119,8", "2,5"};
  for (int i = 0; i < kBudgetRuns; ++i) {
    budget::FieldTexts texts;
    std::string fields;
    for (std::string& text : texts) {
      switch (r.Below(10)) {
        case 0: text = FieldText(r); break;
        case 1:
        case 2:
        case 3:
          text = r.Digits(1 + r.Below(3));
          text += "," + r.Digits(1 + r.Below(3));
          break;
        default: text = typical[r.Below(std::size(typical))]; break;
      }
      fields += "'" + Shown(text) + "' ";
    }
    LineReport report;
    budget::RunLinkBudget(texts, report);
    std::fprintf(out, "budget %s->%s\n", fields.c_str(), report.calls.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  budget::AdoptDecimalSeparator(",");
  RecordParse(out);
  RecordFormat(out);
  RecordArithmetic(out);
  RecordBudget(out);
  return std::fclose(out) == 0 ? 0 : 1;
}
