// The bitmap strikes of an sfnt font file (its EBLC table).
#pragma once

#include <QByteArray>
#include <QList>

namespace forms::qt {

// The pixels per em of each bitmap strike in the file, in the file's order;
// empty when the file has no readable EBLC table.
QList<int> BitmapStrikeSizes(const QByteArray& sfnt);

// A copy of the font file whose strike of `ppem` pixels per em comes first.
// Qt's font database registers only the first strike of a bitmap font file,
// so the file is registered once for each strike, each time with that strike
// first; the glyph data stays where it is, since every offset in the table is
// counted from the table's start. Returns an empty array when the file has no
// such strike or its tables are malformed.
QByteArray WithBitmapStrikeFirst(const QByteArray& sfnt, int ppem);

}  // namespace forms::qt
