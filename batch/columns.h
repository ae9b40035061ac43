// The columns of the batch program: the input columns it reads by name, the
// texts a missing one takes, and the result columns it writes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "budget/link_budget.h"

namespace batch {

// One input column: its header name and the field of the window it fills.
struct InputColumn {
  std::string_view name;
  budget::Field field;
  // The field's text when the window starts, which a link without this
  // column takes. Written with a comma whatever the decimal mark, as the
  // window's own texts are.
  std::string_view start_text;
};

// clang-format off
inline constexpr std::array<InputColumn, budget::kFieldCount> kInputColumns = {{
    {"tx_power",         budget::Field::Edit1,  "0"},     // transmitter output power, dBm
    {"rx_sensitivity",   budget::Field::Edit2,  "0"},     // receiver sensitivity, dBm
    {"margin",           budget::Field::Edit16, "3"},     // power margin held in reserve, dB
    {"trunk_count",      budget::Field::Edit3,  "0"},     // trunk length, km
    {"trunk_loss",       budget::Field::Edit8,  "0,25"},  // dB per km
    {"fusion_count",     budget::Field::Edit4,  "0"},     // fusion splices
    {"fusion_loss",      budget::Field::Edit9,  "0,05"},  // dB per splice
    {"connector_count",  budget::Field::Edit5,  "0"},     // optical connectors
    {"connector_loss",   budget::Field::Edit10, "0,5"},   // dB per connector
    {"mechanical_count", budget::Field::Edit6,  "0"},     // mechanical splices
    {"mechanical_loss",  budget::Field::Edit11, "0,5"},   // dB per splice
    {"oadm_count",       budget::Field::Edit13, "0"},     // OADM multiplexers
    {"oadm_loss",        budget::Field::Edit14, "1,2"},   // dB per OADM multiplexer
    {"xwdm_count",       budget::Field::Edit7,  "0"},     // xWDM multiplexers
    {"xwdm_loss",        budget::Field::Edit12, "0"},     // dB per xWDM multiplexer
}};
// clang-format on

// The input column of a header name: exact, ASCII case ignored.
std::optional<std::size_t> FindInputColumn(std::string_view name);

// The text a link takes for a field whose column the input lacks.
std::string_view StartText(budget::Field field);

// The result columns, in the order they are written after the user's own.
// The six row results follow budget::kElementRows.
// clang-format off
inline constexpr std::array<std::string_view, budget::kRowCount> kRowResultColumns = {
    "trunk_result",
    "fusion_result",
    "connector_result",
    "mechanical_result",
    "oadm_result",
    "xwdm_result",
};
// clang-format on
inline constexpr std::string_view kVerdictColumn = "verdict";
inline constexpr std::string_view kOperableColumn = "operable";
inline constexpr std::string_view kLeftOrMissingColumn = "left_or_missing";
inline constexpr std::string_view kWarningColumn = "warning";
inline constexpr std::string_view kErrorColumn = "error";

// Whether a header name is one of the result columns (ASCII case ignored).
bool IsResultColumn(std::string_view name);

// The row captions as the window shows them, for the report's headings.
// clang-format off
inline constexpr std::array<std::string_view, budget::kRowCount> kRowCaptions = {
    "Длина магистрали",
    "Сварные соединения",
    "Оптические разъемы",
    "Механические соединители",
    "OADM мультиплексор",
    "xWDM мультиплексор",
};
// clang-format on

}  // namespace batch
