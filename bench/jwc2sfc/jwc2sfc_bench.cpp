// JWC to SFC end to end on a generated drawing of 10^6 elements: read, convert, write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/pipeline_jwc2sfc.h"
#include "common/atomic_file.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

constexpr std::size_t kEach = 250'000;  // lines, arcs, texts and points
constexpr std::uint32_t kDeg = jwc::kAngleUnitsPerDegree;

// Swallows the notes, as a quiet run would.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// The text pool holds at most 64 KB, which 250 000 strings of their own cannot fit in: the texts
// share a pool of 4 000 strings, as the file format allows (they refer to it by offset).
std::string generateJwc() {
  jwc::JwcDrawing d;
  d.title = "bench";
  d.headerValues[jwc::kPaperCodeIndex] = 2;
  for (std::size_t l = 0; l < jwc::kLayerCount; ++l) {
    std::string name = "L";  // names repeat, so the naming rule has work to do
    name += std::to_string(l % 100);
    std::memcpy(d.layerNames[l].data(), name.data(), name.size());
  }
  d.writeLines.reserve(kEach);
  d.writeArcs.reserve(kEach);
  d.writeTexts.reserve(kEach);
  d.writePoints.reserve(kEach);
  for (std::size_t i = 0; i < kEach; ++i) {
    const float x = static_cast<float>(i % 1000) * 0.5f;
    const std::size_t row = i / 1000;
    const float y = static_cast<float>(row) * 1.5f;
    const auto small = [&](std::size_t n) { return static_cast<std::uint8_t>(i % n); };
    d.writeLines.push_back({x, y, x + 3.25f, y + 1.125f, static_cast<std::uint8_t>(1 + i % 9),
                            static_cast<std::uint8_t>(1 + i % 6), small(256), 0, 0});
    jwc::JwcArc a;
    a.cx = x, a.cy = y, a.radius = 2.5f + small(7);
    a.flatness = i % 2 == 0 ? jwc::kCircleFlatness : static_cast<std::uint16_t>(3000 + i % 5000);
    a.startAngle = static_cast<std::uint32_t>(i % 360) * kDeg;
    a.endAngle = i % 4 == 0 ? a.startAngle : static_cast<std::uint32_t>((i * 7) % 360) * kDeg;
    a.tiltAngle = static_cast<std::uint32_t>(i % 90) * kDeg;
    a.lineType = static_cast<std::uint8_t>(1 + i % 9);
    a.pen = static_cast<std::uint8_t>(1 + i % 6);
    a.layer = small(256);
    d.writeArcs.push_back(a);
    jwc::JwcTextNode t;
    t.x1 = x, t.y1 = y, t.x2 = x + 10, t.y2 = y + static_cast<float>(i % 3);
    t.kind = static_cast<std::uint8_t>(1 + i % 10);
    t.layer = small(256);
    t.flags = i % 11 == 0 ? jwc::kVerticalTextFlag : 0;
    d.writeTexts.push_back(std::move(t));  // empty: the pool is put in below
    d.writePoints.push_back({x, y, small(256), static_cast<std::uint8_t>(1 + i % 6),
                             static_cast<std::uint8_t>(i % 13 == 0 ? jwc::kDimensionPointFlag : 0),
                             0});
  }
  std::string pool;
  std::vector<std::uint32_t> offsets;
  for (int k = 0; pool.size() < 60'000; ++k) {
    offsets.push_back(static_cast<std::uint32_t>(pool.size()));
    pool += k % 3 == 0 ? "\x95\x94\x89\xae" : "room ";  // 部屋
    pool += std::to_string(k);
    pool += '\0';
  }
  d.headerValues[jwc::kLineCountIndex] = kEach;
  d.headerValues[jwc::kArcCountIndex] = kEach;
  d.headerValues[jwc::kTextCountIndex] = kEach;
  d.headerValues[jwc::kPointCountIndex] = kEach;
  char end[16];
  std::snprintf(end, sizeof end, "0000:%04x", static_cast<unsigned>(pool.size()));
  d.poolStart = "0000:0000";
  d.poolEnd = end;
  std::string bytes = jwc::serializeJwc(d);
  // The writer put one NUL per empty text where the pool goes; put the shared pool there and
  // point every text at one of its strings.
  const std::size_t tail =
      jwc::kLayerCount * jwc::kLayerNameSize + jwc::kTrailerSize + kEach * jwc::kPointRecordSize;
  const std::size_t poolAt = bytes.size() - tail - kEach;
  const std::size_t textsAt = poolAt - kEach * jwc::kTextRecordSize;
  bytes.replace(poolAt, kEach, pool);
  for (std::size_t i = 0; i < kEach; ++i) {
    const std::uint32_t offset = offsets[i % offsets.size()];
    char* field = bytes.data() + textsAt + i * jwc::kTextRecordSize + 16;
    for (int b = 0; b < 4; ++b) field[b] = static_cast<char>((offset >> (8 * b)) & 0xff);
  }
  return bytes;
}

struct Files {
  fs::path dir, jwc, sfc;
  std::size_t jwcBytes = 0;
  Files() {
    dir = fs::temp_directory_path() / ("plovik-j2s-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    jwc = dir / "large.jwc";
    sfc = dir / "large.sfc";
    const std::string bytes = generateJwc();
    jwcBytes = bytes.size();
    if (writeFileAtomically(jwc, bytes)) std::abort();
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Files& files() {
  static const Files f;
  return f;
}

jwc2sfc::SfcOutputOptions quietOptions() {
  static NullBuffer buffer;
  static std::ostream stream(&buffer);
  static TextNoteSink sink(stream);
  jwc2sfc::SfcOutputOptions options;
  options.notes = &sink;
  options.clock = [] { return sxf::SxfTimeStamp{2024, 1, 1, 0, 0, 0}; };
  return options;
}

void setCounters(benchmark::State& state) {
  std::error_code ec;
  state.counters["elements"] = static_cast<double>(4 * kEach);
  state.counters["jwc_MB"] = static_cast<double>(files().jwcBytes) / 1e6;
  state.counters["sfc_MB"] = static_cast<double>(fs::file_size(files().sfc, ec)) / 1e6;
}

// What `plovik` does for one file.
void BM_ConvertJwcFileToSfc(benchmark::State& state) {
  const Files& f = files();
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  const auto options = quietOptions();
  NullReporter quiet;
  for (auto _ : state) {
    if (!app::convertJwcFileToSfc(f.jwc, f.sfc, settings, false, quiet, options)) {
      state.SkipWithError("not converted");
    }
  }
  setCounters(state);
}
BENCHMARK(BM_ConvertJwcFileToSfc)->Unit(benchmark::kMillisecond);

// The conversion alone, from a drawing already read to the file on disk.
void BM_ConvertJwcToSfc(benchmark::State& state) {
  const Files& f = files();
  jwc::JwcDrawing drawing;
  NullReporter quiet;
  if (jwc::readJwcFile(drawing, f.jwc, quiet) != 1) state.SkipWithError("not read");
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  const auto options = quietOptions();
  std::size_t features = 0;
  for (auto _ : state) {
    const auto result = jwc2sfc::convertJwcToSfc(false, drawing, settings, f.sfc, quiet, options);
    if (!result.ok()) state.SkipWithError("not written");
    features = result.features;
  }
  state.counters["features"] = static_cast<double>(features);
  setCounters(state);
}
BENCHMARK(BM_ConvertJwcToSfc)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
