#include "batch/failure_cause.h"

#include <string_view>
#include <utility>

#include "batch/columns.h"
#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "budget/extended.h"
#include "budget/fp_checked.h"

namespace batch {
namespace {

// A field text is quoted in the message whole up to this many bytes.
constexpr std::size_t kQuotedTextLimit = 40;

// The end of a UTF-8 text cut to at most `limit` bytes at a character
// boundary.
std::size_t CutAt(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[end] is the first byte left out. While it is a continuation byte the cut would split a
  // character, so it moves back: with limit 40 and a two-byte character at bytes 39 and 40, the
  // result is 39.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::string_view ColumnName(budget::Field field) {
  for (const InputColumn& column : kInputColumns)
    if (column.field == field) return column.name;
  return {};
}

// The blanks a spreadsheet groups thousands with when it saves numbers as
// they are shown (LibreOffice and Excel under Russian settings), which a
// terminal shows as a plain blank: named in the message by their code, so
// that the user sees why the number is none.
constexpr std::pair<std::string_view, std::string_view> kGroupingBlanks[] = {
    {"\xC2\xA0", "U+00A0"},      // no-break space
    {"\xE2\x80\xAF", "U+202F"},  // narrow no-break space
};

// Whether TEXT reads as a number with the other decimal mark than MARK (a
// comma for a full stop, a full stop for a comma): the mark the file was
// written with, as a rule, where every link fails under the user's own.
bool NumberWithTheOtherMark(const std::string& text, char mark, char other) {
  const std::size_t at = text.find(other);
  if (at == std::string::npos || text.find(other, at + 1) != std::string::npos ||
      text.find(mark) != std::string::npos)
    return false;
  std::string swapped = text;
  swapped[at] = mark;
  try {
    budget::ParseDecimalText(swapped);
    return true;
  } catch (const budget::EConvertError&) {
    return false;
  }
}

// Thrown by the replay with the message for the user.
struct Cause {
  std::string message;
  std::optional<std::size_t> column;  // the input's column whose text stopped it
};

class Replay {
 public:
  Replay(const budget::FieldTexts& texts, const Layout& layout) : texts_(texts), layout_(layout) {}

  budget::Extended Read(budget::Field field) const {
    const std::string& text = budget::TextOf(texts_, field);
    try {
      return budget::ParseDecimalText(text);
    } catch (const budget::EConvertError&) {
      const std::size_t end = CutAt(text, kQuotedTextLimit);
      std::string quoted = "\"" + text.substr(0, end) + (end < text.size() ? "...\"" : "\"");
      const bool missing = !layout_.field_column[static_cast<std::size_t>(field)];
      std::string message = "column " + std::string(ColumnName(field)) + ": ";
      if (missing) message += "missing, and its start text ";
      const char mark = budget::DecimalMark();
      message += quoted + " is no number with the decimal mark '" + std::string(1, mark) + "'";
      const char other = mark == ',' ? '.' : ',';
      if (!missing && NumberWithTheOtherMark(text, mark, other)) {
        message += "; it is one with the decimal mark '" + std::string(1, other) + "': name it with --decimal-mark " +
                   std::string(1, other);
      }
      for (const auto& [bytes, code] : kGroupingBlanks) {
        if (text.find(bytes) == std::string::npos) continue;
        message += "; it holds " + std::string(code) +
                   ", a spreadsheet's thousands separator: save the stored values, not the shown ones";
        break;
      }
      throw Cause{std::move(message), layout_.field_column[static_cast<std::size_t>(field)]};
    }
  }

  template <typename Step>
  static auto Checked(Step step, const std::string& what) {
    try {
      return step();
    } catch (const budget::EMathError& error) {
      throw Cause{what + ": " + error.what(), std::nullopt};
    }
  }

 private:
  // Both are borrowed, so the caller's objects must outlive the replay.
  const budget::FieldTexts& texts_;
  const Layout& layout_;
};

std::string RowName(std::size_t k) {
  const budget::ElementRow& row = budget::kElementRows[k];
  return std::string(ColumnName(row.count)) + " times " + std::string(ColumnName(row.loss_per_unit));
}

}  // namespace

std::string DescribeFailure(const budget::FieldTexts& texts, const Layout& layout, std::optional<std::size_t>* column) {
  using budget::Extended;
  using budget::Field;
  budget::FpSettingsScope settings;
  const Replay replay(texts, layout);
  try {
    const auto row_loss = [&](std::size_t k) {
      const Extended count = replay.Read(budget::kElementRows[k].count);
      const Extended loss = replay.Read(budget::kElementRows[k].loss_per_unit);
      return Replay::Checked([&] { return budget::CheckedMul(count, loss); }, RowName(k));
    };
    replay.Read(Field::Edit1);
    replay.Read(Field::Edit2);
    for (std::size_t k = 0; k < budget::kRowCount; ++k) {
      const Extended loss = row_loss(k);
      // The core writes each row's loss as text; that never fails.
      static_cast<void>(loss);
    }
    double total =
        Replay::Checked([&] { return budget::CheckedToDouble(row_loss(0)); }, "the total loss, held as a double");
    for (std::size_t k = 1; k < budget::kRowCount; ++k) {
      const Extended loss = row_loss(k);
      total = Replay::Checked(
          [&] { return budget::CheckedToDouble(budget::CheckedAdd(Extended::FromDouble(total), loss)); },
          "the total loss, held as a double");
    }
    const Extended power = replay.Read(Field::Edit1);
    const Extended sensitivity = replay.Read(Field::Edit2);
    const Extended budget_db =
        Replay::Checked([&] { return budget::CheckedSub(power, sensitivity); }, "tx_power minus rx_sensitivity");
    const Extended margin = replay.Read(Field::Edit16);
    const Extended reserve =
        Replay::Checked([&] { return budget::CheckedSub(budget_db, margin); }, "the power budget minus margin");
    Replay::Checked([&] { return budget::CheckedToDouble(budget::CheckedSub(reserve, Extended::FromDouble(total))); },
                    "the balance");
  } catch (const Cause& cause) {
    if (column != nullptr) *column = cause.column;
    return cause.message;
  }
  return "the calculation failed";
}

}  // namespace batch
