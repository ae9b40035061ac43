/*
 * Performs one arithmetic operation on one backend and records the exact bits of the result
 * together with the floating-point flags it raised. Both backends go through the same template, so
 * two outcomes can differ only through the backend's own arithmetic, conversions and flag calls.
 * The entry points add what surrounds a run: the native one also swaps the control word in and
 * out, and both leave the flags cleared. The text functions turn operands and outcomes into
 * fixed-width hexadecimal for reports.
 */
#include "operation.h"

#include <cinttypes>
#include <cstdio>

#include "budget/bit_cast.h"
#include "budget/extended.h"
#include "budget/extended_soft.h"
#if defined(BUDGET_X87_LONG_DOUBLE)
#include "budget/extended_native.h"
#endif

namespace budget::extended_test {

namespace {

// Keeps the compiler from computing a run at build time or moving it across
// the flag accesses: every operand is produced, and every result consumed,
// by an empty volatile asm, and volatile asms keep their order.
template <typename T>
inline void Opaque(T& value) {
  // The "+m" operand declares the value in memory as both read and written here, so it must be
  // stored before this point and loaded again after it, and nothing known about it earlier may be
  // reused.
  asm volatile("" : "+m"(value));
}

// The flag interface of one backend, so that both run the same code.
#if defined(BUDGET_X87_LONG_DOUBLE)
struct NativeBackend {
  using Extended = x87::Extended;
  static void Clear() { x87::ClearFpFlags(); }
  static unsigned Flags() { return x87::FpFlags(); }
};
#endif
struct SoftBackend {
  using Extended = soft::Extended;
  static void Clear() { soft::ClearFpFlags(); }
  static unsigned Flags() { return soft::FpFlags(); }
};

// A result that fits in 64 bits or fewer leaves `sign_exponent` at its default 0, so comparing
// whole outcomes stays meaningful for every operation.
template <typename B>
Outcome Run(Operation op, const Operands& in) {
  using E = typename B::Extended;
  // Both operands are built before the flags are cleared, so a flag raised while making them is
  // not counted as the operation's.
  E a = E::FromBits(in.a.sign_exponent, in.a.significand);
  E b = E::FromBits(in.b.sign_exponent, in.b.significand);
  std::uint64_t raw = in.a.significand;
  Outcome out;

  // The order matters: clear, release the operands, compute, pin the result, and only then read
  // the flags. The result is taken apart last, outside the measured stretch.
  const auto extended = [&](auto f) {
    B::Clear();
    Opaque(a);
    Opaque(b);
    E r = f(a, b);
    Opaque(r);
    out.flags = B::Flags();
    out.sign_exponent = r.SignExponent();
    out.value = r.Significand();
  };
  const auto boolean = [&](auto f) {
    B::Clear();
    Opaque(a);
    Opaque(b);
    bool r = f(a, b);
    Opaque(r);
    out.flags = B::Flags();
    out.value = r ? 1 : 0;
  };

  switch (op) {
    case Operation::kAdd: extended([](E x, E y) { return x + y; }); break;
    case Operation::kSubtract: extended([](E x, E y) { return x - y; }); break;
    case Operation::kMultiply: extended([](E x, E y) { return x * y; }); break;
    case Operation::kDivide: extended([](E x, E y) { return x / y; }); break;
    // The unary lambdas accept and ignore a second operand so that they fit the same runner as the
    // binary ones.
    case Operation::kNegate: extended([](E x, E) { return -x; }); break;
    case Operation::kAbs: extended([](E x, E) { return x.Abs(); }); break;
    case Operation::kRoundToInteger: extended([](E x, E) { return x.RoundToInteger(); }); break;
    case Operation::kEqual: boolean([](E x, E y) { return x == y; }); break;
    case Operation::kLess: boolean([](E x, E y) { return x < y; }); break;
    case Operation::kLessEqual: boolean([](E x, E y) { return x <= y; }); break;
    case Operation::kGreater: boolean([](E x, E y) { return x > y; }); break;
    case Operation::kGreaterEqual: boolean([](E x, E y) { return x >= y; }); break;
    case Operation::kToDouble: {
      B::Clear();
      Opaque(a);
      double d = a.ToDouble();
      Opaque(d);
      out.flags = B::Flags();
      // The bits are kept, not the number: -0.0 gives 8000000000000000 and 0.0 gives 0, though the
      // two compare equal as doubles, and NaNs can be compared at all.
      out.value = budget::BitCast<std::uint64_t>(d);
      break;
    }
    case Operation::kToInt64: {
      B::Clear();
      Opaque(a);
      std::int64_t i = a.ToInt64();
      Opaque(i);
      out.flags = B::Flags();
      out.value = static_cast<std::uint64_t>(i);
      break;
    }
    case Operation::kFromDouble: {
      // The significand field serves as a plain 64-bit pattern here: 3ff0000000000000 stands for
      // 1.0.
      double d = budget::BitCast<double>(raw);
      B::Clear();
      Opaque(d);
      E r = E::FromDouble(d);
      Opaque(r);
      out.flags = B::Flags();
      out.sign_exponent = r.SignExponent();
      out.value = r.Significand();
      break;
    }
    case Operation::kFromInt: {
      std::int64_t i = static_cast<std::int64_t>(raw);
      B::Clear();
      Opaque(i);
      E r = E::FromInt(i);
      Opaque(r);
      out.flags = B::Flags();
      out.sign_exponent = r.SignExponent();
      out.value = r.Significand();
      break;
    }
  }
  return out;
}

// An operation not listed counts as binary, and its description then shows b as well.
bool IsUnary(Operation op) {
  switch (op) {
    case Operation::kNegate:
    case Operation::kAbs:
    case Operation::kToDouble:
    case Operation::kToInt64:
    case Operation::kRoundToInteger:
    case Operation::kFromDouble:
    case Operation::kFromInt:
      return true;
    default:
      return false;
  }
}

// This list must match the branches of Run that set `sign_exponent`; an operation left out would
// be described without that half of its result.
bool HasExtendedResult(Operation op) {
  switch (op) {
    case Operation::kAdd:
    case Operation::kSubtract:
    case Operation::kMultiply:
    case Operation::kDivide:
    case Operation::kNegate:
    case Operation::kAbs:
    case Operation::kRoundToInteger:
    case Operation::kFromDouble:
    case Operation::kFromInt:
      return true;
    default:
      return false;
  }
}

std::string Pattern(const ExtendedBits& x) {
  char text[32];
  // Four digits, a colon and sixteen digits make 21 characters, so the buffer has room to spare.
  // 1.0 reads 3fff:8000000000000000.
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.sign_exponent, x.significand);
  return text;
}

}  // namespace

