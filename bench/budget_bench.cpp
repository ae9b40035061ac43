// The number core against the C library on the same inputs, in one binary:
// ParseDecimalText against strtold, FormatDecimalText against
// snprintf("%.15Lg"), one whole link-budget run, and the parse of long texts
// (whose time must grow linearly with their length).
//
//   bench/run_core_bench.sh   prints medians and ratios
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "budget/link_budget.h"

namespace {

using budget::Extended;

// Field texts as engineers type them, in both spellings.
constexpr std::array<const char*, 6> kCommaTexts = {"0,25", "40", "-28", "1,2", "119,8", "1E-5"};
constexpr std::array<const char*, 6> kStopTexts = {"0.25", "40", "-28", "1.2", "119.8", "1E-5"};
// Row losses and balances as the window shows them: whole numbers, short
// decimals, a total held as a double, a small loss.
constexpr std::array<const char*, 15> kResultTexts = {"10",   "0,5",   "2",   "1,2",  "0",
                                                      "3,5",  "2,8",   "7",   "29,95", "0,0500000000000007",
                                                      "12,75", "1E-5", "0,35", "119,8", "5,6"};

// Values beyond the exact powers of ten (above 1E18, below 1E-10), which
// FormatDecimalText forms by the extended steps themselves.
constexpr std::array<const char*, 4> kBeyondTexts = {"1E100", "1,5E-12", "1,23456789012345E20", "3,14E-300"};

std::array<Extended, kResultTexts.size()> ResultValues() {
  budget::AdoptDecimalSeparator(",");
  std::array<Extended, kResultTexts.size()> values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = budget::ParseDecimalText(kResultTexts[i]);
  return values;
}

long double AsLongDouble(Extended e) { return budget::LongDoubleOf(budget::BitsOf(e)); }

void BM_ParseDecimalText(benchmark::State& state) {
  budget::AdoptDecimalSeparator(",");
  for (auto _ : state) {
    for (const char* text : kCommaTexts) benchmark::DoNotOptimize(budget::ParseDecimalText(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCommaTexts.size()));
}
BENCHMARK(BM_ParseDecimalText);

void BM_strtold(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* text : kStopTexts) {
      char* end;
      benchmark::DoNotOptimize(std::strtold(text, &end));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kStopTexts.size()));
}
BENCHMARK(BM_strtold);

void BM_FormatDecimalText(benchmark::State& state) {
  const auto values = ResultValues();
  char buffer[budget::kMaxDecimalTextLength];
  for (auto _ : state) {
    for (const Extended& v : values) {
      benchmark::DoNotOptimize(budget::FormatDecimalTextTo(v, buffer));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatDecimalText);

// Each result by itself, FormatDecimalText and snprintf side by side; the
// label names the value.
void BM_FormatValue(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  const Extended v = ResultValues()[i];
  state.SetLabel(kResultTexts[i]);
  char buffer[budget::kMaxDecimalTextLength];
  for (auto _ : state) {
    benchmark::DoNotOptimize(budget::FormatDecimalTextTo(v, buffer));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatValue)->DenseRange(0, kResultTexts.size() - 1);

void BM_snprintfValue(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  const long double v = AsLongDouble(ResultValues()[i]);
  state.SetLabel(kResultTexts[i]);
  char buffer[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15Lg", v));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_snprintfValue)->DenseRange(0, kResultTexts.size() - 1);

void BM_FormatBeyond(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  budget::AdoptDecimalSeparator(",");
  const Extended v = budget::ParseDecimalText(kBeyondTexts[i]);
  state.SetLabel(kBeyondTexts[i]);
  char buffer[budget::kMaxDecimalTextLength];
  for (auto _ : state) {
    benchmark::DoNotOptimize(budget::FormatDecimalTextTo(v, buffer));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatBeyond)->DenseRange(0, kBeyondTexts.size() - 1);

void BM_snprintfBeyond(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  budget::AdoptDecimalSeparator(",");
  const long double v = AsLongDouble(budget::ParseDecimalText(kBeyondTexts[i]));
  state.SetLabel(kBeyondTexts[i]);
  char buffer[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15Lg", v));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_snprintfBeyond)->DenseRange(0, kBeyondTexts.size() - 1);

// The same, into a std::string as the window takes it.
void BM_FormatDecimalTextString(benchmark::State& state) {
  const auto values = ResultValues();
  for (auto _ : state) {
    for (const Extended& v : values) benchmark::DoNotOptimize(budget::FormatDecimalText(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatDecimalTextString);

void BM_snprintf(benchmark::State& state) {
  std::array<long double, kResultTexts.size()> values;
  const auto extended = ResultValues();
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = AsLongDouble(extended[i]);
  char buffer[32];
  for (auto _ : state) {
    for (long double v : values) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15Lg", v));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_snprintf);

class NullReport : public budget::LinkBudgetReport {
 public:
  void Warn(std::string_view) override {}
  void RowLoss(std::size_t, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void SetVerdictColour(budget::VerdictColour) override {}
  void SetVerdictText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void Fail(std::string_view) override { std::abort(); }
};

// A typical line: 40 km at 0,25, ten splices, four connectors.
void BM_LinkBudgetRun(benchmark::State& state) {
  budget::AdoptDecimalSeparator(",");
  budget::FieldTexts texts;
  using F = budget::Field;
  const std::pair<F, const char*> fields[] = {
      {F::Edit1, "3"},    {F::Edit2, "-28"},  {F::Edit3, "40"},   {F::Edit4, "10"},  {F::Edit5, "4"},
      {F::Edit6, "0"},    {F::Edit7, "0"},    {F::Edit8, "0,25"}, {F::Edit9, "0,05"}, {F::Edit10, "0,5"},
      {F::Edit11, "0,5"}, {F::Edit12, "0"},   {F::Edit13, "0"},   {F::Edit14, "1,2"}, {F::Edit16, "3"}};
  for (const auto& [field, text] : fields) budget::TextOf(texts, field) = text;
  NullReport report;
  for (auto _ : state) budget::RunLinkBudget(texts, report);
}
BENCHMARK(BM_LinkBudgetRun);

// "0," then n - 3 zeros then "1": every digit is accumulated.
void BM_ParseLongText(benchmark::State& state) {
  budget::AdoptDecimalSeparator(",");
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string text = "0," + std::string(n - 3, '0') + "1";
  for (auto _ : state) benchmark::DoNotOptimize(budget::ParseDecimalText(text));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseLongText)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
