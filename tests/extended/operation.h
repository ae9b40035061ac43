// The operations of the extended value that the software backend must do
// exactly as the x87 unit does, and one run of each on either backend.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "budget/extended_bits.h"

namespace budget::extended_test {

enum class Operation {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kEqual,
  kLess,
  kLessEqual,
  kGreater,
  kGreaterEqual,
  kNegate,
  kAbs,
  kToDouble,
  kToInt64,
  kRoundToInteger,
  kFromDouble,
  kFromInt,
};

inline constexpr std::array kAllOperations = {
    Operation::kAdd,          Operation::kSubtract,  Operation::kMultiply,       Operation::kDivide,
    Operation::kEqual,        Operation::kLess,      Operation::kLessEqual,      Operation::kGreater,
    Operation::kGreaterEqual, Operation::kNegate,    Operation::kAbs,            Operation::kToDouble,
    Operation::kToInt64,      Operation::kRoundToInteger, Operation::kFromDouble, Operation::kFromInt,
};

const char* OperationName(Operation op);

// The inputs of one run. FromDouble and FromInt take their 64-bit pattern
// from a.significand; unary operations ignore b.
struct Operands {
  ExtendedBits a;
  ExtendedBits b;
};

// What one run gives: the result pattern (an extended result in both fields,
// a double, an int64 or a bool in `value`) and the flags it raised.
struct Outcome {
  std::uint16_t sign_exponent = 0;
  std::uint64_t value = 0;
  unsigned flags = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

#if defined(BUDGET_X87_LONG_DOUBLE)
// Runs `op` on the x87 unit under the standing control word.
Outcome RunNative(Operation op, const Operands& in);
#endif
// Runs `op` on the software backend.
Outcome RunSoft(Operation op, const Operands& in);

// "add 3fff:8000000000000000 4000:c000000000000000" and the like.
std::string Describe(Operation op, const Operands& in);
std::string Describe(Operation op, const Outcome& out);

}  // namespace budget::extended_test
