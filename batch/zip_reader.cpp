/*
 * Parses a zip archive held in memory and streams its entries out, refusing with WorkbookError
 * whatever does not add up. ZipArchive's constructor works backwards from the end record to the
 * directory, then to each local header, so entries_ holds only parts whose data lies inside the
 * bytes. ZipEntryReader relies on those bounds, and copies or inflates an entry chunk by chunk.
 * What an entry really inflates to is known only by reading it, so its size and CRC are settled on
 * the last Read. Readers of one archive add to a shared total of inflated bytes.
 */
#include "batch/zip_reader.h"

#include <algorithm>

namespace batch {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxComment = 0xFFFF;

// Reads a little-endian number of up to four bytes: 50 4b 05 06 gives 0x06054b50. The cast through
// unsigned char keeps bytes from 0x80 up from being sign-extended over the higher ones. Bounds are
// the caller's to check first.
std::uint32_t Le(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

[[noreturn]] void CutShort(const std::string& what) {
  throw WorkbookError("the workbook is cut short or is no zip archive: " + what);
}

// Rounds down: 1 << 30 bytes print as "1024 MiB", 1,572,864 as "1 MiB".
std::string MiB(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes) : bytes_(bytes) {
  // The end record is the last thing in the file, followed only by its
  // comment: looked for from the end back.
  if (bytes.size() < kEndRecordSize) CutShort("it ends before its directory's end record");
  std::size_t end = std::string_view::npos;
  // The comment's length is a 16-bit field, so the record starts at most 65,557 bytes before the
  // end: a file of 70,000 bytes is searched down to 4443, a shorter one than that limit down to 0.
  const std::size_t lowest = bytes.size() - std::min(bytes.size(), kEndRecordSize + kMaxComment);
  // Starts one above the last possible place, because `at--` compares before it decrements; the
  // unsigned index thus reaches 0 without wrapping inside the loop.
  for (std::size_t at = bytes.size() - kEndRecordSize + 1; at-- > lowest;) {
    // The signature may also occur by chance inside a comment, so the record counts only if its
    // own comment length leads exactly to the file's end.
    if (Le(bytes, at, 4) == kEndOfDirectory && at + kEndRecordSize + Le(bytes, at + 20, 2) == bytes.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) CutShort("no end record of its directory");
  const std::uint32_t count = Le(bytes, end + 10, 2);
  const std::uint32_t directory_size = Le(bytes, end + 12, 4);
  const std::uint32_t directory_offset = Le(bytes, end + 16, 4);
  if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF)
    throw WorkbookError("the workbook is a ZIP64 archive, which is not read; a workbook of links needs no ZIP64");
  if (Le(bytes, end + 4, 2) != 0 || Le(bytes, end + 6, 2) != 0 || Le(bytes, end + 8, 2) != count)
    throw WorkbookError("the workbook is a zip archive split over several files, which is not read");
  // Added in 64 bits, since two 32-bit fields could wrap to a small sum and pass.
  if (std::uint64_t{directory_offset} + directory_size > end) CutShort("its directory lies past its end");

  std::size_t at = directory_offset;
  const std::size_t directory_end = std::size_t{directory_offset} + directory_size;
  entries_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The 46 fixed bytes must be there before any field is read; the variable lengths found in
    // them are checked again below, before the name is copied.
    if (at + 46 > directory_end || Le(bytes, at, 4) != kDirectoryEntry) CutShort("its directory is incomplete");
    ZipEntry entry;
    const std::uint32_t flags = Le(bytes, at + 8, 2);
    entry.method = static_cast<std::uint16_t>(Le(bytes, at + 10, 2));
    entry.crc = Le(bytes, at + 16, 4);
    entry.compressed_size = Le(bytes, at + 20, 4);
    entry.size = Le(bytes, at + 24, 4);
    const std::size_t name_size = Le(bytes, at + 28, 2);
    const std::size_t extra_size = Le(bytes, at + 30, 2);
    const std::size_t comment_size = Le(bytes, at + 32, 2);
    const std::uint32_t local = Le(bytes, at + 42, 4);
    if (at + 46 + name_size + extra_size + comment_size > directory_end) CutShort("its directory is incomplete");
    entry.name.assign(bytes.substr(at + 46, name_size));
    // `at` now points to the next entry; the checks below use only fields already read.
    at += 46 + name_size + extra_size + comment_size;
    if (entry.compressed_size == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || local == 0xFFFFFFFF)
      throw WorkbookError("the workbook's part " + entry.name + " is stored as ZIP64, which is not read");
    if (flags & 1) throw WorkbookError("the workbook's part " + entry.name + " is encrypted");
    if (entry.method != 0 && entry.method != 8)
      throw WorkbookError("the workbook's part " + entry.name + " is compressed by method " +
                          std::to_string(entry.method) + "; only stored and deflated parts are read");
    // The local header repeats the name; its own extra field may differ in
    // length from the directory's, so the data's place is taken from it.
    if (std::uint64_t{local} + 30 > bytes.size() || Le(bytes, local, 4) != kLocalHeader)
      CutShort("the part " + entry.name + " is not where its directory says");
    entry.data_offset = std::uint64_t{local} + 30 + Le(bytes, local + 26, 2) + Le(bytes, local + 28, 2);
    // The reader's constructor cuts its view by these two numbers, so they must lie within the
    // bytes.
    if (entry.data_offset + entry.compressed_size > bytes.size())
      CutShort("the part " + entry.name + " runs past the end of the file");
    if (entry.method == 0 && entry.compressed_size != entry.size)
      throw WorkbookError("the workbook's part " + entry.name + " is stored, but its two sizes differ");
    entries_.push_back(std::move(entry));
  }
}

// A linear search; of entries with the same name the first in the directory wins. The pointer
// leads into entries_, so it is good only while the archive lives.
const ZipEntry* ZipArchive::Find(std::string_view name) const {
  for (const ZipEntry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

// The buffer starts at the declared size, capped at 1 MiB, plus one byte, and doubles when full:
// 3,000,000 bytes take 1,048,577, then 2,097,154, then 4,194,308. The extra byte keeps an empty
// entry's buffer from having no room, which would make Read return 0 before its checks.
std::string ZipArchive::ReadAll(const ZipEntry& entry) const {
  ZipEntryReader reader(*this, entry);
  std::string text;
  // The declared size is only a hint until the reader has checked it.
  text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, std::uint64_t{1} << 20)) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    const std::size_t n = reader.Read(text.data() + used, text.size() - used);
    if (n == 0) break;
    used += n;
  }
  text.resize(used);
  return text;
}

