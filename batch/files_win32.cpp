// The batch's files on Windows: names in UTF-8 turned into UTF-16 for the
// wide calls, so that a file name in any language opens; an output written
// beside its place and moved over it at the end; the console written as
// UTF-16; Ctrl+C and the console's close ending the run without leaving a
// temporary file.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

#include "batch/files.h"
#include "batch/windows_text.h"

namespace batch {
namespace {

HANDLE Handle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }
std::intptr_t FileOf(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

[[noreturn]] void Fail(const std::string& what, const std::string& name, DWORD error = GetLastError()) {
  throw IoError(what + " " + name + ": " + SystemMessage(error));
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The identity of the file behind `handle`, when it is a file on a disk.
std::optional<FileIdentity> DiskIdentity(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) == 0) return std::nullopt;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Opens what `path` names only to look at it; INVALID_HANDLE_VALUE when
// nothing is there.
HANDLE Look(const std::string& path) {
  return CreateFileW(WideOf(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The identity of what `path` names, and whether it is a disk file.
struct Looked {
  bool exists = false;
  bool disk = false;
  std::optional<FileIdentity> identity;
};
Looked LookAt(const std::string& path) {
  Looked looked;
  const HANDLE handle = Look(path);
  if (handle == INVALID_HANDLE_VALUE) return looked;
  looked.exists = true;
  looked.disk = GetFileType(handle) == FILE_TYPE_DISK;
  looked.identity = DiskIdentity(handle);
  CloseHandle(handle);
  return looked;
}

// The temporary files the console's control handler removes. The handler
// runs on a thread of its own, so a lock is allowed; it ends the process
// while holding it, so no name is withdrawn under it.
std::mutex g_temporaries_lock;
std::vector<std::wstring> g_temporaries;

void WithdrawTemporary(const std::wstring& name) {
  std::lock_guard lock(g_temporaries_lock);
  std::erase(g_temporaries, name);
}

BOOL WINAPI RemoveTemporariesAndExit(DWORD event) {
  // As the signals: Ctrl+C and Ctrl+Break are SIGINT (2), closing the
  // console, a logoff or a shutdown SIGHUP (1).
  const UINT status = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 128 + 2 : 128 + 1;
  g_temporaries_lock.lock();
  for (const std::wstring& name : g_temporaries) DeleteFileW(name.c_str());
  ExitProcess(status);
}

// The folder `path` is in, with links and junctions resolved, and its
// name, for comparing names of files not made yet.
std::optional<std::pair<std::wstring, std::wstring>> PlaceOf(const std::string& path) {
  const std::wstring wide = WideOf(path);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  wchar_t* name = nullptr;
  size = GetFullPathNameW(wide.c_str(), size, full.data(), &name);
  if (size == 0 || name == nullptr) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(name - full.data());
  const std::wstring folder = full.substr(0, at);
  const HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  if (length >= resolved.size()) {
    resolved.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  }
  CloseHandle(handle);
  if (length == 0 || length >= resolved.size()) return std::nullopt;
  resolved.resize(length);
  return std::pair{resolved, std::wstring(name, size - at)};
}

// Windows compares names without regard to case.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

struct InterruptCleanup::Saved {};

InterruptCleanup::InterruptCleanup() : saved_(std::make_unique<Saved>()) {
  SetConsoleCtrlHandler(RemoveTemporariesAndExit, TRUE);
}

InterruptCleanup::~InterruptCleanup() { SetConsoleCtrlHandler(RemoveTemporariesAndExit, FALSE); }

bool NamesStandardOutput(const std::string& path) {
  if (path == "-") return true;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(out)) return SameName(WideOf(path), L"CON") || SameName(WideOf(path), L"CONOUT$");
  const std::optional<FileIdentity> out_identity = DiskIdentity(out);
  return out_identity && LookAt(path).identity == out_identity;
}

bool NameOneFile(const std::string& a, const std::string& b) {
  const Looked a_looked = LookAt(a);
  const Looked b_looked = LookAt(b);
  if (a_looked.identity || b_looked.identity) return a_looked.identity == b_looked.identity;
  const auto a_place = PlaceOf(a);
  const auto b_place = PlaceOf(b);
  if (a_place && b_place) return SameName(a_place->first, b_place->first) && SameName(a_place->second, b_place->second);
  return a == b;
}

std::optional<FileIdentity> RegularFileAt(const std::string& path) {
  if (path == "-") return DiskIdentity(GetStdHandle(STD_OUTPUT_HANDLE));
  return LookAt(path).identity;
}

InputFile::InputFile(const std::string& path)
    : file_(FileOf(GetStdHandle(STD_INPUT_HANDLE))), owned_(false), name_(path == "-" ? "<stdin>" : path) {
  if (path != "-") {
    const HANDLE handle = CreateFileW(WideOf(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail("cannot open", name_);
    file_ = FileOf(handle);
    owned_ = true;
  }
  identity_ = DiskIdentity(Handle(file_));
  LARGE_INTEGER size{};
  if (identity_ && GetFileSizeEx(Handle(file_), &size) != 0) size_ = static_cast<std::uint64_t>(size.QuadPart);
}

InputFile::~InputFile() {
  if (owned_) CloseHandle(Handle(file_));
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
  DWORD read = 0;
  const DWORD asked = static_cast<DWORD>(capacity < (1u << 30) ? capacity : (1u << 30));
  if (ReadFile(Handle(file_), buffer, asked, &read, nullptr) != 0) return read;
  const DWORD error = GetLastError();
  // The writer of a pipe has closed it: the end of the input.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  Fail("cannot read", name_, error);
}

OutputFile::OutputFile(const std::string& path)
    : file_(FileOf(GetStdHandle(STD_OUTPUT_HANDLE))), owned_(false), name_(path == "-" ? "<stdout>" : path) {
  if (NamesStandardOutput(path)) {
    console_ = IsConsole(Handle(file_));
    return;
  }
  const Looked looked = LookAt(path);
  if (looked.exists && !looked.disk) {
    // A device (NUL, a pipe by its name) is written as it is.
    const HANDLE handle = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail("cannot open", name_);
    file_ = FileOf(handle);
    owned_ = true;
    console_ = IsConsole(handle);
    return;
  }
  target_ = path;
  // .name.XXXXXX beside it, as on other systems; a name taken already is
  // tried again with other letters.
  const std::size_t slash = target_.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    temporary_ = folder + "." + name + "." + suffix;
    const std::wstring wide = WideOf(temporary_);
    // Made and published under the lock the handler takes, so that a
    // Ctrl+C finds the one with the other.
    std::unique_lock lock(g_temporaries_lock);
    // FILE_SHARE_DELETE, so that the handler can delete it while it is
    // open: it goes when the process's handles close at its end.
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (handle != INVALID_HANDLE_VALUE) {
      g_temporaries.push_back(wide);
      file_ = FileOf(handle);
      owned_ = true;
      return;
    }
    lock.unlock();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      temporary_.clear();
      Fail("cannot create", name_, error);
    }
  }
  temporary_.clear();
  Fail("cannot create", name_, ERROR_FILE_EXISTS);
}

OutputFile::~OutputFile() {
  if (owned_) CloseHandle(Handle(file_));
  if (!temporary_.empty()) {
    const std::wstring wide = WideOf(temporary_);
    DeleteFileW(wide.c_str());
    WithdrawTemporary(wide);
  }
}

void OutputFile::Write(std::string_view bytes) {
  if (console_) {
    unwritten_.append(bytes);
    WriteConsoleUtf8(Handle(file_), unwritten_);
    return;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    if (WriteFile(Handle(file_), bytes.data(), chunk, &written, nullptr) == 0) Fail("cannot write", name_);
    bytes.remove_prefix(written);
  }
}

void OutputFile::Close() {
  if (!owned_) return;
  owned_ = false;
  if (CloseHandle(Handle(file_)) == 0) Fail("cannot write", name_);
  if (temporary_.empty()) return;
  const std::wstring wide = WideOf(temporary_);
  if (MoveFileExW(wide.c_str(), WideOf(target_).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) Fail("cannot replace", name_);
  WithdrawTemporary(wide);
  temporary_.clear();
}

}  // namespace batch
