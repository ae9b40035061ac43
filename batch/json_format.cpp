#include "batch/json_format.h"

#include "batch/columns.h"

namespace batch {
namespace {

// The key as a row writes it: `, "name": `, or without the comma first.
std::string KeyText(std::string_view name, bool first) {
  std::string text = first ? "" : ", ";
  AppendJsonString(name, text);
  text.append(": ");
  return text;
}

void StringOrNull(bool present, std::string_view text, std::string& out) {
  if (present) AppendJsonString(text, out);
  else out.append("null");
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The number a result's text shows, as a JSON number, or empty.
//
// Accepts the texts the window writes a number in: an optional minus, whole
// digits, the decimal mark (whichever one byte the user's settings give)
// and digits, an exponent (E, a sign, digits). The mark becomes a full stop
// and nothing else changes, so every digit is the text's own; a text that
// does not then read as a JSON number (no digit before the mark, a leading
// zero before other digits) gives empty, and the caller keeps it a string.
std::string JsonNumber(std::string_view text) {
  std::string number(text);
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < number.size() && Digit(number[i])) ++i;
    return i - from;
  };
  if (i < number.size() && number[i] == '-') ++i;
  const std::size_t whole = i;
  if (digits() == 0 || (number[whole] == '0' && i - whole > 1)) return {};
  if (i < number.size() && number[i] != 'E' && number[i] != 'e') {
    number[i++] = '.';
    if (digits() == 0) return {};
  }
  if (i < number.size() && (number[i] == 'E' || number[i] == 'e')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    if (digits() == 0) return {};
  }
  return i == number.size() ? number : std::string();
}

// A result's number as a JSON number where it reads as one, else its text as
// a string; null where there is none.
void NumberOrNull(bool present, std::string_view text, std::string& out) {
  if (!present) {
    out.append("null");
    return;
  }
  const std::string number = JsonNumber(text);
  if (number.empty()) AppendJsonString(text, out);
  else out.append(number);
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // Bytes that need no escape are written a run at a time.
  std::size_t run = 0;
  // run marks the first byte not yet written. For a"b the quote at index 1 flushes "a" and sets
  // run to 2, and the append after the loop writes "b".
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20 and be escaped; unsigned,
    // they pass through and UTF-8 text stays whole.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (byte) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

// The keys are built here once, so the layout must already be filled in, and it must outlive this
// object because Row reads it again.
JsonFormat::JsonFormat(const Layout& layout) : layout_(layout) {
  for (std::size_t i = 0; i < layout_.user_keys.size(); ++i) user_keys_.push_back(KeyText(layout_.user_keys[i], i == 0));
  for (std::size_t k = 0; k < kRowResultColumns.size(); ++k)
    row_keys_[k] = KeyText(kRowResultColumns[k], k == 0 && layout_.user_keys.empty());
  verdict_key_ = KeyText(kVerdictColumn, false);
  operable_key_ = KeyText(kOperableColumn, false);
  left_or_missing_key_ = KeyText(kLeftOrMissingColumn, false);
  warning_key_ = KeyText(kWarningColumn, false);
  error_key_ = KeyText(kErrorColumn, false);
}

void JsonFormat::Start(std::string& out) const { out.append("[\n"); }

void JsonFormat::Row(const OutputRow& row, std::string& out) const {
  if (!row.first) out.append(",\n");
  out.push_back('{');
  for (std::size_t i = 0; i < user_keys_.size(); ++i) {
    out.append(user_keys_[i]);
    const std::optional<std::string_view> text = row.UserText(layout_, i);
    StringOrNull(text.has_value(), text.value_or(std::string_view()), out);
  }
  const LinkResult* r = row.result;
  for (std::size_t k = 0; k < row_keys_.size(); ++k) {
    out.append(row_keys_[k]);
    const bool shown = r != nullptr && k < r->rows_shown;
    NumberOrNull(shown, shown ? std::string_view(r->row_texts[k]) : std::string_view(), out);
  }
  const bool verdict = r != nullptr && r->has_verdict;
  out.append(verdict_key_);
  StringOrNull(verdict, verdict ? std::string_view(r->verdict) : std::string_view(), out);
  out.append(operable_key_);
  out.append(!verdict ? "null" : r->Operable() ? "true" : "false");
  out.append(left_or_missing_key_);
  NumberOrNull(verdict, verdict ? r->LeftOrMissing() : std::string_view(), out);
  out.append(warning_key_);
  const bool warned = r != nullptr && !r->warning.empty();
  StringOrNull(warned, warned ? std::string_view(r->warning) : std::string_view(), out);
  out.append(error_key_);
  if (r == nullptr) AppendJsonString(MalformedRowText(*row.entry), out);
  else StringOrNull(r->failed, r->error, out);
  out.push_back('}');
}

void JsonFormat::End(bool any_rows, std::string& out) const {
  // Ends the last object's line; with no rows the output is just the two brackets, each on its own
  // line.
  if (any_rows) out.push_back('\n');
  out.append("]\n");
}

}  // namespace batch