// Keeps references to the archive and the entry, so both must outlive the reader.
ZipEntryReader::ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry, bool again)
    : archive_(archive),
      entry_(entry),
      compressed_(archive.bytes_.substr(static_cast<std::size_t>(entry.data_offset),
                                        static_cast<std::size_t>(entry.compressed_size))),
      again_(again) {
  if (entry.size > kMaxEntryBytes)
    Fail("would inflate to " + MiB(entry.size) + ", more than the " + MiB(kMaxEntryBytes) + " a part may");
  if (entry.method == 8) {
    inflater_ = MakeInflater();
    // Only the browser's build has none, and its page inflates every part
    // before the run; a part still deflated here is one it could not.
    if (!inflater_)
      throw WorkbookError("the workbook's part " + entry.name +
                          " is still deflated, and this build has no inflater; run tessavo-batch on it, or save "
                          "the sheet as CSV (UTF-8) and give that");
  }
}

void ZipEntryReader::Fail(const std::string& what) const {
  throw WorkbookError("the workbook's part " + entry_.name + " " + what);
}

std::size_t ZipEntryReader::Read(char* buffer, std::size_t capacity) {
  // A capacity of 0 also returns 0, which callers cannot tell from the end.
  if (ended_ || capacity == 0) return 0;
  std::size_t written = 0;
  if (!inflater_) {
    written = std::min(capacity, compressed_.size());
    std::copy_n(compressed_.data(), written, buffer);
    compressed_.remove_prefix(written);
    if (compressed_.empty()) ended_ = true;
  } else {
    // A return of 0 means the end, so a step that only consumes input is repeated. One that
    // neither consumes nor writes can never finish.
    while (written == 0 && !ended_) {
      const std::size_t before = compressed_.size();
      const Inflater::Status status = inflater_->Inflate(compressed_, buffer, capacity, written);
      if (status == Inflater::Status::kCorrupt) Fail("is damaged: its data is no deflate stream");
      if (status == Inflater::Status::kEnd)
        ended_ = true;
      else if (written == 0 && compressed_.size() == before)
        Fail("is cut short: its deflate stream stops midway");
    }
  }
  produced_ += written;
  // Counted per read, not per entry: reading one entry twice without `again` adds its size twice.
  if (!again_) archive_.inflated_ += written;
  // Checked on each call, so a false declared size stops the inflating at the first chunk beyond
  // it.
  if (produced_ > entry_.size) {
    if (produced_ > kMaxEntryBytes) Fail("would inflate past " + MiB(kMaxEntryBytes) + ", more than a part may");
    Fail("would inflate past the " + std::to_string(entry_.size) + " bytes its directory declares");
  }
  if (archive_.inflated_ > kMaxInflatedBytes)
    Fail("would inflate the workbook past " + MiB(kMaxInflatedBytes) + " in all, more than a workbook may");
  if (!again_) crc_ = Crc32(crc_, std::string_view(buffer, written));
  // Runs after the last chunk is in the CRC, and before that chunk is returned: a damaged entry
  // throws instead of ending normally, though earlier chunks are already with the caller.
  if (ended_) CheckEnd();
  return written;
}

void ZipEntryReader::CheckEnd() {
  if (produced_ != entry_.size)
    Fail("inflates to " + std::to_string(produced_) + " bytes where its directory declares " +
         std::to_string(entry_.size));
  if (!again_ && crc_ != entry_.crc) Fail("fails its CRC check: it is damaged");
}

}  // namespace batch
