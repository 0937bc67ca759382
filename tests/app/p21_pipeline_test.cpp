// P21 files through the pipelines: the real P21 file and its SFC twin give the same JWC drawing,
// element for element; JWC through P21 back to JWC keeps what JWC through SFC keeps; SFC and P21
// into each other without JWC.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/pipeline_jwc2sfc.h"
#include "app/pipeline_sfc2jwc.h"
#include "app/pipeline_sxf2sxf.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/settings.h"
#include "jwc/reader.h"
#include "support/every_kind_drawing.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::TempDirTest;

const fs::path kRealP21 = fs::path(PLOVIK_FIXTURES_DIR) / "p21" / "D0LS004Z.P21";
const fs::path kRealSfc = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

std::string bytesOf(const fs::path& path) {
  std::string out;
  std::error_code ec;
  return readWholeFile(path, out, ec) ? out : std::string();
}

std::optional<jwc::JwcDrawing> drawingOf(const fs::path& sxf) {
  RecordingReporter reporter;
  NoteLog notes;
  const sfc2jwc::SfcToJwcSettings settings;
  return sfcFileAsJwcDrawing(sxf, settings, reporter, notes);
}

// Coordinates in drawing units (float in the file): within 1e-6 mm on paper of what the other
// form gives, with a float's own rounding allowed for.
bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-6F + 1e-6F * std::max(std::fabs(a), std::fabs(b));
}

// Every element of `a` against `b`: the differences, one line each.
std::vector<std::string> elementDifferences(const jwc::JwcDrawing& a, const jwc::JwcDrawing& b) {
  std::vector<std::string> out;
  auto count = [&](const char* what, std::size_t x, std::size_t y) {
    if (x != y)
      out.push_back(std::string(what) + " count " + std::to_string(x) + " vs " + std::to_string(y));
    return x == y;
  };
  if (count("lines", a.readLines.size(), b.readLines.size())) {
    for (std::size_t i = 0; i < a.readLines.size(); ++i) {
      const jwc::JwcLine &p = a.readLines[i], &q = b.readLines[i];
      if (!near(p.x1, q.x1) || !near(p.y1, q.y1) || !near(p.x2, q.x2) || !near(p.y2, q.y2) ||
          p.lineType != q.lineType || p.pen != q.pen || p.layer != q.layer) {
        out.push_back("line " + std::to_string(i));
      }
    }
  }
  if (count("arcs", a.readArcs.size(), b.readArcs.size())) {
    for (std::size_t i = 0; i < a.readArcs.size(); ++i) {
      const jwc::JwcArc &p = a.readArcs[i], &q = b.readArcs[i];
      if (!near(p.cx, q.cx) || !near(p.cy, q.cy) || !near(p.radius, q.radius) ||
          p.flatness != q.flatness || p.startAngle != q.startAngle || p.endAngle != q.endAngle ||
          p.tiltAngle != q.tiltAngle || p.lineType != q.lineType || p.pen != q.pen ||
          p.layer != q.layer) {
        out.push_back("arc " + std::to_string(i) + ": angles " + std::to_string(p.startAngle) +
                      " " + std::to_string(p.endAngle) + " " + std::to_string(p.tiltAngle) +
                      " vs " + std::to_string(q.startAngle) + " " + std::to_string(q.endAngle) +
                      " " + std::to_string(q.tiltAngle));
      }
    }
  }
  if (count("texts", a.readTexts.size(), b.readTexts.size())) {
    for (std::size_t i = 0; i < a.readTexts.size(); ++i) {
      const jwc::JwcText &p = a.readTexts[i], &q = b.readTexts[i];
      if (!near(p.x1, q.x1) || !near(p.y1, q.y1) || !near(p.x2, q.x2) || !near(p.y2, q.y2) ||
          p.textOffset != q.textOffset || p.kind != q.kind || p.layer != q.layer ||
          p.flags != q.flags) {
        out.push_back("text " + std::to_string(i));
      }
    }
  }
  if (count("points", a.readPoints.size(), b.readPoints.size())) {
    for (std::size_t i = 0; i < a.readPoints.size(); ++i) {
      const jwc::JwcPoint &p = a.readPoints[i], &q = b.readPoints[i];
      if (!near(p.x, q.x) || !near(p.y, q.y) || p.layer != q.layer || p.pen != q.pen ||
          p.flags != q.flags) {
        out.push_back("point " + std::to_string(i));
      }
    }
  }
  if (a.textPool != b.textPool) out.push_back("text pool");
  if (a.textKinds != b.textKinds) out.push_back("text kinds");
  if (a.layerNames != b.layerNames) out.push_back("layer names");
  for (std::size_t k = 0; k < a.headerValues.size(); ++k) {
    if (a.headerValues[k] != b.headerValues[k]) out.push_back("header value " + std::to_string(k));
  }
  return out;
}

