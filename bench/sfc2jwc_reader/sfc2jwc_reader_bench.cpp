// Converting generated SFC drawings to JWC: read, expand, assemble, write.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/pipeline_sfc2jwc.h"
#include "common/note.h"
#include "common/reporter.h"
#include "generate_drawing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = std::size_t{100} << 20;

// Generated once per machine, beside the other temporary files.
fs::path benchmarkInput() {
  fs::path path = fs::temp_directory_path() / "plovik_bench_100mb.sfc";
  std::error_code ec;
  if (!fs::exists(path, ec)) plovik::bench::generateLargeDrawing(path, kFileBytes);
  return path;
}

// The 100 MB drawing on one thread (argument 1) and on one per core (0).
void BM_ConvertSfcFileToJwc(benchmark::State& state) {
  const fs::path in = benchmarkInput();
  const fs::path out = fs::temp_directory_path() / "plovik_bench_100mb.jwc";
  std::error_code ec;
  const auto bytes = fs::file_size(in, ec);
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    plovik::NullReporter reporter;
    plovik::NoteLog notes;
    const bool ok = plovik::app::convertSfcFileToJwc(
        in, out, {}, plovik::sfc2jwc::Mapping::kAutomatic, {}, reporter, notes, nullptr, threads);
    if (!ok) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ConvertSfcFileToJwc)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Drawings of 10^4, 10^5 and 10^6 elements, every part of them grown alike, on one thread
// (second argument 1) and on one per core (0): a drawing ten times larger should take no more
// than about ten times as long, elements per second staying level or rising.
void BM_ConvertDrawingOfElements(benchmark::State& state) {
  const auto elements = static_cast<std::size_t>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  const fs::path in =
      fs::temp_directory_path() / ("plovik_bench_elements_" + std::to_string(elements) + ".sfc");
  const fs::path out = fs::temp_directory_path() / "plovik_bench_elements.jwc";
  std::error_code ec;
  if (!fs::exists(in, ec) && !plovik::bench::generateDrawingOfElements(in, elements)) {
    state.SkipWithError("cannot write the input");
    return;
  }
  std::size_t written = 0;
  for (auto _ : state) {
    plovik::NullReporter reporter;
    plovik::NoteLog notes;
    plovik::app::FileCounts counts;
    const bool ok = plovik::app::convertSfcFileToJwc(
        in, out, {}, plovik::sfc2jwc::Mapping::kAutomatic, {}, reporter, notes, &counts, threads);
    if (!ok) state.SkipWithError("conversion failed");
    written = 0;
    for (const plovik::app::KindCount& k : counts.written) written += k.count;
  }
  state.counters["elements"] = static_cast<double>(written);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(BM_ConvertDrawingOfElements)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A road plan of 10^5 clothoids, end to end: each drawn as the chords that keep it within
// 0.01 mm on the paper at 1:1000.
void BM_ConvertClothoids(benchmark::State& state) {
  const fs::path in = fs::temp_directory_path() / "plovik_bench_clothoids.sfc";
  const fs::path out = fs::temp_directory_path() / "plovik_bench_clothoids.jwc";
  if (!plovik::bench::generateClothoidDrawing(in, 100000)) {
    state.SkipWithError("cannot write the input");
    return;
  }
  for (auto _ : state) {
    plovik::NullReporter reporter;
    std::ostringstream lines;
    plovik::TextNoteSink notes(lines);
    const bool ok = plovik::app::convertSfcFileToJwc(
        in, out, {}, plovik::sfc2jwc::Mapping::kAutomatic, {}, reporter, notes);
    if (!ok) state.SkipWithError("conversion failed");
  }
}
BENCHMARK(BM_ConvertClothoids)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
