// The zip writer and its compression, read back by zlib and a reader of
// the tests' own. Built twice: with zlib's deflate, and with the stored
// entries of the browser's build.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "batch/deflate.h"
#include "batch/zip_writer.h"
#include "zip_read_back.h"

namespace {

using batch_test::ReadZip;

std::uint32_t ZlibCrc(const std::string& text) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Text with the repetition of a sheet's rows and the bytes of Cyrillic.
std::string SampleRows(std::size_t rows) {
  std::mt19937 random(7);
  std::string text;
  for (std::size_t i = 0; i < rows; ++i) {
    text += "<row r=\"" + std::to_string(i + 2) + "\"><c r=\"A" + std::to_string(i + 2) +
            "\" t=\"inlineStr\"><is><t>Участок " + std::to_string(random() % 1000) + "</t></is></c><c><v>" +
            std::to_string(random()) + "</v></c></row>";
  }
  return text;
}

TEST(Crc32, KnownValueAndCarriedOn) {
  EXPECT_EQ(batch::Crc32(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(batch::Crc32(0, ""), 0u);
  EXPECT_EQ(batch::Crc32(batch::Crc32(0, "1234"), "56789"), 0xCBF43926u);
  const std::string rows = SampleRows(2000);
  EXPECT_EQ(batch::Crc32(0, rows), ZlibCrc(rows));
}

TEST(Crc32, CombinedAsTheWholeText) {
  const std::string text = SampleRows(3000);
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, text.size() / 2, text.size() - 1,
                          text.size()}) {
    const std::string first = text.substr(0, cut);
    const std::string second = text.substr(cut);
    EXPECT_EQ(batch::Crc32Combine(ZlibCrc(first), ZlibCrc(second), second.size()), ZlibCrc(text)) << "cut at " << cut;
  }
  // A long run of zero bytes, as the power of x is built bit by bit.
  const std::string zeros(3u << 20, '\0');
  EXPECT_EQ(batch::Crc32Combine(ZlibCrc("head"), ZlibCrc(zeros), zeros.size()), ZlibCrc("head" + zeros));
}

// Lengths beyond what can be checked against a whole text: combining is
// associative whatever the lengths, which a shift computed wrong for high
// bits of the length would break.
TEST(Crc32, CombineOfLongLengthsIsAssociative) {
  const std::uint32_t a = 0x12345678, b = 0x9ABCDEF0, c = 0x0F1E2D3C;
  for (std::uint64_t lb : {std::uint64_t{3}, std::uint64_t{1} << 31, (std::uint64_t{1} << 32) + 5}) {
    for (std::uint64_t lc : {std::uint64_t{1}, std::uint64_t{0xFFFFFFFF}, std::uint64_t{1} << 40}) {
      EXPECT_EQ(batch::Crc32Combine(batch::Crc32Combine(a, b, lb), c, lc),
                batch::Crc32Combine(a, batch::Crc32Combine(b, c, lc), lb + lc))
          << lb << " " << lc;
    }
  }
}

TEST(ZipWriter, EntriesReadBackInOrder) {
  std::string zip;
  batch::ZipWriter writer([&zip](std::string_view bytes) { zip.append(bytes); });
  const std::vector<std::pair<std::string, std::string>> files = {
      {"[Content_Types].xml", "<Types/>"},
      {"empty", ""},
      {"xl/worksheets/sheet1.xml", SampleRows(20000)},
      {"binary", std::string("\0\xFF\x01\x80", 4)},
  };
  for (const auto& [name, data] : files) writer.Add(name, data);
  writer.Finish();

  const std::vector<batch_test::ZipEntryRead> entries = ReadZip(zip);
  ASSERT_EQ(entries.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(entries[i].name, files[i].first);
    EXPECT_EQ(entries[i].data, files[i].second) << files[i].first;
    EXPECT_EQ(entries[i].method, batch::PieceMethod());
  }
  if (batch::PieceMethod() == 8) {
    EXPECT_LT(zip.size(), files[2].second.size() / 4) << "the rows were not deflated";
  }
}

TEST(ZipWriter, EmptyArchiveIsTheEndRecordAlone) {
  std::string zip;
  batch::ZipWriter writer([&zip](std::string_view bytes) { zip.append(bytes); });
  writer.Finish();
  EXPECT_EQ(zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

// Pieces compressed apart, in another order than the entry's, give the
// entry's data when joined in order.
TEST(ZipWriter, PiecesMadeApartJoinIntoOneEntry) {
  const std::string text = SampleRows(5000);
  const std::vector<std::size_t> cuts = {0, 0, 10, 70000, 70001, text.size() - 3, text.size()};
  std::vector<std::string> pieces(cuts.size() - 1);
  std::vector<std::size_t> order(pieces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::reverse(order.begin(), order.end());
  for (std::size_t i : order) batch::CompressPiece(std::string_view(text).substr(cuts[i], cuts[i + 1] - cuts[i]), pieces[i]);
  std::string close;
  batch::ClosePieces(close);

  std::uint32_t crc = 0;
  std::vector<std::string_view> parts;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string part = text.substr(cuts[i], cuts[i + 1] - cuts[i]);
    crc = batch::Crc32Combine(crc, batch::Crc32(0, part), part.size());
    parts.push_back(pieces[i]);
  }
  parts.push_back(close);

  std::string zip;
  batch::ZipWriter writer([&zip](std::string_view bytes) { zip.append(bytes); });
  writer.AddCompressed("sheet.xml", crc, text.size(), parts);
  writer.Finish();
  const auto entries = ReadZip(zip);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].data, text);
}

TEST(ZipWriter, RefusesAnEntryBeyondFourGiBBeforeWritingIt) {
  std::string zip;
  batch::ZipWriter writer([&zip](std::string_view bytes) { zip.append(bytes); });
  writer.Add("first", "kept");
  const std::size_t before = zip.size();
  try {
    writer.AddCompressed("huge.xml", 0, std::uint64_t{5} << 30, {"x"});
    FAIL() << "an entry of 5 GiB was taken";
  } catch (const batch::ZipTooLarge& error) {
    EXPECT_NE(std::string(error.what()).find("huge.xml"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("4 GiB"), std::string::npos) << error.what();
  }
  EXPECT_EQ(zip.size(), before);
}

}  // namespace
