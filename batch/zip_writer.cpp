#include "batch/zip_writer.h"

#include "batch/deflate.h"

namespace batch {
namespace {

// Every entry is dated 1 January 1980 at midnight, the first day MS-DOS
// time holds: the same links give the same bytes, whenever the run.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

// The version of the format an entry needs: 2.0 for deflate, 1.0 stored.
std::uint16_t VersionNeeded(std::uint16_t method) { return method == 8 ? 20 : 10; }

void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A size or offset as the 32 bits zip records, or ZipTooLarge.
std::uint32_t Fits(std::uint64_t value, std::string_view what) {
  if (value > ZipWriter::kMaxSize)
    throw ZipTooLarge(std::string(what) + " is more than 4 GiB, which a zip file without ZIP64 cannot hold");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

void ZipWriter::Write(std::string_view bytes) {
  sink_(bytes);
  written_ += bytes.size();
}

void ZipWriter::Add(std::string_view name, std::string_view content) {
  std::string data;
  CompressPiece(content, data);
  ClosePieces(data);
  AddCompressed(name, Crc32(0, content), content.size(), {data});
}

void ZipWriter::AddCompressed(std::string_view name, std::uint32_t crc, std::uint64_t size,
                              const std::vector<std::string_view>& parts) {
  std::uint64_t compressed = 0;
  for (std::string_view part : parts) compressed += part.size();
  const std::string what = "the zip entry " + std::string(name);
  Entry entry{std::string(name), PieceMethod(), crc, Fits(compressed, what), Fits(size, what),
              Fits(written_, "the zip file")};
  // The archive's end must still be reachable by 32-bit offsets.
  Fits(written_ + 30 + name.size() + compressed, "the zip file");

  std::string header;
  Put32(header, 0x04034b50);
  Put16(header, VersionNeeded(entry.method));
  Put16(header, 0);  // no flags: the sizes are known, the name is ASCII
  Put16(header, entry.method);
  Put16(header, kDosTime);
  Put16(header, kDosDate);
  Put32(header, entry.crc);
  Put32(header, entry.compressed_size);
  Put32(header, entry.size);
  Put16(header, static_cast<std::uint32_t>(name.size()));
  Put16(header, 0);  // no extra field
  header.append(name);
  Write(header);
  for (std::string_view part : parts) Write(part);
  entries_.push_back(std::move(entry));
}

void ZipWriter::Finish() {
  const std::uint64_t directory_offset = written_;
  std::string directory;
  for (const Entry& entry : entries_) {
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by: MS-DOS attributes, version 2.0
    Put16(directory, VersionNeeded(entry.method));
    Put16(directory, 0);
    Put16(directory, entry.method);
    Put16(directory, kDosTime);
    Put16(directory, kDosDate);
    Put32(directory, entry.crc);
    Put32(directory, entry.compressed_size);
    Put32(directory, entry.size);
    Put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk number
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, entry.offset);
    directory.append(entry.name);
  }
  if (entries_.size() > 0xFFFF) throw ZipTooLarge("more than 65,535 entries, which a zip file without ZIP64 cannot hold");
  const std::uint32_t offset = Fits(directory_offset, "the zip file");
  const std::uint32_t size = Fits(directory.size(), "the zip file's directory");
  Fits(directory_offset + directory.size(), "the zip file");
  Put32(directory, 0x06054b50);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  Put16(directory, static_cast<std::uint32_t>(entries_.size()));
  Put16(directory, static_cast<std::uint32_t>(entries_.size()));
  Put32(directory, size);
  Put32(directory, offset);
  Put16(directory, 0);  // no comment
  Write(directory);
}

}  // namespace batch
