// Reading CSV records with libcsv, with the line each record starts on and
// a message for each record that is not well-formed CSV. Lines without a
// quote are split here, as libcsv would split them, at a fraction of its
// cost.
#pragma once

#include <csv.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace batch {

// Receives the records field by field, so that their texts go straight to
// where they are kept. May throw; the reader passes the exception on from
// Feed or Finish.
class CsvRecordSink {
 public:
  virtual ~CsvRecordSink() = default;
  // The next field of the record being read, exactly as written: quotes
  // removed, doubled quotes made single, blanks and tabs kept. Only a
  // record's first `field_limit` fields come here; the rest are counted.
  virtual void OnField(std::string_view text) = 0;
  // All the fields of a record written without quotes, at once: `text` is
  // its line without the line end, the fields separated by `delimiter`, at
  // most `field_limit` of them. The same as OnField for each in turn, which
  // is what this default does; a sink may store them in one go.
  virtual void OnUnquotedFields(std::string_view text, char delimiter);
  // The record whose fields came since the last record ended is complete;
  // it starts on `line` (from 1) and has `field_count` fields in all.
  virtual void OnRecordEnd(std::uint64_t line, std::size_t field_count) = 0;
  // The record being read is not CSV (a quote inside a field, text after a
  // closing quote): the fields it gave are dropped, and reading goes on at
  // the next line.
  virtual void OnMalformed(std::uint64_t line, std::string_view message) = 0;
};

// The end of reading: the input is cut short, and nothing after `line` can
// be read (a quote that is never closed, a field beyond any sensible size).
// The fields the unfinished record gave belong to no record.
struct CsvFatal {
  std::uint64_t line;
  std::string message;
};

// Feeds bytes to libcsv in strict mode and hands each complete record to the
// sink. Blank lines are skipped. A line ends with LF, CRLF or CR alone, so
// files from any system number their lines alike.
class CsvReader {
 public:
  // Fields beyond `field_limit` in one record are counted, not stored, so a
  // ragged line of any length costs no memory.
  CsvReader(char delimiter, std::size_t field_limit, CsvRecordSink& sink);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next bytes of the input. Throws CsvFatal.
  void Feed(std::string_view bytes);
  // Reads the end of the input: the last record may lack its line feed.
  // Throws CsvFatal.
  void Finish();
  // The line the next bytes fed start on, for an input whose first lines
  // were read elsewhere (a `sep=` line). Call before the first Feed.
  void StartAtLine(std::uint64_t line) { segment_line_ = record_line_ = next_line_ = line; }

  // The largest field text libcsv may hold; a longer one ends the reading.
  static constexpr std::size_t kMaxFieldBytes = std::size_t{16} << 20;

 private:
  static void OnField(void* text, std::size_t size, void* self);
  static void OnRecordEnd(int terminator, void* self);
  void ParseSegment(std::string_view segment);
  // Reads a whole line that libcsv would read the same way, without it.
  bool ParsePlainLine(std::string_view segment);
  void Recover();
  [[noreturn]] void ThrowFatal(std::uint64_t line);

  csv_parser parser_;
  CsvRecordSink& sink_;
  std::size_t field_limit_;
  std::uint64_t segment_line_ = 1;  // the line of the bytes being parsed
  std::uint64_t record_line_ = 1;   // where the next record starts
  std::uint64_t next_line_ = 1;     // the line after the end of the bytes being parsed
  bool after_cr_ = false;           // the last byte fed was a CR, so a LF next ends no line
  bool skipping_ = false;           // after a malformed record, until the next line feed
  bool row_ended_ = false;          // libcsv ended a record in the bytes being parsed
  bool at_row_start_ = true;        // libcsv holds nothing of a record begun earlier
  // What the sink threw inside a libcsv callback, thrown again once libcsv
  // has returned, so that no exception crosses its C frames.
  std::exception_ptr pending_;
  std::size_t field_count_ = 0;
};

}  // namespace batch
