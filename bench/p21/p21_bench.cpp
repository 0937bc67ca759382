// P21 at scale: the bench drawing written as P21, read and indexed, converted to JWC, and the
// time of writing it against writing its SFC. Each measure prints one line.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/pipeline_sfc2jwc.h"
#include "common/file_reader.h"
#include "common/parallel.h"
#include "common/reporter.h"
#include "generate_drawing.h"
#include "sxf/message_log.h"
#include "sxf/p21_index.h"
#include "sxf/p21_writer.h"
#include "sxf/sxf_copy.h"
#include "sxf/sxf_file.h"

namespace {

namespace fs = std::filesystem;
using namespace plovik;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

double sizeMb(const fs::path& path) {
  std::error_code ec;
  return static_cast<double>(fs::file_size(path, ec)) / (1 << 20);
}

unsigned threadsArg(int argc, char** argv, int at) {
  return argc > at ? static_cast<unsigned>(std::strtoul(argv[at], nullptr, 10)) : 0;
}

// The records of the SXF file `in` written to `out` (its form by its name); seconds spent.
double copyFile(const fs::path& in, const fs::path& out, unsigned threads) {
  std::ostream discard(nullptr);
  sxf::SxfFile from(discard), to(discard);
  from.setReadOptions({threads, 0});
  to.setReadOptions({threads, 0});
  to.setClock([] { return sxf::SxfTimeStamp{2024, 1, 1, 0, 0, 0}; });
  if (from.SXFopen_part21(in, sxf::kModeRead) < 0) return -1;
  const Clock::time_point start = Clock::now();
  if (to.SXFopen_part21(out, sxf::kModeWrite) < 0) return -1;
  (void)sxf::copySxf(from, to);
  if (to.SXFclose_part21() < 0) return -1;
  return seconds(start);
}

int generate(const fs::path& out, std::size_t megabytes) {
  const fs::path sfc = fs::path(out).replace_extension(".sfc");
  const Clock::time_point start = Clock::now();
  if (!bench::generateLargeDrawing(sfc, megabytes << 20)) return 1;
  const double sfcSeconds = seconds(start);
  const double p21Seconds = copyFile(sfc, out, 0);
  if (p21Seconds < 0) return 1;
  std::printf("generated %s (%.1f MB) in %.2f s and %s (%.1f MB) from it in %.2f s\n", sfc.c_str(),
              sizeMb(sfc), sfcSeconds, out.c_str(), sizeMb(out), p21Seconds);
  return 0;
}

int indexFile(const fs::path& in, unsigned threads) {
  const Clock::time_point start = Clock::now();
  FileBytes bytes;
  std::error_code ec;
  if (!readWholeFile(in, bytes, ec, threadCount(threads))) return 1;
  const double readSeconds = seconds(start);
  const Clock::time_point indexStart = Clock::now();
  sxf::P21Header header;
  sxf::P21Index idx;
  if (!sxf::readP21Header(bytes.view(), header) ||
      !idx.build(bytes.view(), header.dataStart, threads)) {
    return 1;
  }
  const double indexSeconds = seconds(indexStart);
  const double total = seconds(start);
  const double gb = static_cast<double>(bytes.size()) / 1e9;
  std::printf(
      "indexed on %u threads: %.1f MB, %u instances; read %.3f s, index %.3f s (%.2f GB/s), "
      "read and index %.3f s (%.2f GB/s)\n",
      threadCount(threads), sizeMb(in), idx.size(), readSeconds, indexSeconds, gb / indexSeconds,
      total, gb / total);
  // The whole read: index, declarations and every feature mapped.
  idx.release();
  bytes = FileBytes();
  const Clock::time_point loadStart = Clock::now();
  std::ostream discard(nullptr);
  sxf::SxfFile file(discard);
  file.setReadOptions({threads, 0});
  if (file.SXFopen_part21(in, sxf::kModeRead) < 0) return 1;
  const double loadSeconds = seconds(loadStart);
  std::printf("read whole (records of %zu features): %.3f s (%.2f GB/s), peak RSS %.1f MB\n",
              file.summary().blocks, loadSeconds, gb / loadSeconds, peakMb());
  return 0;
}

int convert(const fs::path& in, const fs::path& out, unsigned threads) {
  NullReporter reporter;
  NoteLog notes;
  const Clock::time_point start = Clock::now();
  const bool ok = app::convertSfcFileToJwc(in, out, {}, sfc2jwc::Mapping::kAutomatic, {}, reporter,
                                           notes, nullptr, threads);
  const double s = seconds(start);
  std::printf(
      "%s on %u threads: %.1f MB in, %.1f MB out, %.3f s, peak RSS %.1f MB (%.2f x input)\n",
      ok ? "converted" : "FAILED", threadCount(threads), sizeMb(in), sizeMb(out), s, peakMb(),
      peakMb() / sizeMb(in));
  return ok ? 0 : 1;
}

int write(const fs::path& in, const fs::path& out, unsigned threads) {
  const fs::path sfc = fs::path(out).replace_extension(".sfc");
  const fs::path p21 = fs::path(out).replace_extension(".p21");
  const double sfcSeconds = copyFile(in, sfc, threads);
  const double p21Seconds = copyFile(in, p21, threads);
  // The P21 writer alone, from the records read, its text counted and let go: the work of
  // putting the drawing into P21, without the kernel's of putting 5 times the bytes of the SFC
  // into the file.
  std::ostream discard(nullptr);
  sxf::SxfFile source(discard);
  source.setReadOptions({threads, 0});
  if (sfcSeconds < 0 || p21Seconds < 0 || source.SXFopen_part21(in, sxf::kModeRead) < 0) return 1;
  std::size_t text = 0;
  const sxf::P21Output sink = [&text](std::string_view piece) {
    text += piece.size();
    return true;
  };
  sxf::P21WriteOptions options;
  options.threads = threads;
  sxf::MessageLog log(nullptr);
  const Clock::time_point start = Clock::now();
  const int written = sxf::writeP21(source, sink, options, log);
  const double writerSeconds = seconds(start);
  std::printf(
      "records written to files on %u threads: SFC %.1f MB in %.3f s; P21 %.1f MB in %.3f s "
      "(%.2f x); the P21 text alone (%.1f MB, not written) %.3f s (%.2f x)\n",
      threadCount(threads), sizeMb(sfc), sfcSeconds, sizeMb(p21), p21Seconds,
      p21Seconds / sfcSeconds, static_cast<double>(text) / (1 << 20), writerSeconds,
      writerSeconds / sfcSeconds);
  return written == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "generate" && argc == 4)
    return generate(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (what == "index" && argc >= 3) return indexFile(argv[2], threadsArg(argc, argv, 3));
  if (what == "convert" && argc >= 4) return convert(argv[2], argv[3], threadsArg(argc, argv, 4));
  if (what == "write" && argc >= 4) return write(argv[2], argv[3], threadsArg(argc, argv, 4));
  std::fprintf(stderr,
               "usage: %s generate OUT.p21 MEGABYTES | index IN.p21 [THREADS] | convert IN.p21 "
               "OUT.jwc [THREADS] | write IN.sfc OUT [THREADS]\n",
               argv[0]);
  return 2;
}
