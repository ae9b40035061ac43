// Zip data stored as it is, with a CRC-32 of our own: the browser's worker,
// whose emscripten (Debian's) brings no zlib. A workbook made there is
// larger, some eleven times, and opens the same.
#include <array>

#include "batch/deflate.h"

namespace batch {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint16_t PieceMethod() { return 0; }

void CompressPiece(std::string_view data, std::string& out) { out.append(data); }

void ClosePieces(std::string&) {}

std::uint32_t Crc32(std::uint32_t crc, std::string_view data) {
  crc = ~crc;
  for (const char c : data) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace batch
