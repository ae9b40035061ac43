// Fuzzes the workbook reader: its zip archive, its XML and both kinds of
// sheet.
//
// The first byte picks what the rest is: a whole archive, or the XML of an
// .xlsx sheet or of an .ods body put into an archive made here (so that the
// fuzzer reaches the XML without having to find a zip's CRC). Whatever the
// input, reading ends with rows or with a WorkbookError (an IoError for a
// sheet it lacks); the rows come in increasing order, within the sheet's
// bounds, each ending with a cell that has a value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/files.h"
#include "batch/workbook_reader.h"
#include "batch/zip_reader.h"
#include "zip_fixture.h"

namespace {

class Checks final : public batch::WorkbookRowSink {
 public:
  void OnSheet(std::string_view) override { ++sheets_; }
  void OnRow(std::uint64_t row, std::span<const batch::WorkbookCell> cells) override {
    if (sheets_ != 1 || row <= last_ || row > batch::kMaxSheetRows || cells.empty() ||
        cells.size() > batch::kMaxSheetColumns || cells.back().kind == batch::WorkbookCell::Kind::kEmpty) {
      std::fprintf(stderr, "bad row %llu after %llu, %zu cells\n", static_cast<unsigned long long>(row),
                   static_cast<unsigned long long>(last_), cells.size());
      std::abort();
    }
    last_ = row;
  }

 private:
  int sheets_ = 0;
  std::uint64_t last_ = 0;
};

std::string Archive(unsigned mode, const std::string& rest) {
  switch (mode % 3) {
    case 1:
      return batch_test::BuildZip(
          {{"[Content_Types].xml", "<Types/>", false},
           {"xl/workbook.xml",
            "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>",
            false},
           {"xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"a\" Target=\"s.xml\"/><Relationship Id=\"b\" "
            "Type=\"x/sharedStrings\" Target=\"t.xml\"/></Relationships>",
            false},
           {"xl/t.xml", "<sst><si><t>a</t></si><si><r><t>b</t></r></si></sst>", false},
           {"xl/s.xml", rest, false}});
    case 2:
      return batch_test::BuildZip(
          {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false}, {"content.xml", rest, false}});
    default:
      return rest;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = Archive(data[0], rest);
  Checks checks;
  try {
    batch::ReadWorkbook(bytes, (data[0] & 0x80) != 0 ? "2" : "", checks);
  } catch (const batch::WorkbookError&) {
  } catch (const batch::IoError&) {
  }
  return 0;
}
