// The CSV reader alone, on text already in memory: plain lines (split
// without a state machine), lines whose every field is quoted (some with
// doubled quotes, CRLF line ends), and the same fed in 256 KiB blocks, as
// the batch reads a file. Bytes per second is the figure to compare.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "batch/csv_reader.h"

namespace {

constexpr int kRows = 100000;
constexpr std::size_t kBlock = 256 * 1024;

class CountingSink final : public batch::CsvRecordSink {
 public:
  void OnField(std::string_view text) override { bytes += text.size(); }
  void OnRecordEnd(std::uint64_t, std::size_t field_count) override { fields += field_count; }
  void OnMalformed(std::uint64_t, std::string_view) override { ++malformed; }
  std::size_t bytes = 0;
  std::size_t fields = 0;
  std::size_t malformed = 0;
};

std::string PlainRows() {
  std::string text;
  for (int i = 0; i < kRows; ++i)
    text += "link-" + std::to_string(i) + ";3;-28;3;40;0,25;10;0,1;4;0,5;0;0,2;0;3;2;2,8\n";
  return text;
}

std::string QuotedRows() {
  std::string text;
  for (int i = 0; i < kRows; ++i)
    text += "\"link \"\"" + std::to_string(i) +
            "\"\"\";\"3\";\"-28\";\"3\";\"40\";\"0,25\";\"10\";\"0,1\";\"4\";\"0,5\";\"0\";\"0,2\";\"0\";\"3\";\"2\";"
            "\"2,8\"\r\n";
  return text;
}

void Read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    CountingSink sink;
    batch::CsvReader reader(';', 100, sink);
    for (std::size_t at = 0; at < text.size(); at += kBlock)
      reader.Feed(std::string_view(text).substr(at, kBlock));
    reader.Finish();
    if (sink.fields != std::size_t{16} * kRows || sink.malformed != 0) state.SkipWithError("rows misread");
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadPlain(benchmark::State& state) {
  static const std::string text = PlainRows();
  Read(state, text);
}
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);

void BM_ReadQuoted(benchmark::State& state) {
  static const std::string text = QuotedRows();
  Read(state, text);
}
BENCHMARK(BM_ReadQuoted)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
