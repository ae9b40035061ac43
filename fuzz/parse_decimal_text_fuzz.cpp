// Fuzzes ParseDecimalText and FormatDecimalText together.
//
// The first byte picks the decimal mark (odd: comma, even: full stop), the
// rest is the text. Neither conversion may crash or trip a sanitizer, and
// every accepted text of at most 15 significant digits with a magnitude from
// 1E-30 to 1E30 must come back from FormatDecimalText with exactly its own
// significant digits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "budget/errors.h"

namespace {

// Significant digits (no leading or trailing zeros) and the decimal exponent
// of the first of them; nullopt for a value of zero.
struct Significant {
  std::string digits;
  long exponent = 0;
};

std::optional<Significant> SignificantOf(std::string_view text, char mark) {
  std::string all;
  long integer_digits = 0;
  bool after_mark = false;
  long exponent = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      all += c;
      if (!after_mark) ++integer_digits;
    } else if (c == mark && !after_mark) {
      after_mark = true;
    } else if (c == 'E' || c == 'e') {
      exponent = std::strtol(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
      break;
    } else {
      break;
    }
  }
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = all.find_last_not_of('0');
  return Significant{all.substr(first, last - first + 1), integer_digits - 1 - static_cast<long>(first) + exponent};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char mark = (data[0] & 1) ? ',' : '.';
  budget::AdoptDecimalSeparator(std::string_view(&mark, 1));
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  budget::Extended value;
  try {
    value = budget::ParseDecimalText(text);
  } catch (const budget::EConvertError& e) {
    if (e.Message().size() != text.size() + 38) std::abort();  // the message holds the text unchanged
    return 0;
  }
  const std::string back = budget::FormatDecimalText(value);
  if (back.size() > budget::kMaxDecimalTextLength) std::abort();

  const auto typed = SignificantOf(text, mark);
  if (!typed || typed->digits.size() > 15) return 0;
  const bool in_range = (typed->exponent >= -30 && typed->exponent < 30) || (typed->digits == "1" && typed->exponent == 30);
  if (!in_range) return 0;
  const auto shown = SignificantOf(back, mark);
  if (!shown || shown->digits != typed->digits || shown->exponent != typed->exponent) {
    std::fprintf(stderr, "'%.*s' came back as '%s'\n", static_cast<int>(text.size()), text.data(), back.c_str());
    std::abort();
  }
  return 0;
}
