// The workbook reader over archives built here: what each kind of cell
// gives, and each hostile archive's refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/files.h"
#include "batch/workbook_reader.h"
#include "batch/xml_reader.h"
#include "batch/zip_reader.h"
#include "zip_fixture.h"

namespace {

using batch::WorkbookCell;
using batch_test::BuildZip;
using batch_test::Ods;
using batch_test::Xlsx;

// Each row as "7: n:79.664|t:span||b:TRUE|e:#N/A".
class Rows final : public batch::WorkbookRowSink {
 public:
  // The copy keeps the name for after the read, when the text behind the view need not exist any
  // more.
  void OnSheet(std::string_view name) override { sheet.assign(name); }
  // Writes one row as one line of text, so that a whole sheet can be compared as a list of
  // strings. The row number is the one the reader gives, which lets a test see rows that were
  // skipped. A cell's place in the span is its column, counted from A.
  void OnRow(std::uint64_t row, std::span<const WorkbookCell> cells) override {
    std::string line = std::to_string(row) + ":";
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The bar is written before an empty cell too, so the bars count columns. With A2, B2 and D2
      // filled, the missing C2 shows as "||".
      line += i == 0 ? " " : "|";
      // Indexed by the numeric value of the cell's kind, so the order here must follow the enum's:
      // empty, number, text, boolean, error. Reordering the enum without this table would mislabel
      // cells.
      static constexpr const char* kKinds[] = {"", "n:", "t:", "b:", "e:"};
      // The tag tells apart cells whose characters are alike, such as the number 1 and the text
      // "1". An empty cell adds neither a tag nor text.
      if (cells[i].kind != WorkbookCell::Kind::kEmpty) line += kKinds[static_cast<int>(cells[i].kind)] + cells[i].text;
    }
    rows.push_back(line);
  }
  std::string sheet;
  // One line for each row delivered, in the order of delivery. It stays empty for a sheet that has
  // no filled cell.
  std::vector<std::string> rows;
};

// Reads a whole workbook held in memory. Called without a sheet's name, it gives the first sheet.
// An exception from the reader passes through to the caller, and the rows gathered up to then are
// lost with the local sink.
Rows Read(const std::string& bytes, const std::string& sheet = "") {
  Rows rows;
  batch::ReadWorkbook(bytes, sheet, rows);
  return rows;
}

// The message of the WorkbookError that reading throws; empty without one.
std::string Refusal(const std::string& bytes) {
  try {
    // The rows are thrown away, since only the refusal matters here. An exception of another type
    // is not caught and fails the calling test.
    Read(bytes);
  } catch (const batch::WorkbookError& error) {
    return error.what();
  }
  // A workbook that reads without trouble gives an empty text, in which no expected piece can be
  // found. A test that waits for a refusal therefore fails when none comes.
  return {};
}

TEST(XlsxCells, EachKindGivesWhatTheFileStores) {
  // Three shared strings, numbered from 0. The second is split into formatted runs that have to be
  // joined, with the space at its end kept and the phonetic text left out. The third needs its
  // references resolved: &amp; gives & and &#x416; gives Ж.
  const std::string strings =
      "<si><t>span</t></si>"
      "<si><r><t>Мос</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ква </t></r><rPh><t>ignored</t></rPh></si>"
      "<si><t>a &amp; b &#x416;</t></si>";
  // With t="s" the value is an index into the strings above, not a number to show; with t="str"
  // the text stands in the cell itself. Row 4 is absent, and the last row has no number of its
  // own.
  const std::string data =
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"s\"><v>2</v></c>"
      "</row>"
      // A number as stored, whatever its format shows; a formula's cached result.
      "<row r=\"3\"><c r=\"A3\" s=\"4\"><v>24105</v></c><c r=\"B3\"><v>79.664000000000001</v></c>"
      "<c r=\"C3\"><f>12.5+3.2</f><v>15.7</v></c><c r=\"D3\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c></row>"
      "<row r=\"5\"><c r=\"A5\" t=\"b\"><v>1</v></c><c r=\"B5\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"C5\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c><c r=\"E5\" s=\"1\"/></row>"
      // Cells and rows without references follow the last ones.
      "<row><c><v>1</v></c><c><v>2</v></c></row>";
  const Rows rows = Read(Xlsx({{"Линии", data}}, strings));
  EXPECT_EQ(rows.sheet, "Линии");
  // Row 2 keeps an empty place for C2, but row 5 ends at C5, because the styled E5 holds no value
  // and trailing empty cells are dropped. The row without a number becomes 6, the one after 5. The
  // digits of 79.664000000000001 stay as stored, with no trip through a double that could round
  // them.
  EXPECT_EQ(rows.rows, (std::vector<std::string>{
                           "2: t:span|t:Москва ||t:a & b Ж",
                           "3: n:24105|n:79.664000000000001|n:15.7|t:xy",
                           "5: b:TRUE|e:#DIV/0!|t:inline",
                           "6: n:1|n:2",
                       }));
}

