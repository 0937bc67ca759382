// Where the time of one SFC to JWC conversion goes: `sfc2jwc_phases IN.sfc OUT.jwc [THREADS]`
// runs the steps of an automatic conversion one after the other and prints the wall and processor
// time of each, the resident size after it and the peak so far (THREADS 0, the default, is one
// per core).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "common/parallel.h"
#include "common/reporter.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/reader.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/writer.h"
#include "sxf/sxf_file.h"

namespace {

// Drives the conversion stage by stage in a fixed order: index, store, expand, assemble, write.
// The stages pass their results on through the open file, the element store and the drawing, so
// none can be moved or left out. After each one a lambda prints the time since the previous mark
// and moves the mark on, while three small helpers read memory and processor time for the whole
// process.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  // The resident field counts pages, taken here as 4096 bytes each: 25600 pages are 100 MB.
  return static_cast<double>(resident) * 4096.0 / 1048576.0;
}

// User and system time are summed over all threads, so a parallel step can show more CPU than wall
// time.
double processorMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// This high-water mark never falls, so a step raises it only by needing more than all the steps
// before it.
double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plovik;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s IN.sfc OUT.jwc [THREADS]\n", argv[0]);
    return 2;
  }
  const unsigned threads =
      threadCount(argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 0);
  using Clock = std::chrono::steady_clock;
  auto wall = Clock::now();
  double cpu = processorMs();
  auto step = [&](const char* what) {
    const auto now = Clock::now();
    const double nowCpu = processorMs();
    std::printf("%-9s %8.1f ms  %8.1f ms CPU  resident %6.1f MB  peak %6.1f MB\n", what,
                std::chrono::duration<double, std::milli>(now - wall).count(), nowCpu - cpu,
                residentMb(), peakMb());
    wall = now;
    cpu = nowCpu;
  };
  const auto start = Clock::now();

  std::ostream discard(nullptr);
  sxf::SxfFile file(discard);
  file.setReadOptions({threads, 0});
  if (file.SXFopen_part21(argv[1], sxf::kModeRead) < 0) return 1;
  step("index");
  jwc::JwcDrawing drawing;
  sfc2jwc::SfcToJwcSettings settings;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::readOpenSfcFile(file, {sfc2jwc::Mapping::kAutomatic, false, threads}, drawing, settings,
                           store);
  step("store");
  std::error_code ec;
  const sfc2jwc::ExpansionLimits limits =
      sfc2jwc::limitsForInput(std::filesystem::file_size(argv[1], ec));
  sfc2jwc::ExpansionNotes notes;
  (void)sfc2jwc::expandDrawing(store, drawing, limits, &notes, threads);
  store.release();
  step("expand");
  sfc2jwc::TextStyleTable styles;
  sfc2jwc::collectTextStyles(styles, drawing, sfc2jwc::Mapping::kAutomatic, false,
                             settings.otherColourPen);
  sfc2jwc::assembleDrawing(drawing, styles, settings, sfc2jwc::Mapping::kAutomatic, threads);
  step("assemble");
  NullReporter reporter;
  if (jwc::writeJwcFile(drawing, argv[2], reporter, threads) != 1) return 1;
  step("write");
  std::printf("%u threads, %.1f ms in all; %zu lines, %zu arcs, %zu texts\n", threads,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
              drawing.writeLines.size(), drawing.writeArcs.size(), drawing.writeTexts.size());
  return 0;
}
