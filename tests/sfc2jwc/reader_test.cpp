// Reading SFC files into the store: the feature table, text anchors, splines, layers, the sheet,
// the auxiliary line, manual mapping and analysis counts, and files that cannot be read.
#include "convert/sfc2jwc/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "convert/sfc2jwc/spline.h"
#include "convert/sfc2jwc/text_anchor.h"
#include "sfc_builder.h"

namespace plovik::sfc2jwc {
namespace {

using testing::ReadResult;
using testing::SfcBuilder;
using testing::withHead;

// Colour codes as the file's colour table numbers them. They are not pens: green is 3 in both only
// because the automatic rule gives it pen 3, while red, code 2, comes out as pen 1.
constexpr int kGreen = 3;
constexpr int kRed = 2;
constexpr int kDashed = 2;  // JWC line type 4 by the automatic rule
// A code in the width table, not a measure. The reader hands it on as it stands, so the tests
// compare stored widths with this same number.
constexpr int kWidth025 = 3;

// Each test passes a name of its own, so no test reads the input of another.
std::filesystem::path scratch(const std::string& name) {
  return testing::scratchDir(name) / "in.sfc";
}

// One feature of each simple kind, with a different number in nearly every field, so that a
// swapped pair of fields shows up in the checks below.
TEST(SfcReaderTest, StoresEveryFeatureOfTheSheetWithJwcAttributes) {
  SfcBuilder b(scratch("features"));
  b.sheet("plan", 2, 1);
  // The empty first member of each record is its common head; withHead fills it with layer,
  // colour, line type and width. Arguments left out take defaults, the width default being code 1.
  b.add(withHead(sxf::SXFline_rec{{}, 1, 2, 3, 4}, b.layer2, kGreen, kDashed, kWidth025));
  b.add(withHead(sxf::SXFcircle_rec{{}, 5, 6, 7}, b.layer1));
  b.add(withHead(sxf::SXFarc_rec{{}, 1, 1, 2, 1, 10, 80}, b.layer1));
  b.add(withHead(sxf::SXFellipse_rec{{}, 0, 0, 8, 2, 30}, b.layer1));
  b.add(withHead(sxf::SXFellipse_arc_rec{{}, 0, 0, 4, 3, 0, 15, 20, 200}, b.layer1));
  // Points (0,0), (10,0) and (10,5): the x values come first, then the y values. The two lines
  // made from them are 1 and 2 in the store, after the line feature above.
  b.add(withHead(sxf::SXFpolyline_rec{{}, 3, {0, 10, 10}, {0, 0, 5}}, b.layer1, kRed));
  sxf::SXFmarker_rec marker;
  marker.layer = b.layer2;
  marker.colour = kGreen;
  marker.x = 3;
  marker.y = 4;
  marker.markerCode = 5;
  marker.angle = 45;
  marker.scale = 2;
  b.add(marker);
  ReadResult r;
  SfcToJwcSettings settings;
  // close() ends the file and returns its path, so it has to follow the last add. The settings are
  // untouched defaults and no mode is given, which is an automatic run.
  testing::readInto(r, b.close(), settings);
  ASSERT_TRUE(r.read) << r.lines.str();
  EXPECT_TRUE(r.reporter.messages.empty());

  const ImportedElementStore& s = r.store;
  ASSERT_EQ(s.lines().size(), 3u);
  // Green gives pen 3, dashed line type 4, the second layer JWC layer 1.
  const ImportedLine& l = s.lines()[0];
  EXPECT_EQ((std::vector<double>{l.x1, l.y1, l.x2, l.y2}), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(l.pen, 3);
  EXPECT_EQ(l.lineType, 4);
  EXPECT_EQ(l.layer, 1);
  // The polyline of three points: two lines, red taking the other-colour pen 1.
  EXPECT_EQ(s.lines()[1].x2, 10);
  EXPECT_EQ(s.lines()[2].y2, 5);
  // The pen for other colours is held from 0 in the settings, so the default 0 gives pen 1; the
  // manual test below sets 4 and gets pen 5.
  EXPECT_EQ(s.lines()[2].pen, 1);
  EXPECT_EQ(s.lines()[2].layer, 0);

  // Circles, arcs, ellipses and ellipse arcs share one list in file order. A round arc is the case
  // with ratio 1.
  ASSERT_EQ(s.arcs().size(), 4u);
  const ImportedArc& circle = s.arcs()[0];
  EXPECT_EQ(circle.radius, 7);
  EXPECT_EQ(circle.ratio, 1);
  // A full circle has no angles in the file; it is stored with both at 0.
  EXPECT_EQ(circle.startAngle, 0);
  EXPECT_EQ(circle.endAngle, 0);
  const ImportedArc& arc = s.arcs()[1];
  EXPECT_EQ(arc.clockwise, 1);
  EXPECT_EQ(arc.startAngle, 10);
  EXPECT_EQ(arc.endAngle, 80);
  const ImportedArc& ellipse = s.arcs()[2];
  // The major radius becomes the radius and the ratio is minor over major: 2 / 8 = 0.25 here, and
  // 3 / 4 = 0.75 for the ellipse arc below.
  EXPECT_EQ(ellipse.radius, 8);
  EXPECT_EQ(ellipse.ratio, 0.25);
  EXPECT_EQ(ellipse.rotation, 30);
  EXPECT_EQ(ellipse.clockwise, 0);
  const ImportedArc& ellipseArc = s.arcs()[3];
  EXPECT_EQ(ellipseArc.ratio, 0.75);
  EXPECT_EQ(ellipseArc.rotation, 15);
  EXPECT_EQ(ellipseArc.startAngle, 20);
  EXPECT_EQ(ellipseArc.endAngle, 200);

  ASSERT_EQ(s.markers().size(), 1u);
  const ImportedMarker& m = s.markers()[0];
  EXPECT_EQ(m.code, 5);
  EXPECT_EQ(m.angle, 45);
  EXPECT_EQ(m.size, 2);
  EXPECT_EQ(m.pen, 3);
  EXPECT_EQ(m.layer, 1);

  // The sheet: its definition, then its placement, stored last.
  ASSERT_EQ(s.definitions().size(), 1u);
  EXPECT_EQ(s.nameOf(s.definitions()[0]), kSheetName);
  // The ranges cover stored elements, not features: one line and a polyline of three points make
  // three lines.
  EXPECT_EQ(s.definitions()[0].ranges.lines.size(), 3u);
  EXPECT_EQ(s.definitions()[0].ranges.arcs.size(), 4u);
  ASSERT_EQ(s.placements().size(), 1u);
  EXPECT_EQ(s.nameOf(*s.firstPlacement()), kSheetName);
  EXPECT_EQ(r.drawing.title, "plan");
  // Paper type 2 with orientation 1, as given to sheet() above, keeps its own number as the code.
  EXPECT_EQ(r.drawing.paperCode, 2);
}

TEST(SfcReaderTest, CurvesThenFiguresThenTheSheet) {
  SfcBuilder b(scratch("assemblies"));
  // What is added after curve() belongs to the curve until figure() or sheet() starts the next
  // assembly, so the order of the calls below decides who owns each element.
  const int curveId = b.curve(sxf::SXFcurve_rec{kGreen, kDashed, kWidth025, 1});
  // The line from (0,0) to (10,0) and the half circle of radius 5 about (5,0) close a contour,
  // which the hatching names as its outer curve.
  b.add(withHead(sxf::SXFpolyline_rec{{}, 2, {0, 10}, {0, 0}}, b.layer1));
  b.add(withHead(sxf::SXFarc_rec{{}, 5, 0, 5, 0, 0, 180}, b.layer1));
  b.figure("part");
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 1, 1}, b.layer1));
  b.sheet();
  b.add(sxf::SXFsfig_locate_rec{b.layer2, "part", 50, 60, 90, 2, 3});
  sxf::SXFhatching_rec hatch;
  hatch.layer = b.layer2;
  // The pattern arrays have room for four; with a count of 2 the last two places are padding.
  hatch.patternCount = 2;
  hatch.colour = {kGreen, kRed, 0, 0};
  hatch.lineType = {kDashed, 1, 0, 0};
  hatch.lineWidth = {kWidth025, 1, 0, 0};
  hatch.spacing = {2, 3, 0, 0};
  hatch.angle = {45, 135, 0, 0};
  // The link is the id that curve() returned, not a position in the store's list of curves.
  hatch.outerCurveId = curveId;
  b.add(hatch);
  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, b.close(), settings);
  ASSERT_TRUE(r.read) << r.lines.str();

  const ImportedElementStore& s = r.store;
  ASSERT_EQ(s.curves().size(), 1u);
  const ImportedCurve& c = s.curves()[0];
  EXPECT_EQ(c.id, curveId);
  // Pen and line type mapped as every element's are (green gives pen 3, dashed line type 4);
  // the width as read.
  EXPECT_EQ((std::vector<int>{c.pen, c.lineType, c.width, c.visible}),
            (std::vector<int>{3, 4, kWidth025, 1}));
  EXPECT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.arcs.size(), 1u);

  ASSERT_EQ(s.definitions().size(), 2u);
  const FigureDefinition& part = s.definitions()[0];
  EXPECT_EQ(s.nameOf(part), "part");
  EXPECT_EQ(part.figureKind, 4);
  EXPECT_EQ(part.ranges.lines.size(), 1u);
  EXPECT_EQ(part.ranges.lines.stop, 1u);  // after the curve's member line
  const FigureDefinition& sheet = s.definitions()[1];
  // The sheet owns only what was added after sheet(). The lines of the curve and of the figure
  // must not leak into it, or they would be drawn a second time.
  EXPECT_EQ(sheet.ranges.placements.size(), 1u);
  EXPECT_EQ(sheet.ranges.hatchings.size(), 1u);
  EXPECT_TRUE(sheet.ranges.lines.empty());

  // Two placements from one locate feature: the reader adds the sheet's own after those that stand
  // on the sheet.
  ASSERT_EQ(s.placements().size(), 2u);
  const FigurePlacement& p = s.placements()[0];
  EXPECT_EQ(s.nameOf(p), "part");
  EXPECT_EQ(p.layer, 1);
  EXPECT_EQ((std::vector<double>{p.x, p.y, p.angle, p.ratioX, p.ratioY}),
            (std::vector<double>{50, 60, 90, 2, 3}));
  // Despite its name, firstPlacement() does not give placements()[0], which is "part" here; it
  // gives the sheet's placement, the one stored last.
  EXPECT_EQ(s.nameOf(*s.firstPlacement()), kSheetName);

  ASSERT_EQ(s.hatchings().size(), 1u);
  const ImportedHatching& h = s.hatchings()[0];
  EXPECT_EQ(h.layer, 1);
  EXPECT_EQ(h.patternCount, 2);
  // Each pattern is mapped by itself: green gives pen 3 and red the other-colour pen 1. Width,
  // spacing and angle are kept as read.
  EXPECT_EQ(h.pen[0], 3);
  EXPECT_EQ(h.lineType[0], 4);
  EXPECT_EQ(h.width[0], kWidth025);
  EXPECT_EQ(h.pen[1], 1);
  EXPECT_EQ(h.spacing[1], 3);
  EXPECT_EQ(h.angle[1], 135);
  EXPECT_EQ(h.outerCurveId, curveId);
  // No inner curves were set in the record, so the list of islands is empty, not missing.
  EXPECT_EQ(h.islandIds.length, 0u);
}

