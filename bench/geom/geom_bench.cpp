// Hatching speed on generated boundaries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "geom/hatch.h"
#include "geom/tiles.h"

namespace geom = plovik::geom;

namespace {

struct CountingSink final : geom::GeometrySink {
  std::int64_t lines = 0;
  void line(double, double, double, double) override { ++lines; }
  void arc(const geom::ArcGeometry&) override {}
};

// A closed polygon of `sides` segments around the origin.
geom::SegmentStore polygon(int sides, double radius) {
  geom::SegmentStore store;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * M_PI * i / sides;
    const double b = 2 * M_PI * (i + 1) / sides;
    store.add(
        {radius * std::cos(a), radius * std::sin(a), radius * std::cos(b), radius * std::sin(b)});
  }
  return store;
}

// 2000 segments, a 30° family of 10^4 lines over the bounding box.
void BM_HatchBoundaryOf2000Segments(benchmark::State& state) {
  const geom::SegmentStore store = polygon(2000, 500.0);
  const geom::BoundingBox box = geom::boundingBox(store.segments());
  const double angle = 30.0 * plovik::kDegToRad;
  // The offsets of the box corners span w·sin + h·cos for a 30° family.
  const double span =
      (box.maxX - box.minX) * std::sin(angle) + (box.maxY - box.minY) * std::cos(angle);
  const geom::HatchFamily family{30.0, span / 1e4, {0.0, 0.0}};
  std::int64_t pieces = 0;
  for (auto _ : state) {
    CountingSink sink;
    if (geom::drawUserHatching({&family, 1}, store, sink) != geom::FillStatus::kDrawn) {
      state.SkipWithError("not drawn");
    }
    pieces = sink.lines;
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_HatchBoundaryOf2000Segments)->Unit(benchmark::kMillisecond);

// The brick bond over a 1189 × 841 sheet-sized area at 1/20 scale.
void BM_TileFillSheet(benchmark::State& state) {
  geom::SegmentStore store;
  store.add({0, 0, 1189, 0});
  store.add({1189, 0, 1189, 841});
  store.add({1189, 841, 0, 841});
  store.add({0, 841, 0, 0});
  const geom::TileFill fill{0, 0, 10, 0, 10, 90, 0.05, 0.05, 0};
  std::int64_t pieces = 0;
  for (auto _ : state) {
    CountingSink sink;
    if (geom::drawTileFill(geom::tileSymbolRows("sxf_hatch_style_7_symbol"), fill, store, sink) !=
        geom::FillStatus::kDrawn) {
      state.SkipWithError("not drawn");
    }
    pieces = sink.lines;
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_TileFillSheet)->Unit(benchmark::kMillisecond);

// The worst the retry bound allows: an open boundary of 2000 segments that leaves every one of
// 10^4 lines with an odd count.
void BM_OpenBoundaryWorstCase(benchmark::State& state) {
  geom::SegmentStore store;
  for (int i = 0; i < 2000; ++i) {
    store.add({0.0, i * 0.5, 0.0, (i + 1) * 0.5});
  }
  const geom::HatchFamily family{0.0, 1000.0 / 1e4, {0.0, 0.05}};
  for (auto _ : state) {
    CountingSink sink;
    if (geom::drawUserHatching({&family, 1}, store, sink) != geom::FillStatus::kDrawn) {
      state.SkipWithError("not drawn");
    }
    benchmark::DoNotOptimize(sink.lines);
  }
}
BENCHMARK(BM_OpenBoundaryWorstCase)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
