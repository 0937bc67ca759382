// Elements written in chunks on several threads: the file, the notes and the counts are those of
// writing them one by one, whatever the number of threads and the size of the chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/file_reader.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/reader.h"
#include "support/temp_dir.h"

namespace plovik::jwc2sfc {
namespace {

namespace fs = std::filesystem;

// ---- Conversions ---------------------------------------------------------------------------

struct Conversion {
  std::string bytes, notes;
  ConvertResult result;
};

Conversion convertWith(const jwc::JwcDrawing& drawing, bool manual, unsigned threads,
                       std::size_t chunkElements, const fs::path& folder) {
  JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  settings.manualTextKinds[2] = {30, 40, -2, 3};  // a manual kind that makes notes
  std::ostringstream notes;
  TextNoteSink sink(notes);
  SfcOutputOptions options;
  options.notes = &sink;
  options.clock = [] { return sxf::SxfTimeStamp{2024, 5, 6, 7, 8, 9}; };
  options.threads = threads;
  options.chunkElements = chunkElements;
  fs::create_directories(folder);
  const fs::path out = folder / "out.sfc";  // the same name: the header holds it
  RecordingReporter reporter;
  Conversion run;
  run.result = convertJwcToSfc(manual, drawing, settings, out, reporter, options);
  EXPECT_TRUE(reporter.messages.empty());
  std::error_code ec;
  EXPECT_TRUE(readWholeFile(out, run.bytes, ec)) << ec.message();
  run.notes = notes.str();
  return run;
}

// The same drawing one element at a time (one chunk, the writer numbering every block itself)
// and in chunks on 1, 2, 4 and 8 threads; returns the first.
Conversion expectSameAtAnyThreads(const jwc::JwcDrawing& drawing, const fs::path& folder,
                                  bool manual = false) {
  Conversion alone =
      convertWith(drawing, manual, 1, std::numeric_limits<std::size_t>::max(), folder / "alone");
  EXPECT_TRUE(alone.result.ok());
  struct Way {
    unsigned threads;
    std::size_t chunk;
  };
  const Way ways[] = {{1, 3}, {2, 1}, {4, 7}, {8, 64}, {8, 0}, {0, 0}};
  for (const Way& way : ways) {
    SCOPED_TRACE(::testing::Message() << way.threads << " threads, chunks of " << way.chunk);
    const Conversion run =
        convertWith(drawing, manual, way.threads, way.chunk,
                    folder / (std::to_string(way.threads) + "-" + std::to_string(way.chunk)));
    EXPECT_TRUE(run.bytes == alone.bytes) << run.bytes.size() << " against " << alone.bytes.size();
    EXPECT_EQ(run.notes, alone.notes);
    EXPECT_EQ(run.result.features, alone.result.features);
    EXPECT_EQ(run.result.skipped, alone.result.skipped);
    EXPECT_EQ(run.result.notes, alone.result.notes);
    EXPECT_EQ(run.result.keywordCounts, alone.result.keywordCounts);
  }
  return alone;
}

class ParallelConvertTest : public test::TempDirTest {};

TEST_F(ParallelConvertTest, ExampleAndFixtureDrawingsAreTheSameAtAnyNumberOfThreads) {
  std::vector<fs::path> drawings;
  for (const char* root : {PLOVIK_EXAMPLES_DIR, PLOVIK_FIXTURES_DIR}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file() &&
          equalsIgnoringAsciiCase(entry.path().extension().string(), ".jwc")) {
        drawings.push_back(entry.path());
      }
    }
  }
  ASSERT_GE(drawings.size(), 3u);
  for (const fs::path& path : drawings) {
    SCOPED_TRACE(path.filename().string());
    jwc::JwcDrawing drawing;
    RecordingReporter reporter;
    ASSERT_EQ(jwc::readJwcFile(drawing, path, reporter), 1);
    expectSameAtAnyThreads(drawing, dir_ / path.stem());
  }
}