// Base points run left to right in three rows from the bottom. With column (n-1) % 3 and row (n-1)
// / 3, the point moves left by half the width per column and down by half the height per row.
// Point 5 gives 100 - 5 = 95 and 50 - 2 = 48. Direction 2 then adds the full height, so the stored
// corner is the top left one and the same point gives 52.
struct AnchorRow {
  int basePoint;
  int direction;
  double angle;
  double x, y;  // expected stored point for a text at (100, 50), width 10, height 4
};

TEST(SfcReaderTest, TextPointMovesToTheCornerOfItsAnchor) {
  // clang-format off
  const AnchorRow rows[] = {
      {1, 1, 0, 100, 50},   {2, 1, 0, 95, 50},   {3, 1, 0, 90, 50},
      {4, 1, 0, 100, 48},   {5, 1, 0, 95, 48},   {6, 1, 0, 90, 48},
      {7, 1, 0, 100, 46},   {8, 1, 0, 95, 46},   {9, 1, 0, 90, 46},
      {1, 2, 0, 100, 54},   {2, 2, 0, 95, 54},   {3, 2, 0, 90, 54},
      {4, 2, 0, 100, 52},   {5, 2, 0, 95, 52},   {6, 2, 0, 90, 52},
      {7, 2, 0, 100, 50},   {8, 2, 0, 95, 50},   {9, 2, 0, 90, 50},
      // Turned a quarter: the offset (-5, -2) turns to (2, -5).
      {5, 1, 90, 102, 45},
      // Outside 1..9: as 1.
      {0, 1, 0, 100, 50},   {10, 1, 0, 100, 50}, {-3, 2, 0, 100, 54},
  };
  // clang-format on
  for (const AnchorRow& row : rows) {
    // The function is called directly, without a file, so the whole table runs on plain field
    // values.
    SxfTextFields t;
    t.x = 100;
    t.y = 50;
    t.width = 10;
    t.height = 4;
    t.angle = row.angle;
    t.basePoint = row.basePoint;
    t.direction = row.direction;
    const Point2 p = anchoredTextPoint(t);
    // A tolerance is needed for the turned row: the sine and cosine of a quarter turn are not
    // exact in floating point.
    EXPECT_NEAR(p.x, row.x, 1e-9) << row.basePoint << " " << row.direction;
    EXPECT_NEAR(p.y, row.y, 1e-9) << row.basePoint << " " << row.direction;
  }
}