using P21PipelineTest = TempDirTest;

// The real P21 file and its SFC twin give one drawing: every line, arc, text and point, the text
// pool, the text kinds, the layers and the header (the sheet's name, which differs between the
// two, gives no element).
TEST_F(P21PipelineTest, TheTwinsGiveTheSameJwcDrawing) {
  const std::optional<jwc::JwcDrawing> fromP21 = drawingOf(kRealP21);
  const std::optional<jwc::JwcDrawing> fromSfc = drawingOf(kRealSfc);
  ASSERT_TRUE(fromP21 && fromSfc);
  EXPECT_GT(fromSfc->readLines.size(), 1000u);
  EXPECT_EQ(elementDifferences(*fromP21, *fromSfc), std::vector<std::string>{});
}

// The SXF a JWC drawing is written as, in either form, and the drawing it gives back.
jwc::JwcDrawing throughSxf(const fs::path& jwc, const fs::path& sxf) {
  RecordingReporter reporter;
  const jwc2sfc::JwcToSfcSettings settings;
  EXPECT_TRUE(convertJwcFileToSfc(jwc, sxf, settings, false, reporter)) << sxf;
  std::optional<jwc::JwcDrawing> back = drawingOf(sxf);
  EXPECT_TRUE(back) << sxf;
  return back ? *back : jwc::JwcDrawing{};
}

TEST_F(P21PipelineTest, JwcThroughP21KeepsWhatJwcThroughSfcKeeps) {
  // The drawing of the real file, and the drawing of every feature kind.
  RecordingReporter reporter;
  NoteLog notes;
  const sfc2jwc::SfcToJwcSettings settings;
  ASSERT_TRUE(convertSfcFileToJwc(kRealSfc, dir_ / "real.jwc", settings,
                                  sfc2jwc::Mapping::kAutomatic, {}, reporter, notes));
  ASSERT_FALSE(writeFileAtomically(dir_ / "kinds.sfc", test::everyKindSfc()));
  ASSERT_TRUE(convertSfcFileToJwc(dir_ / "kinds.sfc", dir_ / "kinds.jwc", settings,
                                  sfc2jwc::Mapping::kAutomatic, {}, reporter, notes));
  for (const char* stem : {"real", "kinds"}) {
    const fs::path jwc = dir_ / (std::string(stem) + ".jwc");
    const jwc::JwcDrawing viaSfc = throughSxf(jwc, dir_ / (std::string(stem) + "-back.sfc"));
    const jwc::JwcDrawing viaP21 = throughSxf(jwc, dir_ / (std::string(stem) + "-back.p21"));
    EXPECT_EQ(elementDifferences(viaP21, viaSfc), std::vector<std::string>{}) << stem;
    EXPECT_GT(viaP21.readLines.size(), 0u) << stem;
  }
}

TEST_F(P21PipelineTest, SxfFormsIntoEachOtherWithoutJwc) {
  RecordingReporter reporter;
  NoteLog notes;
  FileRecord record;
  ASSERT_TRUE(convertSxfFile(kRealSfc, dir_ / "ours.p21", reporter, notes, &record));
  EXPECT_EQ(record.sourceForm, "sfc");
  EXPECT_EQ(record.outputForm, "p21");
  ASSERT_TRUE(convertSxfFile(dir_ / "ours.p21", dir_ / "back.sfc", reporter, notes, &record));
  EXPECT_EQ(record.sourceForm, "p21");
  EXPECT_EQ(record.outputForm, "sfc");
  EXPECT_TRUE(reporter.messages.empty());
  // SFC through P21 gives the drawing the SFC gives.
  const std::optional<jwc::JwcDrawing> original = drawingOf(kRealSfc);
  const std::optional<jwc::JwcDrawing> back = drawingOf(dir_ / "back.sfc");
  ASSERT_TRUE(original && back);
  EXPECT_EQ(elementDifferences(*back, *original), std::vector<std::string>{});

  // A damaged source writes nothing and leaves the old output as it was.
  const std::string real = bytesOf(kRealP21);
  ASSERT_FALSE(writeFileAtomically(dir_ / "cut.p21", real.substr(0, real.size() / 3)));
  ASSERT_FALSE(writeFileAtomically(dir_ / "cut.sfc", "the user's own"));
  RecordingReporter damaged;
  EXPECT_FALSE(convertSxfFile(dir_ / "cut.p21", dir_ / "cut.sfc", damaged, notes));
  ASSERT_EQ(damaged.messages.size(), 1u);
  EXPECT_EQ(damaged.messages[0], msg::kDamagedFile);
  EXPECT_EQ(bytesOf(dir_ / "cut.sfc"), "the user's own");
}

}  // namespace
}  // namespace plovik::app
