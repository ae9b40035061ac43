#include "powers_of_ten.h"

#include <array>
#include <iterator>

namespace budget {
namespace {

#include "powers_of_ten_tables.inc"

static_assert(std::size(kFinePowers) == kFinePowerCount);
static_assert(std::size(kMiddlePowers) == kMiddlePowerCount);
static_assert(std::size(kCoarsePowers) == kCoarsePowerCount);

// The entries as values, built once: assembling a value from its bits on
// every use would cost more than the operation it feeds.
template <std::size_t N>
std::array<Extended, N> Values(const ExtendedBits (&bits)[N]) {
  std::array<Extended, N> values;
  for (std::size_t i = 0; i < N; ++i) values[i] = FromBits(bits[i]);
  return values;
}

}  // namespace

const std::array<Extended, kFinePowerCount> powers_detail::fine = Values(kFinePowers);
const std::array<Extended, kMiddlePowerCount> powers_detail::middle = Values(kMiddlePowers);
const std::array<Extended, kCoarsePowerCount> powers_detail::coarse = Values(kCoarsePowers);

}  // namespace budget
