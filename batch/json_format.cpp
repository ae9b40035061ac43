#include "batch/json_format.h"

#include "batch/columns.h"

namespace batch {
namespace {

void Key(std::string_view name, bool first, std::string& out) {
  if (!first) out.append(", ");
  AppendJsonString(name, out);
  out.append(": ");
}

void StringOrNull(bool present, std::string_view text, std::string& out) {
  if (present) AppendJsonString(text, out);
  else out.append("null");
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (byte < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void JsonFormat::Start(std::string& out) const { out.append("[\n"); }

void JsonFormat::Row(const OutputRow& row, std::string& out) const {
  if (!row.first) out.append(",\n");
  out.push_back('{');
  bool first = true;
  for (std::size_t i = 0; i < layout_.user_keys.size(); ++i) {
    Key(layout_.user_keys[i], first, out);
    first = false;
    const std::optional<std::string_view> text = row.UserText(layout_, i);
    StringOrNull(text.has_value(), text.value_or(std::string_view()), out);
  }
  const LinkResult* r = row.result;
  for (std::size_t k = 0; k < kRowResultColumns.size(); ++k) {
    Key(kRowResultColumns[k], first, out);
    first = false;
    const bool shown = r != nullptr && k < r->rows_shown;
    StringOrNull(shown, shown ? std::string_view(r->row_texts[k]) : std::string_view(), out);
  }
  const bool verdict = r != nullptr && r->has_verdict;
  Key(kVerdictColumn, false, out);
  StringOrNull(verdict, verdict ? std::string_view(r->verdict) : std::string_view(), out);
  Key(kOperableColumn, false, out);
  out.append(!verdict ? "null" : r->Operable() ? "true" : "false");
  Key(kLeftOrMissingColumn, false, out);
  StringOrNull(verdict, verdict ? r->LeftOrMissing() : std::string_view(), out);
  Key(kWarningColumn, false, out);
  const bool warned = r != nullptr && !r->warning.empty();
  StringOrNull(warned, warned ? std::string_view(r->warning) : std::string_view(), out);
  Key(kErrorColumn, false, out);
  if (r == nullptr) AppendJsonString(MalformedRowText(*row.entry), out);
  else StringOrNull(r->failed, r->error, out);
  out.push_back('}');
}

void JsonFormat::End(bool any_rows, std::string& out) const {
  if (any_rows) out.push_back('\n');
  out.append("]\n");
}

}  // namespace batch
