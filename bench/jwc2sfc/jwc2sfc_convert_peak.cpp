// Time and peak memory of converting one JWC file to SFC, in a process of its own:
// `jwc2sfc_convert_peak --generate OUT.jwc ELEMENTS [points]` writes a drawing of that many
// elements (lines, arcs, texts and points alike, or points only), then
// `jwc2sfc_convert_peak [--threads N] IN.jwc OUT.sfc` prints the sizes, the time and the peak
// resident size (N threads put the elements into text; 0, the default, is one per core).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/pipeline_jwc2sfc.h"
#include "common/atomic_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/drawing.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

bool generate(const char* path, std::size_t elements, bool pointsOnly) {
  jwc::JwcDrawing d;
  d.title = "peak";
  d.headerValues[jwc::kPaperCodeIndex] = 0;
  const std::size_t each = pointsOnly ? 0 : elements / 4;
  const std::size_t points = pointsOnly ? elements : elements - 3 * each;
  d.writeLines.reserve(each);
  d.writeArcs.reserve(each);
  d.writeTexts.reserve(each);
  d.writePoints.reserve(points);
  for (std::size_t i = 0; i < std::max(each, points); ++i) {
    const float x = static_cast<float>(i % 1000) * 0.5f;
    const std::size_t row = i / 1000;
    const float y = static_cast<float>(row) * 1.5f;
    const auto layer = static_cast<std::uint8_t>(i % 256);
    const auto pen = static_cast<std::uint8_t>(1 + i % 6);
    if (i < each) {
      d.writeLines.push_back(
          {x, y, x + 3.25f, y + 1.125f, static_cast<std::uint8_t>(1 + i % 9), pen, layer, 0, 0});
      jwc::JwcArc a;
      a.cx = x, a.cy = y, a.radius = 2.5f;
      a.startAngle = static_cast<std::uint32_t>(i % 360) * jwc::kAngleUnitsPerDegree;
      a.lineType = 1, a.pen = pen, a.layer = layer;
      d.writeArcs.push_back(a);
      jwc::JwcTextNode t;
      t.x1 = x, t.y1 = y, t.x2 = x + 10, t.y2 = y;
      t.kind = static_cast<std::uint8_t>(1 + i % 10);
      t.layer = layer;
      d.writeTexts.push_back(std::move(t));  // empty: the pool is put in below
    }
    if (i < points) d.writePoints.push_back({x, y, layer, pen, 0, 0});
  }
  d.headerValues[jwc::kLineCountIndex] = static_cast<double>(d.writeLines.size());
  d.headerValues[jwc::kArcCountIndex] = static_cast<double>(d.writeArcs.size());
  d.headerValues[jwc::kTextCountIndex] = static_cast<double>(d.writeTexts.size());
  d.headerValues[jwc::kPointCountIndex] = static_cast<double>(d.writePoints.size());
  // The pool holds at most 64 KB, which the texts' strings of their own would not fit in: they
  // share a pool of 12 000 strings by offset, as the format allows.
  std::string pool;
  std::vector<std::uint32_t> offsets;
  for (int k = 0; !d.writeTexts.empty() && pool.size() < 60'000; ++k) {
    offsets.push_back(static_cast<std::uint32_t>(pool.size()));
    pool += k % 2 == 0 ? "room" : "\x95\x94\x89\xae";  // 部屋
    pool += '\0';
  }
  char end[16];
  std::snprintf(end, sizeof end, "0000:%04x", static_cast<unsigned>(pool.size()));
  d.poolStart = "0000:0000";
  d.poolEnd = end;
  std::string bytes = jwc::serializeJwc(d);
  // The writer put one NUL per empty text where the pool goes: the shared pool goes there and
  // every text points at one of its strings.
  const std::size_t texts = d.writeTexts.size();
  const std::size_t tail = jwc::kLayerCount * jwc::kLayerNameSize + jwc::kTrailerSize +
                           d.writePoints.size() * jwc::kPointRecordSize;
  const std::size_t poolAt = bytes.size() - tail - texts;
  const std::size_t textsAt = poolAt - texts * jwc::kTextRecordSize;
  bytes.replace(poolAt, texts, pool);
  for (std::size_t i = 0; i < texts; ++i) {
    const std::uint32_t offset = offsets[i % offsets.size()];
    char* field = bytes.data() + textsAt + i * jwc::kTextRecordSize + 16;
    for (int b = 0; b < 4; ++b) field[b] = static_cast<char>((offset >> (8 * b)) & 0xff);
  }
  return !writeFileAtomically(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::string_view(argv[1]) == "--generate") {
    const bool pointsOnly = argc == 5 && std::string_view(argv[4]) == "points";
    return generate(argv[2], std::strtoull(argv[3], nullptr, 10), pointsOnly) ? 0 : 1;
  }
  unsigned threads = 0;
  if (argc == 5 && std::string_view(argv[1]) == "--threads") {
    threads = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s [--threads N] IN.jwc OUT.sfc | --generate OUT.jwc ELEMENTS [points]\n",
                 argv[0]);
    return 2;
  }
  NullBuffer buffer;
  std::ostream stream(&buffer);
  TextNoteSink notes(stream);
  jwc2sfc::SfcOutputOptions options;
  options.notes = &notes;
  options.clock = [] { return sxf::SxfTimeStamp{2024, 1, 1, 0, 0, 0}; };
  options.threads = threads;
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  NullReporter reporter;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = app::convertJwcFileToSfc(argv[1], argv[2], settings, false, reporter, options);
  const auto end = std::chrono::steady_clock::now();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::error_code ec;
  const double inMb = static_cast<double>(std::filesystem::file_size(argv[1], ec)) / (1 << 20);
  const double outMb = static_cast<double>(std::filesystem::file_size(argv[2], ec)) / (1 << 20);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  std::printf(
      "%s: %.1f MB in, %.1f MB out, %.3f s (%.3f s CPU), peak RSS %.1f MB (%.2f x input, limit "
      "%.1f MB)\n",
      ok ? "converted" : "FAILED", inMb, outMb, std::chrono::duration<double>(end - start).count(),
      seconds(usage.ru_utime) + seconds(usage.ru_stime), peakMb, peakMb / inMb, 1.5 * inMb + 64);
  return ok ? 0 : 1;
}
