// The batch program's entry: many links from a CSV file through the same
// core as the calculator window.
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "batch/system.h"

int main(int argc, char** argv) {
  batch::PrepareConsole();
  const std::vector<std::string> arguments = batch::ArgumentsOf(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  const batch::CommandLine command_line =
      batch::ParseCommandLine(static_cast<int>(words.size()), words.data(), std::cout, std::cerr);
  if (command_line.exit_status) return *command_line.exit_status;
  return batch::RunBatch(command_line.options, std::cerr);
}
