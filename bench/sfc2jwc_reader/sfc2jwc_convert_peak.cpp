// Peak memory of converting one SFC file: `sfc2jwc_convert_peak IN.sfc OUT.jwc [THREADS]` prints
// the file size, the time and the peak resident size of the process (THREADS 0, the default, is
// one per core).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/pipeline_sfc2jwc.h"
#include "common/parallel.h"
#include "common/reporter.h"
#include "generate_drawing.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--generate") {
    const auto mb = std::strtoull(argv[3], nullptr, 10);
    return plovik::bench::generateLargeDrawing(argv[2], mb << 20) ? 0 : 1;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s IN.sfc OUT.jwc [THREADS] | --generate OUT.sfc MEGABYTES\n",
                 argv[0]);
    return 2;
  }
  const unsigned threads =
      argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 0;
  plovik::NullReporter reporter;
  plovik::NoteLog notes;
  const auto start = std::chrono::steady_clock::now();
  const bool ok =
      plovik::app::convertSfcFileToJwc(argv[1], argv[2], {}, plovik::sfc2jwc::Mapping::kAutomatic,
                                       {}, reporter, notes, nullptr, threads);
  const auto end = std::chrono::steady_clock::now();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::error_code ec;
  const double inMb = static_cast<double>(std::filesystem::file_size(argv[1], ec)) / (1 << 20);
  const double outMb = static_cast<double>(std::filesystem::file_size(argv[2], ec)) / (1 << 20);
  std::printf(
      "%s on %u threads: %.1f MB in, %.1f MB out, %.3f s, peak RSS %.1f MB (%.2f x input)\n",
      ok ? "converted" : "FAILED", plovik::threadCount(threads), inMb, outMb,
      std::chrono::duration<double>(end - start).count(),
      static_cast<double>(usage.ru_maxrss) / 1024, usage.ru_maxrss / 1024.0 / inMb);
  return ok ? 0 : 1;
}
