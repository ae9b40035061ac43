// The entries of a zip archive (a workbook is one), read from the archive's
// bytes in memory. Nothing here touches a file system: an entry's name is
// only ever a key to look it up by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch/inflate.h"

namespace batch {

// A workbook that cannot be read; the message says what is wrong with it.
class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How far entries may inflate: a few hundred bytes of deflate can stand for
// gigabytes of zeros. A sheet of a million links is some 300 MB of XML.
inline constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{1} << 30;     // 1 GiB an entry
inline constexpr std::uint64_t kMaxInflatedBytes = std::uint64_t{2} << 30;  // 2 GiB in all

struct ZipEntry {
  std::string name;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;         // inflated, as the directory declares it
  std::uint64_t data_offset = 0;  // where its data begins in the archive
};

class ZipArchive;

// One entry's bytes, inflated as they are read. At its end the size and the
// CRC-32 are checked against the directory's.
class ZipEntryReader {
 public:
  // `again`: another reader of the same entry reads it whole and checks it;
  // this one (a quick first look) neither checks the CRC-32 nor counts
  // toward kMaxInflatedBytes, though it stops at the entry's limits.
  ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry, bool again = false);
  // Up to `capacity` bytes; 0 at the end. Throws WorkbookError.
  std::size_t Read(char* buffer, std::size_t capacity);
  const std::string& Name() const { return entry_.name; }

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  void CheckEnd();

  const ZipArchive& archive_;
  const ZipEntry& entry_;
  std::string_view compressed_;
  std::unique_ptr<Inflater> inflater_;
  std::uint64_t produced_ = 0;
  unsigned long crc_ = 0;
  bool again_ = false;
  bool ended_ = false;
};

// Reads a zip archive's central directory and checks it against the bytes:
// every entry's local header and data lie within them.
//
// What it refuses (WorkbookError): an archive cut short (no end of central
// directory record, or a directory or entry that runs past the end); an
// encrypted entry; a compression other than stored or deflate; ZIP64 (a
// workbook of links is far below 4 GiB). Entries that inflate past
// kMaxEntryBytes, or past kMaxInflatedBytes together, or to another size
// or CRC than the directory declares, are refused as they are read.
class ZipArchive {
 public:
  explicit ZipArchive(std::string_view bytes);

  // The entry of that exact name; null when there is none.
  const ZipEntry* Find(std::string_view name) const;
  const std::vector<ZipEntry>& Entries() const { return entries_; }
  // An entry inflated whole, for the small parts of a workbook.
  std::string ReadAll(const ZipEntry& entry) const;

 private:
  friend class ZipEntryReader;
  std::string_view bytes_;
  std::vector<ZipEntry> entries_;
  mutable std::uint64_t inflated_ = 0;  // by every reader so far
};

}  // namespace batch
