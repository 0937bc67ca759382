// Time and peak memory of drawing one file as SVG, in a process of its own:
// `render_peak --generate OUT.jwc ELEMENTS`, then `render_peak IN OUT.svg`.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/config.h"
#include "app/render_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "generate_jwc.h"

int main(int argc, char** argv) {
  // Exit codes are 0 for success, 1 for a failed generation or drawing and 2 for wrong arguments.
  if (argc == 4 && std::string_view(argv[1]) == "--generate") {
    // A count that does not start with a number is parsed as 0.
    return plovik::bench::writeLargeJwc(argv[2], std::strtoull(argv[3], nullptr, 10)) ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.jwc|IN.sfc OUT.svg | --generate OUT.jwc ELEMENTS\n",
                 argv[0]);
    return 2;
  }
  plovik::app::ProgramConfig config;
  config.setDefaults();
  plovik::NullReporter reporter;
  plovik::NoteLog notes;
  // Only the rendering lies between the two clock readings, including its reading and writing of
  // files. The steady clock is not moved by changes of the system time.
  const auto start = std::chrono::steady_clock::now();
  const bool ok = plovik::app::renderSvgFile(argv[1], argv[2], config, {}, reporter, notes);
  const auto end = std::chrono::steady_clock::now();
  rusage usage{};
  // The kernel keeps the highest resident size of the whole process, which is why each file needs
  // a fresh one. Linux gives it in kilobytes, so dividing by 1024 yields megabytes.
  getrusage(RUSAGE_SELF, &usage);
  std::error_code ec;
  const double inMb = static_cast<double>(std::filesystem::file_size(argv[1], ec)) / (1 << 20);
  const double svgMb = static_cast<double>(std::filesystem::file_size(argv[2], ec)) / (1 << 20);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  std::printf("%s: %.1f MB in, %.1f MB SVG, %.3f s, peak RSS %.1f MB (%.2f x the SVG)\n",
              ok ? "drawn" : "FAILED", inMb, svgMb,
              std::chrono::duration<double>(end - start).count(), peakMb, peakMb / svgMb);
  return ok ? 0 : 1;
}
