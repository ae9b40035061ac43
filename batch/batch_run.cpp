#include "batch/batch_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "batch/columns.h"
#include "batch/csv_format.h"
#include "batch/csv_reader.h"
#include "batch/delimiter.h"
#include "batch/files.h"
#include "batch/header.h"
#include "batch/html_report.h"
#include "batch/json_format.h"
#include "batch/pipeline.h"
#include "batch/process_chunk.h"
#include "batch/progress.h"
#include "batch/report_page.h"
#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "budget/extended.h"

namespace batch {
namespace {

constexpr std::size_t kReadBlock = 256 * 1024;
// How far the header may reach before the delimiter is guessed from it.
constexpr std::size_t kHeadLimit = 64 * 1024;
// More columns than any spreadsheet of links has; the header is refused.
constexpr std::size_t kMaxColumns = 4096;
// A report row with its chart is some 3 KB, twenty times a result row; its
// chunks are kept smaller so that the chunks in flight stay a few MB.
constexpr std::size_t kReportChunkRows = 256;
// Malformed rows are each named on their own up to this many.
constexpr std::uint64_t kMaxRowMessages = 20;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool ParsesUnderCurrentMark(std::string_view text) {
  budget::FpSettingsScope settings;
  try {
    budget::ParseDecimalText(text);
    return true;
  } catch (const budget::EConvertError&) {
    return false;
  }
}

// Everything of one run after the options: the header, the chunks on their
// way, the outputs and what was counted.
class Run final : public CsvRecordSink {
 public:
  Run(const Options& options, char delimiter, std::ostream& diagnostics, InputFile& input, OutputFile& output,
      OutputFile* report)
      : options_(options), delimiter_(delimiter), diagnostics_(diagnostics), input_(input), output_(output),
        report_file_(report), progress_(stderr, options.progress, input.Size()),
        chunk_rows_(report != nullptr ? std::min(options.chunk_rows, kReportChunkRows) : options.chunk_rows) {}

  void OnField(std::string_view text) override {
    if (!layout_) {
      header_names_.emplace_back(text);
      return;
    }
    pipeline_->Current().AddField(OpenEntry(), text);
  }

  void OnRecordEnd(std::uint64_t line, std::size_t field_count) override {
    if (!layout_) {
      header_line_ = line;
      StartOutputs(field_count);
      return;
    }
    Chunk::Entry& entry = OpenEntry();
    entry.line = line;
    if (field_count != layout_->column_count) {
      pipeline_->Current().DropFields(entry);
      entry.problem = std::to_string(field_count) + (field_count == 1 ? " field" : " fields") +
                      " where the header has " + std::to_string(layout_->column_count);
      NameMalformedRow(line, entry.problem);
    }
    CloseEntry();
  }

  void OnMalformed(std::uint64_t line, std::string_view message) override {
    if (!layout_) throw CsvFatal{line, std::string(message)};
    Chunk::Entry& entry = OpenEntry();
    pipeline_->Current().DropFields(entry);
    entry.line = line;
    entry.problem.assign(message);
    NameMalformedRow(line, message);
    CloseEntry();
  }

  void AddBytesRead(std::uint64_t bytes) { bytes_read_ += bytes; }

  // Delivers the rows still on their way and closes the outputs.
  void Finish() {
    if (!layout_) throw HeaderError("the input has no header row");
    pipeline_->Finish();
    progress_.Clear();
    std::string end;
    format_->End(tally_.rows > 0, end);
    output_.Write(end);
    if (report_) {
      end.clear();
      page_->End(tally_, budget::DecimalMark(), end);
      report_file_->Write(end);
    }
    if (tally_.malformed > kMaxRowMessages)
      diagnostics_ << "tessavo-batch: " << input_.Name() << ": " << tally_.malformed - kMaxRowMessages
                   << " more malformed rows not named\n";
  }

  // Ends the run early, after a fatal input error: what has been read is
  // still delivered, so the outputs hold every row before the error.
  void FinishAfterFatal() {
    progress_.Clear();
    if (!layout_) return;
    if (open_) {  // the fields of the record that never ended
      Chunk& chunk = pipeline_->Current();
      chunk.DropFields(chunk.entries[chunk.size - 1]);
      --chunk.size;
      open_ = false;
    }
    Finish();
  }

  const Tally& tally() const { return tally_; }
  std::uint64_t header_line() const { return header_line_; }

 private:
  void StartOutputs(std::size_t field_count) {
    if (field_count > kMaxColumns)
      throw HeaderError("the header has " + std::to_string(field_count) + " columns, more than " +
                        std::to_string(kMaxColumns));
    layout_ = std::make_unique<Layout>(ReadHeader(std::vector<std::string_view>(header_names_.begin(), header_names_.end())));
    WarnOfUnreadableStartTexts();

    if (options_.format == OutputFormat::Json) format_ = std::make_unique<JsonFormat>(*layout_);
    else format_ = std::make_unique<CsvFormat>(*layout_, delimiter_);
    if (report_file_ != nullptr) {
      report_ = std::make_unique<HtmlReport>(*layout_, input_.Name());
      page_ = std::make_unique<ReportPage>(*report_);
    }

    std::string start;
    format_->Start(start);
    output_.Write(start);

    const std::size_t workers = std::max<std::size_t>(options_.jobs, 1);
    scratch_.resize(workers);
    pipeline_ = std::make_unique<Pipeline>(
        workers,
        [this](Chunk& chunk, std::size_t worker) {
          ProcessChunk(chunk, *layout_, *format_, report_.get(), scratch_[worker]);
        },
        [this](Chunk& chunk) {
          output_.Write(chunk.output);
          if (page_) page_->Add(chunk.report);
          tally_ += chunk.tally;
        });
  }

