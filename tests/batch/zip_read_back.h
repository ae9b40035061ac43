// A zip file read back for the tests, strictly and apart from the writer:
// the end record, the central directory, each local header against its
// directory entry, each entry's data inflated with zlib (or taken as it is
// when stored) and checked against its CRC and sizes.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace batch_test {

struct ZipEntryRead {
  std::string name;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::string data;  // inflated
};

inline std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// Raw deflate data inflated whole, or a failure.
inline std::string Inflate(const std::string& compressed) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  int result = Z_OK;
  char buffer[65536];
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END) << "the deflate data does not end as a stream does";
  EXPECT_EQ(stream.avail_in, 0u) << "bytes after the deflate data";
  inflateEnd(&stream);
  return out;
}

// The entries in the order of the central directory; failures are reported
// through GoogleTest.
inline std::vector<ZipEntryRead> ReadZip(const std::string& zip) {
  std::vector<ZipEntryRead> entries;
  if (zip.size() < 22) {
    ADD_FAILURE() << "too short for a zip file: " << zip.size() << " bytes";
    return entries;
  }
  const std::size_t end = zip.size() - 22;  // the writer adds no comment
  EXPECT_EQ(Le(zip, end, 4), 0x06054b50u) << "no end record at the end";
  const std::uint32_t count = Le(zip, end + 10, 2);
  EXPECT_EQ(Le(zip, end + 8, 2), count);
  const std::uint32_t directory_size = Le(zip, end + 12, 4);
  std::size_t at = Le(zip, end + 16, 4);
  EXPECT_EQ(at + directory_size, end) << "the directory does not reach the end record";
  std::size_t next_local = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(Le(zip, at, 4), 0x02014b50u) << "entry " << i << ": no directory header";
    ZipEntryRead entry;
    entry.method = static_cast<std::uint16_t>(Le(zip, at + 10, 2));
    entry.crc = Le(zip, at + 16, 4);
    const std::uint32_t compressed_size = Le(zip, at + 20, 4);
    const std::uint32_t size = Le(zip, at + 24, 4);
    const std::uint32_t name_size = Le(zip, at + 28, 2);
    const std::uint32_t extra = Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    const std::uint32_t local = Le(zip, at + 42, 4);
    entry.name = zip.substr(at + 46, name_size);
    at += 46 + name_size + extra;

    EXPECT_EQ(local, next_local) << entry.name << ": not where the previous entry ends";
    EXPECT_EQ(Le(zip, local, 4), 0x04034b50u) << entry.name << ": no local header";
    EXPECT_EQ(Le(zip, local + 8, 2), entry.method) << entry.name;
    EXPECT_EQ(Le(zip, local + 14, 4), entry.crc) << entry.name;
    EXPECT_EQ(Le(zip, local + 18, 4), compressed_size) << entry.name;
    EXPECT_EQ(Le(zip, local + 22, 4), size) << entry.name;
    EXPECT_EQ(zip.substr(local + 30, Le(zip, local + 26, 2)), entry.name);
    const std::size_t data_at = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
    const std::string data = zip.substr(data_at, compressed_size);
    next_local = data_at + compressed_size;
    if (entry.method == 8) entry.data = Inflate(data);
    else if (entry.method == 0) entry.data = data;
    else ADD_FAILURE() << entry.name << ": method " << entry.method;
    EXPECT_EQ(entry.data.size(), size) << entry.name;
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())),
              entry.crc)
        << entry.name << ": the CRC recorded is not the data's";
    entries.push_back(std::move(entry));
  }
  EXPECT_EQ(next_local, Le(zip, end + 16, 4)) << "bytes between the last entry and the directory";
  return entries;
}

// The inflated data of the entry named `name`, or a failure.
inline std::string ZipEntry(const std::string& zip, const std::string& name) {
  for (ZipEntryRead& entry : ReadZip(zip))
    if (entry.name == name) return std::move(entry.data);
  ADD_FAILURE() << "no entry " << name;
  return {};
}

}  // namespace batch_test
