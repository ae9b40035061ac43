#include "batch/csv_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace batch {
namespace {

// A line up to this long is split at once when it holds no quote; longer
// ones go through the state machine, which watches the field limit.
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

// Where a line ends and whether it holds a quote, in one pass over its
// bytes: a line is some 60 bytes, and a call of the C library's memchr per
// question costs more than the question (glibc's is fast; the one Windows
// programs get, and Wine's above all, reads a byte at a time).
struct LineScan {
  std::size_t stop;  // the first LF or CR, or the size when there is none
  bool quote;        // a quote comes before it
};

#if defined(__SSE2__)
// Sixteen bytes at a time with SSE2, which every x86-64 processor has.
LineScan ScanLine(std::string_view text) {
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i carriage = _mm_set1_epi8('\r');
  const __m128i quote_mark = _mm_set1_epi8('"');
  bool quote = false;
  std::size_t i = 0;
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, carriage))));
    const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote_mark)));
    if (ends != 0) {
      const int at = std::countr_zero(ends);
      return {i + static_cast<std::size_t>(at), quote || (quotes & ((1u << at) - 1)) != 0};
    }
    quote = quote || quotes != 0;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') return {i, quote};
    quote = quote || text[i] == '"';
  }
  return {text.size(), quote};
}
#else
LineScan ScanLine(std::string_view text) {
  std::size_t stop = text.size();
  if (const void* feed = std::memchr(text.data(), '\n', stop))
    stop = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
  if (const void* carriage = std::memchr(text.data(), '\r', stop))
    stop = static_cast<std::size_t>(static_cast<const char*>(carriage) - text.data());
  return {stop, std::memchr(text.data(), '"', stop) != nullptr};
}
#endif

}  // namespace

void CsvRecordSink::OnUnquotedFields(std::string_view text, char delimiter) {
  SplitAt(text, delimiter, [this](std::string_view field) { OnField(field); });
}

CsvReader::CsvReader(char delimiter, std::size_t field_limit, CsvRecordSink& sink)
    : delimiter_(delimiter), field_limit_(field_limit), sink_(sink) {}

void CsvReader::Feed(std::string_view bytes) {
  // One line at a time, so that every record knows the line it is on. A
  // line ends at LF, at CRLF, or at a CR followed by anything else; a CR at
  // the end of the bytes counts at once, and a LF that comes next ends no
  // line of its own.
  while (!bytes.empty()) {
    if (after_cr_ && bytes.front() == '\n') {
      after_cr_ = false;
      // Inside quotes the line break is the field's, both its bytes.
      if (state_ == State::kQuoted && !skipping_) Append("\n");
      bytes.remove_prefix(1);
      continue;
    }
    const LineScan scan = ScanLine(bytes);
    std::size_t end_size = 0;
    if (scan.stop < bytes.size()) {
      // CRLF is one line end; a CR alone is one too.
      end_size = bytes[scan.stop] == '\r' && scan.stop + 1 < bytes.size() && bytes[scan.stop + 1] == '\n' ? 2 : 1;
    }
    const std::size_t length = scan.stop + end_size;
    after_cr_ = bytes[length - 1] == '\r';
    Segment(bytes.substr(0, scan.stop), bytes.substr(scan.stop, end_size), scan.quote);
    bytes.remove_prefix(length);
  }
}

void CsvReader::Segment(std::string_view body, std::string_view end, bool quote) {
  if (skipping_) {
    if (giving_back_) KeepRaw(body);
    if (end.empty()) return;
    skipping_ = false;
    if (giving_back_) GiveBackLines(Break::kTextAfterQuote);
    ++line_;
    return;
  }
  if (!in_record_) {
    if (!end.empty() && body.size() <= kMaxPlainLine && !quote) {
      PlainLine(body);
      ++line_;
      return;
    }
    record_line_ = line_;
    raw_.clear();
    raw_line_ends_.clear();
    raw_overflow_ = false;
  }
  KeepRaw(body);
  if (!body.empty()) {
    in_record_ = true;
    Scan(body);
  }
  if (end.empty()) return;
  if (skipping_) {
    skipping_ = false;
    if (giving_back_) GiveBackLines(Break::kTextAfterQuote);
  } else if (state_ == State::kQuoted) {
    // The quote carries the record on to the next line.
    if (raw_overflow_)
      Fatal("a quoted field that starts in the record on line " + std::to_string(record_line_) +
            " reaches 16 MiB without its closing quote");
    Append(end);
    raw_line_ends_.push_back(raw_.size());
  } else if (in_record_) {
    EndField();
    EndRecord();
  }
  ++line_;
}

void CsvReader::KeepRaw(std::string_view body) {
  if (raw_overflow_) return;
  if (raw_.size() + body.size() > kMaxFieldBytes) raw_overflow_ = true;
  else raw_.append(body);
}

void CsvReader::PlainLine(std::string_view body) {
  if (body.empty()) return;  // a blank line
  const auto fields = static_cast<std::size_t>(std::count(body.begin(), body.end(), delimiter_)) + 1;
  if (fields <= field_limit_) {
    sink_.OnUnquotedFields(body, delimiter_);
  } else {
    std::size_t given = 0;
    SplitAt(body, delimiter_, [this, &given](std::string_view field) {
      if (given++ < field_limit_) sink_.OnField(field);
    });
  }
  sink_.OnRecordEnd(line_, fields);
}

