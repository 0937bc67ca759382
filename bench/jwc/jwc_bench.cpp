// Reading and writing a large generated drawing: 10^6 lines and 10^5 texts.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/reporter.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;
using namespace plovik::jwc;

constexpr std::size_t kLines = 1'000'000;
constexpr std::size_t kTexts = 100'000;
constexpr std::size_t kArcs = 10'000;
constexpr std::size_t kPoints = 10'000;

// 10^5 texts need more pool than the 16-bit offsets reach, so the pool pointers claim the
// largest pool the format has (as the assembly does) and the reader takes that much of it.
const JwcDrawing& largeDrawing() {
  static const JwcDrawing drawing = [] {
    JwcDrawing d;
    d.title = "bench";
    d.writeLines.reserve(kLines);
    for (std::size_t i = 0; i < kLines; ++i) {
      const float x = static_cast<float>(i % 1000) * 10.0f;
      const std::size_t row = i / 1000;
      const float y = static_cast<float>(row) * 10.0f;
      d.writeLines.push_back({x, y, x + 10, y + 5, static_cast<std::uint8_t>(1 + i % 9),
                              static_cast<std::uint8_t>(1 + i % 6),
                              static_cast<std::uint8_t>(i % 256), 0, 0});
    }
    for (std::size_t i = 0; i < kArcs; ++i) {
      JwcArc a;
      a.cx = static_cast<float>(i);
      a.radius = 50;
      a.endAngle = 90u << 16;
      d.writeArcs.push_back(a);
    }
    d.writeTexts.reserve(kTexts);
    for (std::size_t i = 0; i < kTexts; ++i) {
      JwcTextNode t;
      t.x1 = static_cast<float>(i);
      t.x2 = t.x1 + 100;
      t.text = "\x95\x94\x89\xAE" + std::to_string(i);  // 部屋 and a number
      t.kind = static_cast<std::uint8_t>(1 + i % 10);
      d.writeTexts.push_back(std::move(t));
    }
    for (std::size_t i = 0; i < kPoints; ++i) {
      d.writePoints.push_back({static_cast<float>(i), 0, 0, 1, 0, 0});
    }
    d.headerValues[kLineCountIndex] = kLines;
    d.headerValues[kArcCountIndex] = kArcs;
    d.headerValues[kTextCountIndex] = kTexts;
    d.headerValues[kPointCountIndex] = kPoints;
    d.poolStart = "0000:0000";
    d.poolEnd = "0000:ffff";
    return d;
  }();
  return drawing;
}

void BM_SerializeJwc(benchmark::State& state) {
  const JwcDrawing& d = largeDrawing();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string file = serializeJwc(d);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SerializeJwc)->Unit(benchmark::kMillisecond);

void BM_ReadJwcBytes(benchmark::State& state) {
  const std::string file = serializeJwc(largeDrawing());
  NullReporter quiet;
  for (auto _ : state) {
    JwcDrawing d;
    if (readJwcBytes(d, file, quiet) != 1) state.SkipWithError("not read");
    benchmark::DoNotOptimize(d.readLines.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadJwcBytes)->Unit(benchmark::kMillisecond);

// The whole path through the file system: the atomic write and the one-call read.
void BM_WriteAndReadJwcFile(benchmark::State& state) {
  const JwcDrawing& d = largeDrawing();
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/plovik-bench-%d.jwc", static_cast<int>(::getpid()));
  NullReporter quiet;
  for (auto _ : state) {
    if (writeJwcFile(d, name, quiet) != 1) state.SkipWithError("not written");
    JwcDrawing back;
    if (readJwcFile(back, name, quiet) != 1) state.SkipWithError("not read");
    benchmark::DoNotOptimize(back.readLines.data());
  }
  std::remove(name);
}
BENCHMARK(BM_WriteAndReadJwcFile)->Unit(benchmark::kMillisecond);

// A drawing of one line in a file of 2 GB, the rest zeros (a sparse file, so the disk holds only
// the drawing): the reader reads what the header declares, not the file's length.
void BM_ReadSparseJwcFile(benchmark::State& state) {
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/plovik-bench-sparse-%d.jwc", static_cast<int>(::getpid()));
  JwcDrawing d;
  d.writeLines = {{0, 0, 1000, 0, 1, 1, 0, 0, 0}};
  d.headerValues[kLineCountIndex] = 1;
  NullReporter quiet;
  const int fd = writeJwcFile(d, name, quiet) == 1 ? ::open(name, O_WRONLY) : -1;
  if (fd < 0 || ::ftruncate(fd, off_t{2} << 30) != 0) state.SkipWithError("not written");
  if (fd >= 0) ::close(fd);
  for (auto _ : state) {
    JwcDrawing back;
    if (readJwcFile(back, name, quiet) != 1 || back.readLines.size() != 1) {
      state.SkipWithError("not read");
    }
    benchmark::DoNotOptimize(back.readLines.data());
  }
  std::remove(name);
}
BENCHMARK(BM_ReadSparseJwcFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
