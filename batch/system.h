// What the batch program asks of the system beyond its files: its
// arguments, its console, its processors. One implementation a system:
// system_posix.cpp, system_win32.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace batch {

// The command line as UTF-8, whatever language its words are in: Windows
// gives it in UTF-16, and its ANSI code page cannot hold every name.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// Standard output and standard error take UTF-8 text and show it readably:
// a Windows console is written in UTF-16 (and shows the progress line's
// control sequences); a file, a pipe or a POSIX terminal gets the bytes as
// they are.
void PrepareConsole();

// The processors this process may run on.
std::size_t AvailableProcessors();

// Whether a progress line may go to standard error: only to a terminal, and
// not to the one the result rows go to (`rows_to_standard_output`), where
// it would land between them.
bool ProgressFits(bool rows_to_standard_output);

// Where the decimal mark comes from when -m is not given, for the help.
extern const char* const kDecimalMarkSource;

}  // namespace batch
