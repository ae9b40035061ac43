// The batch program's entry: many links from a CSV file through the same
// core as the calculator window.
#include <iostream>

#include "batch/batch_run.h"
#include "batch/command_line.h"

int main(int argc, char** argv) {
  const batch::CommandLine command_line = batch::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (command_line.exit_status) return *command_line.exit_status;
  return batch::RunBatch(command_line.options, std::cerr);
}
