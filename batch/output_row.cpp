/*
 * Builds a malformed row's message from its line and problem.
 */
#include "batch/output_row.h"

namespace batch {

std::string MalformedRowText(const Chunk::Entry& entry) {
  return "line " + std::to_string(entry.line) + ": " + entry.problem;
}

}  // namespace batch