TEST(SfcReaderTest, TextKeepsItsValuesAndTheUnmappedColour) {
  SfcBuilder b(scratch("text"));
  b.sheet();
  sxf::SXFtext_rec text;
  text.layer = b.layer2;
  text.colour = kRed;
  text.font = 1;
  // The blank also ends the hex escape. Without it the letters after it, all valid hex digits,
  // would be read as part of the same escape.
  text.text = "\x8E\x9A abc";  // "字 abc"
  text.textX = 10;
  text.textY = 20;
  text.height = 4;
  text.width = 10;
  text.spacing = 0.5;
  text.angle = 0;
  text.basePoint = 5;
  text.direction = 2;
  b.add(text);
  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, b.close(), settings);
  ASSERT_EQ(r.store.texts().size(), 1u);
  const ImportedText& t = r.store.texts()[0];
  // Base point 5 moves the point left by 10 / 2 and down by 4 / 2, then direction 2 raises it by
  // 4: x = 10 - 5 = 5, y = 20 - 2 + 4 = 22.
  EXPECT_DOUBLE_EQ(t.x, 5);
  EXPECT_DOUBLE_EQ(t.y, 22);
  // The anchor is rewritten along with the point. Under direction 2, base point 7 is the one
  // without an offset, so moving the stored text again would change nothing.
  EXPECT_EQ(t.anchor, 7);
  EXPECT_EQ(t.direction, 2);
  EXPECT_EQ(t.height, 4);
  EXPECT_EQ(t.width, 10);
  EXPECT_EQ(t.spacing, 0.5);
  // Other elements store a pen here, which for red would be 1. Text keeps the colour code because
  // text styles are gathered by colour, and the pen belongs to the text kind chosen later.
  EXPECT_EQ(t.colour, kRed);
  EXPECT_EQ(t.layer, 1);
  EXPECT_EQ(r.store.textOf(t), "\x8E\x9A abc");
}

