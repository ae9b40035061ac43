// A zip archive written front to back, without seeking: each entry's local
// header and data, then the central directory and the end record. No ZIP64:
// an archive of more than 4 GiB, or an entry of more, is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// An archive, or an entry of it, larger than a zip without ZIP64 holds.
class ZipTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZipWriter {
 public:
  // Where the archive's bytes go, in order.
  using Sink = std::function<void(std::string_view bytes)>;

  explicit ZipWriter(Sink sink) : sink_(std::move(sink)) {}

  // An entry of `content`, compressed here (deflate.h's method). The name
  // is ASCII, with / between folders.
  void Add(std::string_view name, std::string_view content);

  // An entry whose data the caller compressed in deflate.h's method, in
  // parts written in order: the CRC-32 and the size of the data before
  // compression. Throws ZipTooLarge.
  void AddCompressed(std::string_view name, std::uint32_t crc, std::uint64_t size,
                     const std::vector<std::string_view>& parts);

  // The central directory and the end record. Throws ZipTooLarge.
  void Finish();

  // The largest size or offset a zip without ZIP64 records.
  static constexpr std::uint64_t kMaxSize = 0xFFFFFFFEu;

 private:
  struct Entry {
    std::string name;
    std::uint16_t method;
    std::uint32_t crc;
    std::uint32_t compressed_size;
    std::uint32_t size;
    std::uint32_t offset;  // of its local header
  };

  void Write(std::string_view bytes);

  Sink sink_;
  std::vector<Entry> entries_;
  std::uint64_t written_ = 0;
};

}  // namespace batch
