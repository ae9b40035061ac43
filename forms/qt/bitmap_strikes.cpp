/*
 * Finds the strike records of a font file held in memory, lists their sizes and can exchange two
 * of them. Both public functions go through FindStrikes, which checks the table's bounds once, so
 * that the later reads by index need no checks of their own. The input is never changed; a
 * reordered file is a new array.
 */
#include "forms/qt/bitmap_strikes.h"

#include <cstdint>
#include <optional>

namespace forms::qt {
namespace {

// Table directory: 12-byte header (table count at 4), 16-byte records of tag,
// checksum, offset and length. EBLC: version, strike count at 4, then 48-byte
// strike records whose byte 44 is the horizontal pixels per em.
constexpr int kDirectoryHeader = 12;
constexpr int kDirectoryRecord = 16;
constexpr int kStrikeListStart = 8;
constexpr int kStrikeRecord = 48;
constexpr int kStrikePpemX = 44;

// The caller must have checked the range. The cast to unsigned keeps a byte above 127 from
// spreading its sign bits: bytes 1 and 2 give 258.
std::uint32_t ReadBig(const QByteArray& data, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
  return value;
}

struct StrikeTable {
  qsizetype first_record;  // offset of the first strike record in the file
  int count;
};

std::optional<StrikeTable> FindStrikes(const QByteArray& sfnt) {
  if (sfnt.size() < kDirectoryHeader) return std::nullopt;
  const int tables = static_cast<int>(ReadBig(sfnt, 4, 2));
  for (int i = 0; i < tables; ++i) {
    const qsizetype record = kDirectoryHeader + qsizetype{i} * kDirectoryRecord;
    if (record + kDirectoryRecord > sfnt.size()) return std::nullopt;
    if (sfnt.mid(record, 4) != "EBLC") continue;
    const qsizetype offset = ReadBig(sfnt, record + 8, 4);
    const qsizetype length = ReadBig(sfnt, record + 12, 4);
    if (offset + length > sfnt.size() || length < kStrikeListStart) return std::nullopt;
    const qsizetype count = ReadBig(sfnt, offset + 4, 4);
    // The records must fit inside the table, not just the file: two strikes need a length of at
    // least 8 + 96 = 104.
    if (kStrikeListStart + count * kStrikeRecord > length) return std::nullopt;
    return StrikeTable{offset + kStrikeListStart, static_cast<int>(count)};
  }
  return std::nullopt;
}

}  // namespace

QList<int> BitmapStrikeSizes(const QByteArray& sfnt) {
  QList<int> sizes;
  if (const auto strikes = FindStrikes(sfnt)) {
    for (int i = 0; i < strikes->count; ++i)
      sizes.append(static_cast<std::uint8_t>(sfnt[strikes->first_record + qsizetype{i} * kStrikeRecord + kStrikePpemX]));
  }
  return sizes;
}

QByteArray WithBitmapStrikeFirst(const QByteArray& sfnt, int ppem) {
  const auto strikes = FindStrikes(sfnt);
  if (!strikes) return {};
  const QList<int> sizes = BitmapStrikeSizes(sfnt);
  const qsizetype index = sizes.indexOf(ppem);
  if (index < 0) return {};
  QByteArray result = sfnt;
  const qsizetype first = strikes->first_record;
  const qsizetype wanted = first + index * kStrikeRecord;
  // Both halves of the swap read from the untouched input, so the second still finds the record
  // that the first overwrote. Equal lengths keep every other byte in place: sizes 11, 13, 16 with
  // 16 wanted become 16, 13, 11.
  result.replace(first, kStrikeRecord, sfnt.mid(wanted, kStrikeRecord));
  result.replace(wanted, kStrikeRecord, sfnt.mid(first, kStrikeRecord));
  return result;
}

}  // namespace forms::qt
