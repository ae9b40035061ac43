// Why a link failed, for the message on standard error: the window shows
// one error text for every failure, and with fifteen fields a row the user
// needs to be told where to look.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "batch/header.h"
#include "budget/link_budget.h"

namespace batch {

// Replays the reading and arithmetic of the core on the texts of a link
// that failed, in the core's own order, and names what stopped it: the first
// field whose text is no number (its column, or that the column is missing
// and its start text was used), or the step whose result overflowed. Call
// only for a failed link; whatever thread runs it keeps its own settings.
// `column`, when given, is set to the input's column of the field named
// (empty for a missing one or an overflowing step), so that a workbook's
// message can name the cell.
std::string DescribeFailure(const budget::FieldTexts& texts, const Layout& layout,
                            std::optional<std::size_t>* column = nullptr);

}  // namespace batch
