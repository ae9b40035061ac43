// Reading CSV records as spreadsheets write them, with the line each record
// starts on and a message for each record that cannot be read. Lines
// without a quote are split at once; the rest go through a small state
// machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Receives the records field by field, so that their texts go straight to
// where they are kept. May throw; the exception passes on from Feed or
// Finish.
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
  // The record on `line` cannot be read: the fields since the last record
  // ended are what could be read of it, and it counts as a row of its own.
  virtual void OnMalformed(std::uint64_t line, std::string_view message) = 0;
};

// The end of reading: the input is cut short, and nothing after `line` can
// be read (a field beyond any sensible size, most likely a quote left open
// early in a large file).
struct CsvFatal {
  std::uint64_t line;
  std::string message;
};

// Reads CSV from bytes fed block by block and hands each record to the sink.
//
// What it accepts, as spreadsheets and the common CSV readers write and
// read it:
//   - A field is the text between two delimiters, blanks and tabs included.
//   - A field that begins with a quote is quoted: it runs to the next quote
//     that is not doubled, may hold delimiters and line breaks, and a
//     doubled quote in it stands for one.
//   - A quote anywhere else is an ordinary character, as in 12" cable or
//     37°36'37.8"N.
//   - A line ends with LF, CRLF or CR alone, so files from any system
//     number their lines alike. A blank line is no record.
//
// What it refuses:
//   - Text after a quoted field's closing quote other than a delimiter or a
//     line end. When the record began on that line, it is malformed with the
//     fields read before the fault, and reading goes on at the next line.
//   - A record that a quote carries past its first line and that then
//     breaks (text after a closing quote, or the input ends inside the
//     quote). Where the quote meant to end cannot be known, so nothing is
//     read from inside it: each of its lines comes back as a malformed
//     record of its own, with the fields its text holds when split at the
//     delimiter, and the first names where reading goes on. Every line of
//     the input is thus a record, a blank line or part of a named one.
//   - A field, or a record carried over lines, beyond 16 MiB: CsvFatal.
class CsvReader {
 public:
  // Fields beyond `field_limit` in one record are counted, not stored, so a
  // ragged line of any length costs no memory. The delimiter is not a quote
  // nor a line break.
  CsvReader(char delimiter, std::size_t field_limit, CsvRecordSink& sink);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next bytes of the input. Throws CsvFatal.
  void Feed(std::string_view bytes);
  // Reads the end of the input: the last record may lack its line end.
  // Throws CsvFatal.
  void Finish();
  // The line the next bytes fed start on, for an input whose first lines
  // were read elsewhere (a `sep=` line). Call before the first Feed.
  void StartAtLine(std::uint64_t line) { line_ = record_line_ = line; }

  // The largest field, or record carried over lines, the reader holds.
  static constexpr std::size_t kMaxFieldBytes = std::size_t{16} << 20;

 private:
  enum class State : unsigned char {
    kFieldStart,  // nothing of the field read yet
    kUnquoted,
    kQuoted,
    kQuoteInQuoted,  // a quote in a quoted field: its end, or the first of two
  };
  enum class Break : unsigned char { kTextAfterQuote, kNeverClosed };

  // `body` is a line or a piece of one, `end` its line end (empty for a
  // piece that the next block continues); `quote`: the body holds one.
  void Segment(std::string_view body, std::string_view end, bool quote);
  // Keeps `body` in raw_, up to kMaxFieldBytes in all.
  void KeepRaw(std::string_view body);
  // Splits a whole line without a quote.
  void PlainLine(std::string_view body);
  void Scan(std::string_view body);
  void Append(std::string_view text);
  void EndField();
  void EndRecord();
  void HandStoredFields();
  void ResetRecord();
  // The record went wrong on the current line.
  void BreakHere();
  // Each line of a record carried over lines, as a malformed record.
  void GiveBackLines(Break why);
  [[noreturn]] void Fatal(std::string message);

  const char delimiter_;
  const std::size_t field_limit_;
  CsvRecordSink& sink_;

  State state_ = State::kFieldStart;
  bool in_record_ = false;    // some byte of a record has been read
  bool skipping_ = false;     // the rest of the line belongs to a record already refused
  bool giving_back_ = false;  // the record carried over lines broke; its lines go back at this line's end
  bool after_cr_ = false;     // the last byte fed was a CR, so a LF next ends no line
  std::uint64_t line_ = 1;         // the line being read
  std::uint64_t record_line_ = 1;  // where the record being read starts

  std::string fields_;              // the record's stored fields, one after another
  std::vector<std::size_t> ends_;   // where each stored field ends in fields_
  std::size_t field_begin_ = 0;     // where the field being read begins in fields_
  std::size_t field_count_ = 0;     // the record's fields so far, stored or not

  // The text of the record's lines as read, without their line ends, while
  // a record may yet have to be given back line by line.
  std::string raw_;
  std::vector<std::size_t> raw_line_ends_;
  bool raw_overflow_ = false;  // raw_ would have passed kMaxFieldBytes
};

}  // namespace batch
