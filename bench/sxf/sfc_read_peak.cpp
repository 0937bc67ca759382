// Time and peak memory of opening one SFC file for reading, against the file's size:
// `sfc_read_peak FILE [THREADS]` (THREADS 0, the default, is one per core).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "common/parallel.h"
#include "sxf/sxf_file.h"

// Opens one SFC file between two readings of the process's resource usage, so that what the
// process had used beforehand can be told apart from the cost of opening. The clock covers the
// open alone; closing comes after the report and only affects the exit code.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: sfc_read_peak FILE.sfc [THREADS]\n");
    return 2;
  }
  plovik::sxf::SfcReadOptions options;
  // Text that is not a number parses as 0, which means one thread per core.
  if (argc == 3) options.threads = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  std::ostream discard(nullptr);
  plovik::sxf::SxfFile file(discard);
  file.setReadOptions(options);
  const auto start = std::chrono::steady_clock::now();
  if (file.SXFopen_part21(argv[1], plovik::sxf::kModeRead) < 0) return 1;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  std::error_code ec;
  const double fileMb = static_cast<double>(std::filesystem::file_size(argv[1], ec)) / 1048576.0;
  // Linux gives this figure in kilobytes, hence 1024 for megabytes.
  const double peakMb = static_cast<double>(after.ru_maxrss) / 1024.0;
  const double baseMb = static_cast<double>(before.ru_maxrss) / 1024.0;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  // Covers all threads of the process, so it can exceed the wall time.
  const double cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                     seconds(before.ru_stime);
  // The ratio sets the growth of the peak against the file size: a 100 MB file with a peak of 160
  // MB and 10 MB before the open gives 1.50.
  std::printf(
      "file %.1f MB, blocks %zu, %u threads, peak RSS %.1f MB (%.1f MB before open), ratio %.2f, "
      "open %.0f ms (%.0f MB/s), %.0f ms CPU\n",
      fileMb, file.summary().blocks, plovik::threadCount(options.threads), peakMb, baseMb,
      (peakMb - baseMb) / fileMb, wall * 1000.0, fileMb / wall, cpu * 1000.0);
  return file.SXFclose_part21() < 0 ? 1 : 0;
}
