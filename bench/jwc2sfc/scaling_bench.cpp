// Whole-file conversions of generated drawings of 10^4, 10^5 and 10^6 elements in both
// directions, with the fitted cost per element: a drawing ten times larger should take no more
// than about ten times as long (`--benchmark_filter=Jwc` or `Sfc` for one direction).
//
// JWC to SFC on all cores and on one; SFC to JWC of the SFC files the first writes, so both
// directions see the same elements.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "app/pipeline_jwc2sfc.h"
#include "app/pipeline_sfc2jwc.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "render/generate_jwc.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

NullBuffer nullBuffer;
std::ostream nullStream(&nullBuffer);

// The generated drawing of `elements` elements, and the SFC file converted from it, made once
// in a folder of the process's own.
struct Drawing {
  fs::path jwc, sfc;
};

class Files {
 public:
  Files() {
    dir_ = fs::temp_directory_path() / ("plovik-scaling-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }
  const Drawing& of(std::size_t elements) {
    auto [it, added] = drawings_.try_emplace(elements);
    if (added) {
      std::string stem = "d";
      stem += std::to_string(elements);
      it->second.jwc = dir_ / (stem + ".jwc");
      it->second.sfc = dir_ / (stem + ".sfc");
      if (!bench::writeLargeJwc(it->second.jwc, elements)) std::abort();
      TextNoteSink notes(nullStream);
      jwc2sfc::SfcOutputOptions options;
      options.notes = &notes;
      jwc2sfc::JwcToSfcSettings settings;
      settings.setAutomaticDefaults();
      NullReporter quiet;
      if (!app::convertJwcFileToSfc(it->second.jwc, it->second.sfc, settings, false, quiet,
                                    options)) {
        std::abort();
      }
    }
    return it->second;
  }

 private:
  fs::path dir_;
  std::map<std::size_t, Drawing> drawings_;
};

Files& files() {
  static Files f;
  return f;
}

void perElement(benchmark::State& state, std::size_t elements) {
  state.SetComplexityN(static_cast<std::int64_t>(elements));
  state.counters["elements"] = static_cast<double>(elements);
  // Shown as the time of one element, "632.1ns".
  state.counters["per_element"] = benchmark::Counter(
      static_cast<double>(elements),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void jwcToSfc(benchmark::State& state, unsigned threads) {
  const auto elements = static_cast<std::size_t>(state.range(0));
  const Drawing& d = files().of(elements);
  const fs::path out = files().dir() / "out.sfc";
  TextNoteSink notes(nullStream);
  jwc2sfc::SfcOutputOptions options;
  options.notes = &notes;
  options.clock = [] { return sxf::SxfTimeStamp{2024, 1, 1, 0, 0, 0}; };
  options.threads = threads;
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  NullReporter quiet;
  for (auto _ : state) {
    if (!app::convertJwcFileToSfc(d.jwc, out, settings, false, quiet, options)) {
      state.SkipWithError("not converted");
    }
  }
  perElement(state, elements);
}

void BM_JwcToSfc(benchmark::State& state) {
  jwcToSfc(state, 0);
}
void BM_JwcToSfcOneThread(benchmark::State& state) {
  jwcToSfc(state, 1);
}

void BM_SfcToJwc(benchmark::State& state) {
  const auto elements = static_cast<std::size_t>(state.range(0));
  const Drawing& d = files().of(elements);
  const fs::path out = files().dir() / "out.jwc";
  const sfc2jwc::SfcToJwcSettings settings;
  const sfc2jwc::TextStyleTable styles;
  TextNoteSink notes(nullStream);
  NullReporter quiet;
  for (auto _ : state) {
    if (!app::convertSfcFileToJwc(d.sfc, out, settings, sfc2jwc::Mapping::kAutomatic, styles, quiet,
                                  notes)) {
      state.SkipWithError("not converted");
    }
  }
  perElement(state, elements);
}

BENCHMARK(BM_JwcToSfc)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_JwcToSfcOneThread)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SfcToJwc)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
