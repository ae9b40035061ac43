#include "batch/files.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>

namespace batch {
namespace {

int Fd(std::intptr_t file) { return static_cast<int>(file); }

[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  throw IoError(what + " " + name + ": " + std::strerror(errno));
}

// What ends a run early and leaves its temporary files to be removed:
// Ctrl+C, kill, a closed terminal, a reader of the output that went away.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

std::optional<FileIdentity> RegularIdentity(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The mode a new file gets from open(..., 0666): the umask read without
// changing it for good. The batch reads it before any thread starts.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary files a signal handler removes. A handler may take no lock
// and cannot wait for the thread that owns a name, so the names are plain
// pointers in a fixed table, each set once its file exists and cleared
// before its string changes or dies. A run has two outputs at most; the
// rest of the table is room for the tests.
constexpr int kTemporarySlots = 8;
std::atomic<const char*> g_temporaries[kTemporarySlots];
// Handlers under way: a name withdrawn while one runs must outlive it.
std::atomic<int> g_handlers_running{0};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

void RemoveTemporariesAndExit(int signal) {
  g_handlers_running.fetch_add(1);
  for (std::atomic<const char*>& slot : g_temporaries) {
    if (const char* name = slot.load()) ::unlink(name);
  }
  ::_exit(128 + signal);
}

// The slot that now holds `name`, or -1 when the table is full (the file is
// then left behind by a signal, as before there was a table).
int PublishTemporary(const char* name) {
  for (int i = 0; i < kTemporarySlots; ++i) {
    const char* empty = nullptr;
    if (g_temporaries[i].compare_exchange_strong(empty, name)) return i;
  }
  return -1;
}

// Clears the slot; returns once no handler can still be reading the name.
// A handler that began before the clear ends the process, so the wait ends
// only when the process does: the string is never freed under it. The
// order (clear, then count; count, then read) is sequentially consistent,
// so a handler that starts after the count was read finds the slot empty.
void WithdrawTemporary(int& slot) {
  if (slot < 0) return;
  g_temporaries[slot].store(nullptr);
  slot = -1;
  while (g_handlers_running.load() != 0) std::this_thread::yield();
}

// The folder a path's file is in, with links and ./ ../ resolved, and the
// file's name in it; nothing when the folder cannot be resolved or the
// path ends without a name.
std::optional<std::pair<std::string, std::string>> PlaceOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::pair<std::string, std::string> place{real, std::move(name)};
  std::free(real);
  return place;
}

}  // namespace

struct InterruptCleanup::Saved {
  struct sigaction previous[std::size(kSignals)] = {};
  bool replaced[std::size(kSignals)] = {};
};

InterruptCleanup::InterruptCleanup() : saved_(std::make_unique<Saved>()) {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndExit;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction& previous = saved_->previous[i];
    if (::sigaction(kSignals[i], nullptr, &previous) != 0) continue;
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
    saved_->replaced[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

InterruptCleanup::~InterruptCleanup() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (saved_->replaced[i]) ::sigaction(kSignals[i], &saved_->previous[i], nullptr);
  }
}

bool NamesStandardOutput(const std::string& path) {
  if (path == "-") return true;
  struct stat out {};
  struct stat named {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}

bool NameOneFile(const std::string& a, const std::string& b) {
  struct stat a_info {};
  struct stat b_info {};
  const bool a_exists = ::stat(a.c_str(), &a_info) == 0;
  const bool b_exists = ::stat(b.c_str(), &b_info) == 0;
  if (a_exists || b_exists)
    return a_exists && b_exists && a_info.st_dev == b_info.st_dev && a_info.st_ino == b_info.st_ino;
  const auto a_place = PlaceOf(a);
  const auto b_place = PlaceOf(b);
  if (a_place && b_place) return *a_place == *b_place;
  return a == b;
}

std::optional<FileIdentity> RegularFileAt(const std::string& path) {
  struct stat info {};
  if (path == "-") {
    if (::fstat(STDOUT_FILENO, &info) != 0) return std::nullopt;
  } else if (::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return RegularIdentity(info);
}

InputFile::InputFile(const std::string& path) : file_(0), owned_(false), name_(path == "-" ? "<stdin>" : path) {
  if (path != "-") {
    file_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file_ < 0) Fail("cannot open", name_);
    owned_ = true;
  }
  struct stat info {};
  if (::fstat(Fd(file_), &info) == 0) {
    identity_ = RegularIdentity(info);
    if (identity_) size_ = static_cast<std::uint64_t>(info.st_size);
  }
#if defined(POSIX_FADV_SEQUENTIAL)
  if (owned_) ::posix_fadvise(Fd(file_), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

InputFile::~InputFile() {
  if (owned_) ::close(Fd(file_));
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::read(Fd(file_), buffer, capacity);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail("cannot read", name_);
  }
}

OutputFile::OutputFile(const std::string& path) : file_(1), owned_(false), name_(path == "-" ? "<stdout>" : path) {
  if (NamesStandardOutput(path)) return;
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    file_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (file_ < 0) Fail("cannot open", name_);
    owned_ = true;
    return;
  }
  // A symbolic link keeps pointing at the file it names: the new file
  // replaces the one the link reaches, not the link.
  target_ = path;
  if (exists) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  temporary_ = target_ + ".XXXXXX";
  const std::size_t slash = temporary_.rfind('/');
  temporary_.insert(slash == std::string::npos ? 0 : slash + 1, ".");
  // The file is made and its name published with the signals held off on
  // this thread, so that no signal finds the one without the other.
  sigset_t interrupts;
  sigset_t previous_mask;
  sigemptyset(&interrupts);
  for (int signal : kSignals) sigaddset(&interrupts, signal);
  ::pthread_sigmask(SIG_BLOCK, &interrupts, &previous_mask);
  file_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  const int error = errno;
  if (file_ >= 0) slot_ = PublishTemporary(temporary_.c_str());
  ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  if (file_ < 0) {
    temporary_.clear();
    errno = error;
    Fail("cannot create", name_);
  }
  owned_ = true;
  // mkostemp makes the file readable by its owner only; the result takes the
  // old file's mode, or the one any new file gets.
  ::fchmod(Fd(file_), exists ? (info.st_mode & 07777) : NewFileMode());
}

OutputFile::~OutputFile() {
  if (owned_) ::close(Fd(file_));
  // Removed before it is withdrawn: a signal in between only removes it again.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  WithdrawTemporary(slot_);
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(Fd(file_), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", name_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::Close() {
  if (!owned_) return;
  owned_ = false;
  if (::close(Fd(file_)) != 0) Fail("cannot write", name_);
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("cannot replace", name_);
  // Withdrawn only after the rename: a signal before it still removes the
  // file, and one after it finds the name gone.
  WithdrawTemporary(slot_);
  temporary_.clear();
}

}  // namespace batch
