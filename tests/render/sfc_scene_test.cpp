// The scene of an SFC file drawn from its features: it shows the files the JWC to SFC conversion
// writes exactly as the scene of their drawing predicts, and places figures, symbols, dimensions
// and layers as the file says.
#include "render/sfc_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/reader.h"
#include "render/curves.h"
#include "render/scene_builder.h"
#include "render/text_layout.h"
#include "small_drawing.h"
#include "sxf/sxf_file.h"

namespace plovik::render {
namespace {

namespace fs = std::filesystem;

constexpr double kTol = 1e-3;  // the file's numbers are written to a few decimals

Scene sceneOfBytes(std::string bytes, SfcSceneGaps* gaps = nullptr,
                   const sfc2jwc::ExpansionLimits& limits = {}) {
  std::ostringstream lines;
  sxf::SxfFile file(lines);
  EXPECT_GE(file.openBytes(std::move(bytes)), 0) << lines.str();
  return buildSfcScene(file, limits, gaps);
}

// An SFC file of the tables every feature below needs (black, continuous, 0.13 mm, layer 1) and
// `blocks`, numbered from #100 on in steps of 10, then a sheet.
std::string sfcOf(const std::vector<std::string>& blocks) {
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
      "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
      "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
      "/*SXF\n#10 = pre_defined_colour_feature(\\'black\\')\nSXF*/\n"
      "/*SXF\n#20 = pre_defined_font_feature(\\'continuous\\')\nSXF*/\n"
      "/*SXF\n#30 = width_feature('0.130000')\nSXF*/\n"
      "/*SXF\n#40 = layer_feature(\\'L1\\','1')\nSXF*/\n";
  int number = 90;
  const auto add = [&](const std::string& block, const char* marker) {
    number += 10;
    text += std::string("/*") + marker + "\n#" + std::to_string(number) + " = " + block + "\n" +
            marker + "*/\n";
  };
  for (const std::string& b : blocks) add(b, b.starts_with("clothoid") ? "SXF3.1" : "SXF");
  add("drawing_sheet_feature(\\'S\\','3','1','420','297')", "SXF");
  return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

void expectNear(PointMm a, PointMm b) {
  EXPECT_NEAR(a.x, b.x, kTol);
  EXPECT_NEAR(a.y, b.y, kTol);
}

// Two scenes of one drawing agree item by item: kind, look and shape.
void expectSameItems(const Scene& expected, const Scene& actual) {
  // The loop indexes both lists with one counter, so a difference in length must stop here. An
  // ASSERT leaves only this helper: the calling test goes on.
  ASSERT_EQ(actual.items.size(), expected.items.size());
  for (std::size_t i = 0; i < expected.items.size(); ++i) {
    SCOPED_TRACE(i);
    const Item& e = expected.items[i];
    const Item& a = actual.items[i];
    ASSERT_EQ(a.kind, e.kind);
    // Styles are compared by value through each scene's own table, since the same look may stand
    // at a different index in the two scenes.
    EXPECT_TRUE(actual.styles[a.style] == expected.styles[e.style]);
    // `index` counts within the array of the item's kind, so it can be read only after the kinds
    // are known to agree; the ASSERT above ensures that.
    switch (e.kind) {
      case ItemKind::kLine:
        expectNear(actual.lines[a.index].start, expected.lines[e.index].start);
        expectNear(actual.lines[a.index].end, expected.lines[e.index].end);
        break;
      case ItemKind::kText: {
        const SceneText& te = expected.texts[e.index];
        const SceneText& ta = actual.texts[a.index];
        EXPECT_EQ(actual.text(ta), expected.text(te));
        // The four corners together check where the text stands, its direction and its extent, so
        // no angles need comparing.
        for (int k = 0; k < 4; ++k) expectNear(textCorners(ta)[k], textCorners(te)[k]);
        EXPECT_NEAR(ta.charWidthMm, te.charWidthMm, kTol);
        EXPECT_NEAR(ta.charHeightMm, te.charHeightMm, kTol);
        break;
      }
      case ItemKind::kPoint:
        expectNear(actual.points[a.index].at, expected.points[e.index].at);
        break;
      // Every other kind is read from `curves`. Start, middle and end are compared as points, so a
      // start angle of 0° and one of 360° agree. The middle is needed because two curves can share
      // both ends and still bulge to opposite sides, as sweeps of 180° and -180° do on one circle.
      default: {
        const SceneCurve& ce = expected.curves[e.index];
        const SceneCurve& ca = actual.curves[a.index];
        EXPECT_NEAR(ca.sweepDeg, ce.sweepDeg, kTol);
        for (const double f : {0.0, 0.5, 1.0}) {
          expectNear(curvePoint(ca, ca.startDeg + f * ca.sweepDeg),
                     curvePoint(ce, ce.startDeg + f * ce.sweepDeg));
        }
      }
    }
  }
}

// Takes the drawing along two paths with the same settings: converted to SFC bytes and read back,
// and turned into a scene directly. The second is the expectation for the first. Fatal checks
// guard the steps that later ones build on, and end this helper without ending the test that
// called it.
void expectSceneOfFileAsPredicted(const jwc::JwcDrawing& drawing) {
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  // Both paths use these settings, so the pen widths they give must come out equal in the style
  // comparison.
  settings.penWidth = {0, 3, 4, 5, 6, 8};
  RecordingReporter reporter;
  NoteLog notes;
  std::string bytes;
  jwc2sfc::SfcOutputOptions options;
  options.notes = &notes;
  // The converted file is collected in `bytes`, which is what gets read back below.
  options.bytes = &bytes;
  ASSERT_TRUE(
      jwc2sfc::convertJwcToSfc(false, drawing, settings, "out.sfc", reporter, options).ok());
  SceneOptions keepAll;
  // The scene of a file keeps its hidden layers and marks them as not shown. The prediction has to
  // keep them too, or the item counts would differ for a drawing with hidden layers.
  keepAll.keepHiddenLayers = true;
  const std::optional<Scene> predicted = buildScene(drawing, settings, reporter, keepAll);
  ASSERT_TRUE(predicted);
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(bytes, &gaps);
  // What the conversion writes must be drawable in full: a feature that is counted rather than
  // drawn fails here, before the item lists are compared.
  EXPECT_TRUE(gaps.notDrawn.empty());
  EXPECT_EQ(gaps.skippedPlacements, 0u);
  EXPECT_EQ(scene.title, predicted->title);
  expectNear({scene.paper.maxX, scene.paper.maxY}, {predicted->paper.maxX, predicted->paper.maxY});
  expectSameItems(*predicted, scene);
  // The file numbers the layers that hold elements in their order: the items of each land on the
  // same layer of the file, whatever its number in the drawing.
  std::vector<std::size_t> used;
  // `used` maps a layer number of the file to the layer number of the drawing. If only layers 2
  // and 5 of a drawing held items, it would be {2, 5}, and layers 0 and 1 of the file would be
  // compared with those.
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    if (predicted->layers[l].items > 0) used.push_back(l);
  }
  // This is the only check of layers, as expectSameItems does not look at an item's layer. It
  // compares the number of items on each, not which items they are.
  for (std::size_t k = 0; k < used.size(); ++k) {
    EXPECT_EQ(scene.layers[k].items, predicted->layers[used[k]].items) << k;
  }
}

TEST(SfcSceneTest, FileOfTheSmallDrawingShowsAsItsDrawingPredicts) {
  expectSceneOfFileAsPredicted(testing::smallDrawing());
}

TEST(SfcSceneTest, FilesOfTheExamplesShowAsTheirDrawingsPredict) {
  // Each example gets a fresh drawing and reporter, so nothing read from the first can reach the
  // second.
  for (const char* name : {"floor-plan", "site-plan"}) {
    SCOPED_TRACE(name);
    jwc::JwcDrawing drawing;
    RecordingReporter reporter;
    ASSERT_EQ(jwc::readJwcFile(
                  drawing, fs::path(PLOVIK_EXAMPLES_DIR) / (std::string(name) + ".jwc"), reporter),
              1);
    expectSceneOfFileAsPredicted(drawing);
  }
}

// A file written through the library: two layers (the second hidden), a few colours and a dashed
// line type, a figure "part" placed twice, a figure that places itself, and a dimension.
class SfcFileOfParts {
 public:
  // The table entries are written first, because features refer to layers, colours, line types,
  // widths and fonts by the ids returned here. Tests then open an assembly with
  // SXFwrite_assembly_name, and the features that follow belong to it until the next one is
  // opened. The figures come first and the sheet last.
  SfcFileOfParts() : file_(lines_) {
    EXPECT_GE(file_.SXFopen_part21("parts.sfc", sxf::kModeWrite), 0);
    // The number after a layer's name says whether it is shown: 1 for "L1", 0 for the hidden "L2".
    layer1_ = table(sxf::kTableLayer, sxf::SXFlayer_rec{"L1", 1});
    layer2_ = table(sxf::kTableLayer, sxf::SXFlayer_rec{"L2", 0});
    red_ = table(sxf::kTablePreColour, sxf::SXFpre_colour_rec{"red"});
    white_ = table(sxf::kTablePreColour, sxf::SXFpre_colour_rec{"white"});
    blue_ = table(sxf::kTableUserColour, sxf::SXFuser_colour_rec{0, 0, 200});
    dashed_ = table(sxf::kTablePreLineType, sxf::SXFpre_linetype_rec{"dashed"});
    width_ = table(sxf::kTableWidth, sxf::SXFwidth_rec{0.35});
    font_ = table(sxf::kTableFont, sxf::SXFfont_rec{"gothic"});
  }