TEST(XlsxCells, MergedRangeGivesEveryCellTheTopLeftValue) {
  // Column A has a value in row 1 alone; rows 2 and 3 have no cell A at all. Column B differs from
  // row to row, to show that only the merged range is filled.
  const std::string data =
      "<row r=\"1\"><c r=\"A1\"><v>5</v></c><c r=\"B1\"><v>7</v></c></row>"
      "<row r=\"2\"><c r=\"B2\"><v>8</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><v>9</v></c></row>";
  // A worksheet lists its merged ranges after its rows, so a reader that handed on each row as it
  // met it would deliver rows 2 and 3 before it knew of the merge.
  const Rows rows = Read(Xlsx({{"S", data}}, "", "<mergeCells count=\"1\"><mergeCell ref=\"A1:A3\"/></mergeCells>"));
  EXPECT_EQ(rows.rows, (std::vector<std::string>{"1: n:5|n:7", "2: n:5|n:8", "3: n:5|n:9"}));
}

TEST(XlsxSheets, ChosenByNameThenNumber) {
  // Each sheet holds its own position as its only value, so the row read tells which sheet was
  // taken.
  const auto book = Xlsx({{"First", "<row r=\"1\"><c><v>1</v></c></row>"},
                          {"2", "<row r=\"1\"><c><v>2</v></c></row>"},
                          {"Third", "<row r=\"1\"><c><v>3</v></c></row>"}});
  EXPECT_EQ(Read(book).rows, std::vector<std::string>{"1: n:1"});
  EXPECT_EQ(Read(book, "Third").rows, std::vector<std::string>{"1: n:3"});
  // No sheet is called "3", so the text is taken as a position counted from 1, which gives the
  // sheet Third.
  EXPECT_EQ(Read(book, "3").rows, std::vector<std::string>{"1: n:3"});
  // A sheet named "2" is that sheet, not the second by number.
  EXPECT_EQ(Read(book, "2").sheet, "2");
  EXPECT_EQ(Read(book, "1").sheet, "First");
  try {
    Read(book, "Nope");
    FAIL() << "no refusal";
  } catch (const batch::IoError& error) {
    // The refusal is an IoError, and it lists the sheets in the book's order so that the user can
    // pick one. STREQ compares the characters; what() returns only a pointer.
    EXPECT_STREQ(error.what(), "the workbook has no sheet Nope; its sheets are First, 2, Third");
  }
}