// Number of control points and of lines expected. Cubic pieces share their end points, so n points
// from four up need (n - 1) / 3 pieces, rounded up, at seven chords each: 8 points give 3 pieces
// and 21 lines.
struct SplineRow {
  int points;
  std::size_t lines;
};

TEST(SfcReaderTest, SplineIsDrawnAsSevenChordsPerPiece) {
  // clang-format off
  const SplineRow rows[] = {
      {0, 0}, {1, 0}, {2, 1}, {3, 2},  // fewer than four: the control polygon
      {4, 7}, {5, 14}, {6, 14}, {7, 14}, {8, 21}, {10, 21},
  };
  // clang-format on
  for (const SplineRow& row : rows) {
    std::vector<double> xs, ys;
    for (int i = 0; i < row.points; ++i) {
      xs.push_back(10.0 * i);
      // The points zigzag, so x and y values cannot be exchanged unnoticed.
      ys.push_back(i % 2 == 0 ? 0.0 : 5.0);
    }
    std::vector<double> out;
    splineSegments(xs, ys, out);
    // The output is a flat list of four numbers per chord: x1, y1, x2, y2.
    ASSERT_EQ(out.size(), row.lines * 4) << row.points;
    // Nothing to compare when there is no chord; with no points at all, back() on the empty
    // vectors below would be undefined.
    if (row.lines == 0) continue;
    EXPECT_EQ(out[0], 0) << row.points;
    EXPECT_EQ(out[1], 0) << row.points;
    // The last chord ends at the last control point itself, and the chords join up.
    EXPECT_EQ(out[out.size() - 2], xs.back()) << row.points;
    EXPECT_EQ(out[out.size() - 1], ys.back()) << row.points;
    // i is the x1 of a chord, so i - 2 and i - 1 are the x2 and y2 of the chord before it. Exact
    // equality is meant: a gap of one rounding step would fail.
    for (std::size_t i = 4; i < out.size(); i += 4) {
      EXPECT_EQ(out[i], out[i - 2]) << row.points;
      EXPECT_EQ(out[i + 1], out[i - 1]) << row.points;
    }
  }
}

