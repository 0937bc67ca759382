// A folder of 64 drawings converted JWC to SFC by the driver, one file at a time and with one job
// per core: the speed-up of a parallel folder run. Each run writes 125 MB of SFC and makes it
// durable, so on a disk the parallel run is bound by how fast the disk takes that.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "app/driver.h"
#include "app/memory_reuse.h"
#include "app/pipeline_jwc2sfc.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/reporter.h"
#include "jwc/drawing.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

constexpr int kFiles = 64;
constexpr std::size_t kElementsEach = 10'000;  // lines and circles of each drawing

class QuietListener final : public app::DriverListener {
 public:
  void message(const app::WorkItem*, std::string_view) override {}
};

// Removes the benchmark's folder when the program ends.
struct Scratch {
  fs::path dir;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The folder with its drawings, made once for every benchmark of the program. Set TMPDIR to a
// memory file system to see the conversions without the disk.
const fs::path& sourceFolder() {
  static const Scratch scratch{[] {
    fs::path dir =
        fs::temp_directory_path() / ("plovik-driver-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "in");
    jwc::JwcDrawing d;
    d.title = "bench";
    for (std::size_t i = 0; i < kElementsEach; ++i) {
      const float x = static_cast<float>(i % 100) * 4.0f;
      const std::size_t row = i / 100;
      const float y = static_cast<float>(row) * 3.0f;
      d.writeLines.push_back({x, y, x + 3.5f, y + 1.25f, static_cast<std::uint8_t>(1 + i % 9),
                              static_cast<std::uint8_t>(1 + i % 6), 0, 0, 0});
      jwc::JwcArc circle;
      circle.cx = x, circle.cy = y, circle.radius = 1.5f, circle.pen = 1, circle.lineType = 1;
      d.writeArcs.push_back(circle);
    }
    d.headerValues[jwc::kLineCountIndex] = static_cast<double>(d.writeLines.size());
    d.headerValues[jwc::kArcCountIndex] = static_cast<double>(d.writeArcs.size());
    NullReporter quiet;
    for (int f = 0; f < kFiles; ++f) {
      // Appended, not chained with +: g++ 12 warns falsely (-Wrestrict) on such chains at -O2.
      std::string name = "d";
      name += std::to_string(f);
      name += ".jwc";
      // A folder short of a drawing would measure another run.
      if (jwc::writeJwcFile(d, dir / "in" / name, quiet) != 1) std::abort();
    }
    return dir;
  }()};
  return scratch.dir;
}

// Converts the folder with `jwcToSfc` as each file's pipeline, state.range(0) files at once.
void runFolder(benchmark::State& state, app::FilePipeline jwcToSfc) {
  const fs::path& dir = sourceFolder();
  app::ConversionRequest request;
  request.unit = app::Unit::kFolder;
  request.sourceFolder = dir / "in";
  request.destFolder = dir / "out";
  fs::create_directories(request.destFolder);
  request.jobs = static_cast<unsigned>(state.range(0));
  app::Pipelines pipelines;
  pipelines.jwcToSfc = std::move(jwcToSfc);
  QuietListener listener;
  for (auto _ : state) {
    const app::RunResult result = app::runConversion(request, pipelines, listener);
    if (result.failed != 0) state.SkipWithError("a file failed");
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FolderRun(benchmark::State& state) {
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  runFolder(state, [&settings](const fs::path& in, const fs::path& out, Reporter& reporter,
                               app::FileRecord& record, StagedFiles* staging) {
    jwc2sfc::SfcOutputOptions options;
    options.notes = &record.notes;
    options.staging = staging;
    return app::convertJwcFileToSfc(in, out, settings, false, reporter, options);
  });
}

// The same run with each file's conversion replaced by writing the SFC bytes it gives, made
// once: what the driver and the file system take alone, the floor of BM_FolderRun.
void BM_FolderWriteOnly(benchmark::State& state) {
  static const std::string bytes = [] {
    const fs::path& dir = sourceFolder();
    jwc2sfc::JwcToSfcSettings settings;
    settings.setAutomaticDefaults();
    const fs::path out = dir / "one.sfc";
    NullReporter quiet;
    std::string text;
    std::error_code ec;
    if (!app::convertJwcFileToSfc(dir / "in" / "d0.jwc", out, settings, false, quiet, {}) ||
        !readWholeFile(out, text, ec)) {
      std::abort();
    }
    fs::remove(out);
    return text;
  }();
  runFolder(state, [](const fs::path&, const fs::path& out, Reporter&, app::FileRecord&,
                      StagedFiles* staging) {
    return !writeFileAtomically(out, bytes, TemporaryFile::kUnnamedWhereOffered, staging);
  });
}

BENCHMARK(BM_FolderRun)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FolderWriteOnly)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

// As the programs start. PLOVIK_BENCH_DEFAULT_ALLOCATOR=1 leaves the allocator as the C library
// sets it, to see what the setting saves.
int main(int argc, char** argv) {
  const char* keepDefault = std::getenv("PLOVIK_BENCH_DEFAULT_ALLOCATOR");
  if (keepDefault == nullptr || std::string_view(keepDefault) != "1") {
    plovik::app::keepFreedMemoryForReuse();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
