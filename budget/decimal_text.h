// The text form of numbers in fields and labels.
#pragma once

#include <string>
#include <string_view>

#include "extended.h"

namespace budget {

// Reads a field text as an extended value.
//
// Accepts, from left to right: blanks (code 32 only); an optional "+" or
// "-"; a mantissa of digits, an optional DecimalMark() and more digits, at
// least one digit or the mark in all; an optional exponent of "E" or "e", an
// optional sign and digits (taken while the exponent is below 500, so at
// most 4999); blanks; the end. Anything else is refused.
//
// Value: the digits are accumulated one by one (times 10, rounded; plus the
// digit, rounded), then scaled by 10^(exponent - fraction digits) with
// ScaleByPowerOfTen, then negated for "-" (so "-0" is negative zero). Exact
// (the nearest extended value, ties to even) for up to 19 significant digits
// with a net power of ten of at most 27 in magnitude. Underflow falls to
// subnormal values or zero; a value that overflows at any step is refused.
//
// Runs under settings of its own (64-bit precision, nearest, all masked) and
// restores the caller's control settings. Raises no failure flag. Under the
// standing settings an accepted text leaves inexact, underflow and denormal
// as its steps raised them, and the caller's flags as they were (the unit's
// flag clearing would cost more than the whole parse); under other settings,
// and after a refusal, it leaves every flag clear.
// Refusal: throws EConvertError "'<text>' is not a valid floating point value".
// Allocates nothing when it accepts.
Extended ParseDecimalText(std::string_view text);

// Writes an extended value with at most 15 significant digits, by these
// steps, which define the digits:
//   1. the decimal exponent E (the value is 0.d1d2... x 10^E) is estimated
//      from the binary exponent, exact or one too low;
//   2. the magnitude is scaled by 10^(18 - E) with ScaleByPowerOfTen and
//      rounded to an integer (nearest, ties to even); where that integer
//      reaches 10^18 it is divided by ten (rounded to extended) and rounded
//      to an integer once more, and E grows by one;
//   3. the integer's 18 digits are cut to 15, half away from zero at the
//      16th, and trailing zeros are dropped.
// Every step rounds in extended, so the 18 digits are those of the scaled
// value and can differ from the value's own: 0x3FCF:CCBED663D7FFE45E, exactly
// 5.6828280645685049949...E-15, scales to the integer 568282806456850500 and
// is written 5,68282806456851E-15, where rounding the exact value to 15
// digits would give 5,6828280645685E-15. That is intended: the texts must be
// the ones these steps give, digit for digit.
//
// Magnitudes from 1E-4 up to below 1E15 (after the rounding) in positional
// form, others as d,dddE[-]x; zero, negative zero and subnormal values as
// "0"; "INF", "-INF", "NAN". Uses DecimalMark(). At most 23 characters.
//
// Computes under the standing settings (64-bit precision, nearest) whatever
// the caller's: where they differ it installs them for its steps and clears
// the flags before putting the caller's back, so that an unmasked exception
// cannot trap on them. Never fails and raises no failure flag.
std::string FormatDecimalText(Extended v);

// The longest text FormatDecimalText writes.
inline constexpr std::size_t kMaxDecimalTextLength = 23;

// FormatDecimalText into a caller's buffer of at least kMaxDecimalTextLength
// characters; returns the text's length (no terminator). The characters
// after the text, up to kMaxDecimalTextLength, may be overwritten: the text
// is stored in whole words.
std::size_t FormatDecimalTextTo(Extended v, char* out) noexcept;

}  // namespace budget