TEST(SfcReaderTest, SplineOfSixPointsSplitsItsLastSegments) {
  // P0..P5 at x = 0, 10, … 50 on y = x: one point is added, a copy of P5, and P5, P4, P3 move
  // halfway back from their values before the split, so the first piece ends at (25, 25).
  const std::vector<double> xs = {0, 10, 20, 30, 40, 50};
  // After the split the control values are 0, 10, 20, 25 for the first piece and 25, 35, 45, 50
  // for the second. Both pieces share the 25, which lies halfway between the old 20 and 30.
  std::vector<double> out;
  splineSegments(xs, xs, out);
  ASSERT_EQ(out.size(), 14u * 4);
  // Chord 6, counted from 0, is the seventh and so the last of the first piece; offsets 2 and 3
  // are its end point.
  EXPECT_DOUBLE_EQ(out[6 * 4 + 2], 25);
  EXPECT_DOUBLE_EQ(out[6 * 4 + 3], 25);
  // The first chord ends at t = 1/7 of the first piece: a straight piece with its control
  // points evenly spaced from 0 to 25 is traversed evenly, 25 / 7 along.
  EXPECT_NEAR(out[2],
              10 * 3 * (1.0 / 7) * (6.0 / 7) * (6.0 / 7) +
                  20 * 3 * (1.0 / 7) * (1.0 / 7) * (6.0 / 7) +
                  25 * (1.0 / 7) * (1.0 / 7) * (1.0 / 7),
              1e-9);
  EXPECT_DOUBLE_EQ(out.back(), 50);
}

TEST(SfcReaderTest, SplineFeatureGivesItsChordsWithItsAttributes) {
  SfcBuilder b(scratch("spline"));
  b.sheet();
  b.add(withHead(sxf::SXFspline_rec{{}, 0, 5, {0, 10, 20, 30, 40}, {0, 5, 0, 5, 0}}, b.layer2,
                 kGreen, kDashed));
  ReadResult r;
  SfcToJwcSettings settings;
  settings.lineTypeMap = kDefaultLineTypeMap;
  testing::readInto(r, b.close(), settings, SfcReadMode{Mapping::kManualTables, true});
  ASSERT_EQ(r.store.lines().size(), 14u);
  for (const ImportedLine& l : r.store.lines()) {
    EXPECT_EQ(l.layer, 1);
    EXPECT_EQ(l.lineType, 4);
  }
  // Counted once, not once per chord.
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(kGreen, 1)].count, 1);
}

TEST(SfcReaderTest, LayerNamesAreCutBetweenCharactersAndPadded) {
  SfcBuilder b(scratch("layers"));
  // Layers 3 and 4: a name of 9 single-byte characters, and "あいう" + "えお" (10 bytes).
  const int l3 = b.file().SXFwrite_table(sxf::kTableLayer, sxf::SXFlayer_rec{"ABCDEFGHI", 1});
  const int l4 = b.file().SXFwrite_table(
      sxf::kTableLayer, sxf::SXFlayer_rec{"\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8", 1});
  const int l5 = b.file().SXFwrite_table(sxf::kTableLayer,
                                         sxf::SXFlayer_rec{"A\x82\xA0\x82\xA2\x82\xA4\x82\xA6", 1});
  b.sheet();
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 1, 0}, l4));
  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, b.close(), settings);
  // The checks below use fixed places in layerNames, which hold only while the first added layer
  // has code 3. Layer code n is JWC layer n - 1.
  ASSERT_EQ(l3, 3);
  EXPECT_EQ(r.drawing.layerName(0), "L1");
  // The unused bytes after a short name are NUL, so nothing of an older name can show behind it.
  EXPECT_EQ(r.drawing.layerNames[0][2], '\0');
  EXPECT_EQ(r.drawing.layerName(2), "ABCDEFGH");
  // Ten bytes cut to eight end exactly between two characters, so four whole ones stay.
  EXPECT_EQ(r.drawing.layerName(3), "\x82\xA0\x82\xA2\x82\xA4\x82\xA6");
  // 1 + 2 + 2 + 2 bytes fit; the fourth character would split.
  EXPECT_EQ(r.drawing.layerName(l5 - 1), "A\x82\xA0\x82\xA2\x82\xA4");
  ASSERT_EQ(r.store.lines().size(), 1u);
  EXPECT_EQ(r.store.lines()[0].layer, 3);
}

TEST(SfcReaderTest, SheetGivesTitleCutBetweenCharactersAndPaperCode) {
  // The single "A" shifts every double-byte character to an odd offset, so a cut at an even length
  // would split one.
  std::string name = "A";
  for (int i = 0; i < 40; ++i) name += "\x90\x7D";  // "図", 81 bytes in all
  SfcBuilder b(scratch("sheet"));
  b.sheet(name, 0, 0);
  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, b.close(), settings);
  // 63 bytes are the "A" and 31 whole characters; the 64th byte would be the first half of the
  // next one.
  EXPECT_EQ(r.drawing.title, name.substr(0, 63));
  EXPECT_EQ(r.drawing.paperCode, 20);

  // Types other than the free 9 need no size, so their rows leave it at 0. With orientation 1 the
  // code is the type itself, with orientation 0 it is one less: type 2 gives 2 or 1. Type 0 with
  // orientation 0 has no lower number and gives 20.
  struct Row {
    int paperType, orientation, width, height, code;
  };
  // clang-format off
  const Row rows[] = {
      {2, 1, 0, 0, 2}, {2, 0, 0, 0, 1}, {0, 0, 0, 0, 20}, {0, 1, 0, 0, 0}, {4, 0, 0, 0, 3},
      // Free sheets take the paper of their long side, whatever their orientation.
      {9, 0, 0, 0, 20}, {9, 1, 500, 300, 20}, {9, 1, 1682, 1189, 8}, {9, 0, 1189, 1682, 8},
      {9, 1, 10000, 7071, 12}, {9, 1, 841, 594, 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    EXPECT_EQ(sheetPaperCode(row.paperType, row.orientation, row.width, row.height), row.code)
        << row.paperType << " " << row.orientation << " " << row.width;
  }
}

