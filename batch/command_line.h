// The batch program's command line, read with CLI11.
#pragma once

#include <optional>
#include <ostream>

#include "batch/batch_run.h"

namespace batch {

struct CommandLine {
  Options options;
  // Set when the program ends without a run: after --help or --version
  // (0), or after a wrong option (kCannotRun), with the message written.
  std::optional<int> exit_status;
};

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace batch
