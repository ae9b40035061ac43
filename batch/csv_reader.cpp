#include "batch/csv_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace batch {
namespace {

constexpr unsigned char kStrictOptions = CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL;

// Blanks and tabs belong to the field: the window reads " 1,5 " as 1.5 and
// refuses a tab, and the batch must see the same text.
int NoSpace(unsigned char) { return 0; }

// A line up to this long is split here when it holds no quote; far below
// the field limit, so libcsv would never have refused it.
constexpr std::size_t kMaxPlainLine = std::size_t{1} << 20;

// Calls `each` with every piece of `text` between the delimiters: n
// delimiters give n + 1 pieces, empty ones included.
template <typename Each>
void SplitAt(std::string_view text, char delimiter, Each each) {
  for (;;) {
    const std::size_t end = text.find(delimiter);
    each(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// libcsv grows a field's buffer without bound; an unclosed quote early in a
// large file would otherwise take it all into memory.
void* CappedRealloc(void* block, std::size_t size) {
  return size > CsvReader::kMaxFieldBytes ? nullptr : std::realloc(block, size);
}

}  // namespace

void CsvRecordSink::OnUnquotedFields(std::string_view text, char delimiter) {
  SplitAt(text, delimiter, [this](std::string_view field) { OnField(field); });
}

CsvReader::CsvReader(char delimiter, std::size_t field_limit, CsvRecordSink& sink)
    : sink_(sink), field_limit_(field_limit) {
  csv_init(&parser_, kStrictOptions);
  csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
  csv_set_space_func(&parser_, NoSpace);
  csv_set_realloc_func(&parser_, CappedRealloc);
  // Grow by large steps: a long field then costs few reallocations.
  csv_set_blk_size(&parser_, 64 * 1024);
}

CsvReader::~CsvReader() { csv_free(&parser_); }

void CsvReader::OnField(void* text, std::size_t size, void* self_pointer) {
  auto& self = *static_cast<CsvReader*>(self_pointer);
  if (self.pending_) return;
  ++self.field_count_;
  if (self.field_count_ > self.field_limit_) return;
  try {
    self.sink_.OnField(std::string_view(static_cast<const char*>(text), size));
  } catch (...) {
    self.pending_ = std::current_exception();
  }
}

void CsvReader::OnRecordEnd(int terminator, void* self_pointer) {
  auto& self = *static_cast<CsvReader*>(self_pointer);
  self.row_ended_ = true;
  if (self.pending_) return;
  const std::uint64_t line = self.record_line_;
  // libcsv ends records only at line breaks, and a segment ends at the first
  // one: the next record starts after this segment's line. The LF of a CRLF
  // ends an empty record of its own, with the same answer.
  if (terminator == CSV_LF || terminator == CSV_CR) self.record_line_ = self.next_line_;
  if (self.field_count_ == 0) return;  // a blank line
  const std::size_t field_count = std::exchange(self.field_count_, 0);
  try {
    self.sink_.OnRecordEnd(line, field_count);
  } catch (...) {
    self.pending_ = std::current_exception();
  }
}

void CsvReader::Feed(std::string_view bytes) {
  // One line at a time, so that every callback knows the line it is on. A
  // line ends at LF, at CRLF, or at a CR followed by anything else; a CR at
  // the end of the bytes counts at once, and a LF that comes next ends no
  // line of its own.
  while (!bytes.empty()) {
    if (after_cr_ && bytes.front() == '\n') {
      after_cr_ = false;
      next_line_ = segment_line_;
      ParseSegment(bytes.substr(0, 1));
      bytes.remove_prefix(1);
      continue;
    }
    const void* feed = std::memchr(bytes.data(), '\n', bytes.size());
    std::size_t length = feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data()) + 1
                                         : bytes.size();
    const void* cr = std::memchr(bytes.data(), '\r', length);
    bool line_ends = feed != nullptr;
    if (cr != nullptr) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data());
      line_ends = true;
      // CRLF is one line end; a CR alone is one too.
      length = at + 1 < bytes.size() && bytes[at + 1] == '\n' ? at + 2 : at + 1;
    }
    after_cr_ = bytes[length - 1] == '\r';
    next_line_ = line_ends ? segment_line_ + 1 : segment_line_;
    ParseSegment(bytes.substr(0, length));
    if (line_ends) {
      ++segment_line_;
      if (skipping_) {
        skipping_ = false;
        record_line_ = segment_line_;
      }
    }
    bytes.remove_prefix(length);
  }
}

