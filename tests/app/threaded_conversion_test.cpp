// A conversion spread over several threads writes what one thread writes: a drawing large enough
// to be read in chunks, with assemblies whose records are built in parts, each part holding
// every kind of record the store takes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/pipeline_sfc2jwc.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "sfc2jwc/sfc_builder.h"

namespace plovik::app {
namespace {

using sfc2jwc::testing::SfcBuilder;
using sfc2jwc::testing::withHead;
namespace fs = std::filesystem;

constexpr int kMembers = 17000;  // more than an assembly is read in parts from

sxf::SXFdim_text dimText(const std::string& text, double x) {
  return sxf::SXFdim_text{1, 1, text, x, 1, 2.5, 2, 0.5, 0, 0, 1, 1};
}

// The `i`th of a run of features of every kind, somewhere near (x, y); now and then a fill of
// the curve `outer` round one of the curves from `island` on.
void addMixed(SfcBuilder& b, int i, double x, double y, int outer, int island) {
  const int layer = i % 2 == 0 ? b.layer1 : b.layer2;
  const int colour = 1 + i % 4;
  if (i % 3000 == 1) {
    b.add(sxf::SXFfill_colour_rec{layer, colour, outer, 1, {island + (i / 3000) % 2}});
  }
  switch (i % 12) {
    case 0:
    case 1:
      b.add(withHead(sxf::SXFline_rec{{}, x, y, x + 3 + i % 7, y + 1}, layer, colour));
      break;
    case 2: {
      sxf::SXFpolyline_rec p = withHead(sxf::SXFpolyline_rec{}, layer, colour, 2);
      p.pointCount = 3 + i % 4;
      for (int k = 0; k < p.pointCount; ++k) {
        p.xs.push_back(x + k);
        p.ys.push_back(y + (k % 2));
      }
      b.add(p);
      break;
    }
    case 3:
      b.add(withHead(sxf::SXFarc_rec{{}, x, y, 2, i % 2, 10, 200}, layer, colour));
      break;
    case 4: {
      // Now and then a NUL in the text, which becomes a space.
      std::string text = "T" + std::to_string(i);
      if (i % 5 == 0) text += std::string("\0x", 2);
      b.add(sxf::SXFtext_rec{layer, colour, 1, text, x, y, 2.5 + i % 3, 2, 0.5, 15, 0, 1 + i % 9,
                             1 + i % 2});
      break;
    }
    case 5: {
      sxf::SXFspline_rec s = withHead(sxf::SXFspline_rec{}, layer, colour);
      s.splineFlag = 1, s.pointCount = 5;
      s.xs = {x, x + 1, x + 2, x + 3, x + 4}, s.ys = {y, y + 1, y + 1, y, y - 1};
      b.add(s);
      break;
    }
    case 6: {
      sxf::SXFlinear_dim_rec d = withHead(sxf::SXFlinear_dim_rec{}, layer, colour);
      d.x1 = x, d.y1 = y, d.x2 = x + 10, d.y2 = y;
      d.extension1 = {1, x, y - 5, x, y - 1, x, y + 1};
      d.extension2 = {1, x + 10, y - 5, x + 10, y - 1, x + 10, y + 1};
      d.terminator1 = {9, 1, x, y, 1};
      d.terminator2 = {9, 1, x + 10, y, 1};
      d.textPart = dimText("10", x + 4);
      b.add(d);
      break;
    }
    case 7:
      b.add(sxf::SXFmarker_rec{layer, colour, x, y, 1 + i % 7, 0, 0.5});
      break;
    case 8:
      b.add(withHead(sxf::SXFcircle_rec{{}, x, y, 1.0 + i % 3}, layer, colour));
      break;
    case 9: {
      sxf::SXFclothoid_rec c = withHead(sxf::SXFclothoid_rec{}, layer, colour);
      c.baseX = x, c.baseY = y, c.parameter = 60, c.direction = i % 2, c.angle = 15;
      c.startLength = 0, c.endLength = 20;
      b.add(c);
      break;
    }
    case 10:
      b.add(sxf::SXFraw_rec{"ATTRIBUTE",
                            {{"a", true},
                             {"b", true},
                             {"c", true},
                             {"d", true},
                             {"e", true},
                             {"f", true},
                             {"g", true},
                             {"1", false},
                             {"2", false},
                             {"3", false},
                             {"h", true},
                             {"i", true}}});
      break;
    default:
      b.add(withHead(sxf::SXFellipse_rec{{}, x, y, 4, 2, 30}, layer, colour));
      break;
  }
}

// A composite curve of kMembers arcs round a circle, with lines among them that a curve cannot
// hold; a figure and the sheet of kMembers mixed features each; the figure placed three times,
// fills bounded by the curve.
fs::path writeLargeDrawing(const fs::path& path) {
  SfcBuilder b(path);
  const int island = b.curve(sxf::SXFcurve_rec{1, 1, 1, 1});
  b.add(withHead(sxf::SXFarc_rec{{}, 200, 150, 10, 0, 0, 360}, b.layer1));
  EXPECT_EQ(b.curve(sxf::SXFcurve_rec{1, 1, 1, 1}), island + 1);
  b.add(withHead(sxf::SXFarc_rec{{}, 220, 150, 5, 0, 0, 360}, b.layer1));
  const int curve = b.curve(sxf::SXFcurve_rec{1, 1, 1, 1});
  for (int i = 0; i < kMembers; ++i) {
    const double step = 360.0 / kMembers;
    b.add(withHead(sxf::SXFarc_rec{{}, 200, 150, 50, 0, i * step, (i + 1) * step}, b.layer1));
  }
  b.figure("part");
  for (int i = 0; i < kMembers; ++i) {
    const int row = i / 100;
    addMixed(b, i, (i % 100) * 4.0, row * 3.0, curve, island);
  }
  b.sheet("sheet", 3, 1);
  for (int i = 0; i < kMembers; ++i) {
    const int row = i / 150;
    addMixed(b, i + 7, (i % 150) * 2.5, row * 2.0, curve, island);
  }
  for (int k = 0; k < 3; ++k) {
    b.add(sxf::SXFsfig_locate_rec{b.layer2, "part", 10.0 + 100 * k, 20, 15.0 * k, 0.1, 0.1});
  }
  sxf::SXFhatching_rec hatch;
  hatch.layer = b.layer1, hatch.patternCount = 2;
  hatch.colour = {2, 3, 0, 0}, hatch.lineType = {1, 1, 0, 0}, hatch.lineWidth = {1, 1, 0, 0};
  hatch.startX = {200, 200, 0, 0}, hatch.startY = {150, 150, 0, 0};
  hatch.spacing = {5, 7, 0, 0}, hatch.angle = {45, 135, 0, 0};
  hatch.outerCurveId = curve;
  b.add(hatch);
  b.add(sxf::SXFfill_colour_rec{b.layer2, 3, curve, 0, {}});
  b.add(sxf::SXFtiles_rec{
      b.layer1, "sxf_hatch_style_7_symbol", 2, 0, 0, 20, 0, 20, 90, 1, 1, 0, curve, 0, {}});
  b.add(sxf::SXFexternal_hatch_rec{b.layer1, "Area_control", curve, 0, {}});
  b.close();
  // Lines among the curve's members, which our writer refuses to put there.
  std::string bytes;
  std::error_code ec;
  EXPECT_TRUE(readWholeFile(path, bytes, ec));
  const std::string line =
      "/*SXF\r\n#9 = line_feature('1','1','1','1','0','0','1','1')\r\nSXF*/\r\n";
  // The large curve's members lie between the block of the curve before and its own.
  const std::string_view curveKeyword = "composite_curve_org_feature";
  const std::size_t end = bytes.rfind(curveKeyword, bytes.find("sfig_org_feature"));
  std::size_t at = bytes.rfind(curveKeyword, end - 1);
  for (int k = 0; k < 17; ++k) {
    at = bytes.find("/*SXF", bytes.find("arc_feature", at + 1000 * 90));
    if (at == std::string::npos || at > end) break;
    bytes.insert(at, line);
    at += line.size();
  }
  EXPECT_FALSE(writeFileAtomically(path, bytes));
  return path;
}

struct Converted {
  bool ok = false;
  std::string jwc;
  std::string notes;
  std::string messages;
};

Converted convert(const fs::path& sfc, const fs::path& jwc, unsigned threads,
                  sfc2jwc::Mapping mapping) {
  Converted c;
  RecordingReporter reporter;
  std::ostringstream lines;
  TextNoteSink notes(lines);
  if (mapping == sfc2jwc::Mapping::kManualTables) {
    sfc2jwc::SfcToJwcSettings loaded;
    loaded.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
    c.ok = convertSfcFileToJwcWithSettingsFile(sfc, jwc, loaded, {}, reporter, notes, nullptr,
                                               threads);
  } else {
    c.ok = convertSfcFileToJwc(sfc, jwc, {}, sfc2jwc::Mapping::kAutomatic, {}, reporter, notes,
                               nullptr, threads);
  }
  std::error_code ec;
  if (!readWholeFile(jwc, c.jwc, ec)) c.jwc.clear();
  c.notes = lines.str();
  for (const std::string& m : reporter.messages) c.messages += m + '\n';
  return c;
}

TEST(ThreadedConversionTest, SameDrawingAndNotesOnOneThreadAndOnSeveral) {
  const fs::path dir = sfc2jwc::testing::scratchDir("threaded");
  const fs::path sfc = writeLargeDrawing(dir / "LARGE.SFC");
  ASSERT_GT(fs::file_size(sfc), sxf::SfcReadOptions::kParallelFromBytes);
  for (const sfc2jwc::Mapping mapping :
       {sfc2jwc::Mapping::kAutomatic, sfc2jwc::Mapping::kManualTables}) {
    SCOPED_TRACE(mapping == sfc2jwc::Mapping::kManualTables ? "manual" : "automatic");
    const Converted one = convert(sfc, dir / "ONE.JWC", 1, mapping);
    ASSERT_TRUE(one.ok) << one.messages;
    EXPECT_NE(one.notes.find("EXTERNALLY_DEFINED_HATCH"), std::string::npos) << one.notes;
    EXPECT_NE(one.notes.find("LINE"), std::string::npos) << one.notes;  // lines in the curve
    for (const unsigned threads : {4u}) {
      const Converted several = convert(sfc, dir / "SEVERAL.JWC", threads, mapping);
      ASSERT_TRUE(several.ok);
      EXPECT_EQ(several.notes, one.notes);
      EXPECT_EQ(several.messages, one.messages);
      EXPECT_TRUE(several.jwc == one.jwc) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace plovik::app
