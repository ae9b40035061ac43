#include "batch/batch_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/cell_reference.h"
#include "batch/columns.h"
#include "batch/csv_format.h"
#include "batch/csv_reader.h"
#include "batch/delimiter.h"
#include "batch/encoding.h"
#include "batch/failure_cause.h"
#include "batch/files.h"
#include "batch/header.h"
#include "batch/html_report.h"
#include "batch/json_format.h"
#include "batch/output_encoding.h"
#include "batch/pipeline.h"
#include "batch/process_chunk.h"
#include "batch/progress.h"
#include "batch/report_page.h"
#include "batch/workbook_reader.h"
#include "batch/zip_reader.h"
#include "batch/xlsx_workbook.h"
#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "budget/extended.h"

namespace batch {
namespace {

constexpr std::size_t kReadBlock = 256 * 1024;
// How far the header may reach before the delimiter is guessed from it.
constexpr std::size_t kHeadLimit = 64 * 1024;
// A report row with its chart is some 3 KB, twenty times a result row; its
// chunks are kept smaller so that the chunks in flight stay a few MB.
constexpr std::size_t kReportChunkRows = 256;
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

// The input as UTF-8 text, block by block: read as it is, or through the
// decoder of its encoding. Without an encoding named, a UTF-16 or UTF-32
// byte order mark names it: the first bytes can mean nothing else.
class TextSource {
 public:
  // `read_already`: the input's first bytes, read before (at most four).
  TextSource(InputFile& input, const std::string& encoding, std::string_view read_already)
      : input_(input), buffer_(kReadBlock) {
    const bool named = !encoding.empty() && !IsUtf8Name(encoding);
    if (named && !IsKnownEncoding(encoding)) throw IoError("unknown encoding " + encoding);
    std::copy(read_already.begin(), read_already.end(), buffer_.begin());
    sniffed_ = read_already.size();
    // Four bytes hold any mark; a pipe may give fewer at a time. They are
    // read first whatever the encoding, for the results to follow its mark.
    while (sniffed_ < 4) {
      const std::size_t n = input_.Read(buffer_.data() + sniffed_, 4 - sniffed_);
      if (n == 0) break;
      sniffed_ += n;
    }
    bytes_read_ = sniffed_;
    const std::string_view head(buffer_.data(), sniffed_);
    if (named) {
      name_ = encoding;
      decoder_.emplace(encoding);
      followed_ = NamedInputEncoding(encoding, head);
      return;
    }
    const std::string_view mark = ByteOrderMarkEncoding(head);
    if (encoding.empty() && (mark.starts_with("UTF-16") || mark.starts_with("UTF-32"))) {
      name_ = mark;
      decoder_.emplace(name_);
      followed_ = {name_, true};
    }
  }

  // The next text, up to `limit` bytes of the input; empty at the end.
  std::string_view Next(std::size_t limit = kReadBlock) {
    for (;;) {
      if (ended_) return {};
      std::size_t n = std::exchange(sniffed_, 0);
      if (n == 0) {
        n = input_.Read(buffer_.data(), std::min(buffer_.size(), limit));
        bytes_read_ += n;
      }
      if (first_bytes_.size() < kFirstBytes)
        first_bytes_.append(buffer_.data(), std::min(n, kFirstBytes - first_bytes_.size()));
      if (!decoder_) {
        if (n == 0) ended_ = true;
        return std::string_view(buffer_.data(), n);
      }
      text_.clear();
      if (n == 0) {
        decoder_->Finish(text_);
        ended_ = true;
      } else {
        decoder_->Decode(std::string_view(buffer_.data(), n), text_);
      }
      // A block that ends inside a character may give no text yet.
      if (!text_.empty() || ended_) return text_;
    }
  }

  bool Ended() const { return ended_; }
  std::uint64_t BytesRead() const { return bytes_read_; }
  // The encoding read, as messages name it.
  const std::string& Name() const { return name_; }
  // The input's first bytes as read, before decoding.
  std::string_view FirstBytes() const { return first_bytes_; }
  // The encoding the results take by default; `text_marked`: the text read
  // begins with U+FEFF, a mark the decoder leaves in the text.
  ResultEncoding Followed(bool text_marked) const {
    ResultEncoding followed = followed_;
    followed.mark = followed.mark || text_marked;
    return followed;
  }

 private:

  static constexpr std::size_t kFirstBytes = 512;

