/*
 * Keeps the shared decimal mark as one atomic character.
 */
#include "decimal_mark.h"

#include <atomic>

namespace budget {

std::atomic<char> mark_detail::decimal_mark{'.'};

void AdoptDecimalSeparator(std::string_view separator) noexcept {
  // Relaxed order suffices: the mark publishes no other data.
  mark_detail::decimal_mark.store(separator.size() == 1 ? separator[0] : '.', std::memory_order_relaxed);
}

}  // namespace budget
