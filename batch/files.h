// The input and the outputs as the system's own files (descriptors, or
// Windows handles): the batch reads and writes in large blocks and needs no
// stream buffering of its own. One implementation a system: files_posix.cpp,
// files_win32.cpp, files_web.cpp (the browser's worker).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace batch {

// A file that cannot be opened, read or written; the message names it.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Which file a name or descriptor reaches, whatever the path that names it
// (links, ./ and ../ included): a device and an inode, or on Windows a
// volume serial number and a file index.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The regular file at `path` ("-" is standard output), or nothing when there
// is none (not made yet, a terminal, a pipe, a device).
std::optional<FileIdentity> RegularFileAt(const std::string& path);

// Whether `path` names this process's standard output: "-", or any name
// that reaches what it is open on (/dev/stdout, /dev/fd/1, the file the
// shell redirected it to, the terminal; CON for Windows' console).
bool NamesStandardOutput(const std::string& path);

// Whether two paths name one file, made yet or not: an existing file by
// what it is, a new one by its folder (links resolved) and its name.
bool NameOneFile(const std::string& a, const std::string& b);

// While one lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary
// files of the OutputFiles still open and end the process with status 128 +
// the signal's number, whichever thread takes the signal: the old files
// stay as they were, as after any other run that stops early. A signal that
// is ignored when it is made (nohup) stays ignored. The handlers it
// replaced come back when it dies. On Windows the console's Ctrl+C and
// Ctrl+Break end it as SIGINT does (130), closing the console window, a
// logoff or a shutdown as SIGHUP does (129).
class InterruptCleanup {
 public:
  InterruptCleanup();
  ~InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

 private:
  struct Saved;  // what it replaced
  std::unique_ptr<Saved> saved_;
};

class InputFile {
 public:
  // "-" is standard input.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to `capacity` bytes; 0 at the end. Throws IoError.
  std::size_t Read(char* buffer, std::size_t capacity);
  // The size of a regular file, 0 for anything else.
  std::uint64_t Size() const { return size_; }
  const std::string& Name() const { return name_; }
  // The file read, when it is a regular one.
  const std::optional<FileIdentity>& Identity() const { return identity_; }

 private:
  std::intptr_t file_;  // a descriptor, or a Windows HANDLE
  bool owned_;
  std::uint64_t size_ = 0;
  std::string name_;
  std::optional<FileIdentity> identity_;
};

// An output file that appears whole or not at all: a regular file (or a new
// one) is written under a temporary name beside it and takes its place only
// at Close, so a run that stops early leaves the old file as it was. A
// device or a pipe named by its path is written directly, and so is
// standard output by any of its names: descriptor 1 as the shell opened
// it, so that `>>` appends and `>` truncates as it would without the name.
class OutputFile {
 public:
  // "-" is standard output. Throws IoError.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // All of it, or IoError.
  void Write(std::string_view bytes);
  // Closes a file it opened and puts it in place of the old one; reports a
  // failure of either. Throws IoError. Without it the temporary file is
  // removed and the old one stays.
  void Close();
  // Whether it is a Windows console, which is written characters, not
  // bytes (as UTF-16): text for it stays UTF-8, whatever the encoding of a
  // file would be.
  bool Console() const { return console_; }

 private:
  std::intptr_t file_;  // a descriptor, or a Windows HANDLE
  bool owned_;
  bool console_ = false;   // a Windows console, written as UTF-16
  std::string unwritten_;  // for a console: the start of a character the next write completes
  std::string name_;
  std::string target_;     // the path the file takes at Close; empty when written directly
  std::string temporary_;  // the name it is written under until then
  int slot_ = -1;          // where a signal handler finds temporary_; -1 for none
};

}  // namespace batch