  InputFile& input_;
  std::vector<char> buffer_;
  std::optional<InputDecoder> decoder_;
  std::string name_ = "UTF-8";
  ResultEncoding followed_;
  std::size_t sniffed_ = 0;  // bytes read ahead for the mark, at the start of buffer_
  std::string first_bytes_;
  std::string text_;
  std::uint64_t bytes_read_ = 0;
  bool ended_ = false;
};

// What to tell a user whose header is no text in `used`: the encoding the
// first bytes point to, or where to look.
std::string EncodingHint(const EncodingGuess& guess, const std::string& used) {
  if (!guess.name.empty() && guess.name != used) {
    return std::string("; ") +
           (guess.from_mark ? "the file begins with the byte order mark of " : "the first bytes look like ") +
           guess.name + ": name it with --encoding " + guess.name;
  }
  if (used == "UTF-8") return "; name the file's encoding with --encoding (cp1251 for a CSV file of a Russian spreadsheet)";
  return {};
}

// Everything of one run after the options: the header, the chunks on their
// way, the outputs and what was counted.
class Run final : public CsvRecordSink {
 public:
  // `source` is null for a workbook, which holds no text of an encoding.
  Run(const Options& options, char delimiter, std::ostream& diagnostics, InputFile& input, const TextSource* source,
      OutputFile& output, OutputFile* report, OutputFile* json_also, OutputFile* xlsx_also)
      : options_(options), delimiter_(delimiter), encoding_(source != nullptr ? source->Name() : "UTF-8"),
        source_(source),
        diagnostics_(diagnostics), input_(input), output_(output),
        report_file_(report), json_also_file_(json_also), xlsx_also_file_(xlsx_also),
        progress_(stderr, options.progress, input.Size()),
        chunk_rows_(report != nullptr ? std::min(options.chunk_rows, kReportChunkRows) : options.chunk_rows) {}

  // A field that is not valid text (in the input's encoding) is kept with
  // each bad byte shown as U+FFFD, so the output stays UTF-8, and its row is
  // refused once it ends.
  void OnField(std::string_view text) override {
    if (!layout_) {
      if (!IsValidUtf8(text)) header_invalid_ = true;
      if (text.find('\0') != std::string_view::npos) header_nul_ = true;
      header_names_.emplace_back(text);
      return;
    }
    Chunk& chunk = pipeline_->Current();
    Chunk::Entry& entry = OpenEntry();
    if (IsValidUtf8(text)) {
      chunk.AddField(entry, text);
      return;
    }
    if (!bad_column_) bad_column_ = entry.field_count;
    repaired_.clear();
    AppendRepairedUtf8(text, repaired_);
    chunk.AddField(entry, repaired_);
  }

  // A line whose text is valid as a whole is valid in every field when the
  // delimiter is an ASCII byte (no part of a longer character): its fields
  // are then stored at once.
  void OnUnquotedFields(std::string_view text, char delimiter) override {
    if (!layout_ || static_cast<unsigned char>(delimiter) >= 0x80 || !IsValidUtf8(text)) {
      CsvRecordSink::OnUnquotedFields(text, delimiter);
      return;
    }
    pipeline_->Current().AddFields(OpenEntry(), text, delimiter);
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
      entry.problem = std::to_string(field_count) + (field_count == 1 ? " field" : " fields") +
                      " where the header has " + std::to_string(layout_->column_count);
    } else if (bad_column_) {
      // A column without a name is named by its place.
      const std::string& name = header_names_[*bad_column_];
      entry.problem = "column " + (name.empty() ? std::to_string(*bad_column_ + 1) : name) +
                      ": bytes that are not valid " + encoding_;
    }
    bad_column_.reset();
    CloseEntry();
  }

  // The fields the record gave before the misplaced quote are kept, so the
  // user's own columns among them still show which row it was.
  void OnMalformed(std::uint64_t line, std::string_view message) override {
    if (!layout_) throw CsvFatal{line, std::string(message)};
    Chunk::Entry& entry = OpenEntry();
    entry.line = line;
    entry.problem.assign(message);
    bad_column_.reset();
    CloseEntry();
  }

  void AddBytesRead(std::uint64_t bytes) { bytes_read_ += bytes; }

  // The CSV results in `written`, checked by RefuseUnfitEncoding; UTF-8
  // without a mark unless this is called.
  void EncodeResults(const ResultEncoding& written) {
    written_ = written;
    if (!written_.IsUtf8()) encoder_ = std::make_unique<OutputEncoder>(written_.name);
  }

