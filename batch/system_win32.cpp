// The batch program's arguments, console and processors on Windows.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <thread>

#include "batch/system.h"
#include "batch/windows_text.h"

namespace batch {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// A stream to a console: UTF-8 in, UTF-16 out through WriteConsoleW, so
// that Cyrillic shows whatever the console's code page. A character cut by
// the end of a write waits for the rest.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type c) override {
    Flush();
    if (c != traits_type::eof()) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    pending_.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    WriteConsoleUtf8(console_, pending_);
  }

  HANDLE console_;
  char buffer_[1024];
  std::string pending_;
};

}  // namespace

const char* const kDecimalMarkSource = "the user's locale (the decimal symbol of the region settings)";

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(words[i]));
  LocalFree(words);
  return arguments;
}

void PrepareConsole() {
  // Messages and rows redirected to a file or a pipe are the same bytes as
  // on other systems: no CR put before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The progress line's control sequences (\r, erase to the end of the
  // line) as a terminal has them.
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode) != 0) SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  // The buffers are never freed: the standard streams write through them
  // until the process ends.
  if (IsConsole(error)) std::cerr.rdbuf(new ConsoleBuffer(error));
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(output)) std::cout.rdbuf(new ConsoleBuffer(output));
}

std::size_t AvailableProcessors() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? count : std::max(1u, std::thread::hardware_concurrency());
}

bool ProgressFits(bool rows_to_standard_output) {
  if (!IsConsole(GetStdHandle(STD_ERROR_HANDLE))) return false;
  // A process has one console: rows on it would mix with the line.
  return !rows_to_standard_output || !IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace batch
