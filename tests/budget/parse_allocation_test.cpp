// An accepted parse allocates nothing: the window parses fifteen texts per
// press and a long pasted text must not cost memory. Counts every global
// operator new in this binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "test_support.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<std::size_t> g_bytes{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
// g++ takes the pairing of our operator new with free for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace budget {
namespace {

struct Text {
  const char* tag;
  std::string text;
};

class ParseAllocation : public testing::TestWithParam<Text> {};

TEST_P(ParseAllocation, AcceptedTextAllocatesNothing) {
  ScopedDecimalMark comma(",");
  const std::string& text = GetParam().text;
  const long before = g_allocations.load();
  const Extended v = ParseDecimalText(text);
  const long after = g_allocations.load();
  EXPECT_EQ(after - before, 0) << text.substr(0, 40);
  (void)v;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseAllocation,
                         testing::Values(Text{"quarter", "0,25"}, Text{"blanks_and_sign", " -119,8 "},
                                         Text{"exponent", "1E-5"}, Text{"largest", "1E4932"},
                                         Text{"lone_mark", ","},
                                         Text{"long_fraction", "0," + std::string(100000, '0') + "1"}),
                         TagName());

// The counter itself works: a refused text builds its message on the heap.
TEST(ParseAllocationCounter, CountsTheRefusalMessage) {
  ScopedDecimalMark comma(",");
  const long before = g_allocations.load();
  EXPECT_THROW(ParseDecimalText(std::string(100, 'x')), EConvertError);
  EXPECT_GT(g_allocations.load() - before, 0);
}

// A refused text is copied into its message once: a pasted text of
// megabytes must not cost several times its size.
TEST(ParseAllocation, ARefusedTextIsCopiedOnce) {
  ScopedDecimalMark comma(",");
  const std::string text(1'000'000, 'x');
  const std::size_t before = g_bytes.load();
  try {
    ParseDecimalText(text);
    FAIL() << "accepted";
  } catch (const EConvertError& e) {
    const std::size_t allocated = g_bytes.load() - before;
    EXPECT_EQ(e.Message().size(), text.size() + 38);
    EXPECT_EQ(std::string(e.what()).size(), text.size() + 38);
    EXPECT_LT(allocated, text.size() + 4096);
  }
}

}  // namespace
}  // namespace budget