TEST(SfcReaderTest, SheetWithoutFeaturesGivesItsDefinitionAndPlacement) {
  SfcBuilder b(scratch("empty"));
  b.sheet();
  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, b.close(), settings);
  ASSERT_TRUE(r.read);
  ASSERT_EQ(r.store.definitions().size(), 1u);
  EXPECT_EQ(r.store.nameOf(r.store.definitions()[0]), kSheetName);
  EXPECT_EQ(r.store.definitions()[0].figureKind, 0);
  ASSERT_EQ(r.store.placements().size(), 1u);
  // The sheet is placed unchanged: at the origin, not turned, at ratio 1. A ratio of 0 would
  // collapse everything on it.
  const FigurePlacement& p = r.store.placements()[0];
  EXPECT_EQ((std::vector<double>{p.x, p.y, p.angle, p.ratioX, p.ratioY}),
            (std::vector<double>{0, 0, 0, 1, 1}));
}

TEST(SfcReaderTest, AuxiliaryLineTypeByNameInBothModes) {
  SfcBuilder b(scratch("auxiliary"));
  sxf::SXFuser_linetype_rec aux;
  aux.name = "\x95\xE2\x8F\x95\x90\xFC";  // "補助線"
  aux.segmentCount = 2;
  aux.pitch = {1, 1};
  const int auxCode = b.file().SXFwrite_table(sxf::kTableUserLineType, aux);
  sxf::SXFuser_linetype_rec other = aux;
  other.name = "\x8E\xE5\x90\xFC";  // "主線"
  const int otherCode = b.file().SXFwrite_table(sxf::kTableUserLineType, other);
  b.sheet();
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 1, 0}, b.layer1, 1, auxCode));
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 2, 0}, b.layer1, 1, otherCode));
  const std::filesystem::path path = b.close();
  for (const Mapping mapping : {Mapping::kAutomatic, Mapping::kManualTables}) {
    const bool manual = mapping == Mapping::kManualTables;
    ReadResult r;
    SfcToJwcSettings settings;
    settings.lineTypeMap = kDefaultLineTypeMap;
    testing::readInto(r, path, settings, SfcReadMode{mapping, false});
    ASSERT_EQ(r.store.lines().size(), 2u);
    EXPECT_EQ(r.store.lines()[0].lineType, 9) << manual;
    EXPECT_EQ(r.store.lines()[1].lineType, 1) << manual;
  }
}

TEST(SfcReaderTest, ManualRunMapsThroughTheTablesAndFallsBackOutsideThem) {
  SfcBuilder b(scratch("manual"));
  const int user = b.file().SXFwrite_table(sxf::kTableUserColour, sxf::SXFuser_colour_rec{1, 2, 3});
  b.sheet();
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 1, 0}, b.layer1, kGreen, kDashed, kWidth025));
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 2, 0}, b.layer1, user, kDashed, kWidth025));
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 3, 0}, b.layer1, kRed, 1, 1));
  ReadResult r;
  SfcToJwcSettings settings;
  settings.otherColourPen = 4;
  settings.lineTypeMap = kDefaultLineTypeMap;
  settings.lineTypeMap[kDashed] = 0;  // the auxiliary line
  settings.colourWidthUse[colourWidthIndex(kGreen, kWidth025)].pen = 6;
  testing::readInto(r, b.close(), settings, SfcReadMode{Mapping::kManualTables, false});
  ASSERT_EQ(r.store.lines().size(), 3u);
  EXPECT_EQ(r.store.lines()[0].pen, 6);
  EXPECT_EQ(r.store.lines()[0].lineType, 9);
  // A user colour has no record: the automatic rule, other colours to pen 5.
  EXPECT_EQ(user, 17);
  EXPECT_EQ(r.store.lines()[1].pen, 5);
  // A record no dialog has given a pen falls back as well.
  EXPECT_EQ(r.store.lines()[2].pen, 5);
  EXPECT_EQ(r.store.lines()[2].lineType, 1);
}