const char* OperationName(Operation op) {
  switch (op) {
    case Operation::kAdd: return "add";
    case Operation::kSubtract: return "subtract";
    case Operation::kMultiply: return "multiply";
    case Operation::kDivide: return "divide";
    case Operation::kEqual: return "equal";
    case Operation::kLess: return "less";
    case Operation::kLessEqual: return "less_equal";
    case Operation::kGreater: return "greater";
    case Operation::kGreaterEqual: return "greater_equal";
    case Operation::kNegate: return "negate";
    case Operation::kAbs: return "abs";
    case Operation::kToDouble: return "to_double";
    case Operation::kToInt64: return "to_int64";
    case Operation::kRoundToInteger: return "round_to_integer";
    case Operation::kFromDouble: return "from_double";
    case Operation::kFromInt: return "from_int";
  }
  return "?";
}

#if defined(BUDGET_X87_LONG_DOUBLE)
Outcome RunNative(Operation op, const Operands& in) {
  // The runs assume the standing control word; restore the caller's after.
  const x87::FpControl saved = x87::SaveFpControl();
  x87::InstallStandardFpControl();
  const Outcome out = Run<NativeBackend>(op, in);
  // The flags go before the caller's control word returns: if that word unmasks an exception whose
  // flag is still set, the next waiting x87 instruction would trap.
  x87::ClearFpFlags();
  x87::RestoreFpControl(saved);
  return out;
}
#endif

Outcome RunSoft(Operation op, const Operands& in) {
  const Outcome out = Run<SoftBackend>(op, in);
  soft::ClearFpFlags();
  return out;
}

std::string Describe(Operation op, const Operands& in) {
  std::string text = OperationName(op);
  text += ' ';
  if (op == Operation::kFromDouble || op == Operation::kFromInt) {
    char raw[24];
    std::snprintf(raw, sizeof raw, "%016" PRIx64, in.a.significand);
    return text + raw;
  }
  text += Pattern(in.a);
  if (!IsUnary(op)) text += ' ' + Pattern(in.b);
  return text;
}

std::string Describe(Operation op, const Outcome& out) {
  char text[64];
  if (HasExtendedResult(op)) {
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64 " flags %02x", out.sign_exponent, out.value, out.flags);
  } else {
    std::snprintf(text, sizeof text, "%016" PRIx64 " flags %02x", out.value, out.flags);
  }
  return text;
}

}  // namespace budget::extended_test
