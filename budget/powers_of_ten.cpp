#include "powers_of_ten.h"

#include <iterator>

namespace budget {
namespace {

struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

#include "powers_of_ten_tables.inc"

static_assert(std::size(kFinePowers) == kFinePowerCount);
static_assert(std::size(kMiddlePowers) == kMiddlePowerCount);
static_assert(std::size(kCoarsePowers) == kCoarsePowerCount);

Extended Entry(const ExtendedBits& bits) noexcept {
  return Extended::FromBits(bits.sign_exponent, bits.significand);
}

}  // namespace

Extended FinePowerOfTen(int k) noexcept { return Entry(kFinePowers[k]); }
Extended MiddlePowerOfTen(int k) noexcept { return Entry(kMiddlePowers[k - 1]); }
Extended CoarsePowerOfTen(int k) noexcept { return Entry(kCoarsePowers[k - 1]); }

Extended ScaleByPowerOfTen(Extended v, std::int32_t p) noexcept {
  if (p == 0) return v;
  if (p <= -5120) return Extended();
  const std::uint32_t m = static_cast<std::uint32_t>(p < 0 ? -p : p);
  const std::uint32_t fine = m % 32;
  const std::uint32_t middle = (m / 32) % 16;
  const std::uint32_t coarse = m / 512;
  // 10^0 is multiplied in as well: the first operation always takes place,
  // so that a subnormal v is rounded exactly as the unit rounds it.
  if (p > 0) {
    v = v * Entry(kFinePowers[fine]);
    if (middle != 0) v = v * Entry(kMiddlePowers[middle - 1]);
    if (coarse != 0) v = v * Entry(kCoarsePowers[coarse - 1]);
  } else {
    v = v / Entry(kFinePowers[fine]);
    if (middle != 0) v = v / Entry(kMiddlePowers[middle - 1]);
    if (coarse != 0) v = v / Entry(kCoarsePowers[coarse - 1]);
  }
  return v;
}

}  // namespace budget
