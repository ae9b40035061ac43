/*
 * Reads and writes whole files straight through POSIX descriptors, with failures thrown as
 * IoError. The path "-" selects descriptor 0 or 1, which is borrowed and never closed here; a
 * descriptor opened from a path is owned and closed once.
 */
#include "batch/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace batch {
namespace {

// Reads errno, so call it straight after the failed call.
[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  throw IoError(what + " " + name + ": " + std::strerror(errno));
}

}  // namespace

InputFile::InputFile(const std::string& path) : fd_(0), owned_(false), name_(path == "-" ? "<stdin>" : path) {
  if (path != "-") {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot open", name_);
    owned_ = true;
  }
  struct stat info {};
  // For a pipe or terminal the size stays 0, which therefore does not mean empty input.
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
#if defined(POSIX_FADV_SEQUENTIAL)
  if (owned_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail("cannot read", name_);
  }
}

OutputFile::OutputFile(const std::string& path) : fd_(1), owned_(false), name_(path == "-" ? "<stdout>" : path) {
  if (path != "-") {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail("cannot create", name_);
    owned_ = true;
  }
}

OutputFile::~OutputFile() {
  if (owned_) ::close(fd_);
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", name_);
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::Close() {
  if (!owned_) return;
  // Cleared before closing, so the destructor does not close the descriptor again even when this
  // throws.
  owned_ = false;
  if (::close(fd_) != 0) Fail("cannot write", name_);
}

}  // namespace batch
