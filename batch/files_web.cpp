// Files in the browser, where the batch runs in a Web Worker: the input is
// the File the page handed over, read by the worker's script in slices of
// a few MB (FileReaderSync) and given out as the program asks, so a file of
// any size never sits whole in the module's memory. Each output is a
// stream of pieces given to the worker's script as they are written; the
// script gathers them into a Blob outside the module's memory, and hands it
// to the page only at Close: an output of a run that stops early never
// appears, as on the other systems.
#include <emscripten.h>

#include <cerrno>
#include <cstring>

// The console and the signals' table are the other systems' (files.h keeps
// their fields for all); nothing here reads them.
#pragma clang diagnostic ignored "-Wunused-private-field"
#include "batch/files.h"

namespace batch {
namespace {

// The worker's script (batch/web/worker_main.js) reads the input and keeps
// the outputs.
//
// The input is the File named `name`, the one the page handed over; its
// size, or -1 (with nothing opened) for any other name.
EM_JS(double, OpenWebInput, (const char* name), { return Module['openInput'](UTF8ToString(name)); });
// Up to `capacity` bytes of the input at `buffer`: their count, 0 at the
// end, -1 when the browser could not read the file (it changed or went away
// on the disk since it was chosen).
EM_JS(int, ReadWebInput, (char* buffer, std::size_t capacity), {
  const bytes = Module['readInput'](capacity);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});
EM_JS(void, CloseWebInput, (), { Module['closeInput'](); });

// Each output is opened by the name the page knows it by, and is then
// written, closed (handed to the page) or dropped by its number.
EM_JS(int, OpenWebOutput, (const char* name), { return Module['openOutput'](UTF8ToString(name)); });
EM_JS(void, WriteWebOutput, (int output, const char* bytes, std::size_t size), {
  Module['writeOutput'](output, HEAPU8.subarray(bytes, bytes + size));
});
EM_JS(void, CloseWebOutput, (int output), { Module['closeOutput'](output); });
EM_JS(void, DropWebOutput, (int output), { Module['dropOutput'](output); });

[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  throw IoError(what + " " + name + ": " + std::strerror(errno));
}

}  // namespace

// No signal reaches a worker: the page ends a run by ending the worker.
struct InterruptCleanup::Saved {};
InterruptCleanup::InterruptCleanup() = default;
InterruptCleanup::~InterruptCleanup() = default;

// The outputs are no files: none is standard output, none is the input,
// and each has a name of its own.
bool NamesStandardOutput(const std::string& path) { return path == "-"; }
bool NameOneFile(const std::string& a, const std::string& b) { return a == b; }
std::optional<FileIdentity> RegularFileAt(const std::string&) { return std::nullopt; }

InputFile::InputFile(const std::string& path) : file_(-1), owned_(false), name_(path) {
  const double size = path == "-" ? -1 : OpenWebInput(path.c_str());
  if (size < 0) {
    errno = ENOENT;
    Fail("cannot open", path == "-" ? "<stdin>" : name_);
  }
  owned_ = true;
  size_ = static_cast<std::uint64_t>(size);
}

InputFile::~InputFile() {
  if (owned_) CloseWebInput();
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
  const int n = ReadWebInput(buffer, capacity);
  if (n < 0) {
    errno = EIO;
    Fail("cannot read", name_);
  }
  return static_cast<std::size_t>(n);
}

OutputFile::OutputFile(const std::string& path) : file_(OpenWebOutput(path.c_str())), owned_(true), name_(path) {}

OutputFile::~OutputFile() {
  if (owned_) DropWebOutput(static_cast<int>(file_));
}

void OutputFile::Write(std::string_view bytes) {
  if (!bytes.empty()) WriteWebOutput(static_cast<int>(file_), bytes.data(), bytes.size());
}

void OutputFile::Close() {
  if (!owned_) return;
  owned_ = false;
  CloseWebOutput(static_cast<int>(file_));
}

}  // namespace batch
