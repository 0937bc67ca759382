// One frame of the preview: planning what the view shows and painting it, for the generated
// drawing of 10^6 elements at fit and ten times closer, and for the real SFC drawing; and the
// building of both sides of the large drawing's preview.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../render/generate_jwc.h"
#include "app/config.h"
#include "common/reporter.h"
#include "qt/scene_painter.h"
#include "render/frame_plan.h"
#include "ui/preview.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

constexpr std::size_t kLargeElements = 1'000'000;
// A side of the preview on a full HD screen.
constexpr int kWidthPx = 900, kHeightPx = 800;

app::ProgramConfig defaults() {
  app::ProgramConfig config;
  config.setDefaults();
  return config;
}

struct LargePreview {
  fs::path dir;
  std::shared_ptr<ui::PreviewContent> content;
  LargePreview() {
    dir = fs::temp_directory_path() / ("plovik-preview-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (!bench::writeLargeJwc(dir / "large.jwc", kLargeElements)) std::abort();
    RecordingReporter reporter;
    content = ui::buildPreview(dir / "large.jwc", dir / "large.sfc", app::Direction::kJwcToSfc,
                               defaults(), reporter);
    if (!content) {
      for (const std::string& m : reporter.messages) std::fprintf(stderr, "%s\n", m.c_str());
      std::abort();
    }
  }
  ~LargePreview() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const LargePreview& largePreview() {
  static const LargePreview p;
  return p;
}

std::shared_ptr<ui::PreviewContent> realPreview() {
  NullReporter reporter;
  return ui::buildPreview(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", "D0LS004Z.jwc",
                          app::Direction::kSfcToJwc, defaults(), reporter);
}

// Plans and paints frames of `side` zoomed `zoom` times about the middle of the drawing.
void paintFrames(benchmark::State& state, const ui::PreviewContent& content, std::size_t side,
                 double zoom) {
  const ui::PreviewSide& s = content.sides[side];
  render::PaperView view;
  view.setViewport(kWidthPx, kHeightPx);
  view.fit(content.frame());
  view.zoomAt(zoom, kWidthPx / 2.0, kHeightPx / 2.0);
  const render::LayerSet layers = content.shownLayers(side);
  QImage image(kWidthPx, kHeightPx, QImage::Format_ARGB32_Premultiplied);
  render::FramePlan plan;
  for (auto _ : state) {
    image.fill(Qt::lightGray);
    render::planFrame(s.scene, *s.index, view, layers, plan);
    QPainter painter(&image);
    qt::paintFrame(painter, s.scene, view, plan, layers);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["visible"] = static_cast<double>(plan.visible);
  state.counters["whole"] = static_cast<double>(plan.items.size());
  state.counters["strokes"] = static_cast<double>(plan.strokes.size());
}

void BM_LargeFrameAtFit(benchmark::State& state) {
  paintFrames(state, *largePreview().content, static_cast<std::size_t>(state.range(0)), 1);
}
BENCHMARK(BM_LargeFrameAtFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LargeFrameAt10x(benchmark::State& state) {
  paintFrames(state, *largePreview().content, static_cast<std::size_t>(state.range(0)), 10);
}
BENCHMARK(BM_LargeFrameAt10x)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LargePlanAtFit(benchmark::State& state) {
  const ui::PreviewContent& content = *largePreview().content;
  const ui::PreviewSide& s = content.sides[0];
  render::PaperView view;
  view.setViewport(kWidthPx, kHeightPx);
  view.fit(content.frame());
  const render::LayerSet layers = content.shownLayers(0);
  render::FramePlan plan;
  for (auto _ : state) {
    render::planFrame(s.scene, *s.index, view, layers, plan);
    benchmark::DoNotOptimize(plan.strokes.data());
  }
}
BENCHMARK(BM_LargePlanAtFit)->Unit(benchmark::kMillisecond);

void BM_RealFrameAtFit(benchmark::State& state) {
  static const std::shared_ptr<ui::PreviewContent> content = realPreview();
  paintFrames(state, *content, static_cast<std::size_t>(state.range(0)), 1);
}
BENCHMARK(BM_RealFrameAtFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both sides of the large drawing: read, scene, conversion into memory, the file's scene, the
// indexes; what the desktop does off the UI thread before the window opens.
void BM_LargePreviewBuild(benchmark::State& state) {
  const fs::path dir = largePreview().dir;
  for (auto _ : state) {
    NullReporter reporter;
    benchmark::DoNotOptimize(ui::buildPreview(dir / "large.jwc", dir / "large.sfc",
                                              app::Direction::kJwcToSfc, defaults(), reporter));
  }
}
BENCHMARK(BM_LargePreviewBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The painter lays out texts with the platform's fonts.
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