  // Delivers the rows still on their way and closes the outputs.
  void Finish() {
    if (!layout_) throw HeaderError("the input has no header row");
    pipeline_->Finish();
    progress_.Clear();
    std::string end;
    if (workbook_) {
      workbook_->Finish();
      if (workbook_->CutCells() > 0)
        diagnostics_ << "tessavo-batch: warning: " << workbook_->CutCells() << " cells of the workbook were cut to the "
                     << kMaxCellCharacters << " characters a spreadsheet's cell holds; CSV keeps them whole\n";
    } else {
      format_->End(tally_.rows > 0, end);
      output_.Write(Encoded(end));
    }
    if (json_also_) {
      end.clear();
      json_also_->End(tally_.rows > 0, end);
      json_also_file_->Write(end);
    }
    if (also_workbook_ && !also_workbook_->Dropped()) {
      try {
        also_workbook_->Finish();
        if (also_workbook_->CutCells() > 0)
          diagnostics_ << "tessavo-batch: warning: " << also_workbook_->CutCells()
                       << " cells of the workbook were cut to the " << kMaxCellCharacters
                       << " characters a spreadsheet's cell holds; CSV keeps them whole\n";
      } catch (const IoError&) {
        // Only a zip past 4 GiB: Deliver has kept the sheet below it.
        DropWorkbookAlso("its sheet would hold more than the 4 GiB its zip file (without ZIP64) holds");
      }
    }
    if (report_) {
      end.clear();
      page_->End(tally_, budget::DecimalMark(), end);
      report_file_->Write(end);
    }
    const std::uint64_t problems = tally_.malformed + tally_.failed;
    if (problems > rows_named_)
      diagnostics_ << "tessavo-batch: " << input_.Name() << ": " << problems - rows_named_
                   << " more malformed or failing rows not named\n";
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
  // Whether the workbook beside the results was written whole (and is to
  // be put in place); false when none was asked for or it was left out.
  bool WroteWorkbookAlso() const { return also_workbook_ && !also_workbook_->Dropped(); }
  bool started() const { return layout_ != nullptr; }
  const Layout* layout() const { return layout_.get(); }
  // The input is a workbook, and this its sheet: messages name its cells.
  void SetSheet(std::string_view name) { sheet_ = std::string(name); }

  // Where a message points, after the input's name: ":LINE" in a CSV file,
  // ": SHEET!C7" (or ": SHEET!7" for a whole row) in a workbook, as the
  // spreadsheet shows its cells.
  std::string Where(std::uint64_t line, const std::size_t* column = nullptr) const {
    if (!sheet_) return ":" + std::to_string(line);
    return ": " + SheetReference(*sheet_) + "!" + CellReference(line, column);
  }
  std::uint64_t header_line() const { return header_line_; }

 private:
  void StartOutputs(std::size_t field_count) {
    if (field_count > kMaxHeaderColumns)
      throw HeaderError("the header has " + std::to_string(field_count) + " columns, more than " +
                        std::to_string(kMaxHeaderColumns));
    // A spreadsheet writes no NUL in its text; NULs between the letters are
    // UTF-16 or UTF-32 read as something else.
    if (header_invalid_ || header_nul_) {
      throw HeaderError((header_invalid_ ? "the header holds bytes that are not valid " + encoding_
                                         : std::string("the header holds NUL bytes, which are no text")) +
                        EncodingHint(GuessEncoding(FirstBytes()), encoding_));
    }
    layout_ = std::make_unique<Layout>(
        ReadHeader(std::vector<std::string_view>(header_names_.begin(), header_names_.end())));
    WarnOfMissingColumns();
    WarnOfLikelyMisspellings();
    WarnOfUnreadableStartTexts();

    const std::size_t workers = std::max<std::size_t>(options_.jobs, 1);
    if (options_.format == OutputFormat::Xlsx) {
      workbook_ = std::make_unique<XlsxWorkbook>(*layout_, budget::DecimalMark(), workers, OutputName(),
                                                 [this](std::string_view bytes) { output_.Write(bytes); });
    } else if (options_.format == OutputFormat::Json) {
      format_ = std::make_unique<JsonFormat>(*layout_);
    } else {
      format_ = std::make_unique<CsvFormat>(*layout_, delimiter_);
    }
    if (json_also_file_ != nullptr) json_also_ = std::make_unique<JsonFormat>(*layout_);
    if (xlsx_also_file_ != nullptr)
      also_workbook_ = std::make_unique<XlsxWorkbook>(
          *layout_, budget::DecimalMark(), workers, options_.xlsx_also,
          [this](std::string_view bytes) { xlsx_also_file_->Write(bytes); }, &Chunk::xlsx_output);
    if (report_file_ != nullptr) {
      report_ = std::make_unique<HtmlReport>(*layout_, input_.Name());
      page_ = std::make_unique<ReportPage>(*report_);
    }

    std::string start;
    if (format_) {
      format_->Start(start);
      output_.Write(EncodedStart(start));
    }
    if (json_also_) {
      start.clear();
      json_also_->Start(start);
      json_also_file_->Write(start);
    }

    scratch_.resize(workers);
    if (encoder_)
      for (RowScratch& scratch : scratch_) scratch.encoder = std::make_unique<OutputEncoder>(written_.name);
    pipeline_ = std::make_unique<Pipeline>(
        workers,
        [this](Chunk& chunk, std::size_t worker) {
          const RowFormat& format = workbook_ ? workbook_->Format(worker) : *format_;
          // A workbook beside the results that was left out is no longer made.
          XlsxWorkbook* also = also_workbook_ && !also_workbook_->Dropped() ? also_workbook_.get() : nullptr;
          ProcessChunk(chunk, *layout_, format, json_also_.get(), report_.get(), scratch_[worker],
                       also != nullptr ? &also->Format(worker) : nullptr);
          if (workbook_) workbook_->Pack(chunk, worker);
          if (also != nullptr) also->Pack(chunk, worker);
        },
        [this](Chunk& chunk) {
          if (workbook_) workbook_->Deliver(chunk);
          else output_.Write(chunk.output);
          if (json_also_) json_also_file_->Write(chunk.json_output);
          DeliverWorkbookAlso(chunk);
          if (page_) page_->Add(chunk.report);
          tally_ += chunk.tally;
          NameRows(chunk);
        });
  }

  // The results' first row in their encoding, after their mark. A name of
  // the user's that the encoding cannot hold refuses the header: every row
  // would lose that column's name.
  std::string EncodedStart(const std::string& start) {
    std::string out = written_.mark ? (encoder_ ? encoder_->Mark().value_or("") : std::string(kByteOrderMark)) : "";
    if (!encoder_) return out + start;
    if (!encoder_->Encode(start, out)) return out;
    std::string ignored;
    for (std::size_t i = 0; i < layout_->user_names.size(); ++i) {
      const std::optional<char32_t> refused = encoder_->Encode(layout_->user_names[i], ignored);
      if (!refused) continue;
      throw HeaderError(UnwritableMessage(layout_->user_names[i] + " (column " +
                                              std::to_string(layout_->user_columns[i] + 1) + ")",
                                          *refused, written_.name));
    }
    throw HeaderError("the header cannot be written in " + written_.name);
  }

  std::string Encoded(const std::string& text) {
    if (!encoder_) return text;
    std::string out;
    encoder_->Encode(text, out);
    return out;
  }

  // A chunk into the workbook beside the results, unless it was left out.
  // A worker that saw it before it was left out may have made the chunk's
  // piece; that piece is then dropped with the rest.
  void DeliverWorkbookAlso(const Chunk& chunk) {
    if (!also_workbook_ || also_workbook_->Dropped()) return;
    try {
      also_workbook_->Deliver(chunk);
    } catch (const SheetFull& full) {
      DropWorkbookAlso(full.reason);
    }
  }

  // The workbook beside the results cannot be written: the results that
  // can still are, so a long input loses its workbook and nothing more.
  void DropWorkbookAlso(const std::string& reason) {
    also_workbook_->Drop();
    progress_.Clear();
    diagnostics_ << "tessavo-batch: warning: the workbook beside the results is left out: " << reason
                 << "; the other results hold every row\n";
  }

  // The output as the workbook's messages name it.
  std::string OutputName() const {
    return NamesStandardOutput(options_.output) ? std::string("on standard output") : options_.output;
  }

  // Every input column the header lacks: a column left out on purpose and
  // one whose name was mistyped look the same from here, and a link computed
  // with a start text it never meant is a wrong answer without an error.
  void WarnOfMissingColumns() {
    std::string names;
    for (const InputColumn& column : kInputColumns) {
      if (layout_->field_column[static_cast<std::size_t>(column.field)]) continue;
      if (!names.empty()) names += ", ";
      names += std::string(column.name) + " (" + std::string(column.start_text) + ")";
    }
    if (names.empty()) return;
    diagnostics_ << "tessavo-batch: " << input_.Name() << Where(header_line_)
                 << ": warning: no column for " << names << "; every link takes these start texts of the window\n";
  }

  // A user's column whose name is a near miss of one of ours.
  void WarnOfLikelyMisspellings() {
    for (const std::string& name : layout_->user_names) {
      const std::optional<std::string_view> meant = LikelyMeant(name);
      if (!meant) continue;
      diagnostics_ << "tessavo-batch: " << input_.Name() << Where(header_line_) << ": warning: column " << name
                   << " is passed through as your own; ";
      if (FindInputColumn(*meant)) diagnostics_ << "did you mean the input column " << *meant << "?\n";
      else diagnostics_ << "did you mean the result column " << *meant << ", which the program writes itself?\n";
    }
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

  // Names the malformed and failing rows of a chunk, in input order, up to
  // kMaxRowMessages in the run. A failing link's cause is worked out here,
  // for the few named, rather than on the workers for every one.
  void NameRows(const Chunk& chunk) {
    for (const RowMessage& message : chunk.messages) {
      if (rows_named_ >= kMaxRowMessages) return;
      ++rows_named_;
      progress_.Clear();
      diagnostics_ << "tessavo-batch: " << input_.Name();
      if (message.failed_entry == RowMessage::kNoEntry) {
        diagnostics_ << Where(message.line) << ": " << message.text << RowHint(message.text) << "\n";
        continue;
      }
      FillTexts(chunk, chunk.entries[message.failed_entry], *layout_, failed_texts_);
      std::optional<std::size_t> column;
      const std::string cause = DescribeFailure(failed_texts_, *layout_, &column);
      diagnostics_ << Where(message.line, column ? &*column : nullptr) << ": the link fails: " << cause << "\n";
    }
  }

  // What a row's problem gets on standard error beside the text its row's
  // error cell holds: for bytes the encoding read cannot hold, the hint the
  // header would get (a header of ASCII names reads in any encoding, so a
  // file of another one shows it on its rows alone).
  std::string RowHint(std::string_view problem) const {
    const std::string not_valid = ": bytes that are not valid " + encoding_;
    if (problem.size() < not_valid.size() || problem.substr(problem.size() - not_valid.size()) != not_valid) return {};
    return EncodingHint(GuessEncoding(FirstBytes()), encoding_);
  }

  std::string_view FirstBytes() const { return source_ != nullptr ? source_->FirstBytes() : std::string_view(); }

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
      if (options_.on_progress) options_.on_progress(rows_, bytes_read_);
    }
  }

