// The link budget: whether the transmitter's power, less every loss along the
// line and the margin held in reserve, still reaches the receiver.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace budget {

// The fifteen input fields, by the names of the window's controls.
enum class Field {
  Edit1,   // transmitter output power P, dBm
  Edit2,   // receiver sensitivity S, dBm
  Edit3,   // row 1 count: trunk length, km
  Edit4,   // row 2 count: fusion splices
  Edit5,   // row 3 count: optical connectors
  Edit6,   // row 4 count: mechanical splices
  Edit7,   // row 6 count: xWDM multiplexers
  Edit8,   // row 1 loss per km
  Edit9,   // row 2 loss per splice
  Edit10,  // row 3 loss per connector
  Edit11,  // row 4 loss per splice
  Edit12,  // row 6 loss per xWDM multiplexer
  Edit13,  // row 5 count: OADM multiplexers
  Edit14,  // row 5 loss per OADM multiplexer
  Edit16,  // power margin M, dB
};
inline constexpr std::size_t kFieldCount = 15;

// The field texts of one press, UTF-8, exactly as the fields hold them.
using FieldTexts = std::array<std::string, kFieldCount>;

inline std::string& TextOf(FieldTexts& texts, Field f) { return texts[static_cast<std::size_t>(f)]; }
inline const std::string& TextOf(const FieldTexts& texts, Field f) { return texts[static_cast<std::size_t>(f)]; }

// The element rows in the order they are computed, which is their order on
// screen from top to bottom.
inline constexpr std::size_t kRowCount = 6;
struct ElementRow {
  Field count;
  Field loss_per_unit;
};
inline constexpr std::array<ElementRow, kRowCount> kElementRows = {{
    {Field::Edit3, Field::Edit8},    // 1 trunk length      -> Label30
    {Field::Edit4, Field::Edit9},    // 2 fusion splices    -> Label37
    {Field::Edit5, Field::Edit10},   // 3 connectors        -> Label38
    {Field::Edit6, Field::Edit11},   // 4 mechanical splices-> Label39
    {Field::Edit13, Field::Edit14},  // 5 OADM              -> Label41
    {Field::Edit7, Field::Edit12},   // 6 xWDM              -> Label40
}};

enum class VerdictColour { Green, Red };

// What one run needs of its surroundings. The run calls these in this order:
// Warn (only when P < S; returns once the box is closed), RowLoss for rows
// 0 to 5 as each is formed, VerdictColour then VerdictText; or, at any
// point, Fail with the error text, after which nothing more is called.
class LinkBudgetReport {
 public:
  virtual ~LinkBudgetReport() = default;
  virtual void Warn(std::string_view text) = 0;
  virtual void RowLoss(std::size_t row, std::string_view text) = 0;
  virtual void SetVerdictColour(VerdictColour colour) = 0;
  virtual void SetVerdictText(std::string_view text) = 0;
  virtual void Fail(std::string_view text) = 0;
};

// One press of the calculate button. The texts are read through `texts` at
// each reading, so a change of the decimal mark during the warning is seen by
// the readings that follow it. Every failure on the way, one of the report's
// own calls included, ends the run with report.Fail; only an exception
// thrown by Fail itself passes through.
void RunLinkBudget(const FieldTexts& texts, LinkBudgetReport& report);
// The same for a caller that runs many links: the texts' values are taken
// from `memo` where it has them (decimal_text_memo.h); the same results,
// sooner.
class DecimalTextMemo;
void RunLinkBudget(const FieldTexts& texts, LinkBudgetReport& report, DecimalTextMemo& memo);

// The system's own texts, UTF-8.
inline constexpr std::string_view kWarningText =
    "Мощность передатчика не может быть ниже чувствительности приемника";
inline constexpr std::string_view kOperablePrefix = "Система работоспособна. Избыток: ";
inline constexpr std::string_view kShortPrefix = "Система не работоспособна! Не хватает: ";
inline constexpr std::string_view kDecibelSuffix = "дБ";
inline constexpr std::string_view kErrorText = "Проверьте правильность введенных данных";

}  // namespace budget