void CsvReader::ParseSegment(std::string_view segment) {
  if (skipping_) return;
  if (ParsePlainLine(segment)) {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
    return;
  }
  row_ended_ = false;
  const std::size_t parsed = csv_parse(&parser_, segment.data(), segment.size(), OnField, OnRecordEnd, this);
  // A segment holds one line end at most, at its end (CRLF ends two
  // records, the second empty), so a record that ended here leaves libcsv
  // with nothing pending.
  at_row_start_ = row_ended_;
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  if (parsed == segment.size()) return;
  if (csv_error(&parser_) != CSV_EPARSE) ThrowFatal(segment_line_);
  // Strict mode found a quote out of place. The record is dropped; reading
  // goes on with the next line.
  sink_.OnMalformed(segment_line_, "a quote inside a field or text after a closing quote");
  Recover();
  skipping_ = true;
}

bool CsvReader::ParsePlainLine(std::string_view segment) {
  // libcsv reads a byte at a time and copies every field into a buffer of
  // its own; most lines have no quote, and for them its strict mode does no
  // more than split the line at the delimiter, so they are split here, the
  // fields handed on where they lie. Whatever libcsv must judge (a quote, a
  // line begun in an earlier block, one that is not yet complete) is left
  // to it.
  if (!at_row_start_ || segment.size() > kMaxPlainLine || !IsLineEnd(segment.back())) return false;
  const char delimiter = static_cast<char>(parser_.delim_char);
  if (delimiter == '"' || IsLineEnd(delimiter)) return false;
  if (std::memchr(segment.data(), '"', segment.size()) != nullptr) return false;
  std::size_t end = segment.size() - 1;
  if (end > 0 && segment[end - 1] == '\r') --end;  // CRLF
  // As libcsv: an empty line gives no field at all, a line of n delimiters
  // n + 1 fields; every line end ends a record, the LF of a CRLF an empty
  // one.
  if (end > 0) {
    const std::string_view text = segment.substr(0, end);
    const auto fields = static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter)) + 1;
    if (fields > field_limit_) {
      // Only the first field_limit_ are stored; OnField counts the rest.
      SplitAt(text, delimiter, [this](std::string_view field) {
        OnField(const_cast<char*>(field.data()), field.size(), this);
      });
    } else {
      field_count_ += fields;
      try {
        sink_.OnUnquotedFields(text, delimiter);
      } catch (...) {
        pending_ = std::current_exception();
      }
    }
  }
  for (std::size_t i = end; i < segment.size(); ++i) OnRecordEnd(static_cast<unsigned char>(segment[i]), this);
  return true;
}

void CsvReader::Recover() {
  // csv_fini resets the parser, but refuses to while strict mode sees an
  // open quote; the fields it would submit go nowhere.
  csv_set_opts(&parser_, CSV_REPALL_NL);
  csv_fini(&parser_, nullptr, nullptr, nullptr);
  csv_set_opts(&parser_, kStrictOptions);
  field_count_ = 0;
  at_row_start_ = true;
}

void CsvReader::Finish() {
  if (skipping_) return;
  const int finished = csv_fini(&parser_, OnField, OnRecordEnd, this);
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  if (finished != 0) throw CsvFatal{record_line_, "a quoted field that starts in this record is never closed"};
}

void CsvReader::ThrowFatal(std::uint64_t line) {
  if (csv_error(&parser_) == CSV_ENOMEM) {
    // libcsv still holds the state of the field it could not grow.
    if (parser_.quoted != 0)
      throw CsvFatal{line, "a quoted field that starts in the record on line " + std::to_string(record_line_) +
                               " reaches 16 MiB without its closing quote"};
    throw CsvFatal{line, "a field longer than 16 MiB, the most one field may hold"};
  }
  throw CsvFatal{line, csv_strerror(csv_error(&parser_))};
}

}  // namespace batch