  const Options& options_;
  char delimiter_;
  std::string encoding_;  // for messages
  const TextSource* source_;
  std::optional<std::string> sheet_;  // the workbook's sheet read; none for CSV
  std::ostream& diagnostics_;
  InputFile& input_;
  OutputFile& output_;
  OutputFile* report_file_;
  OutputFile* json_also_file_;
  OutputFile* xlsx_also_file_;
  Progress progress_;
  std::size_t chunk_rows_;
  std::unique_ptr<Layout> layout_;
  std::unique_ptr<RowFormat> format_;     // CSV or JSON rows, written as they come
  std::unique_ptr<XlsxWorkbook> workbook_;  // or the workbook, written at the end
  std::unique_ptr<RowFormat> json_also_;  // the rows also as JSON, when asked for
  std::unique_ptr<XlsxWorkbook> also_workbook_;  // the rows also as a workbook, when asked for
  std::unique_ptr<HtmlReport> report_;
  std::unique_ptr<ReportPage> page_;  // written whole at the end
  std::vector<RowScratch> scratch_;
  std::unique_ptr<Pipeline> pipeline_;
  ResultEncoding written_;                 // the CSV results'
  std::unique_ptr<OutputEncoder> encoder_;  // for the first row and the end; null for UTF-8
  std::uint64_t rows_ = 0;
  std::uint64_t bytes_read_ = 0;
  std::uint64_t rows_named_ = 0;
  std::uint64_t header_line_ = 0;
  std::vector<std::string> header_names_;
  bool header_invalid_ = false;
  bool header_nul_ = false;
  bool open_ = false;  // an entry holds the fields of the record being read
  std::optional<std::size_t> bad_column_;  // the first field of the record being read that is not valid text
  std::string repaired_;
  budget::FieldTexts failed_texts_;
  Tally tally_;
};

// A workbook's rows into the run, as CSV records: the header is the first
// row with a value, and each row after it is as wide as the header.
class WorkbookFeed final : public WorkbookRowSink {
 public:
  explicit WorkbookFeed(Run& run) : run_(run), mark_(budget::DecimalMark()) {}

