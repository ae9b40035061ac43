/*
 * Rewrites one terminal line in place with the links read, their rate and, when the input size is
 * known, the share read. Update prints only once the clock reaches next_, which first lies at the
 * end of the quiet start.
 */
#include "batch/progress.h"

namespace batch {
namespace {

constexpr std::chrono::milliseconds kInterval{250};

}  // namespace

Progress::Progress(std::FILE* terminal, bool enabled, std::uint64_t input_size, std::chrono::milliseconds quiet_start)
    : terminal_(terminal), enabled_(enabled), input_size_(input_size), start_(Clock::now()),
      next_(start_ + quiet_start) {}

void Progress::Update(std::uint64_t rows_read, std::uint64_t bytes_read) {
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now < next_) return;
  // Counted from now, not from the old next_, so a late call is not followed by a burst of prints.
  next_ = now + kInterval;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  if (input_size_ > 0) {
    // The carriage return and the erase sequence remove a longer earlier text; 50 of 200 bytes
    // shows 25 %.
    std::fprintf(terminal_, "\rtessavo-batch: %llu links, %.0f %% of the input, %.0f links/s\x1b[K",
                 static_cast<unsigned long long>(rows_read), 100.0 * static_cast<double>(bytes_read) / static_cast<double>(input_size_),
                 static_cast<double>(rows_read) / seconds);
  } else {
    std::fprintf(terminal_, "\rtessavo-batch: %llu links, %.0f links/s\x1b[K",
                 static_cast<unsigned long long>(rows_read), static_cast<double>(rows_read) / seconds);
  }
  std::fflush(terminal_);
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

}  // namespace batch