TEST(OdsCells, ValuesRepeatsSpansAndText) {
  // The rows run as follows: 1 and 2 are empty, 3 has one cell of each kind, 4 and 5 come from one
  // repeated row, and 6 and 7 share a merged block of two by two. The last element stands for
  // 1048560 more empty rows, which must cost nothing and deliver nothing.
  const std::string table =
      "<table:table table:name=\"Линии\">"
      "<table:table-column table:number-columns-repeated=\"4\"/>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"1024\"/>"
      "</table:table-row>"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/>b</text:p>"
      "<text:p><text:span>c</text:span><text:tab/>d</text:p><office:annotation><text:p>note</text:p>"
      "</office:annotation></table:table-cell>"
      "<table:table-cell office:value-type=\"float\" office:value=\"79.664\"><text:p>79,66</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"float\" office:value=\"0\" calcext:value-type=\"error\" "
      "table:formula=\"of:=1/0\"><text:p>#DIV/0!</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"><text:p>FALSE</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"2\" "
      "office:value-type=\"float\" office:value=\"1.5\"/><table:table-cell table:number-columns-repeated=\"16000\"/>"
      "</table:table-row>"
      "<table:table-row><table:table-cell table:number-rows-spanned=\"2\" table:number-columns-spanned=\"2\" "
      "office:value-type=\"float\" office:value=\"3\"/><table:covered-table-cell/>"
      "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:covered-table-cell table:number-columns-repeated=\"2\"/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048560\"><table:table-cell/></table:table-row>"
      "</table:table><table:table table:name=\"Other\"/>";
  const Rows rows = Read(Ods(table));
  EXPECT_EQ(rows.sheet, "Линии");
  // In row 3 the number comes from the stored 79.664, not from the shown "79,66", while the error
  // comes from its shown text, since its stored value is only 0. Paragraphs are joined by a line
  // break, and the note is left out. Rows 4 and 5 lose their 16000 trailing empty cells. The
  // covered cells of rows 6 and 7 take the block's 3.
  EXPECT_EQ(rows.rows, (std::vector<std::string>{
                           "3: t:a  b\nc\td|n:79.664|e:#DIV/0!|b:FALSE",
                           "4: n:1.5|n:1.5",
                           "5: n:1.5|n:1.5",
                           "6: n:3|n:3|t:x",
                           "7: n:3|n:3",
                       }));
  // An empty sheet is no error: it gives no rows.
  EXPECT_EQ(Read(Ods(table), "Other").rows, std::vector<std::string>{});
}

TEST(OdsCells, RepeatsThatStandForTooManyCellsAreRefused) {
  // One short row that stands for 1048576 times 16384 cells, some 17 thousand million, or 64 times
  // the limit of 268435456. The cell has a value, so unlike the empty repeats of the test above it
  // cannot be skipped.
  const std::string table =
      "<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"1048576\">"
      "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"float\" office:value=\"1\"/>"
      "</table:table-row></table:table>";
  EXPECT_NE(Refusal(Ods(table)).find("more than 268435456 cells"), std::string::npos);
}

// A small workbook that reads without fault. The cases below cut it short, so the cut is the only
// thing wrong with it.
std::string PlainSheet() { return Xlsx({{"S", "<row r=\"1\"><c><v>1</v></c></row>"}}); }