TEST(SfcReaderTest, AnalysisCountsEachElementOnceItsPairIsInTheTable) {
  SfcBuilder b(scratch("count"));
  const int user = b.file().SXFwrite_table(sxf::kTableUserColour, sxf::SXFuser_colour_rec{1, 2, 3});
  b.sheet();
  b.add(withHead(sxf::SXFpolyline_rec{{}, 4, {0, 1, 2, 3}, {0, 1, 0, 1}}, b.layer1, kRed, 1,
                 kWidth025));
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 1, 0}, b.layer1, user));
  sxf::SXFmarker_rec marker;
  marker.layer = b.layer1;
  marker.colour = kGreen;
  b.add(marker);
  sxf::SXFtext_rec text;
  text.layer = b.layer1;
  text.colour = kGreen;
  text.text = "a";
  text.height = 1;
  text.width = 1;
  b.add(text);
  const std::filesystem::path path = b.close();

  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, path, settings, SfcReadMode{Mapping::kManualTables, true});
  int total = 0;
  for (const ColourWidthUse& use : settings.colourWidthUse) total += use.count;
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(kRed, kWidth025)].count, 3);
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(kGreen, 1)].count, 1);  // the marker
  EXPECT_EQ(total, 4);  // the user colour and the text are not counted

  // A conversion run counts nothing.
  ReadResult again;
  SfcToJwcSettings fresh;
  testing::readInto(again, path, fresh, SfcReadMode{Mapping::kManualTables, false});
  for (const ColourWidthUse& use : fresh.colourWidthUse) EXPECT_EQ(use.count, 0);
}

TEST(SfcReaderTest, EllipseWithoutMajorRadiusIsSkipped) {
  // Our writer refuses a radius of 0, another program's file may hold one.
  const std::string sfc = testing::sfcWith(
      "/*SXF\n#10 = pre_defined_colour_feature(\\'black\\')\nSXF*/\n"
      "/*SXF\n#20 = pre_defined_font_feature(\\'continuous\\')\nSXF*/\n"
      "/*SXF\n#30 = width_feature('0.130000')\nSXF*/\n"
      "/*SXF\n#40 = layer_feature(\\'L1\\','1')\nSXF*/\n"
      "/*SXF\n#50 = ellipse_feature('1','1','1','1','0.0','0.0','0.0','2.0','0.0')\nSXF*/\n"
      "/*SXF\n#60 = ellipse_feature('1','1','1','1','0.0','0.0','4.0','2.0','0.0')\nSXF*/\n"
      "/*SXF\n#70 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n");
  std::ostringstream lines;
  sxf::SxfFile file(lines);
  ASSERT_EQ(file.openBytes(sfc, "t.sfc"), 0) << lines.str();
  jwc::JwcDrawing drawing;
  ImportedElementStore store;
  SfcToJwcSettings settings;
  readOpenSfcFile(file, SfcReadMode{Mapping::kManualTables, true}, drawing, settings, store);
  ASSERT_EQ(store.arcs().size(), 1u) << lines.str();
  EXPECT_EQ(store.arcs()[0].radius, 4);
  EXPECT_EQ(store.arcs()[0].ratio, 0.5);
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(1, 1)].count, 1);
}

// Clothoids join the store with their mapped attributes, in the sheet and in composite curves; what
// cannot be drawn is counted by keyword: members a composite curve cannot hold, external hatches
// and tiles of a symbol we do not know among drawable features, title-block data apart.
// A polyline of many points takes room for its lines once: grown by doubling, the line list of a
// 2.4 million point polyline held its old and new room at once and the conversion peaked at five
// times the file's size.
TEST(SfcReaderTest, LongPolylineTakesTheRoomOfItsLinesOnce) {
  SfcBuilder b(scratch("long-polyline"));
  b.sheet();
  sxf::SXFpolyline_rec polyline{{}, 100000, {}, {}};
  for (int i = 0; i < 100000; ++i) {
    polyline.xs.push_back(i);
    polyline.ys.push_back(i % 2);
  }
  b.add(withHead(polyline, b.layer1));
  ReadResult r;
  SfcToJwcSettings settings;
  testing::readInto(r, b.close(), settings);
  ASSERT_TRUE(r.read) << r.lines.str();
  EXPECT_EQ(r.store.lines().size(), 99999u);
  EXPECT_EQ(r.store.lines().capacity(), 99999u);
}

