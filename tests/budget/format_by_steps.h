// The tests' reference for FormatDecimalText: its steps as they are written
// down, one extended operation after another (scale by a power of ten, round
// to an integer, divide by ten where the exponent's estimate was low), with
// none of the shortcuts the conversion itself takes. Runs under the standing
// floating-point settings.
#pragma once

#include <string>

#include "budget/extended.h"

namespace budget {

std::string FormatBySteps(Extended v, char mark);

}  // namespace budget