// Each hostile or broken archive, and a piece of what it is told.
TEST(HostileWorkbooks, RefusedWithTheirCause) {
  const std::string good = PlainSheet();
  // Leaves the element open: each case adds its own rows and end tag, except the one that tests an
  // element left open.
  const std::string sheet_start = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // Puts the given XML where the reader looks for the sheet: the workbook names the id "a", the
  // relationships turn it into s.xml, and that is taken relative to xl/. Faults in the XML are
  // thus met only once the parts around it have been read. The two deltas spoil what the archive
  // declares about its data, not the data itself.
  const auto with_sheet = [](const std::string& xml, std::uint32_t crc_delta = 0, std::uint32_t size_delta = 0) {
    return BuildZip({{"[Content_Types].xml", "<Types/>"},
                     {"xl/workbook.xml",
                      "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      "<sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>"},
                     {"xl/_rels/workbook.xml.rels",
                      "<Relationships><Relationship Id=\"a\" Target=\"s.xml\"/>"
                      "</Relationships>"},
                     {"xl/s.xml", xml}},
                    crc_delta, size_delta);
  };
  // Well-formed and empty, so in the cases with a delta the wrong declaration is the only fault.
  const std::string sheet = "<worksheet><sheetData/></worksheet>";
  struct Case {
    const char* name;
    std::string bytes;
    // A piece of the message, enough to tell this cause from the others. A bare "was refused"
    // would also pass when the archive failed for a different reason.
    const char* message;
  };
  // The first cut takes 30 bytes, more than the 22 of an end record without a comment. The size
  // delta -4u wraps, so adding it takes 4 away, and 1u << 31 declares over 2 GiB where a part may
  // have 1024 MiB. Row 1048577 is the first past the last row.
  const std::vector<Case> cases = {
      {"cut short", good.substr(0, good.size() - 30), "cut short"},
      {"cut in its data", good.substr(0, 60), "cut short"},
      {"not a zip at all", "PK\x03\x04 and then nothing of a zip", "cut short"},
      {"wrong CRC", with_sheet(sheet, 1), "fails its CRC check"},
      {"declared size too small", with_sheet(sheet, 0, -4u), "would inflate past the"},
      {"declared size too large", with_sheet(sheet, 0, 4), "where its directory declares"},
      {"declared past the limit", with_sheet(sheet, 0, 1u << 31), "1024 MiB"},
      {"no workbook part", BuildZip({{"[Content_Types].xml", "<Types/>"}}), "lacks its part xl/workbook.xml"},
      {"no workbook at all", BuildZip({{"notes.txt", "hello"}}), "no workbook"},
      {"a DTD", with_sheet("<!DOCTYPE worksheet [<!ENTITY a \"b\">]>" + sheet_start + "</worksheet>"),
       "document type declaration"},
      {"an entity",
       with_sheet(sheet_start + "<sheetData><row><c t=\"inlineStr\"><is><t>&a;</t></is></c></row>"
                                "</sheetData></worksheet>"),
       "the entity &a;"},
      {"an external entity's reference",
       with_sheet(sheet_start + "<sheetData><row><c><v>&xxe;</v></c></row></sheetData></worksheet>"), "entity &xxe;"},
      {"an element left open", with_sheet(sheet_start + "<sheetData><row>"), "cut short"},
      {"an end tag of another", with_sheet(sheet_start + "<sheetData></row></worksheet>"), "that is not open"},
      {"UTF-16 XML", with_sheet("<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet/>"), "only UTF-8"},
      {"a shared string it lacks",
       with_sheet(sheet_start + "<sheetData><row><c t=\"s\"><v>3</v></c></row></sheetData></worksheet>"),
       "names shared string 3"},
      {"a row past the last", with_sheet(sheet_start + "<sheetData><row r=\"1048577\"/></sheetData></worksheet>"),
       "beyond row 1048576"},
      {"rows out of order", with_sheet(sheet_start + "<sheetData><row r=\"5\"/><row r=\"3\"/></sheetData></worksheet>"),
       "after row 5"},
  };
  for (const Case& c : cases) {
    const std::string message = Refusal(c.bytes);
    // All the cases share one test, so the name and the message received are what tells them apart
    // in a failure. The loop goes on after one.
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
  }
}

TEST(HostileWorkbooks, AZipBombStopsAtTheLimitAPartMay) {
  // 64 MiB of zeros deflate to some 64 KB.
  z_stream stream{};
  // Negative window bits ask for a raw deflate stream without zlib's own header and trailer, the
  // form a zip entry holds.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out(2 << 20, '\0');
  std::string body;
  // Runs 65 times: 64 blocks of 1 MiB, then a last one of a single byte that closes the stream.
  for (int i = 0; i <= 64; ++i) {
    // The cast is there because zlib's input pointer may be declared non-const; deflate only reads
    // from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(i == 64 ? 1 : zeros.size());
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. Stopping earlier would lose compressed bytes or leave the stream without its
    // end.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, i == 64 ? Z_FINISH : Z_NO_FLUSH);
      body.append(out.data(), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  // Declared as 100 bytes, as a bomb would be: the reader stops where the
  // inflated bytes pass that, whatever the stream holds.
  std::string local, directory;
  // Writes both the entry's local header and its directory record, which share most fields; the
  // directory record has a few more. The body must be complete before the first call, since its
  // size goes into both.
  const auto header = [&](std::string& h, bool central) {
    batch_test::PutLe(h, central ? 0x02014b50 : 0x04034b50, 4);
    if (central) batch_test::PutLe(h, 20, 2);
    batch_test::PutLe(h, 20, 2);
    batch_test::PutLe(h, 0, 2);
    batch_test::PutLe(h, 8, 2);
    batch_test::PutLe(h, 0, 4);
    // The CRC is left at 0. The read is refused long before the end of the data, where a checksum
    // could be compared.
    batch_test::PutLe(h, 0, 4);
    batch_test::PutLe(h, static_cast<std::uint32_t>(body.size()), 4);
    // The false size: 100 bytes declared for more than 64 MiB. This is the limit that the test
    // expects the reader to keep.
    batch_test::PutLe(h, 100, 4);
    // Must equal the length of the name appended below, "[Content_Types].xml", or the reader would
    // take the wrong bytes for the name and for the data after it.
    batch_test::PutLe(h, 19, 2);
    batch_test::PutLe(h, 0, 2);
    if (central) {
      batch_test::PutLe(h, 0, 2);
      batch_test::PutLe(h, 0, 2);
      batch_test::PutLe(h, 0, 2);
      batch_test::PutLe(h, 0, 4);
      // The entry's offset is 0 because its local header opens the archive.
      batch_test::PutLe(h, 0, 4);
    }
    h += "[Content_Types].xml";
  };
  header(local, false);
  header(directory, true);
  std::string archive = local + body;
  // Taken before the directory is appended, when the archive's size is just where the directory
  // will start.
  const auto directory_offset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  batch_test::PutLe(archive, 0x06054b50, 4);
  batch_test::PutLe(archive, 0, 4);
  batch_test::PutLe(archive, 1, 2);
  batch_test::PutLe(archive, 1, 2);
  batch_test::PutLe(archive, static_cast<std::uint32_t>(directory.size()), 4);
  batch_test::PutLe(archive, directory_offset, 4);
  batch_test::PutLe(archive, 0, 2);
  const batch::ZipArchive zip_archive(archive);
  batch::ZipEntryReader reader(zip_archive, zip_archive.Entries().front());
  std::string block(1 << 16, '\0');
  std::uint64_t read = 0;
  try {
    while (const std::size_t n = reader.Read(block.data(), block.size())) read += n;
    // Reached only if the reader comes to a normal end, which means it gave out everything without
    // a refusal.
    FAIL() << "no refusal";
  } catch (const batch::WorkbookError& error) {
    EXPECT_NE(std::string(error.what()).find("would inflate past the 100 bytes"), std::string::npos) << error.what();
  }
  // Counts only blocks that were returned, not the call that threw. The bound of 100 bytes and one
  // 64 KiB block shows that the reader stops at once, not after inflating the whole stream.
  EXPECT_LE(read, 100u + block.size());
}

TEST(ZipNames, AreKeysOnly) {
  // A relationship that climbs out of the archive finds only what the
  // archive holds: ".." stops at its root.
  const std::string zip =
      BuildZip({{"[Content_Types].xml", "<Types/>"},
                {"xl/workbook.xml",
                 "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>"},
                {"xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"a\" Target=\"../../../../etc/s.xml\"/></Relationships>"},
                {"etc/s.xml", "<worksheet><sheetData><row><c><v>4</v></c></row></sheetData></worksheet>"}});
  // From xl/ the first ".." reaches the root and the other three stay there, which leaves
  // etc/s.xml, a part of this same archive. Its value 4 shows that this part was read.
  EXPECT_EQ(Read(zip).rows, std::vector<std::string>{"1: n:4"});
}

}  // namespace

// ---- the workbook through a whole run ----

#include "batch/batch_run.h"
#include "batch_test_support.h"

namespace {

using batch_test::RunOn;

std::string Row(const std::string& cells, int row) {
  return "<row r=\"" + std::to_string(row) + "\">" + cells + "</row>";
}
// The text goes into the XML as it is, so a caller must escape & and < itself.
std::string Text(const std::string& ref, const std::string& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
// A cell without a type is a number, and the file stores it with a point whatever mark the run
// uses.
std::string Number(const std::string& ref, const std::string& value) {
  return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}

// A header, one good link and three faulty ones, each with a fault of its own: text in a number's
// column (D4), a spreadsheet error (D5), and a value in G6, right of the last header cell E1. Row
// 2 is missing, so a result's index and its sheet row differ. There is no margin column, which
// brings the warning on row 1.
std::string LinksBook() {
  return Xlsx({{"Линии", Row(Text("A1", "span") + Text("B1", "tx_power") + Text("C1", "rx_sensitivity") +
                                 Text("D1", "trunk_count, км") + Text("E1", "trunk_loss"),
                             1) +
                             Row(Text("A3", "A-B") + Number("B3", "5") + Number("C3", "-28") + Number("D3", "42.7") +
                                     Number("E3", "0.25"),
                                 3) +
                             Row(Text("A4", "B-C") + Number("B4", "5") + Number("C4", "-28") + Text("D4", "abc") +
                                     Number("E4", "0.25"),
                                 4) +
                             Row(Text("A5", "C-D") + Number("B5", "5") + Number("C5", "-28") +
                                     "<c r=\"D5\" t=\"e\"><v>#DIV/0!</v></c>" + Number("E5", "0.25"),
                                 5) +
                             Row(Text("A6", "D-E") + Number("B6", "5") + Number("C6", "-28") + Number("D6", "1") +
                                     Number("E6", "0.25") + Text("G6", "note"),
                                 6)}});
}

TEST(WorkbookRun, NumbersReadWithEitherMarkAndMessagesNameTheCell) {
  for (const char mark : {',', '.'}) {
    batch::Options options;
    options.decimal_mark = mark;
    const auto result = RunOn(LinksBook(), options);
    // One faulty row is enough for this status, yet the results are still written, as the checks
    // below show.
    EXPECT_EQ(result.status, batch::kInputMalformed) << mark;
    // With a decimal comma the results are separated by semicolons, so that "10,675" stays one
    // cell.
    const auto rows = batch_test::CsvCells(result.output, mark == ',' ? ';' : ',');
    // The header and four links: a faulty row keeps its place in the results with its error.
    // ASSERT stops here on another count, before the indexes below are used.
    ASSERT_EQ(rows.size(), 5u) << result.output;
    // 42.7 km at 0.25 dB a km, whichever mark the run reads with.
    EXPECT_EQ(batch_test::Cell(rows, 1, "trunk_result"), mark == ',' ? "10,675" : "10.675");
    EXPECT_EQ(batch_test::Cell(rows, 3, "error"),
              "line 5: cell D5 (column trunk_count) holds the spreadsheet error #DIV/0!");
    EXPECT_EQ(batch_test::Cell(rows, 4, "error"), "line 6: cell G6 holds a value right of the header's last column, E");
    // When a column's value fails in the calculation, the place given is the cell itself, D4. For
    // the spreadsheet error below, the place is the row and the message names the cell.
    EXPECT_NE(result.diagnostics.find(": Линии!D4: the link fails: column trunk_count: \"abc\" is no number"),
              std::string::npos)
        << result.diagnostics;
    EXPECT_NE(result.diagnostics.find(": Линии!5: cell D5 (column trunk_count) holds the spreadsheet error #DIV/0!"),
              std::string::npos)
        << result.diagnostics;
    EXPECT_NE(result.diagnostics.find(": Линии!1: warning: no column for margin"), std::string::npos);
  }
}

TEST(WorkbookRun, AHostileWorkbookWritesNothing) {
  batch_test::ScratchDir dir;
  const std::string book = LinksBook();
  // Cutting 40 bytes takes the archive's end record away, so the fault shows on opening the
  // workbook, before any row is read.
  batch_test::WriteFile(dir.File("in.xlsx"), book.substr(0, book.size() - 40));
  batch_test::WriteFile(dir.File("old.csv"), "old\n");
  batch::Options options;
  options.input = dir.File("in.xlsx");
  options.output = dir.File("old.csv");
  options.report = dir.File("report.html");
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(options, diagnostics), batch::kInputMalformed);
  EXPECT_NE(diagnostics.str().find("in.xlsx: the workbook is cut short"), std::string::npos) << diagnostics.str();
  // The earlier results survive. Opening the output for writing before the workbook is known to be
  // readable would have emptied this file.
  EXPECT_EQ(batch_test::ReadFile(dir.File("old.csv")), "old\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("report.html")));
}

TEST(WorkbookRun, SheetOptionAndEncodingAreForTheirKindOfInput) {
  batch::Options options;
  options.sheet = "Линии";
  // A sheet is asked for, but the input is CSV and has none. The run is refused instead of
  // ignoring the option.
  EXPECT_EQ(RunOn("tx_power\n1\n", options).status, batch::kCannotRun);
  options.sheet = "Nope";
  const auto missing = RunOn(LinksBook(), options);
  EXPECT_EQ(missing.status, batch::kCannotRun);
  EXPECT_NE(missing.diagnostics.find("the workbook has no sheet Nope; its sheets are Линии"), std::string::npos);
  // Cleared so that the next refusal can come only from the encoding; "Nope" would have been
  // refused by itself with the same status.
  options.sheet.clear();
  options.encoding = "cp1251";
  // A workbook's text has its own encoding, so naming one for it is refused, just as a sheet is
  // for CSV.
  EXPECT_EQ(RunOn(LinksBook(), options).status, batch::kCannotRun);
}

}  // namespace