  void OnSheet(std::string_view name) override {
    run_.SetSheet(name);
  }

  void OnRow(std::uint64_t row, std::span<const WorkbookCell> cells) override {
    if (width_ == 0) {
      width_ = cells.size();
      for (const WorkbookCell& cell : cells) run_.OnField(Text(cell));
      run_.OnRecordEnd(row, width_);
      return;
    }
    const Layout& layout = *run_.layout();
    std::optional<std::size_t> error;
    for (std::size_t c = 0; c < width_; ++c) {
      if (c >= cells.size()) {
        run_.OnField({});
        continue;
      }
      if (cells[c].kind == WorkbookCell::Kind::kError && !error && IsInputColumn(layout, c)) error = c;
      run_.OnField(Text(cells[c]));
    }
    if (cells.size() > width_) {
      const std::size_t past = Past(cells);
      run_.OnMalformed(row, "cell " + CellReference(row, &past) + " holds a value right of the header's last column, " +
                                ColumnName(width_ - 1));
      return;
    }
    if (error) {
      run_.OnMalformed(row, "cell " + CellReference(row, &*error) + " (column " + std::string(NameOf(layout, *error)) +
                                ") holds the spreadsheet error " + cells[*error].text);
      return;
    }
    run_.OnRecordEnd(row, width_);
  }