  // A missing column takes the window's start text, written with a comma;
  // under a full stop that text is no number, and every link would fail.
  // The run goes on, as the window would, but the user hears why once.
  void WarnOfUnreadableStartTexts() {
    for (budget::Field field : MissingFields(*layout_)) {
      const std::string_view text = StartText(field);
      if (ParsesUnderCurrentMark(text)) continue;
      for (const InputColumn& column : kInputColumns) {
        if (column.field != field) continue;
        diagnostics_ << "tessavo-batch: warning: column " << column.name << " is missing, and its start text "
                     << text << " is no number with the decimal mark '" << budget::DecimalMark()
                     << "'; every link will fail\n";
      }
    }
  }

  void NameMalformedRow(std::uint64_t line, std::string_view message) {
    if (++malformed_named_ > kMaxRowMessages) return;
    progress_.Clear();
    diagnostics_ << "tessavo-batch: " << input_.Name() << ":" << line << ": " << message << "\n";
  }

  // The entry of the record being read, made now if the record gave no
  // field to store.
  Chunk::Entry& OpenEntry() {
    Chunk& chunk = pipeline_->Current();
    if (!open_) {
      if (chunk.size == 0) chunk.first_row = rows_;
      chunk.Add(0);
      open_ = true;
    }
    return chunk.entries[chunk.size - 1];
  }

  // The record is complete: counted, and its chunk handed on once full.
  void CloseEntry() {
    open_ = false;
    ++rows_;
    if (pipeline_->Current().size >= chunk_rows_) {
      pipeline_->Submit();
      progress_.Update(rows_, bytes_read_);
    }
  }

  const Options& options_;
  char delimiter_;
  std::ostream& diagnostics_;
  InputFile& input_;
  OutputFile& output_;
  OutputFile* report_file_;
  Progress progress_;
  std::size_t chunk_rows_;
  std::unique_ptr<Layout> layout_;
  std::unique_ptr<RowFormat> format_;
  std::unique_ptr<HtmlReport> report_;
  std::unique_ptr<ReportPage> page_;  // written whole at the end
  std::vector<RowScratch> scratch_;
  std::unique_ptr<Pipeline> pipeline_;
  std::uint64_t rows_ = 0;
  std::uint64_t bytes_read_ = 0;
  std::uint64_t malformed_named_ = 0;
  std::uint64_t header_line_ = 0;
  std::vector<std::string> header_names_;
  bool open_ = false;  // an entry holds the fields of the record being read
  Tally tally_;
};

int StatusOf(const Tally& tally, bool cut_short) {
  if (cut_short || tally.malformed > 0) return kInputMalformed;
  if (tally.failed > 0) return kLinksFailed;
  return kAllComputed;
}

}  // namespace

int RunBatch(const Options& options, std::ostream& diagnostics) {
  if (options.decimal_mark) budget::AdoptDecimalSeparator(std::string_view(&*options.decimal_mark, 1));
  else budget::ReadDecimalMark();

  std::unique_ptr<InputFile> input;
  std::unique_ptr<OutputFile> output;
  std::unique_ptr<OutputFile> report;
  std::unique_ptr<Run> run;
  try {
    input = std::make_unique<InputFile>(options.input);
    output = std::make_unique<OutputFile>(options.output);
    if (!options.report.empty()) report = std::make_unique<OutputFile>(options.report);

    // The head of the input, up to the end of the header line, names the
    // delimiter.
    std::vector<char> buffer(kReadBlock);
    std::string head;
    for (;;) {
      const std::size_t n = input->Read(buffer.data(), std::min(buffer.size(), kHeadLimit));
      head.append(buffer.data(), n);
      if (n == 0 || head.find('\n') != std::string::npos || head.size() >= kHeadLimit) break;
    }
    std::string_view first(head);
    if (first.substr(0, kByteOrderMark.size()) == kByteOrderMark) first.remove_prefix(kByteOrderMark.size());
    const char delimiter = options.delimiter ? *options.delimiter : DetectDelimiter(first);
    run = std::make_unique<Run>(options, delimiter, diagnostics, *input, *output, report.get());

    CsvReader reader(delimiter, kMaxColumns + 1, *run);
    bool cut_short = false;
    try {
      run->AddBytesRead(head.size());
      reader.Feed(first);
      for (;;) {
        const std::size_t n = input->Read(buffer.data(), buffer.size());
        if (n == 0) break;
        run->AddBytesRead(n);
        reader.Feed(std::string_view(buffer.data(), n));
      }
      reader.Finish();
    } catch (const CsvFatal& fatal) {
      diagnostics << "tessavo-batch: " << input->Name() << ":" << fatal.line << ": " << fatal.message
                  << "; reading stops here\n";
      cut_short = true;
      run->FinishAfterFatal();
    }
    if (!cut_short) run->Finish();
    output->Close();
    if (report) report->Close();
    return StatusOf(run->tally(), cut_short);
  } catch (const HeaderError& error) {
    diagnostics << "tessavo-batch: " << input->Name();
    if (run && run->header_line() > 0) diagnostics << ":" << run->header_line();
    diagnostics << ": " << error.what() << "\n";
    return kInputMalformed;
  } catch (const IoError& error) {
    diagnostics << "tessavo-batch: " << error.what() << "\n";
    return kCannotRun;
  }
}

}  // namespace batch
