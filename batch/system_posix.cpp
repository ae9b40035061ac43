/*
 * Answers the batch's questions about its surroundings from POSIX calls; arguments pass through
 * unchanged and the console needs no preparation.
 */
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "batch/system.h"

namespace batch {

const char* const kDecimalMarkSource = "the locale's (LC_ALL, LC_NUMERIC, LANG)";

std::vector<std::string> ArgumentsOf(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareConsole() {}

std::size_t AvailableProcessors() {
  cpu_set_t set;
  // Counts the CPUs this process may run on, so one pinned to 2 of 16 gets 2.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool ProgressFits(bool rows_to_standard_output) {
  if (isatty(STDERR_FILENO) != 1) return false;
  if (!rows_to_standard_output || isatty(STDOUT_FILENO) != 1) return true;
  struct stat error_info {};
  struct stat rows_info {};
  if (fstat(STDERR_FILENO, &error_info) != 0 || fstat(STDOUT_FILENO, &rows_info) != 0) return false;
  // Two terminals count as separate only when their device numbers differ.
  return error_info.st_rdev != rows_info.st_rdev;
}

}  // namespace batch