 private:
  static bool IsInputColumn(const Layout& layout, std::size_t column) {
    for (const auto& field_column : layout.field_column)
      if (field_column == column) return true;
    return false;
  }
  static std::string_view NameOf(const Layout& layout, std::size_t column) {
    for (std::size_t f = 0; f < layout.field_column.size(); ++f)
      if (layout.field_column[f] == column)
        for (const InputColumn& input : kInputColumns)
          if (static_cast<std::size_t>(input.field) == f) return input.name;
    return {};
  }
  // The first cell with a value past the header's width.
  std::size_t Past(std::span<const WorkbookCell> cells) const {
    std::size_t past = width_;
    while (past < cells.size() && cells[past].kind == WorkbookCell::Kind::kEmpty) ++past;
    return past;
  }

  // A number as the file stores it, with the run's decimal mark, so that it
  // reads as the number it is whatever the mark.
  std::string_view Text(const WorkbookCell& cell) {
    if (cell.kind != WorkbookCell::Kind::kNumber || mark_ == '.') return cell.text;
    number_ = cell.text;
    std::replace(number_.begin(), number_.end(), '.', mark_);
    return number_;
  }

  Run& run_;
  const char mark_;
  std::size_t width_ = 0;
  std::string number_;
};

// The whole of a workbook's file: a zip archive is read from its end.
constexpr std::uint64_t kMaxWorkbookFileBytes = std::uint64_t{1} << 30;

std::string ReadWhole(InputFile& input, std::string head) {
  std::string bytes = std::move(head);
  std::vector<char> block(kReadBlock);
  for (;;) {
    const std::size_t n = input.Read(block.data(), block.size());
    if (n == 0) return bytes;
    bytes.append(block.data(), n);
    if (bytes.size() > kMaxWorkbookFileBytes)
      throw WorkbookError("the workbook is larger than 1 GiB, more than a workbook of links");
  }
}

// Refuses results in an encoding that cannot be written, or cannot hold
// the program's own texts or the mark asked for, before anything is.
void RefuseUnfitResults(const ResultEncoding& written, char delimiter, bool followed) {
  if (written.IsUtf8()) return;
  if (!IsWritableEncoding(written.name)) throw IoError("results cannot be written in " + written.name + "; choose another with --output-encoding");
  OutputEncoder encoder(written.name);
  RefuseUnfitEncoding(encoder, delimiter, followed);
  if (written.mark && !encoder.Mark())
    throw IoError("the output encoding " + written.name + " has no byte order mark; leave out --output-bom");
}

int StatusOf(const Tally& tally, bool cut_short) {
  if (cut_short || tally.malformed > 0) return kInputMalformed;
  if (tally.failed > 0) return kLinksFailed;
  return kAllComputed;
}

// Refuses outputs that would overwrite the input, or each other, before
// anything is opened for writing: the input would be emptied before it is
// read, and of two outputs in one file only the last to close would be
// left. Files are compared by what they are, not by how they are named; a
// file not made yet by its folder and name.
void RefuseOverlappingFiles(const InputFile& input, const Options& options) {
  const std::optional<FileIdentity> in = input.Identity();
  const bool to_standard_output = NamesStandardOutput(options.output);
  const std::optional<FileIdentity> out = RegularFileAt(to_standard_output ? "-" : options.output);
  const std::string output_name = to_standard_output ? "standard output" : "the output " + options.output;
  if (in && out && *in == *out)
    throw IoError(output_name + " is the input file " + input.Name() + "; write the results elsewhere");
  if (options.report.empty()) return;
  const std::optional<FileIdentity> report = RegularFileAt(options.report);
  if (in && report && *in == *report)
    throw IoError("the report " + options.report + " is the input file " + input.Name() +
                  "; write the report elsewhere");
  const bool report_to_standard_output = NamesStandardOutput(options.report);
  if (to_standard_output ? report_to_standard_output : NameOneFile(options.output, options.report))
    throw IoError("the report " + options.report + " is the same file as " + output_name);
  // The page would land among whatever else goes to standard output.
  if (report_to_standard_output)
    throw IoError("the report " + options.report + " is standard output; the report must be a file");
}

// The rows also as JSON (the browser's page asks for both from one run):
// a file of its own, like the report.
void RefuseOverlappingJson(const InputFile& input, const Options& options) {
  if (options.json_also.empty()) return;
  const std::optional<FileIdentity> in = input.Identity();
  const std::optional<FileIdentity> json = RegularFileAt(options.json_also);
  if ((in && json && *in == *json) || NamesStandardOutput(options.json_also) ||
      NameOneFile(options.json_also, options.output) ||
      (!options.report.empty() && NameOneFile(options.json_also, options.report)))
    throw IoError("the JSON rows " + options.json_also + " name the input or another output; write them elsewhere");
}

// The rows also as a workbook (the page's, when its user asks): a file of
// its own, like the JSON rows.
void RefuseOverlappingWorkbookAlso(const InputFile& input, const Options& options) {
  if (options.xlsx_also.empty()) return;
  const std::optional<FileIdentity> in = input.Identity();
  const std::optional<FileIdentity> xlsx = RegularFileAt(options.xlsx_also);
  if ((in && xlsx && *in == *xlsx) || NamesStandardOutput(options.xlsx_also) ||
      NameOneFile(options.xlsx_also, options.output) ||
      (!options.report.empty() && NameOneFile(options.xlsx_also, options.report)) ||
      (!options.json_also.empty() && NameOneFile(options.xlsx_also, options.json_also)))
    throw IoError("the workbook " + options.xlsx_also + " names the input or another output; write it elsewhere");
}

}  // namespace

