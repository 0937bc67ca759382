// Time and peak memory of reading one JWC file, against the file's size. With --sparse BYTES it
// first writes a drawing of one line to FILE and extends it with zeros (a sparse file) to BYTES,
// as a drawing whose file goes on far past its end.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/reporter.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"
#include "jwc/writer.h"

namespace {

bool writeSparseDrawing(const char* path, long long size) {
  plovik::jwc::JwcDrawing d;
  d.writeLines = {{0, 0, 1000, 0, 1, 1, 0, 0, 0}};
  d.headerValues[plovik::jwc::kLineCountIndex] = 1;
  plovik::NullReporter quiet;
  if (plovik::jwc::writeJwcFile(d, path, quiet) != 1) return false;
  const int fd = ::open(path, O_WRONLY);
  const bool ok = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  long long sparse = 0;
  int arg = 1;
  if (argc == 4 && std::string(argv[1]) == "--sparse") {
    sparse = std::atoll(argv[2]);
    arg = 3;
  }
  if (arg != argc - 1) {
    std::fprintf(stderr, "usage: jwc_read_peak [--sparse BYTES] FILE.jwc\n");
    return 2;
  }
  const char* path = argv[arg];
  if (sparse > 0 && !writeSparseDrawing(path, sparse)) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  plovik::jwc::JwcDrawing drawing;
  plovik::RecordingReporter reporter;
  const int read = plovik::jwc::readJwcFile(drawing, path, reporter);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  std::error_code ec;
  const double fileMb = static_cast<double>(std::filesystem::file_size(path, ec)) / 1048576.0;
  std::printf("file %.1f MB, read %d, %zu lines, %.3f ms, peak RSS %.1f MB (%.1f MB before)\n",
              fileMb, read, drawing.readLines.size(), seconds * 1000.0,
              static_cast<double>(after.ru_maxrss) / 1024.0,
              static_cast<double>(before.ru_maxrss) / 1024.0);
  if (sparse > 0) std::filesystem::remove(path, ec);
  return read == 1 ? 0 : 1;
}
