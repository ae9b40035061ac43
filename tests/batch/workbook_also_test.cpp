// The rows also as JSON or as a workbook, beside the CSV results of the
// same run (the browser's page offers them): the same file a run of its own
// writes; the workbook refused where it would land on another file, and
// given up, not the run, when the sheet is full.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/header.h"
#include "batch/xlsx_workbook.h"
#include "batch_test_support.h"

namespace {

// The rows as CSV and also as JSON or as a workbook from one run (the
// browser's page offers them), chunk after chunk on several workers, with
// failing and malformed rows: the second output is the bytes of a run of
// its own in that format, and the CSV and the messages are those of a CSV
// run.
struct AlsoOutput {
  const char* name;
  batch::OutputFormat format;
  std::string batch::Options::*path;
};

class AlsoOutputs : public testing::TestWithParam<AlsoOutput> {};

TEST_P(AlsoOutputs, AreTheBytesOfARunOfTheirOwn) {
  const AlsoOutput& also = GetParam();
  std::string input = "link;tx_power;trunk_count;owner\n";
  for (int i = 0; i < 3000; ++i)
    input += "L" + std::to_string(i) +
             (i % 97 == 0 ? ";x;1;Ив\n" : i % 89 == 0 ? ";1\n" : ";3;" + std::to_string(i % 50) + ",5;0012\n");
  batch::Options csv_options;
  csv_options.decimal_mark = ',';
  csv_options.chunk_rows = 100;
  csv_options.jobs = 3;
  batch::Options own_options = csv_options;
  own_options.format = also.format;
  const auto csv = batch_test::RunOn(input, csv_options);
  const auto own = batch_test::RunOn(input, own_options);
  ASSERT_FALSE(own.output.empty()) << own.diagnostics;
  if (also.format == batch::OutputFormat::Xlsx) {
    ASSERT_EQ(own.output.substr(0, 2), "PK") << own.diagnostics;
  }

  batch_test::ScratchDir dir;
  batch_test::WriteFile(dir.File("in.csv"), input);
  batch::Options both = csv_options;
  both.input = dir.File("in.csv");
  both.output = dir.File("out.csv");
  both.*also.path = dir.File(std::string("out.") + also.name);
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(both, diagnostics), csv.status);
  EXPECT_EQ(batch_test::ReadFile(both.output), csv.output);
  EXPECT_TRUE(batch_test::ReadFile(both.*also.path) == own.output) << "the " << also.name << " differs from its run's";
  // The messages alike but for the scratch folder each run had.
  const auto after_folder = [](const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) kept += line.substr(line.find("in.csv")) + "\n";
    return kept;
  };
  EXPECT_EQ(after_folder(diagnostics.str()), after_folder(csv.diagnostics));
  EXPECT_EQ(csv.status, batch::kInputMalformed) << "the input should hold malformed and failing rows";
}

INSTANTIATE_TEST_SUITE_P(JsonAndWorkbook, AlsoOutputs,
                         testing::Values(AlsoOutput{"json", batch::OutputFormat::Json, &batch::Options::json_also},
                                         AlsoOutput{"xlsx", batch::OutputFormat::Xlsx, &batch::Options::xlsx_also}),
                         [](const testing::TestParamInfo<AlsoOutput>& info) { return std::string(info.param.name); });

// Where the workbook would land on the input or on another output, the run
// is refused before anything is written.
struct Overlap {
  const char* what;
  const char* xlsx_also;  // a file of the scratch folder, or "-"
};

class WorkbookAlsoOverlap : public testing::TestWithParam<Overlap> {};

TEST_P(WorkbookAlsoOverlap, IsRefusedBeforeAnythingIsWritten) {
  batch_test::ScratchDir dir;
  batch_test::WriteFile(dir.File("in.csv"), "link;tx_power\nA;3\n");
  batch::Options options;
  options.decimal_mark = ',';
  options.input = dir.File("in.csv");
  options.output = dir.File("out.csv");
  options.report = dir.File("report.html");
  options.json_also = dir.File("out.json");
  const std::string name = GetParam().xlsx_also;
  options.xlsx_also = name == "-" ? name : dir.File(name);
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(options, diagnostics), batch::kCannotRun);
  EXPECT_NE(diagnostics.str().find("the workbook " + options.xlsx_also + " names the input or another output"),
            std::string::npos)
      << diagnostics.str();
  for (const char* output : {"out.csv", "report.html", "out.json"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(output))) << output << " written";
  EXPECT_EQ(batch_test::ReadFile(dir.File("in.csv")), "link;tx_power\nA;3\n");
}

INSTANTIATE_TEST_SUITE_P(Names, WorkbookAlsoOverlap,
                         testing::Values(Overlap{"Input", "in.csv"}, Overlap{"Output", "out.csv"},
                                         Overlap{"Report", "report.html"}, Overlap{"JsonRows", "out.json"},
                                         Overlap{"StandardOutput", "-"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A sheet that is full refuses the next chunk with its reason, which the
// run gives as its warning for a workbook beside the results, and the
// workbook given up makes nothing more. The rows are counted, not written:
// a chunk of the most rows a sheet holds needs no rows in it.
TEST(WorkbookAlso, FullSheetRefusesTheNextChunk) {
  const batch::Layout layout = batch::ReadHeader({"link", "tx_power"});
  std::string written;
  batch::XlsxWorkbook book(
      layout, ',', 1, "out.xlsx", [&written](std::string_view bytes) { written.append(bytes); },
      &batch::Chunk::xlsx_output);
  batch::Chunk full;
  full.size = batch::XlsxWorkbook::kMaxDataRows;
  book.Pack(full, 0);
  EXPECT_NO_THROW(book.Deliver(full));
  batch::Chunk one_more;
  one_more.size = 1;
  book.Pack(one_more, 0);
  try {
    book.Deliver(one_more);
    ADD_FAILURE() << "a sheet took row 1,048,577";
  } catch (const batch::SheetFull& refused) {
    EXPECT_EQ(refused.reason, "the input has more than the 1,048,575 rows a sheet holds below its header");
    EXPECT_NE(std::string(refused.what()).find("the workbook out.xlsx cannot hold more than 1,048,575 rows"),
              std::string::npos)
        << refused.what();
  }
  EXPECT_FALSE(book.Dropped());
  book.Drop();
  EXPECT_TRUE(book.Dropped());
  EXPECT_TRUE(written.empty());
}

}  // namespace
