// The progress line on standard error, for a long run on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "batch/chunk.h"

namespace batch {

class Progress {
 public:
  // Shown only when `enabled` (standard error is a terminal) and once the
  // run has lasted `quiet_start`, so a short run prints nothing.
  // `input_size` is the input file's size, 0 when unknown (a pipe).
  Progress(std::FILE* terminal, bool enabled, std::uint64_t input_size,
           std::chrono::milliseconds quiet_start = std::chrono::milliseconds(1000));

  // At most a few times a second; cheap to call for every chunk.
  void Update(std::uint64_t rows_read, std::uint64_t bytes_read);
  // Clears the line, if one was shown.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* terminal_;
  bool enabled_;
  std::uint64_t input_size_;
  Clock::time_point start_;
  Clock::time_point next_;
  bool shown_ = false;
};

}  // namespace batch
