// Drawing files as SVG: the real SFC drawing of the tests, and a generated JWC drawing of 10^6
// elements, end to end and stage by stage.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/render_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "generate_jwc.h"
#include "jwc/reader.h"
#include "render/scene_builder.h"
#include "render/scene_index.h"
#include "render/svg_writer.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

constexpr std::size_t kLargeElements = 1'000'000;
const fs::path kRealSfc = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

// Owns the temporary directory that holds the generated drawing and the SVG output. The process id
// in its name keeps runs at the same time apart, and a drawing that cannot be written ends the
// program, since nothing could be measured.
struct Files {
  fs::path dir, largeJwc;
  Files() {
    dir = fs::temp_directory_path() / ("plovik-render-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    largeJwc = dir / "large.jwc";
    if (!bench::writeLargeJwc(largeJwc, kLargeElements)) std::abort();
  }
  ~Files() {
    // With an error code the removal reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The drawing is generated at the first call and lives until the program exits. Callers make that
// call ahead of their timing loop so that the generation is not measured.
const Files& files() {
  static const Files f;
  return f;
}

app::ProgramConfig defaults() {
  app::ProgramConfig config;
  config.setDefaults();
  return config;
}

// Measures the whole way from the source file to the SVG on disk. Taking the output path from
// files() generates the large drawing even when only the real one is rendered, but before the loop
// starts. Every pass writes the same output, and the counter gives the size left by the last one.
void renderToSvg(benchmark::State& state, const fs::path& source) {
  const app::ProgramConfig config = defaults();
  const fs::path out = files().dir / "out.svg";
  for (auto _ : state) {
    NullReporter reporter;
    NoteLog notes;
    if (!app::renderSvgFile(source, out, config, {}, reporter, notes)) {
      state.SkipWithError("not drawn");
    }
  }
  std::error_code ec;
  state.counters["svg_MB"] = static_cast<double>(fs::file_size(out, ec)) / (1 << 20);
}

void BM_RealSfcToSvg(benchmark::State& state) {
  renderToSvg(state, kRealSfc);
}
BENCHMARK(BM_RealSfcToSvg)->Unit(benchmark::kMillisecond);

void BM_LargeJwcToSvg(benchmark::State& state) {
  renderToSvg(state, files().largeJwc);
}
BENCHMARK(BM_LargeJwcToSvg)->Unit(benchmark::kMillisecond);

// Keeps the drawing beside the scene built from it, so the stages can be timed apart from reading.
// The reader must return exactly 1; any other result aborts.
struct LargeScene {
  jwc::JwcDrawing drawing;
  render::Scene scene;
  LargeScene() {
    NullReporter reporter;
    if (jwc::readJwcFile(drawing, files().largeJwc, reporter) != 1) std::abort();
    scene = *render::buildScene(drawing, defaults().jwcToSfc, reporter);
  }
};

const LargeScene& largeScene() {
  static const LargeScene s;
  return s;
}

void BM_LargeSceneBuild(benchmark::State& state) {
  const jwc::JwcDrawing& drawing = largeScene().drawing;
  const jwc2sfc::JwcToSfcSettings settings = defaults().jwcToSfc;
  for (auto _ : state) {
    NullReporter reporter;
    benchmark::DoNotOptimize(render::buildScene(drawing, settings, reporter));
  }
  // The rate counts the items of the finished scene, not the elements of the drawing.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(largeScene().scene.items.size()));
}
BENCHMARK(BM_LargeSceneBuild)->Unit(benchmark::kMillisecond);

void BM_LargeSvgWrite(benchmark::State& state) {
  const render::Scene& scene = largeScene().scene;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The count restarts at each pass, so it ends as the size of one SVG and can be multiplied by
    // the iterations. The pieces are only counted, which leaves disk writing out of the time.
    bytes = 0;
    render::writeSvg(scene, {}, [&](std::string_view piece) { bytes += piece.size(); });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LargeSvgWrite)->Unit(benchmark::kMillisecond);

void BM_LargeIndexBuild(benchmark::State& state) {
  const render::Scene& scene = largeScene().scene;
  // The index is a temporary, so the time includes destroying it as well as building it.
  for (auto _ : state) benchmark::DoNotOptimize(render::SceneIndex(scene));
}
BENCHMARK(BM_LargeIndexBuild)->Unit(benchmark::kMillisecond);

// What a viewer asks for at each repaint when it shows a hundredth of the drawing.
void BM_LargeIndexQuery(benchmark::State& state) {
  const render::Scene& scene = largeScene().scene;
  const render::SceneIndex index(scene);
  const render::BoxMm all = scene.bounds;
  render::BoxMm window;
  // The two corners span the middle tenth of each side, hence a hundredth of the area: on a width
  // of 1000 the window runs from 450 to 550.
  window.add(render::PointMm{all.minX + all.width() * 0.45, all.minY + all.height() * 0.45});
  window.add(render::PointMm{all.minX + all.width() * 0.55, all.minY + all.height() * 0.55});
  std::vector<std::uint32_t> items;
  for (auto _ : state) {
    index.query(window, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_LargeIndexQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