// A drawing of `n` elements of every kind and fate: lines too short to draw, circles, arcs,
// ellipses, flat ellipses and arcs without radius (noted), texts cut, spaced, with line ends,
// vertical, of no extent or a negative spacing (noted), points of pens and dimensions, a layer
// name repeated, and values no file takes (refused by the library, with its lines).
jwc::JwcDrawing mixedDrawing(std::size_t n) {
  constexpr std::uint32_t kDeg = jwc::kAngleUnitsPerDegree;
  jwc::JwcDrawing d;
  d.title = "mixed";
  d.headerValues[jwc::kPaperCodeIndex] = 3;
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 420;
  for (std::size_t k = 0; k < jwc::kTextKindCount; ++k) {
    d.textKinds[k] = {static_cast<std::int16_t>(1 + k % 6), 25, 30, static_cast<std::int16_t>(k)};
  }
  d.textKinds[4] = {1, 30, 0, 0};    // no height
  d.textKinds[5] = {1, 30, 40, -5};  // negative spacing
  d.layerNames[3] = {'A'};
  d.layerNames[7] = {'A'};
  const std::string texts[] = {
      "plain",     "C:\\'x'\\", "two\r\nlines", std::string(300, 'w'), "\x82\xa0\x82\xa2",
      "ab\x82\ncd"};
  for (std::size_t i = 0; i < n; ++i) {
    const auto f = static_cast<float>(i);
    const auto layer = static_cast<std::uint8_t>(i % 11);
    const auto pen = static_cast<std::uint8_t>(1 + i % 9);
    const auto type = static_cast<std::uint8_t>(i % 12);
    switch (i % 4) {
      case 0: {
        const float len = i % 9 == 0 ? 0.00001f : 3.5f;
        const float far = i % 97 == 0 ? 3e38f : 0.0f;  // beyond what a file takes
        d.readLines.push_back({f, far, f + len, 1.0f, type, pen, layer, 0, 0});
        break;
      }
      case 1: {
        jwc::JwcArc a;
        a.cx = f, a.cy = 2, a.radius = i % 23 == 0 ? 0.0f : 1.5f + static_cast<float>(i % 5);
        a.flatness =
            i % 3 == 0 ? jwc::kCircleFlatness : static_cast<std::uint16_t>(i % 7 == 0 ? 0 : 4000);
        a.startAngle = static_cast<std::uint32_t>(i % 360) * kDeg;
        a.endAngle = i % 5 == 0 ? a.startAngle : static_cast<std::uint32_t>((i * 7) % 360) * kDeg;
        a.tiltAngle = static_cast<std::uint32_t>(i % 90) * kDeg;
        a.lineType = type, a.pen = pen, a.layer = layer;
        d.readArcs.push_back(a);
        break;
      }
      case 2: {
        jwc::JwcText t;
        t.x1 = f, t.y1 = 3, t.x2 = f + 10, t.y2 = 3 + static_cast<float>(i % 4);
        t.kind = static_cast<std::uint8_t>(i % 12);
        t.layer = layer;
        t.flags = i % 6 == 0 ? jwc::kVerticalTextFlag : 0;
        t.textOffset = static_cast<std::uint32_t>(d.textPool.size());
        d.textPool += texts[i % std::size(texts)];
        d.textPool += '\0';
        d.readTexts.push_back(t);
        break;
      }
      default:
        d.readPoints.push_back(
            {f, 4, layer, pen, static_cast<std::uint8_t>(i % 5 == 0 ? jwc::kDimensionPointFlag : 0),
             0});
    }
  }
  return d;
}

TEST_F(ParallelConvertTest, GeneratedDrawingsAreTheSameAtAnyNumberOfThreads) {
  const jwc::JwcDrawing mixed = mixedDrawing(6000);
  const Conversion automatic = expectSameAtAnyThreads(mixed, dir_ / "auto");
  // Past the notes shown, with the library's lines among them.
  EXPECT_GT(automatic.result.notes, 100u);
  EXPECT_NE(automatic.notes.find("further notes not shown"), std::string::npos);
  EXPECT_NE(automatic.notes.find("_feature : 3004 : "), std::string::npos);
  EXPECT_NE(automatic.notes.find("_feature : 3006 : "), std::string::npos);
  SCOPED_TRACE("manual");
  expectSameAtAnyThreads(mixed, dir_ / "manual", true);
}

// Past some megabytes the file is written while it is put together: the writer's own numbering
// and that of the threads give the same file.
TEST_F(ParallelConvertTest, LargeDrawingWrittenAsItGoesIsTheSameAtAnyNumberOfThreads) {
  const jwc::JwcDrawing large = mixedDrawing(70'000);  // past where threads start
  const Conversion alone =
      convertWith(large, false, 1, std::numeric_limits<std::size_t>::max(), dir_ / "alone");
  ASSERT_GT(alone.bytes.size(), std::size_t{5} << 20);
  for (unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    const Conversion run =
        convertWith(large, false, threads, threads == 3 ? 5 : 0, dir_ / std::to_string(threads));
    EXPECT_TRUE(run.bytes == alone.bytes) << run.bytes.size() << " against " << alone.bytes.size();
    EXPECT_EQ(run.notes, alone.notes);
    EXPECT_EQ(run.result.features, alone.result.features);
    EXPECT_EQ(run.result.skipped, alone.result.skipped);
  }
}

}  // namespace
}  // namespace plovik::jwc2sfc
