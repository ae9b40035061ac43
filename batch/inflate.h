// Raw deflate (RFC 1951), the compression of a zip's entries, undone block
// by block: zlib on the systems that have it (inflate_zlib.cpp); the
// browser's own decompression where there is none (inflate_web.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace batch {

class Inflater {
 public:
  enum class Status { kMore, kEnd, kCorrupt };

  virtual ~Inflater() = default;
  // Inflates from the front of `in` into `out` (up to `capacity` bytes),
  // removes what it used from `in` and says how much it wrote. kEnd once
  // the stream's last block has been inflated whole; kCorrupt for data that
  // is no deflate stream. kMore with nothing used nor written means the
  // stream needs more input than `in` holds.
  virtual Status Inflate(std::string_view& in, char* out, std::size_t capacity, std::size_t& written) = 0;
};

// A new stream's inflater; null where the system offers none.
std::unique_ptr<Inflater> MakeInflater();

// The CRC-32 of zip (ISO 3309), going on from `crc` over `bytes`.
unsigned long Crc32(unsigned long crc, std::string_view bytes);

}  // namespace batch
