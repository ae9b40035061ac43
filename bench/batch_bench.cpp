// The batch program against the bare core, side by side in one binary and
// on the same links: the whole batch (reading the CSV file, every link
// through the core, writing the result file) against RunLinkBudget over the
// same field texts already in memory, each on one thread and on two.
//
//   bench/run_batch_bench.sh   prints medians and the ratios
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "batch/columns.h"
#include "budget/decimal_mark.h"
#include "budget/decimal_text_memo.h"
#include "budget/link_budget.h"

namespace {

constexpr std::size_t kLinks = 20000;

// Links as planners keep them: a name, every input column, comma decimals,
// semicolons between columns; one in a hundred has a text that is no number.
struct Links {
  std::vector<budget::FieldTexts> texts;
  std::string input_path;
  std::string output_path;
  std::string report_path;
  std::string workbook_path;
};

const Links& TheLinks() {
  static const Links links = [] {
    Links made;
    std::mt19937 random(20240601);
    const auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const auto decimal = [](int tenths) {
      std::string text = std::to_string(tenths / 10);
      if (tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
      return text;
    };
    const char* const xwdm_losses[] = {"2,5", "2,8", "3,2", "3,5"};

    // In memory where there is a tmpfs: the batch's reading and writing are
    // measured, not the disk's. Writing the same file again and again on
    // ext4 starts its writeback at every close (auto_da_alloc), which a
    // real run does once.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const auto dir = base / ("tessavo-batch-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    made.input_path = (dir / "links.csv").string();
    made.output_path = (dir / "results.csv").string();
    made.report_path = (dir / "report.html").string();
    made.workbook_path = (dir / "results.xlsx").string();
    std::ofstream csv(made.input_path, std::ios::binary);
    csv << "link";
    for (const batch::InputColumn& column : batch::kInputColumns) csv << ';' << column.name;
    csv << '\n';
    for (std::size_t i = 0; i < kLinks; ++i) {
      budget::FieldTexts t;
      using F = budget::Field;
      budget::TextOf(t, F::Edit1) = std::to_string(pick(-5, 5));
      budget::TextOf(t, F::Edit2) = std::to_string(pick(-34, -20));
      budget::TextOf(t, F::Edit16) = "3";
      budget::TextOf(t, F::Edit3) = i % 100 == 99 ? "n/a" : decimal(pick(0, 1200));
      budget::TextOf(t, F::Edit8) = pick(0, 1) == 0 ? "0,25" : "0,35";
      budget::TextOf(t, F::Edit4) = std::to_string(pick(0, 40));
      budget::TextOf(t, F::Edit9) = "0,05";
      budget::TextOf(t, F::Edit5) = std::to_string(pick(2, 8));
      budget::TextOf(t, F::Edit10) = "0,5";
      budget::TextOf(t, F::Edit6) = std::to_string(pick(0, 2));
      budget::TextOf(t, F::Edit11) = "0,5";
      budget::TextOf(t, F::Edit13) = std::to_string(pick(0, 2));
      budget::TextOf(t, F::Edit14) = "1,2";
      budget::TextOf(t, F::Edit7) = std::to_string(pick(0, 2));
      budget::TextOf(t, F::Edit12) = xwdm_losses[pick(0, 3)];
      csv << "link-" << i;
      for (const batch::InputColumn& column : batch::kInputColumns) csv << ';' << budget::TextOf(t, column.field);
      csv << '\n';
      made.texts.push_back(std::move(t));
    }
    return made;
  }();
  return links;
}

class NullReport : public budget::LinkBudgetReport {
 public:
  void Warn(std::string_view) override {}
  void RowLoss(std::size_t, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void SetVerdictColour(budget::VerdictColour) override {}
  void SetVerdictText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void Fail(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

// With a memo of the texts read, as the batch runs the core: one per
// thread, kept from link to link (it starts empty at each iteration).
void RunSlice(const std::vector<budget::FieldTexts>& texts, std::size_t begin, std::size_t end) {
  NullReport report;
  budget::DecimalTextMemo memo;
  for (std::size_t i = begin; i < end; ++i) budget::RunLinkBudget(texts[i], report, memo);
}

// The bare core: RunLinkBudget over the links' texts in memory, split evenly
// between the threads.
void BM_BareCore(benchmark::State& state) {
  const Links& links = TheLinks();
  budget::AdoptDecimalSeparator(",");
  const auto threads = static_cast<std::size_t>(state.range(0));
  const std::size_t n = links.texts.size();
  for (auto _ : state) {
    if (threads == 1) {
      RunSlice(links.texts, 0, n);
      continue;
    }
    std::vector<std::thread> running;
    for (std::size_t t = 0; t < threads; ++t)
      running.emplace_back(RunSlice, std::cref(links.texts), n * t / threads, n * (t + 1) / threads);
    for (std::thread& thread : running) thread.join();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
// Wall time is what the ratio is taken on; the CPU time is the whole
// process's, every thread's included, and shows the work apart from the
// waiting on a shared machine.
BENCHMARK(BM_BareCore)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

// The whole batch as the program runs it: the CSV file read, every link
// computed, the result file written (and, for the report variant, the
// report page too; for the workbook variant, a workbook in place of CSV;
// for the encoded one, the results in `output_encoding`, every row checked
// and converted).
void RunBatchBenchmark(benchmark::State& state, bool report, bool workbook = false,
                       const char* output_encoding = "") {
  const Links& links = TheLinks();
  batch::Options options;
  options.input = links.input_path;
  options.output = workbook ? links.workbook_path : links.output_path;
  if (workbook) options.format = batch::OutputFormat::Xlsx;
  if (report) options.report = links.report_path;
  options.decimal_mark = ',';
  options.jobs = static_cast<std::size_t>(state.range(0));
  options.output_encoding = output_encoding;
  NullBuffer null_buffer;
  std::ostream diagnostics(&null_buffer);
  for (auto _ : state) {
    const int status = batch::RunBatch(options, diagnostics);
    if (status != batch::kLinksFailed) state.SkipWithError("the batch did not run as expected");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(links.texts.size()));
}
void BM_Batch(benchmark::State& state) { RunBatchBenchmark(state, false); }
BENCHMARK(BM_Batch)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// The same links written as a workbook rather than CSV (target: within
// twice the CSV run's wall time).
void BM_BatchXlsx(benchmark::State& state) { RunBatchBenchmark(state, false, true); }
BENCHMARK(BM_BatchXlsx)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
void BM_BatchWithReport(benchmark::State& state) { RunBatchBenchmark(state, true); }
BENCHMARK(BM_BatchWithReport)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// The results of a Russian spreadsheet's file: Windows-1251.
void BM_BatchCp1251Results(benchmark::State& state) { RunBatchBenchmark(state, false, false, "cp1251"); }
BENCHMARK(BM_BatchCp1251Results)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheLinks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(std::filesystem::path(TheLinks().input_path).parent_path());
  return 0;
}
