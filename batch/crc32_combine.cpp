// Crc32Combine by arithmetic on polynomials over GF(2), the same on every
// build: zlib's own takes the length as a long, 32 bits on Windows.
#include "batch/deflate.h"

namespace batch {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// a times b modulo the CRC's polynomial, both reflected (bit 31 is x^0).
std::uint32_t MultiplyModulo(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) product ^= b;
    b = (b & 1) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// x to the power 8 * bytes modulo the polynomial: what appending that many
// zero bytes does to a CRC's register, by squaring x^8 for each bit of the
// count.
std::uint32_t ShiftFor(std::uint64_t bytes) {
  std::uint32_t result = 1u << 31;  // x^0
  std::uint32_t power = 1u << 23;   // x^8
  for (; bytes != 0; bytes >>= 1) {
    if ((bytes & 1) != 0) result = MultiplyModulo(power, result);
    power = MultiplyModulo(power, power);
  }
  return result;
}

}  // namespace

// The CRC's pre- and post-inversions cancel between the two texts: the
// first's register moved past the second's length, added to the second.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_size) {
  return MultiplyModulo(ShiftFor(second_size), first) ^ second;
}

}  // namespace batch
