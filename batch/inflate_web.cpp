// The browser's build has no zlib (Debian's emscripten would download its
// port). The page's worker inflates a workbook's deflated parts with the
// browser's own DecompressionStream before the run and hands the module
// the same parts stored (batch/web/workbook_zip.js), whose CRCs the
// reader checks here; so this build needs no inflater of its own.
#include "batch/inflate.h"

#include <array>
#include <cstdint>

namespace batch {

std::unique_ptr<Inflater> MakeInflater() { return nullptr; }

// The table-driven CRC-32 of zip (the reflected polynomial 0xEDB88320).
unsigned long Crc32(unsigned long crc, std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = static_cast<std::uint32_t>(crc) ^ 0xFFFFFFFFu;
  for (const char byte : bytes) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace batch