void CsvReader::Scan(std::string_view body) {
  std::size_t i = 0;
  const std::size_t n = body.size();
  while (i < n) {
    switch (state_) {
      case State::kFieldStart:
        if (body[i] == '"') {
          state_ = State::kQuoted;
          ++i;
          break;
        }
        state_ = State::kUnquoted;
        [[fallthrough]];
      case State::kUnquoted: {
        // Up to the delimiter; a quote here is an ordinary character.
        std::size_t stop = body.find(delimiter_, i);
        if (stop == std::string_view::npos) stop = n;
        Append(body.substr(i, stop - i));
        i = stop;
        if (i < n) {
          EndField();
          ++i;
        }
        break;
      }
      case State::kQuoted: {
        std::size_t stop = body.find('"', i);
        if (stop == std::string_view::npos) stop = n;
        Append(body.substr(i, stop - i));
        i = stop;
        if (i < n) {
          state_ = State::kQuoteInQuoted;
          ++i;
        }
        break;
      }
      case State::kQuoteInQuoted:
        if (body[i] == '"') {
          Append("\"");
          state_ = State::kQuoted;
          ++i;
        } else if (body[i] == delimiter_) {
          EndField();
          ++i;
        } else {
          BreakHere();
          return;
        }
        break;
    }
  }
}

void CsvReader::Append(std::string_view text) {
  if (fields_.size() - field_begin_ + text.size() > kMaxFieldBytes) {
    if (state_ == State::kQuoted || state_ == State::kQuoteInQuoted)
      Fatal("a quoted field that starts in the record on line " + std::to_string(record_line_) +
            " reaches 16 MiB without its closing quote");
    Fatal("a field longer than 16 MiB, the most one field may hold");
  }
  fields_.append(text);
}

void CsvReader::EndField() {
  ++field_count_;
  if (field_count_ <= field_limit_) ends_.push_back(fields_.size());
  else fields_.resize(field_begin_);  // counted, not kept
  field_begin_ = fields_.size();
  state_ = State::kFieldStart;
}

void CsvReader::HandStoredFields() {
  std::size_t begin = 0;
  for (const std::size_t end : ends_) {
    sink_.OnField(std::string_view(fields_).substr(begin, end - begin));
    begin = end;
  }
}

void CsvReader::EndRecord() {
  HandStoredFields();
  const std::size_t count = field_count_;
  ResetRecord();
  sink_.OnRecordEnd(record_line_, count);
}

void CsvReader::ResetRecord() {
  fields_.clear();
  ends_.clear();
  field_begin_ = 0;
  field_count_ = 0;
  state_ = State::kFieldStart;
  in_record_ = false;
}

void CsvReader::BreakHere() {
  skipping_ = true;
  if (record_line_ == line_) {
    // The fields that ended before the fault show the user which row it was.
    fields_.resize(field_begin_);
    HandStoredFields();
    ResetRecord();
    sink_.OnMalformed(line_, "text after a closing quote");
    return;
  }
  // The rest of this line is part of the record too; its lines go back once
  // the line is whole.
  giving_back_ = true;
}

void CsvReader::GiveBackLines(Break why) {
  giving_back_ = false;
  if (raw_.size() > (raw_line_ends_.empty() ? 0 : raw_line_ends_.back())) raw_line_ends_.push_back(raw_.size());
  if (raw_overflow_)
    Fatal("a quoted field that starts in the record on line " + std::to_string(record_line_) +
          " reaches 16 MiB without its closing quote");
  ResetRecord();
  const std::uint64_t first = record_line_;
  const std::uint64_t last = first + raw_line_ends_.size() - 1;
  const std::string range = "lines " + std::to_string(first) + " to " + std::to_string(last) + " are not computed";
  const std::string opening =
      why == Break::kTextAfterQuote
          ? "a quoted field begun here runs to line " + std::to_string(last) +
                ", where text follows a closing quote; " + range + ", and reading goes on at line " +
                std::to_string(last + 1)
          : "a quoted field begun here is never closed; " + range;
  const std::string inside = "inside the quoted field begun on line " + std::to_string(first) + "; not computed";
  std::size_t begin = 0;
  for (std::size_t k = 0; k < raw_line_ends_.size(); ++k) {
    const std::string_view text = std::string_view(raw_).substr(begin, raw_line_ends_[k] - begin);
    begin = raw_line_ends_[k];
    if (text.empty()) continue;  // a blank line, as anywhere else
    std::size_t given = 0;
    SplitAt(text, delimiter_, [this, &given](std::string_view field) {
      if (given++ < field_limit_) sink_.OnField(field);
    });
    sink_.OnMalformed(first + k, k == 0 ? opening : inside);
  }
  raw_.clear();
  raw_line_ends_.clear();
}

void CsvReader::Finish() {
  if (skipping_) {
    skipping_ = false;
    if (giving_back_) GiveBackLines(Break::kTextAfterQuote);
    return;
  }
  if (!in_record_) return;
  if (state_ != State::kQuoted) {
    EndField();
    EndRecord();
    return;
  }
  // The input ends inside a quote.
  if (raw_line_ends_.empty() || (raw_line_ends_.size() == 1 && raw_.size() == raw_line_ends_.back())) {
    fields_.resize(field_begin_);
    HandStoredFields();
    ResetRecord();
    sink_.OnMalformed(record_line_, "a quoted field begun here is never closed");
    return;
  }
  GiveBackLines(Break::kNeverClosed);
}

void CsvReader::Fatal(std::string message) {
  // What the record gave belongs to no row.
  ResetRecord();
  skipping_ = giving_back_ = false;
  throw CsvFatal{line_, std::move(message)};
}

}  // namespace batch
