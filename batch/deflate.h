// Compression of a zip entry's data, one implementation a build:
// deflate_zlib.cpp (zlib's deflate, on Linux and Windows) or
// deflate_stored.cpp (the browser's worker, whose emscripten has no zlib:
// the entries are stored as they are). The CRC-32 is here too, since zlib
// has the fast one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace batch {

// The zip method number of what CompressPiece writes: 8 for deflate, 0 for
// stored.
std::uint16_t PieceMethod();

// Appends `data` compressed as a piece of an entry's data. Pieces written
// one after another and closed by EndPieces are the entry's data whole:
// with deflate each piece is a raw stream of its own that refers to nothing
// before it and ends on a byte boundary with a block that is not the last
// (a sync flush), so pieces made apart, on any thread and in any order, can
// be joined in the order the entry needs. Stored, a piece is the bytes as
// they are.
void CompressPiece(std::string_view data, std::string& out);

// Appends what closes a row of pieces: deflate's last, empty block; nothing
// when stored.
void ClosePieces(std::string& out);

// The CRC-32 that zip records (polynomial 0xEDB88320, reflected), carried
// on from `crc` (0 to start) over `data`.
std::uint32_t Crc32(std::uint32_t crc, std::string_view data);

// The CRC-32 of two texts one after the other, from the CRC of each and the
// length of the second: pieces checked apart get the whole entry's CRC.
// Exact for any length (crc32_combine.cpp).
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_size);

}  // namespace batch
