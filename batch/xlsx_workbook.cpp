/*
 * Packs formatted rows into an .xlsx file, a zip of small fixed XML parts and one large sheet
 * part. Pack compresses a chunk's rows on a worker and leaves a note of size, checksum and column
 * widths in a map under a mutex; Deliver takes that note out and appends the compressed rows to
 * the body, in the order of its calls. Finish then makes the sheet's head, which stands first in
 * the file but needs the final widths and row count, and writes everything through ZipWriter.
 * Until then the sheet stays in memory, compressed, and Drop releases it.
 */
#include "batch/cell_reference.h"
#include "batch/xlsx_workbook.h"

#include <algorithm>
#include <cstdio>

#include "batch/deflate.h"
#include "batch/files.h"
#include "batch/zip_writer.h"
#include "budget/verdict_colour.h"

namespace batch {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Closes the two elements SheetHead leaves open, so the two must change together.
constexpr std::string_view kSheetTail = "</sheetData></worksheet>";

// A colour as SpreadsheetML writes it: alpha, red, green, blue in hex.
std::string Argb(budget::Rgb colour) {
  // Eight hex digits and the terminating NUL. Red 0, green 128, blue 0 gives FF008000, the leading
  // FF being full opacity.
  char text[9];
  std::snprintf(text, sizeof text, "FF%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

// The part names here are the entry names Finish passes to the zip, with a slash in front; a part
// renamed or added there must be changed here too.
std::string XlsxContentTypes() {
  return std::string(kXmlDeclaration) +
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "</Types>";
}

std::string XlsxRootRelationships() {
  return std::string(kXmlDeclaration) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/>"
         "</Relationships>";
}

std::string XlsxWorkbookPart(std::string_view sheet_name) {
  std::string part = std::string(kXmlDeclaration) + "<workbook xmlns=\"" + std::string(kMainNamespace) +
                     "\" xmlns:r=\"" + std::string(kRelationshipsNamespace) + "\"><sheets><sheet name=\"";
  AppendCellText(sheet_name, part);
  // rId1 is the key a reader looks up in XlsxWorkbookRelationships to find the sheet's part.
  part += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  return part;
}

// Targets are relative to xl/, the folder of workbook.xml, so worksheets/sheet1.xml means the
// entry xl/worksheets/sheet1.xml.
std::string XlsxWorkbookRelationships() {
  return std::string(kXmlDeclaration) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/>"
         "</Relationships>";
}

// The fonts and cell formats in the order of CellStyle: plain, the bold
// header, the verdict's green and red.
std::string XlsxStyles() {
  const std::string font = "<sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>";
  // A cell's s attribute is an index into cellXfs, whose entry picks a font by fontId:
  // CellStyle::Red is 3, the fourth xf, which takes font 3, the red one. A new style needs its xf
  // at the matching position and the count attributes raised. The two fills stay although no style
  // uses the second, since spreadsheets reserve the first two places for none and gray125.
  return std::string(kXmlDeclaration) + "<styleSheet xmlns=\"" + std::string(kMainNamespace) + "\">" +
         "<fonts count=\"4\">"
         "<font>" + font + "</font>"
         "<font><b/>" + font + "</font>"
         "<font><color rgb=\"" + Argb(budget::kVerdictGreen) + "\"/>" + font + "</font>"
         "<font><color rgb=\"" + Argb(budget::kVerdictRed) + "\"/>" + font + "</font>"
         "</fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"4\">"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
         "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
         "<xf numFmtId=\"0\" fontId=\"3\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
         "</cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

double XlsxColumnWidth(std::uint32_t characters) {
  // Two characters of padding, then the limits: an empty column gets 4, ten characters get 12, a
  // hundred get 80.
  return std::clamp<double>(static_cast<double>(characters) + 2, 4, 80);
}

XlsxWorkbook::XlsxWorkbook(const Layout& layout, char decimal_mark, std::size_t workers, std::string name, Sink sink,
                           std::string Chunk::* rows)
    : layout_(layout), name_(std::move(name)), sink_(std::move(sink)), chunk_rows_(rows),
      scratch_(std::max<std::size_t>(workers, 1)) {
  rows_.reserve(scratch_.size());
  for (std::size_t w = 0; w < scratch_.size(); ++w) rows_.emplace_back(layout, decimal_mark);
  // Starts widths_ at the header's own widths, one for each column, so Deliver only has to raise
  // them.
  AppendHeaderRow(layout_, header_row_, widths_);
}

// `worker` must be the one whose XlsxRows formatted this chunk, and it must pack before formatting
// another: TakeWidths and TakeCutCells return whatever was noted since their last call.
void XlsxWorkbook::Pack(Chunk& chunk, std::size_t worker) {
  std::string& rows = chunk.*chunk_rows_;
  Piece piece;
  // The zip entry records the size and checksum of the uncompressed XML, so both are taken before
  // the swap below.
  piece.size = rows.size();
  piece.crc = Crc32(0, rows);
  std::string& compressed = scratch_[worker];
  compressed.clear();
  CompressPiece(rows, compressed);
  // The XML's room stays with the worker for its next chunk.
  rows.swap(compressed);
  piece.widths = rows_[worker].TakeWidths();
  piece.cut_cells = rows_[worker].TakeCutCells();
  // Compression is done by now, so workers wait for each other only while the map changes.
  const std::lock_guard lock(mutex_);
  // The key is the chunk's address: the chunk must stay where it is until Deliver.
  packed_[&chunk] = std::move(piece);
}

// Call it in input order, one chunk at a time: the body and its checksum grow by appending, and
// only the map is locked.
void XlsxWorkbook::Deliver(const Chunk& chunk) {
  Piece piece;
  {
    const std::lock_guard lock(mutex_);
    // Pack must have stored this chunk's note first, as an empty node has no mapped value.
    // Extracting it also frees the address for a reused chunk.
    auto packed = packed_.extract(&chunk);
    piece = std::move(packed.mapped());
  }
  rows_delivered_ += chunk.size;
  if (rows_delivered_ > kMaxDataRows)
    throw SheetFull("the workbook " + name_ + " cannot hold more than 1,048,575 rows below its header, the most a " +
                        "sheet has; the input has more: write them as CSV (-f csv), or split the input",
                    "the input has more than the 1,048,575 rows a sheet holds below its header");
  // The head and the rest of the file are small beside this.
  if (body_size_ + piece.size > ZipWriter::kMaxSize - (std::uint64_t{1} << 24))
    throw SheetFull("the workbook " + name_ + " would hold more than 4 GiB of sheet, which its zip file " +
                        "(without ZIP64) cannot: write the rows as CSV (-f csv), or split the input",
                    "its sheet would hold more than the 4 GiB its zip file (without ZIP64) holds");
  // Derives the checksum of the joined text from the two checksums and the second one's length,
  // without reading the rows again.
  body_crc_ = Crc32Combine(body_crc_, piece.crc, piece.size);
  body_size_ += piece.size;
  // Each piece kept apart, at its own size: one string of them all would
  // double its room as it grows and copy it each time, twice the sheet at
  // its peak, which the browser's stored sheet (no deflate) cannot spare.
  body_.emplace_back(chunk.*chunk_rows_);
  for (std::size_t i = 0; i < widths_.size() && i < piece.widths.size(); ++i)
    widths_[i] = std::max(widths_[i], piece.widths[i]);
  cut_cells_ += piece.cut_cells;
}

void XlsxWorkbook::Drop() {
  dropped_.store(true, std::memory_order_relaxed);
  std::vector<std::string>().swap(body_);
  const std::lock_guard lock(mutex_);
  packed_.clear();
}

std::string XlsxWorkbook::SheetHead() const {
  // The header adds one row: 30 columns and 1000 delivered rows give AD1001.
  const std::string last_cell = ColumnName(widths_.size() - 1) + Number(rows_delivered_ + 1);
  std::string head = std::string(kXmlDeclaration) + "<worksheet xmlns=\"" + std::string(kMainNamespace) +
                     "\" xmlns:r=\"" + std::string(kRelationshipsNamespace) + "\">";
  head += "<dimension ref=\"A1:" + last_cell + "\"/>";
  // The header stays in view: a pane frozen below row 1.
  head +=
      "<sheetViews><sheetView workbookViewId=\"0\">"
      "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
      "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>"
      "</sheetView></sheetViews>";
  head += "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    char width[32];
    std::snprintf(width, sizeof width, "%g", XlsxColumnWidth(widths_[i]));
    head += "<col min=\"" + Number(i + 1) + "\" max=\"" + Number(i + 1) + "\" width=\"" + width +
            "\" customWidth=\"1\"/>";
  }
  head += "</cols><sheetData>";
  head += header_row_;
  return head;
}

void XlsxWorkbook::Finish() {
  const std::string head = SheetHead();
  std::string head_piece;
  CompressPiece(head, head_piece);
  std::string tail_piece;
  CompressPiece(kSheetTail, tail_piece);
  // Only the last piece is closed, so the tail must remain last in the list of parts.
  ClosePieces(tail_piece);
  // Combined in the order the pieces are written: head, body, tail.
  std::uint32_t crc = Crc32Combine(Crc32(0, head), body_crc_, body_size_);
  crc = Crc32Combine(crc, Crc32(0, kSheetTail), kSheetTail.size());
  const std::uint64_t size = head.size() + body_size_ + kSheetTail.size();
  try {
    ZipWriter zip(sink_);
    zip.Add("[Content_Types].xml", XlsxContentTypes());
    zip.Add("_rels/.rels", XlsxRootRelationships());
    zip.Add("xl/workbook.xml", XlsxWorkbookPart(kSheetName));
    zip.Add("xl/_rels/workbook.xml.rels", XlsxWorkbookRelationships());
    zip.Add("xl/styles.xml", XlsxStyles());
    // Views, not copies: the pieces must outlive AddCompressed.
    std::vector<std::string_view> parts;
    parts.reserve(body_.size() + 2);
    parts.push_back(head_piece);
    parts.insert(parts.end(), body_.begin(), body_.end());
    parts.push_back(tail_piece);
    zip.AddCompressed("xl/worksheets/sheet1.xml", crc, size, parts);
    zip.Finish();
  } catch (const ZipTooLarge& error) {
    // Deliver's limit covers the sheet alone; a size the zip writer itself refuses arrives here
    // and gains the workbook's name and a way out.
    throw IoError("the workbook " + name_ + ": " + error.what() + "; write the rows as CSV (-f csv), or split the input");
  }
}

}  // namespace batch