TEST(SfcReaderTest, ClothoidsAreStoredAndWhatDrawsNothingIsCounted) {
  const std::string clothoid =
      "clothoid_feature('1','2','1','1','5.0','6.0','10.0','1','30.0','0.0','20.0')";
  const std::string sfc = testing::sfcWith(
      "/*SXF\n#10 = pre_defined_colour_feature(\\'red\\')\nSXF*/\n"
      "/*SXF\n#20 = pre_defined_font_feature(\\'continuous\\')\nSXF*/\n"
      "/*SXF\n#30 = width_feature('0.130000')\nSXF*/\n"
      "/*SXF\n#40 = layer_feature(\\'L1\\','1')\nSXF*/\n"
      "/*SXF3.1\n#50 = " +
      clothoid +
      "\nSXF3.1*/\n"
      "/*SXF\n#60 = line_feature('1','2','1','1','0.0','0.0','1.0','0.0')\nSXF*/\n"
      "/*SXF\n#70 = composite_curve_org_feature('2','1','1','1')\nSXF*/\n"
      "/*SXF3.1\n#80 = " +
      clothoid +
      "\nSXF3.1*/\n"
      "/*SXF\n#90 = externally_defined_hatch_feature('1',\\'h\\','1','0','()')\nSXF*/\n"
      "/*SXF\n#100 = fill_area_style_tiles_feature('1',\\'tile\\','2','0','0','1','0','1',"
      "'90','1','1','0','1','0','()')\nSXF*/\n"
      "/*SXF3\n#110 = drawing_attribute_feature(\\' \\',\\' \\',\\' \\',\\' \\',"
      "\\' \\',\\' \\',\\' \\','2024','1','1',\\' \\',\\' \\')\nSXF3*/\n"
      "/*SXF\n#120 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n");
  std::ostringstream lines;
  sxf::SxfFile file(lines);
  ASSERT_EQ(file.openBytes(sfc, "t.sfc"), 0) << lines.str();
  jwc::JwcDrawing drawing;
  ImportedElementStore store;
  SfcToJwcSettings settings;
  readOpenSfcFile(file, SfcReadMode{Mapping::kManualTables, true}, drawing, settings, store);
  ASSERT_EQ(store.clothoids().size(), 2u);
  const ImportedClothoid& c = store.clothoids()[1];
  EXPECT_EQ(c.originX, 5);
  EXPECT_EQ(c.originY, 6);
  EXPECT_EQ(c.parameter, 10);
  EXPECT_EQ(c.angle, 30);
  EXPECT_EQ(c.startLength, 0);
  EXPECT_EQ(c.endLength, 20);
  EXPECT_EQ(c.clockwise, 1);
  EXPECT_EQ(c.layer, 0);
  ASSERT_EQ(store.curves().size(), 1u);
  EXPECT_EQ(store.curves()[0].clothoids.size(), 1u);
  EXPECT_TRUE(store.curves()[0].lines.empty());
  ASSERT_EQ(store.definitions().size(), 1u);
  EXPECT_EQ(store.definitions()[0].ranges.clothoids.size(), 1u);
  // Both clothoids count as elements of their colour and width.
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(2, 1)].count, 2);
  EXPECT_EQ(store.notDrawn(), (std::vector<NotDrawnFeatures>{{"LINE", 1, true},
                                                             {"EXTERNALLY_DEFINED_HATCH", 1, true},
                                                             {"FILL_AREA_STYLE_TILES", 1, true},
                                                             {"ATTRIBUTE", 1, false}}));
}

TEST(SfcReaderTest, FileThatCannotBeReadIsReportedAndLeavesEverythingAlone) {
  const std::filesystem::path dir = testing::scratchDir("unreadable");
  const std::filesystem::path notSfc = dir / "text.sfc";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(notSfc) << "just some text\n";
  for (const std::filesystem::path& path : {dir / "missing.sfc", notSfc}) {
    ReadResult r;
    // Values set beforehand, so the checks can tell a drawing left alone from one that was reset
    // to defaults.
    r.drawing.title = "before";
    r.drawing.paperCode = 4;
    SfcToJwcSettings settings;
    testing::readInto(r, path, settings);
    EXPECT_FALSE(r.read);
    // Exactly one message reaches the user, the same for both causes; the log lines name the call
    // that failed.
    EXPECT_EQ(r.reporter.messages, std::vector<std::string>{std::string(msg::kFileOpenError)});
    EXPECT_NE(r.lines.str().find("SXFopen_part21"), std::string::npos) << r.lines.str();
    EXPECT_TRUE(r.store.empty());
    EXPECT_EQ(r.drawing.title, "before");
    EXPECT_EQ(r.drawing.paperCode, 4);
  }
}

}  // namespace
}  // namespace plovik::sfc2jwc
