// Fills and terminators drawn through the store and the expansion, on generated drawings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/store.h"

namespace {

using namespace plovik;
using namespace plovik::sfc2jwc;

constexpr double kPi = 3.14159265358979323846;

// A store holding one composite curve, a polygon of `sides` segments of radius 500 (invisible),
// and a sheet with one 30° hatching over it whose spacing gives `lines` pieces.
ImportedElementStore hatchedPolygon(int sides, double lines) {
  ImportedElementStore store;
  const StoreMark begin = store.mark();
  constexpr double kRadius = 500.0;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * kPi * i / sides;
    const double b = 2 * kPi * (i + 1) / sides;
    store.addLine({kRadius * std::cos(a), kRadius * std::sin(a), kRadius * std::cos(b),
                   kRadius * std::sin(b), 1, 1, 0});
  }
  store.addCurve(1, 1, 1, 1, 0, store.rangeSince(begin, StoreList::kLines),
                 store.rangeSince(begin, StoreList::kArcs));
  const StoreMark sheet = store.mark();
  // Lines `2·kRadius / lines` apart cross the polygon `lines` times over; more of them cross
  // only its bounding box.
  const double span = 2 * kRadius;
  ImportedHatching h;
  h.layer = 1;
  h.patternCount = 1;
  h.pen[0] = 2;
  h.lineType[0] = 1;
  h.angle[0] = 30;
  h.spacing[0] = span / lines;
  h.outerCurveId = 1;
  store.addHatching(h, {});
  store.addSheet(store.definitionRangesSince(sheet));
  return store;
}

void BM_ExpandHatchOf2000Segments(benchmark::State& state) {
  const ImportedElementStore store = hatchedPolygon(2000, 1e4);
  std::size_t lines = 0;
  for (auto _ : state) {
    jwc::JwcDrawing out;
    if (expandDrawing(store, out) != 0) state.SkipWithError("placements skipped");
    lines = out.writeLines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ExpandHatchOf2000Segments)->Unit(benchmark::kMillisecond);

// The two arrowheads of 10^4 linear dimensions, in a figure placed turned and scaled.
void BM_ExpandTerminatorsOf10000Dimensions(benchmark::State& state) {
  ImportedElementStore store;
  const StoreMark begin = store.mark();
  for (int i = 0; i < 10000; ++i) {
    const double y = 0.1 * i;
    store.addTerminator({1, 1, 0, 0, y, 1, 1, 1, 0});
    store.addTerminator({1, 1, kPi, 10, y, 1, 1, 1, 0});
  }
  store.addDefinition("dims", 1, store.definitionRangesSince(begin));
  const StoreMark sheet = store.mark();
  store.addPlacement(1, "dims", 100, 100, 30, 2, 2);
  store.addSheet(store.definitionRangesSince(sheet));
  std::size_t lines = 0;
  for (auto _ : state) {
    jwc::JwcDrawing out;
    if (expandDrawing(store, out) != 0) state.SkipWithError("placements skipped");
    lines = out.writeLines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ExpandTerminatorsOf10000Dimensions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
