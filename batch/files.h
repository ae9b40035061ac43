// The input and the outputs as plain file descriptors: the batch reads and
// writes in large blocks and needs no stream buffering of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace batch {

// A file that cannot be opened, read or written; the message names it.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

 private:
  int fd_;
  bool owned_;
  std::uint64_t size_ = 0;
  std::string name_;
};

class OutputFile {
 public:
  // "-" is standard output; a path is created or emptied.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // All of it, or IoError.
  void Write(std::string_view bytes);
  // Closes a file it opened and reports a failure of the close. Throws IoError.
  void Close();

 private:
  int fd_;
  bool owned_;
  std::string name_;
};

}  // namespace batch