int RunBatch(const Options& options, std::ostream& diagnostics) {
  if (options.decimal_mark) budget::AdoptDecimalSeparator(std::string_view(&*options.decimal_mark, 1));
  else budget::ReadDecimalMark();

  // Made before the first temporary file and gone after the last: a signal
  // between removes them.
  const InterruptCleanup interrupt_cleanup;
  std::unique_ptr<InputFile> input;
  std::unique_ptr<OutputFile> output;
  std::unique_ptr<OutputFile> report;
  std::unique_ptr<OutputFile> json_also;
  std::unique_ptr<OutputFile> xlsx_also;
  std::unique_ptr<Run> run;
  // Opened once the input is known to be readable; each appears only at its
  // Close, so a run that stops before leaves the old files as they were.
  const auto open_outputs = [&] {
    output = std::make_unique<OutputFile>(options.output);
    if (!options.report.empty()) report = std::make_unique<OutputFile>(options.report);
    if (!options.json_also.empty()) json_also = std::make_unique<OutputFile>(options.json_also);
    if (!options.xlsx_also.empty()) xlsx_also = std::make_unique<OutputFile>(options.xlsx_also);
  };
  const auto close_outputs = [&] {
    output->Close();
    if (json_also) json_also->Close();
    // A workbook left out is never put in place, and an old one stays.
    if (run->WroteWorkbookAlso()) xlsx_also->Close();
    if (report) report->Close();
  };
  try {
    input = std::make_unique<InputFile>(options.input);
    RefuseOverlappingFiles(*input, options);
    RefuseOverlappingJson(*input, options);
    RefuseOverlappingWorkbookAlso(*input, options);
    // A workbook is known by its first bytes, whatever its name.
    std::string first_bytes(4, '\0');
    std::size_t sniffed = 0;
    while (sniffed < first_bytes.size()) {
      const std::size_t n = input->Read(first_bytes.data() + sniffed, first_bytes.size() - sniffed);
      if (n == 0) break;
      sniffed += n;
    }
    first_bytes.resize(sniffed);
    if (LooksLikeZip(first_bytes)) {
      if (!options.encoding.empty() && !IsUtf8Name(options.encoding))
        throw IoError("--encoding " + options.encoding + " names the encoding of a CSV file, but " + input->Name() +
                      " is a workbook, whose text is Unicode");
      const std::string bytes = ReadWhole(*input, std::move(first_bytes));
      open_outputs();
      // A workbook has no delimiter of its own; the CSV written from it
      // takes the one a spreadsheet of the same decimal mark expects.
      const char delimiter = options.delimiter ? *options.delimiter : budget::DecimalMark() == ',' ? ';' : ',';
      run = std::make_unique<Run>(options, delimiter, diagnostics, *input, nullptr, *output, report.get(),
                                  json_also.get(), xlsx_also.get());
      // A workbook's text is Unicode: its CSV results are UTF-8, as a CSV
      // input's would be, unless --output-encoding names another.
      if (options.format == OutputFormat::Csv && !output->Console()) {
        const ResultEncoding written = ChosenResultEncoding(options.output_encoding, options.output_mark, {});
        RefuseUnfitResults(written, delimiter, false);
        run->EncodeResults(written);
      }
      WorkbookFeed feed(*run);
#if defined(__EMSCRIPTEN__)
      const bool read_ahead = false;  // the page's worker has no threads
#else
      const bool read_ahead = options.jobs > 1;
#endif
      ReadWorkbook(bytes, options.sheet, feed, read_ahead);
      run->Finish();
      close_outputs();
      return StatusOf(run->tally(), false);
    }
    if (!options.sheet.empty())
      throw IoError("--sheet names a sheet of a workbook, but " + input->Name() + " is CSV text");
    TextSource source(*input, options.encoding, first_bytes);
    open_outputs();

    // The head of the input, up to the end of the header line (the first
    // non-blank one after a `sep=` line), names the delimiter.
    std::string head;
    std::size_t skip = 0;
    for (;;) {
      const std::string_view text = source.Next(kHeadLimit);
      head.append(text);
      skip = head.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
      if (source.Ended() || head.size() >= kHeadLimit) break;
      const std::string_view rest = std::string_view(head).substr(skip);
      const std::optional<SepLine> sep = ReadSepLine(rest, false);
      if (HoldsFirstLine(rest.substr(sep ? sep->length : 0))) break;
    }
    std::string_view first = std::string_view(head).substr(skip);
    const std::optional<SepLine> sep = ReadSepLine(first, source.Ended());
    if (sep) first.remove_prefix(sep->length);
    const char delimiter = options.delimiter ? *options.delimiter : sep ? sep->delimiter : DetectDelimiter(first);
    run = std::make_unique<Run>(options, delimiter, diagnostics, *input, &source, *output, report.get(),
                                json_also.get(), xlsx_also.get());
    // Only CSV follows the input; a Windows console is written characters.
    if (options.format == OutputFormat::Csv && !output->Console()) {
      const ResultEncoding written =
          ChosenResultEncoding(options.output_encoding, options.output_mark, source.Followed(skip > 0));
      RefuseUnfitResults(written, delimiter, options.output_encoding.empty());
      run->EncodeResults(written);
    }

    CsvReader reader(delimiter, kMaxHeaderColumns + 1, *run);
    if (sep) reader.StartAtLine(2);
    bool cut_short = false;
    std::uint64_t counted = 0;
    try {
      reader.Feed(first);
      for (;;) {
        run->AddBytesRead(source.BytesRead() - counted);
        counted = source.BytesRead();
        const std::string_view text = source.Next();
        if (text.empty() && source.Ended()) break;
        reader.Feed(text);
      }
      reader.Finish();
    } catch (const CsvFatal& fatal) {
      cut_short = true;
      run->FinishAfterFatal();
      diagnostics << "tessavo-batch: " << input->Name() << ":" << fatal.line << ": " << fatal.message
                  << "; reading stops here, and no row after it is computed\n";
    }
    if (!cut_short) run->Finish();
    // Without a header no row was written: the old outputs stay.
    if (!run->started()) return kInputMalformed;
    close_outputs();
    return StatusOf(run->tally(), cut_short);
  } catch (const HeaderError& error) {
    diagnostics << "tessavo-batch: " << input->Name();
    if (run && run->header_line() > 0) diagnostics << run->Where(run->header_line());
    diagnostics << ": " << error.what() << "\n";
    return kInputMalformed;
  } catch (const WorkbookError& error) {
    // Nothing is written: the outputs are only put in place at their Close.
    diagnostics << "tessavo-batch: " << input->Name() << ": " << error.what() << "\n";
    return kInputMalformed;
  } catch (const IoError& error) {
    diagnostics << "tessavo-batch: " << error.what() << "\n";
    return kCannotRun;
  }
}

}  // namespace batch
