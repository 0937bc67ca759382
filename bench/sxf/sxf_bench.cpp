// SFC speed: writing a large drawing, reading and indexing it, and reading every record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "common/atomic_file.h"
#include "generate_sfc.h"
#include "sxf/sxf_file.h"

namespace {

using namespace plovik::sxf;

// Times three things on the same 50 MB drawing: producing its bytes, opening it from disk, and
// opening it and walking through its records. The two reading benchmarks share one temporary file,
// written on first use from bytes that are also generated only once. A failed open, delete or
// close inside a timed loop marks the benchmark as failed instead of ending the process.
constexpr std::size_t kFileBytes = 50u << 20;

// The static is filled on the first call; later calls return the same bytes without a copy.
const std::string& benchFile() {
  static const std::string bytes = bench::generateSfc(kFileBytes);
  return bytes;
}

// The file is written once per run of the program, replacing one left by an earlier run, so it
// matches `benchFile()`, whose size the throughput figures use.
std::filesystem::path benchPath() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / "plovik_bench_50mb.sfc";
    // The reading benchmarks need the file whole.
    if (plovik::writeFileAtomically(p, benchFile())) std::abort();
    return p;
  }();
  return path;
}

// Calls the generator directly, not `benchFile()`, whose stored result would leave nothing to
// time. The cost of making up the coordinates and texts is included.
void BM_WriteSfc(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = bench::generateSfc(kFileBytes);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteSfc)->Unit(benchmark::kMillisecond)->Iterations(3);

// Open = the file read and parsed into the index, on one thread (argument 1) or one per core (0).
void BM_ReadAndIndexSfc(benchmark::State& state) {
  // Fetched before the loop, so generating and writing the input stays out of the timing.
  const auto path = benchPath();
  std::ostream discard(nullptr);
  for (auto _ : state) {
    SxfFile file(discard);
    file.setReadOptions({static_cast<unsigned>(state.range(0)), 0});
    if (file.SXFopen_part21(path, kModeRead) < 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(file.summary().blocks);
    if (file.SXFclose_part21() < 0) state.SkipWithError("close failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * benchFile().size()));
}
// Real time is used because the main thread's processor time would miss work done on other
// threads.
BENCHMARK(BM_ReadAndIndexSfc)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Open and every record handed out, as the SFC to JWC conversion asks for them.
void BM_ReadEveryRecord(benchmark::State& state) {
  const auto path = benchPath();
  std::ostream discard(nullptr);
  for (auto _ : state) {
    SxfFile file(discard);
    if (file.SXFopen_part21(path, kModeRead) < 0) state.SkipWithError("open failed");
    std::size_t features = 0;
    int end = 0;
    const SXFsfig_rec* figure = nullptr;
    // The end of the figures is told by the flag and an error by a negative result; either stops
    // the loop.
    while (file.SXFread_assembly_name(AssemblyKind::kFigure, figure, end) >= 0 && !end) {
      std::string_view keyword;
      const SXFfeature* feature = nullptr;
      int featureEnd = 0;
      // Here a result below 1 ends the figure, whether 0 or negative.
      while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
        ++features;
        // Each record is given back before the next is asked for, so the timing includes that too.
        if (file.SXFdelete_feature(keyword, feature) < 0) state.SkipWithError("delete failed");
      }
    }
    benchmark::DoNotOptimize(features);
    if (file.SXFclose_part21() < 0) state.SkipWithError("close failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * benchFile().size()));
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
