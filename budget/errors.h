// The failures of the link budget, as exceptions.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace budget {

// A field text that is no number: "'<text>' is not a valid floating point value".
// The message keeps the text whole, NULs included, where what() stops at the
// first NUL. It is held once: a refused text may be megabytes long, and
// runtime_error would keep a copy of its own.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::string message) : std::runtime_error("EConvertError"), message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A floating-point failure: the operation raised overflow, division by zero
// or invalid operation, and its result was not stored.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

}  // namespace budget