  template <typename Record>
  int table(int kind, const Record& r) {
    // The library must return a positive id; anything else fails the test. EXPECT is used since
    // this returns a value and is called from the constructor.
    const int id = file_.SXFwrite_table(kind, r);
    EXPECT_GT(id, 0);
    return id;
  }
  template <typename Record>
  void feature(Record r) {
    EXPECT_EQ(file_.SXFwrite_next_feature(sxf::SXFfeature(std::move(r))), 0) << lines_.str();
  }
  sxf::SxfFile& file() { return file_; }
  // Closes the file and hands over its contents, so it comes after the last feature has been
  // written.
  std::string bytes() {
    std::string out;
    EXPECT_GE(file_.closeToBytes(out), 0) << lines_.str();
    return out;
  }

  // `lines_` must stay declared before `file_`: members are initialised in declaration order, and
  // the file is constructed with this stream.
  std::ostringstream lines_;
  sxf::SxfFile file_;
  int layer1_ = 0, layer2_ = 0, red_ = 0, white_ = 0, blue_ = 0, dashed_ = 0, width_ = 0, font_ = 0;
};

// Makes a record with the four attributes that drawn features share, given as table ids and not as
// colours or widths. The other fields keep the record's defaults, and tests set only what differs,
// such as the `endX` of a line that starts at the origin.
template <typename Record>
Record attributed(int layer, int colour, int lineType, int width) {
  Record r;
  r.layer = layer;
  r.colour = colour;
  r.lineType = lineType;
  r.lineWidth = width;
  return r;
}

TEST(SfcSceneTest, FiguresArePlacedAsTheirPlacementsSay) {
  SfcFileOfParts f;
  ASSERT_EQ(
      f.file().SXFwrite_assembly_name(sxf::AssemblyKind::kFigure, sxf::SXFsfig_rec{"part", 4}), 0);
  // The figure holds a line from (0, 0) to (10, 0), a circle of radius 5 around (20, 0) and a plus
  // at (0, 10). Each has its own colour, by which the loop below tells them apart after placement.
  auto line = attributed<sxf::SXFline_rec>(f.layer1_, f.red_, f.dashed_, f.width_);
  line.endX = 10;
  f.feature(line);
  auto circle = attributed<sxf::SXFcircle_rec>(f.layer2_, f.blue_, f.dashed_, f.width_);
  circle.centerX = 20;
  circle.radius = 5;
  f.feature(circle);
  sxf::SXFmarker_rec plus;
  plus.layer = f.layer1_;
  plus.colour = f.white_;
  plus.markerCode = 4;
  plus.y = 10;
  plus.scale = 1;
  f.feature(plus);
  ASSERT_EQ(f.file().SXFwrite_assembly_name(sxf::AssemblyKind::kSheet,
                                            sxf::SXFsheet_rec{"parts", 3, 1, 0, 0}),
            0);
  // Turned a quarter and doubled; stretched along x only.
  f.feature(sxf::SXFsfig_locate_rec{0, "part", 100, 50, 90, 2, 2});
  // The figure is defined once and placed a second time here, so the scene must hold every part of
  // it twice.
  f.feature(sxf::SXFsfig_locate_rec{0, "part", 200, 0, 0, 2, 1});
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(f.bytes(), &gaps);

  EXPECT_EQ(scene.title, "parts");
  EXPECT_EQ(scene.layers[0].name, "L1");
  EXPECT_TRUE(scene.layers[0].shown);
  EXPECT_EQ(scene.layers[1].name, "L2");
  EXPECT_FALSE(scene.layers[1].shown);  // kept, shown off

  EXPECT_EQ(gaps.skippedPlacements, 0u);
  std::vector<const SceneLine*> partLines;
  std::vector<const SceneCurve*> curves;
  std::size_t plusLines = 0;
  for (const Item& it : scene.items) {
    const Style& style = scene.styles[it.style];
    if (it.kind == ItemKind::kLine && style.colour.red == 255) {
      partLines.push_back(&scene.lines[it.index]);
      EXPECT_EQ(style.dash.count, 2);
      EXPECT_DOUBLE_EQ(style.widthMm, 0.35);
      EXPECT_EQ(it.layer, 0);
    } else if (it.kind == ItemKind::kLine) {
      // The plus is drawn black on the sheet, and keeps its size under every placement.
      EXPECT_EQ(style.colour.red + style.colour.green + style.colour.blue, 0);
      const SceneLine& l = scene.lines[it.index];
      EXPECT_NEAR(std::hypot(l.end.x - l.start.x, l.end.y - l.start.y), 2.5, kTol);
      // A plus is two strokes, so two placements give the four lines expected below.
      ++plusLines;
    } else if (it.kind != ItemKind::kText) {
      curves.push_back(&scene.curves[it.index]);
      EXPECT_EQ(style.colour.blue, 200);
      EXPECT_EQ(it.layer, 1);
    }
  }
  // The entries are indexed from here on. They follow the order of the placements, so index 0
  // belongs to the turned one and index 1 to the stretched one.
  ASSERT_EQ(partLines.size(), 2u);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(plusLines, 4u);
  // Scaling comes first, then turning, then moving. The end (10, 0) doubles to (20, 0), turns to
  // (0, 20) and lands on (100, 70). The circle's centre goes from (20, 0) by way of (40, 0) and
  // (0, 40) to (100, 90), with its radius doubled to 10.
  expectNear(partLines[0]->start, {100, 50});
  expectNear(partLines[0]->end, {100, 70});
  expectNear(curves[0]->centre, {100, 90});
  EXPECT_NEAR(curves[0]->radiusX, 10, kTol);
  EXPECT_NEAR(curves[0]->radiusY, 10, kTol);
  // Only x is doubled: the end (10, 0) becomes (20, 0) and moves by 200 to (220, 0).
  expectNear(partLines[1]->end, {220, 0});
  // The stretched circle is an ellipse.
  expectNear(curves[1]->centre, {240, 0});
  EXPECT_NEAR(curves[1]->radiusX, 10, kTol);
  EXPECT_NEAR(curves[1]->radiusY, 5, kTol);
}

// Figures that place each other deeper than the conversion expands are left out there.
TEST(SfcSceneTest, NestingPastTheDepthLimitIsLeftOut) {
  // A chain of 10 stays within the limit and one of 70 goes past it. The test does not depend on
  // the exact limit.
  for (const int chain : {10, 70}) {
    SCOPED_TRACE(chain);
    SfcFileOfParts f;
    // f1 holds the line, and each later figure places the one before it, shifted by 1 along x. A
    // figure is therefore always written before the one that refers to it.
    for (int k = 1; k <= chain; ++k) {
      const std::string name = "f" + std::to_string(k);
      ASSERT_EQ(
          f.file().SXFwrite_assembly_name(sxf::AssemblyKind::kFigure, sxf::SXFsfig_rec{name, 4}),
          0);
      if (k == 1) {
        auto line = attributed<sxf::SXFline_rec>(f.layer1_, f.red_, f.dashed_, f.width_);
        line.endX = 10;
        f.feature(line);
      } else {
        f.feature(sxf::SXFsfig_locate_rec{0, "f" + std::to_string(k - 1), 1, 0, 0, 1, 1});
      }
    }
    ASSERT_EQ(f.file().SXFwrite_assembly_name(sxf::AssemblyKind::kSheet,
                                              sxf::SXFsheet_rec{"deep", 3, 1, 0, 0}),
              0);
    f.feature(sxf::SXFsfig_locate_rec{0, "f" + std::to_string(chain), 0, 0, 0, 1, 1});
    SfcSceneGaps gaps;
    const Scene scene = sceneOfBytes(f.bytes(), &gaps);
    if (chain == 10) {
      ASSERT_EQ(scene.lines.size(), 1u);
      // f2 to f10 shift the line nine times and the sheet places f10 at the origin, so the line
      // starts at x = 9.
      expectNear(scene.lines[0].start, {9, 0});
      EXPECT_EQ(gaps.skippedPlacements, 0u);
    } else {
      // The only line sits in the innermost figure, so cutting the chain leaves nothing to draw.
      // The chain has no branches, so the cut counts as one skipped placement.
      EXPECT_TRUE(scene.items.empty());
      EXPECT_EQ(gaps.skippedPlacements, 1u);
    }
  }
}

TEST(SfcSceneTest, DimensionsAsTheirLinesTerminatorsAndText) {
  SfcFileOfParts f;
  ASSERT_EQ(f.file().SXFwrite_assembly_name(sxf::AssemblyKind::kSheet,
                                            sxf::SXFsheet_rec{"dim", 4, 0, 0, 0}),
            0);
  auto dim = attributed<sxf::SXFlinear_dim_rec>(f.layer1_, f.red_, f.dashed_, f.width_);
  dim.x1 = 10;
  dim.y1 = 20;
  dim.x2 = 60;
  dim.y2 = 20;
  // Only the first extension line is described, running from (10, 12) to (10, 22); the second
  // keeps its defaults.
  dim.extension1 = {1, 10, 10, 10, 12, 10, 22};
  // The terminators sit on the two ends of the dimension line, (10, 20) and (60, 20).
  dim.terminator1 = {1, 1, 10, 20, 1};
  dim.terminator2 = {1, 1, 60, 20, 1};
  dim.textPart.textFlag = 1;
  dim.textPart.font = f.font_;
  dim.textPart.text = "500";
  dim.textPart.textX = 35;
  dim.textPart.textY = 21;
  dim.textPart.height = 3;
  dim.textPart.width = 6;
  dim.textPart.basePoint = 2;  // bottom centre
  f.feature(dim);
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(f.bytes(), &gaps);

  // A portrait A4 sheet stands upright.
  EXPECT_DOUBLE_EQ(scene.paper.maxX, 210);
  EXPECT_DOUBLE_EQ(scene.paper.maxY, 297);
  std::size_t lines = 0;
  bool dimensionLine = false, extensionLine = false;
  for (const Item& it : scene.items) {
    // Everything a dimension breaks into takes the colour of the dimension, its text included.
    EXPECT_EQ(scene.styles[it.style].colour.red, 255);
    if (it.kind == ItemKind::kText) {
      const SceneText& t = scene.texts[it.index];
      EXPECT_EQ(scene.text(t), "500");
      // The file anchors the text at its bottom centre, x = 35, while a scene text starts at its
      // left end. Half the width of 6 is taken off, which gives 32.
      expectNear(t.origin, {32, 21});
      continue;
    }
    ASSERT_EQ(it.kind, ItemKind::kLine);
    const SceneLine& l = scene.lines[it.index];
    // The order of the items is left open, so each flag gathers over all lines whether one of them
    // matches. Start and end are told apart: a line drawn from x = 60 to x = 10 would not count.
    dimensionLine |= std::fabs(l.start.x - 10) < kTol && std::fabs(l.end.x - 60) < kTol;
    extensionLine |= std::fabs(l.start.y - 12) < kTol && std::fabs(l.end.y - 22) < kTol;
    ++lines;
  }
  EXPECT_TRUE(dimensionLine);
  EXPECT_TRUE(extensionLine);
  EXPECT_GT(lines, 2u);  // and the arrowheads
}

// A 10 mm square as the boundary of a hatching, a tile fill and an externally defined hatch: the
// hatching is drawn with its visible boundary, the other two are counted.
TEST(SfcSceneTest, HatchingIsDrawnAndWhatItCannotDrawIsCounted) {
  SfcFileOfParts f;
  // Unlike a figure or sheet, which returns 0 here, a curve returns a positive id. The fills name
  // their boundary by it.
  const int square = f.file().SXFwrite_assembly_name(
      sxf::AssemblyKind::kCurve, sxf::SXFcurve_rec{f.blue_, f.dashed_, f.width_, 1});
  ASSERT_GT(square, 0);
  auto outline = attributed<sxf::SXFpolyline_rec>(f.layer1_, f.blue_, f.dashed_, f.width_);
  // Five points make four sides, as the last point repeats the first to close the square.
  outline.pointCount = 5;
  outline.xs = {0, 10, 10, 0, 0};
  outline.ys = {0, 0, 10, 10, 0};
  f.feature(outline);
  ASSERT_EQ(f.file().SXFwrite_assembly_name(sxf::AssemblyKind::kSheet,
                                            sxf::SXFsheet_rec{"fills", 3, 1, 0, 0}),
            0);
  sxf::SXFhatching_rec hatching;
  hatching.layer = f.layer1_;
  hatching.colour[0] = f.red_;
  hatching.lineType[0] = f.dashed_;
  hatching.lineWidth[0] = f.width_;
  hatching.spacing[0] = 1;
  hatching.startX[0] = 0.5;
  hatching.outerCurveId = square;
  f.feature(hatching);
  sxf::SXFtiles_rec tiles;
  tiles.layer = f.layer1_;
  tiles.name = "tile";
  tiles.colour = f.red_;
  tiles.vector1 = tiles.vector2 = 5;
  tiles.vector2Angle = 90;
  tiles.outerCurveId = square;
  f.feature(tiles);
  // The same fill is written twice so that the count of 2 shows repeats being added up under one
  // name.
  f.feature(tiles);
  sxf::SXFexternal_hatch_rec hatch;
  hatch.layer = f.layer1_;
  hatch.name = "hatch";
  hatch.outerCurveId = square;
  f.feature(hatch);
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(f.bytes(), &gaps);
  using Gap = std::pair<std::string, std::size_t>;
  EXPECT_EQ(gaps.notDrawn, (std::vector<Gap>{{"TILES", 2}, {"EXTERNALLY_DEFINED_HATCH", 1}}));
  std::size_t sides = 0, hatchLines = 0;
  for (const Item& it : scene.items) {
    ASSERT_EQ(it.kind, ItemKind::kLine);
    const SceneLine& l = scene.lines[it.index];
    // The boundary is blue and the hatch lines are red, which is how the two are told apart.
    if (scene.styles[it.style].colour.blue == 200) {
      ++sides;
      continue;
    }
    ++hatchLines;
    EXPECT_NEAR(l.start.y, l.end.y, kTol);  // at 0°
    EXPECT_NEAR(std::fabs(l.end.x - l.start.x), 10, kTol);
  }
  // Four fills refer to this one curve, yet its sides are drawn only once.
  EXPECT_EQ(sides, 4u);
  EXPECT_GE(hatchLines, 9u);
  EXPECT_LE(hatchLines, 11u);
}

std::string fixtureBytes(const char* name) {
  // Binary mode keeps the bytes as they are on disk, without any translation of line ends.
  std::ifstream in(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SfcSceneTest, RoadAlignmentIsDrawnWithItsTransitionCurves) {
  // Straight 50 m, clothoid A = 59.08 m over 34.9 m, arc R = 100 m, the mirrored clothoid, straight
  // 50 m; placed at 1:1000, so the chain of lines is 50 + 2 × 34.907 + 50 mm long on the sheet and
  // the arc is its one curve.
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(fixtureBytes("ROAD.SFC"), &gaps);
  EXPECT_TRUE(gaps.notDrawn.empty());
  double length = 0;
  std::size_t lines = 0, curves = 0;
  for (const Item& it : scene.items) {
    if (it.kind == ItemKind::kLine) {
      const SceneLine& l = scene.lines[it.index];
      length += std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
      ++lines;
    } else {
      // Anything other than a line counts here, so a stray text would also break the expected
      // count of one.
      ++curves;
    }
  }
  EXPECT_EQ(curves, 1u);
  // The two straights need only two lines, so a count above 20 shows the clothoids being drawn as
  // many short chords.
  EXPECT_GT(lines, 20u);
  // A clothoid is A² / R long: 59.08² / 100 gives about 34.9 m, or as many millimetres at 1:1000.
  // Chords are shorter than the curve they follow, so the tolerance also limits how coarsely the
  // clothoids may be divided.
  EXPECT_NEAR(length, 100 + 2 * 34.906585, 0.01);
}

TEST(SfcSceneTest, ArcLengthDimensionIsDrawnAsAnAngularOne) {
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(fixtureBytes("ARCDIM.SFC"), &gaps);
  EXPECT_TRUE(gaps.notDrawn.empty());
  std::size_t texts = 0, curves = 0;
  for (const Item& it : scene.items) {
    texts += it.kind == ItemKind::kText ? 1 : 0;
    // Only arcs count as curves here, since an arc is what sets the angular form apart from a
    // dimension with a straight line.
    curves += it.kind == ItemKind::kArc ? 1 : 0;
  }
  EXPECT_GE(texts, 1u);
  EXPECT_GE(curves, 1u);
}

// A spiral of the most chords a clothoid has at the sheet's tolerance (A = 1, from arc length 100
// to 164), each about 0.016 mm long.
const std::string kLongSpiral =
    "clothoid_feature('1','1','1','1','0.0','0.0','1.0','0','0.0','100.0','164.0')";

TEST(SfcSceneTest, ClothoidChordsCountTowardTheElementBound) {
  // A spiral counts its chords computed and its lines drawn, 8192: two take the bound, the third
  // is left out and counted.
  sfc2jwc::ExpansionLimits limits;
  limits.maxElements = 9000;
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(sfcOf({kLongSpiral, kLongSpiral, kLongSpiral}), &gaps, limits);
  using Gap = std::pair<std::string, std::size_t>;
  EXPECT_EQ(gaps.notDrawn, (std::vector<Gap>{{"CLOTHOID", 1}}));
  EXPECT_EQ(scene.items.size(), 2u * 4096u);
}

TEST(SfcSceneTest, FillDrawsEachCurveItNamesOnce) {
  // A visible square named as the outer curve and 1000 islands: its 4 sides once. Named 1001
  // times, an odd number, it bounds the hatch as named once: 10 lines across it.
  std::string islands;
  for (int i = 0; i < 1000; ++i) islands += i == 0 ? "1" : ",1";
  const std::string sfc =
      sfcOf({"polyline_feature('1','1','1','1','5','(0,10,10,0,0)','(0,0,10,10,0)')",
             "composite_curve_org_feature('1','1','1','1')",
             "fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.5,1.0,0.0)','1','1000','(" +
                 islands + ")')"});
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(sfc, &gaps);
  EXPECT_TRUE(gaps.notDrawn.empty());
  EXPECT_EQ(gaps.skippedFills, 0u);
  EXPECT_EQ(scene.items.size(), 4u + 10u);
}

TEST(SfcSceneTest, SheetIsDrawnWholeAndPlacementsPastTheBoundAreSkipped) {
  // As the conversion draws them: the file's own 50 lines whatever the bound, then no placement.
  std::vector<std::string> blocks = {"line_feature('1','1','1','1','0.0','0.0','5.0','5.0')",
                                     "sfig_org_feature(\\'f\\','1')"};
  for (int i = 0; i < 50; ++i) {
    blocks.push_back("line_feature('1','1','1','1','" + std::to_string(i) + ".0','0.0','" +
                     std::to_string(i) + ".0','9.0')");
  }
  for (int i = 0; i < 3; ++i) {
    blocks.push_back("sfig_locate_feature('1',\\'f\\','" + std::to_string(i) +
                     ".0','20.0','0.0','1.0','1.0')");
  }
  sfc2jwc::ExpansionLimits limits;
  limits.maxElements = 10;
  SfcSceneGaps gaps;
  const Scene scene = sceneOfBytes(sfcOf(blocks), &gaps, limits);
  EXPECT_EQ(scene.items.size(), 50u);
  EXPECT_EQ(gaps.skippedPlacements, 3u);
}

}  // namespace
}  // namespace plovik::render
