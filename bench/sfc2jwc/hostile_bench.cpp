// Whole SFC to JWC conversions, and the scene the preview draws of the file itself, of the
// costliest files we can build for their size (hostile_files.h). Each reports its input size and
// the time a conversion may take for it (0.5 s + 1 s per MB) as counters, beside its own time;
// the manual rows run the analysis and the conversion, as a conversion with a settings file does.
// Peak memory is for the command line: `sfc2jwc_write_hostile DIR` writes the files to time
// `plovik` on them under /usr/bin/time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/pipeline_sfc2jwc.h"
#include "common/atomic_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/sfc2jwc/expansion_limits.h"
#include "convert/sfc2jwc/settings.h"
#include "hostile_files.h"
#include "render/sfc_scene.h"
#include "sxf/sxf_file.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

// Swallows the notes, as a quiet run would.
class NullBuffer : public std::streambuf {
 protected:
  // The buffer has no storage, so characters arrive here; returning the character reports success
  // and keeps the stream from going into a failed state.
  int overflow(int c) override { return c; }
};

void countSizes(benchmark::State& state, std::size_t bytes) {
  const double mb = static_cast<double>(bytes) / (1 << 20);
  state.counters["in_KB"] = static_cast<double>(bytes) / 1024;
  state.counters["allowed_s"] = 0.5 + mb;
}

void convert(benchmark::State& state, const std::string& sfc, sfc2jwc::Mapping mapping) {
  const fs::path dir = fs::temp_directory_path() / ("plovik-hostile-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / "in.sfc", out = dir / "out.jwc";
  if (writeFileAtomically(in, sfc)) std::abort();
  NullBuffer buffer;
  std::ostream stream(&buffer);
  TextNoteSink notes(stream);
  NullReporter quiet;
  sfc2jwc::SfcToJwcSettings settings;
  settings.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  for (auto _ : state) {
    const bool ok =
        mapping == sfc2jwc::Mapping::kManualTables
            ? app::convertSfcFileToJwcWithSettingsFile(in, out, settings, {}, quiet, notes)
            : app::convertSfcFileToJwc(in, out, settings, mapping, {}, quiet, notes);
    if (!ok) state.SkipWithError("not converted");
  }
  std::error_code ec;
  countSizes(state, sfc.size());
  state.counters["out_MB"] = static_cast<double>(fs::file_size(out, ec)) / (1 << 20);
  fs::remove_all(dir, ec);
}

// The source side of the preview: the file's own scene within the bounds of its size.
void scene(benchmark::State& state, const std::string& sfc) {
  const sfc2jwc::ExpansionLimits limits = sfc2jwc::limitsForInput(sfc.size());
  std::size_t items = 0;
  for (auto _ : state) {
    std::ostringstream lines;
    sxf::SxfFile file(lines);
    if (file.openBytes(sfc, "hostile.sfc") < 0) state.SkipWithError("not read");
    items = render::buildSfcScene(file, limits).items.size();
  }
  countSizes(state, sfc.size());
  state.counters["items"] = static_cast<double>(items);
}

void registerFile(const bench::HostileFile& file) {
  const auto make = file.make;
  for (const sfc2jwc::Mapping mapping :
       {sfc2jwc::Mapping::kAutomatic, sfc2jwc::Mapping::kManualTables}) {
    const bool manual = mapping == sfc2jwc::Mapping::kManualTables;
    benchmark::RegisterBenchmark(
        (file.name + (manual ? "/manual" : "/automatic")).c_str(),
        [make, mapping](benchmark::State& state) { convert(state, make(), mapping); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark((file.name + "/scene").c_str(),
                               [make](benchmark::State& state) { scene(state, make()); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  for (const bench::HostileFile& file : bench::hostileFiles()) registerFile(file);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
