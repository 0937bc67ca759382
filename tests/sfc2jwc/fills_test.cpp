// Fills through the store and the expansion: boundaries from composite curves, the pieces under
// the definition's frame with the fill's attributes, and the fills that are left out.
#include "convert/sfc2jwc/fills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/frame.h"
#include "geom/clothoid.h"

namespace plovik::sfc2jwc {
namespace {

// Figures quoted to three decimals agree to this in sheet millimetres; stored coordinates are
// floats, and the scales of the frame below multiply the difference by at most 3.
constexpr double kQuoted = 0.004;
constexpr double kFloat = 1e-4;

// Attributes the members of composite curves carry themselves; they must never show.
constexpr std::uint8_t kMemberLineType = 9, kMemberPen = 7, kMemberLayer = 9;

struct Pt {
  double x;
  double y;
};

// Builds a store as the reader does: composite curves first, then figures, then the sheet.
class FillScene {
 public:
  FillScene& polygon(std::int32_t id, const std::vector<Pt>& points, bool closed = true,
                     std::uint8_t visible = 0, std::uint8_t pen = 3, std::uint8_t lineType = 2) {
    const StoreMark begin = store.mark();
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
      const Pt a = points[i];
      const Pt b = points[(i + 1) % n];
      store.addLine({a.x, a.y, b.x, b.y, kMemberLineType, kMemberPen, kMemberLayer});
    }
    endCurve(begin, id, visible, pen, lineType);
    return *this;
  }
  FillScene& square(std::int32_t id, double x0, double y0, double x1, double y1,
                    std::uint8_t visible = 0, std::uint8_t pen = 3, std::uint8_t lineType = 2) {
    return polygon(id, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true, visible, pen, lineType);
  }
  FillScene& circle(std::int32_t id, double cx, double cy, double r, std::uint8_t visible = 0) {
    const StoreMark begin = store.mark();
    store.addArc({cx, cy, r, 1, 0, 0, 0, kMemberLineType, kMemberPen, kMemberLayer, 0});
    endCurve(begin, id, visible, 3, 2);
    return *this;
  }

  // The region between a clothoid from the origin (A = 50, along x, turning left, 0 to 60) and the
  // chord that closes it.
  FillScene& spiral(std::int32_t id, std::uint8_t visible = 0) {
    const StoreMark begin = store.mark();
    ImportedClothoid c;
    c.parameter = 50;
    c.endLength = 60;
    c.lineType = kMemberLineType;
    c.pen = kMemberPen;
    c.layer = kMemberLayer;
    store.addClothoid(c);
    const geom::Point end = spiralPoint(60);
    store.addLine({end.x, end.y, 0, 0, kMemberLineType, kMemberPen, kMemberLayer});
    store.addCurve(id, 3, 2, 1, visible, store.rangeSince(begin, StoreList::kLines),
                   store.rangeSince(begin, StoreList::kArcs),
                   store.rangeSince(begin, StoreList::kClothoids));
    return *this;
  }
  static geom::Point spiralPoint(double s) {
    return geom::clothoidPoint({{0, 0}, 50, 0, false, 0, 60}, s);
  }

  // Starts the elements of the next figure or of the sheet.
  FillScene& begin() {
    mark_ = store.mark();
    return *this;
  }
  FillScene& hatch(std::int32_t outer, double angle, double spacing, double startX, double startY,
                   std::vector<std::int32_t> islands = {}) {
    ImportedHatching h;
    h.layer = 5;
    h.patternCount = 1;
    h.pen[0] = 4;
    h.lineType[0] = 6;
    h.angle[0] = angle;
    h.spacing[0] = spacing;
    h.startX[0] = startX;
    h.startY[0] = startY;
    h.outerCurveId = outer;
    store.addHatching(h, islands);
    return *this;
  }
  FillScene& solid(std::int32_t outer) {
    store.addSolidFill({6, 2, outer, {}}, {});
    return *this;
  }
  FillScene& tiles(std::int32_t outer, const std::string& name, double vector1Angle = 0,
                   double vector2Angle = 90) {
    ImportedTileFill t;
    t.layer = 4;
    t.pen = 5;
    t.vector1 = 200;
    t.vector1Angle = vector1Angle;
    t.vector2 = 200;
    t.vector2Angle = vector2Angle;
    t.scaleX = 1;
    t.scaleY = 1;
    t.outerCurveId = outer;
    store.addTileFill(t, name, {});
    return *this;
  }
  FillScene& define(const std::string& name) {
    store.addDefinition(name, 1, store.definitionRangesSince(mark_));
    return begin();
  }
  FillScene& place(const std::string& name, double x, double y, double angle, double rx,
                   double ry) {
    store.addPlacement(1, name, x, y, angle, rx, ry);
    return *this;
  }
  FillScene& sheet() {
    store.addSheet(store.definitionRangesSince(mark_));
    return *this;
  }

  jwc::JwcDrawing expand(const ExpansionLimits& limits = {}) {
    jwc::JwcDrawing out;
    ExpansionNotes left;
    // The fill limits skip fills, never placements.
    EXPECT_EQ(expandDrawing(store, out, limits, &left), 0u);
    notes = left.fills;
    clothoidsLeftOut = left.clothoidsLeftOut;
    return out;
  }

  ImportedElementStore store;
  std::vector<FillNote> notes;
  std::size_t clothoidsLeftOut = 0;

 private:
  void endCurve(const StoreMark& begin, std::int32_t id, std::uint8_t visible, std::uint8_t pen,
                std::uint8_t lineType) {
    store.addCurve(id, pen, lineType, 1, visible, store.rangeSince(begin, StoreList::kLines),
                   store.rangeSince(begin, StoreList::kArcs));
  }

  StoreMark mark_;
};

void expectLine(const jwc::JwcLine& l, Pt a, Pt b, double tolerance) {
  EXPECT_NEAR(l.x1, a.x, tolerance);
  EXPECT_NEAR(l.y1, a.y, tolerance);
  EXPECT_NEAR(l.x2, b.x, tolerance);
  EXPECT_NEAR(l.y2, b.y, tolerance);
}

Pt mapped(const PlacementFrame& frame, Pt p) {
  const Point2 q = mapPoint(frame, p.x, p.y);
  return {q.x, q.y};
}

struct SquareCase {
  const char* name;
  double angleDeg;
  std::size_t pieces;
  Pt firstA, firstB, lastA, lastB;  // in the figure's own coordinates
};

void PrintTo(const SquareCase& c, std::ostream* os) {
  *os << c.name;
}

class SquareHatchTest : public ::testing::TestWithParam<SquareCase> {};

// The square (0, 0)-(10, 10) in a figure placed at (100, 50), turned by 30° and scaled by 2 and
// 3, hatched with spacing 1 from (0, 0.5).
TEST_P(SquareHatchTest, PiecesComeOutUnderThePlacementFrame) {
  const SquareCase& c = GetParam();
  FillScene scene;
  scene.square(1, 0, 0, 10, 10).begin().hatch(1, c.angleDeg, 1, 0, 0.5).define("fig");
  scene.place("fig", 100, 50, 30, 2, 3).sheet();
  const jwc::JwcDrawing out = scene.expand();
  const PlacementFrame frame = composeFrame(kIdentityFrame, 100, 50, 30, 2, 3);

  ASSERT_EQ(out.writeLines.size(), c.pieces);  // the invisible boundary is not drawn
  expectLine(out.writeLines.front(), mapped(frame, c.firstA), mapped(frame, c.firstB), kQuoted);
  expectLine(out.writeLines.back(), mapped(frame, c.lastA), mapped(frame, c.lastB), kQuoted);
  for (const jwc::JwcLine& l : out.writeLines) {
    EXPECT_EQ(l.lineType, 6);  // the pattern's
    EXPECT_EQ(l.pen, 4);
    EXPECT_EQ(l.layer, 5);  // the fill's
  }
  EXPECT_TRUE(scene.notes.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Angles, SquareHatchTest, ::testing::Values(
    SquareCase{"deg45", 45, 14, {9.399, 0}, {10, 0.601}, {0, 8.985}, {1.015, 10}},
    SquareCase{"deg135", 135, 14, {8.885, 10}, {10, 8.885}, {0, 0.5}, {0.5, 0}},
    SquareCase{"deg0", 0, 10, {0, 0.5}, {10, 0.5}, {0, 9.5}, {10, 9.5}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// A hatch bounded by a clothoid and its chord: every piece ends on the spiral (within the chords'
// tolerance) or on the closing line, and the visible curve draws the spiral with its own pen.
TEST(FillTest, ClothoidBoundsAHatching) {
  FillScene scene;
  scene.spiral(1, 1).begin().hatch(1, 90, 1, 0.5, 0).sheet();
  const jwc::JwcDrawing out = scene.expand();
  std::vector<geom::Point> curve;
  for (int k = 0; k <= 6000; ++k) curve.push_back(FillScene::spiralPoint(k * 0.01));
  std::size_t boundary = 0, pieces = 0;
  for (const jwc::JwcLine& l : out.writeLines) {
    if (l.pen == 3) {
      ++boundary;
      EXPECT_EQ(l.lineType, 2);
      EXPECT_EQ(l.layer, 5);
      continue;
    }
    ++pieces;
    for (const Pt p : {Pt{l.x1, l.y1}, Pt{l.x2, l.y2}}) {
      double nearest = HUGE_VAL;
      for (const geom::Point& q : curve) {
        nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
      }
      const geom::Point end = FillScene::spiralPoint(60);
      // Distance to the closing line through the origin.
      nearest = std::min(nearest, std::fabs(p.x * end.y - p.y * end.x) / std::hypot(end.x, end.y));
      EXPECT_LT(nearest, 0.01 + kFloat) << p.x << ", " << p.y;
    }
  }
  // The spiral reaches x ≈ 57.3: a vertical line every 1 from x = 0.5.
  EXPECT_EQ(pieces, 57u);
  EXPECT_GT(boundary, 3u);  // the spiral's chords and the closing line
  EXPECT_TRUE(scene.notes.empty());
}

TEST(FillTest, SolidFillIsHatchingAt25DegreesWithTheFillsPen) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10).begin().solid(1).sheet();
  const jwc::JwcDrawing out = scene.expand();
  // Seven lines, the first only touching the corner (10, 0).
  ASSERT_EQ(out.writeLines.size(), 6u);
  expectLine(out.writeLines.front(), {5.268, 0}, {10, 2.207}, kQuoted);
  expectLine(out.writeLines.back(), {0, 8.577}, {3.051, 10}, kQuoted);
  for (const jwc::JwcLine& l : out.writeLines) {
    EXPECT_EQ(l.lineType, 1);
    EXPECT_EQ(l.pen, 2);  // the pen as stored
    EXPECT_EQ(l.layer, 6);
  }
}

TEST(FillTest, IslandIsLeftEmpty) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10).square(2, 3, 3, 7, 7).begin().hatch(1, 0, 1, 0, 0.5, {2}).sheet();
  const jwc::JwcDrawing out = scene.expand();
  // y = 0.5 … 9.5; the four lines through the island in two pieces.
  ASSERT_EQ(out.writeLines.size(), 14u);
  std::size_t split = 0;
  for (const jwc::JwcLine& l : out.writeLines) {
    const double midX = (l.x1 + l.x2) / 2;
    const bool crossesIsland = l.y1 > 3 && l.y1 < 7;
    if (crossesIsland) {
      ++split;
      EXPECT_TRUE(midX < 3 || midX > 7) << l.x1 << " " << l.x2 << " at " << l.y1;
      EXPECT_NEAR(std::fabs(l.x2 - l.x1), 3, kFloat);
    } else {
      EXPECT_NEAR(l.x2 - l.x1, 10, kFloat);
    }
  }
  EXPECT_EQ(split, 8u);
}

TEST(FillTest, VisibleBoundaryIsDrawnWithTheCurvesAttributesAndTheFillsLayer) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10, /*visible=*/1, /*pen=*/3, /*lineType=*/2);
  scene.circle(2, 5, 5, 2, /*visible=*/1);
  // Two fills name the same curves: each draws them.
  scene.begin().hatch(1, 0, 100, 0, 0.5, {2}).hatch(1, 0, 100, 0, 0.5, {2}).define("fig");
  scene.place("fig", 20, 0, 0, 2, 2).sheet();
  const jwc::JwcDrawing out = scene.expand();
  // Per fill: the square's four sides, then the one hatch line y = 0.5, which misses the circle.
  ASSERT_EQ(out.writeLines.size(), 10u);
  ASSERT_EQ(out.writeArcs.size(), 2u);
  for (std::size_t fill = 0; fill < 2; ++fill) {
    for (std::size_t i = 0; i < 4; ++i) {
      const jwc::JwcLine& side = out.writeLines[fill * 5 + i];
      EXPECT_EQ(side.lineType, 2);
      EXPECT_EQ(side.pen, 3);
      EXPECT_EQ(side.layer, 5);
    }
    expectLine(out.writeLines[fill * 5 + 4], {20, 1}, {40, 1}, kFloat);
    const jwc::JwcArc& arc = out.writeArcs[fill];
    EXPECT_FLOAT_EQ(arc.cx, 30);
    EXPECT_FLOAT_EQ(arc.cy, 10);
    EXPECT_FLOAT_EQ(arc.radius, 4);
    EXPECT_EQ(arc.lineType, 2);
    EXPECT_EQ(arc.pen, 3);
    EXPECT_EQ(arc.layer, 5);
  }
  // The first side in list order is the last one added, from (0, 10) to (0, 0).
  expectLine(out.writeLines[0], {20, 20}, {20, 0}, kFloat);
}

TEST(FillTest, InvisibleCurveBoundsButIsNotDrawnAndCurvesOutsideFillsNever) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10, /*visible=*/0).square(2, 50, 50, 60, 60, /*visible=*/1);
  scene.begin().hatch(1, 0, 5, 0, 2.5).sheet();
  const jwc::JwcDrawing out = scene.expand();
  ASSERT_EQ(out.writeLines.size(), 2u);  // y = 2.5 and 7.5
  expectLine(out.writeLines[0], {0, 2.5}, {10, 2.5}, kFloat);
}

TEST(FillTest, CircleBoundaryOfRadius637IsHatchedCompletely) {
  // More than 2000 chords, and lines of up to 1274 mm.
  FillScene scene;
  scene.circle(1, 0, 0, 637).begin().hatch(1, 0, 10, 0, 5).sheet();
  const jwc::JwcDrawing out = scene.expand();
  ASSERT_EQ(out.writeLines.size(), 128u);  // y = ±5, ±15, … ±635
  for (const jwc::JwcLine& l : out.writeLines) {
    EXPECT_NEAR(std::hypot(l.x1, l.y1), 637, 0.001);
    EXPECT_NEAR(std::hypot(l.x2, l.y2), 637, 0.001);
  }
}

TEST(FillTest, LineWithAnOddCountIsMovedUpUntilEven) {
  // A short stub at x = 20 spans y 4.9999 … 5.00015: the line y = 5 crosses it, and so does the
  // line moved up once; the second move clears it.
  FillScene scene;
  scene.square(1, 0, 0, 10, 10).polygon(1, {{20, 4.9999}, {20, 5.00015}}, false);
  scene.begin().hatch(1, 0, 10, 0, 5).sheet();
  const jwc::JwcDrawing out = scene.expand();
  ASSERT_EQ(out.writeLines.size(), 1u);
  expectLine(out.writeLines[0], {0, 5.0002}, {10, 5.0002}, 1e-6);
}

TEST(FillTest, TileFillOfStyle7DrawsABrickBondWithTheFillsPen) {
  FillScene scene;
  scene.square(1, 0, 0, 450, 450).begin().tiles(1, "sxf_hatch_style_7_symbol").sheet();
  const jwc::JwcDrawing out = scene.expand();
  std::size_t horizontal = 0;
  std::size_t joints = 0;
  for (const jwc::JwcLine& l : out.writeLines) {
    EXPECT_EQ(l.lineType, 1);
    EXPECT_EQ(l.pen, 5);
    EXPECT_EQ(l.layer, 4);
    if (std::fabs(l.y1 - l.y2) < kFloat) {
      ++horizontal;
      EXPECT_NEAR(std::fmod(l.y1, 100.0), 0, kFloat);
    } else {
      ++joints;
      EXPECT_NEAR(l.x1, l.x2, kFloat);
      // Multiples of 200 in the lower half of a course, odd multiples of 100 in the upper.
      const bool lowerHalf = std::fmod(std::fmin(l.y1, l.y2), 200.0) < 100.0 - kFloat;
      EXPECT_NEAR(std::fmod(l.x1 + (lowerHalf ? 0.0 : 100.0), 200.0), 0, kFloat);
    }
  }
  EXPECT_GE(horizontal, 5u);  // y = 0 … 400, each drawn tile by tile
  EXPECT_EQ(joints, 10u);
}

TEST(FillTest, TileFillOfAnotherNameDrawsNotEvenItsBoundary) {
  FillScene scene;
  scene.square(1, 0, 0, 450, 450, /*visible=*/1).begin().tiles(1, "sxf_hatch_style_9").sheet();
  const jwc::JwcDrawing out = scene.expand();
  EXPECT_TRUE(out.writeLines.empty());
  EXPECT_TRUE(scene.notes.empty());
}

TEST(FillTest, FillsComeInKindOrderAfterTheTerminatorsAndBeforeNestedFigures) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10);
  scene.begin().store.addLine({0, 0, 1, 0, 1, 8, 0});
  scene.define("inner");
  scene.tiles(1, "sxf_hatch_style_7_symbol").solid(1).hatch(1, 0, 20, 0, 5);
  scene.store.addTerminator({10, 1, 0, 0, 0, 1, 1, 9, 0});  // a tick, pen 9
  scene.place("inner", 0, 0, 0, 1, 1).sheet();
  const jwc::JwcDrawing out = scene.expand();
  std::vector<int> pens;
  for (const jwc::JwcLine& l : out.writeLines) {
    if (pens.empty() || pens.back() != l.pen) pens.push_back(l.pen);
  }
  // Tick, hatching (pen 4), solid fill (pen 2), tiles (pen 5), then the placed figure (pen 8).
  EXPECT_EQ(pens, (std::vector<int>{9, 4, 2, 5, 8}));
}

// The bounds on the work of one fill.

TEST(FillBoundsTest, SpacingOfZeroOrLessDrawsOnlyTheBoundary) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10, /*visible=*/1).begin().hatch(1, 45, 0, 0, 0).hatch(1, 45, -1, 0, 0);
  scene.sheet();
  const jwc::JwcDrawing out = scene.expand();
  EXPECT_EQ(out.writeLines.size(), 8u);  // the square, once per fill
  EXPECT_TRUE(scene.notes.empty());
}

TEST(FillBoundsTest, FillOfTooManyLinesIsSkippedWithANoteNamingIt) {
  // Spacing 1e-5 over 100 mm: ten million lines.
  FillScene scene;
  scene.square(7, 0, 0, 100, 100, /*visible=*/1).square(8, 0, 0, 10, 10);
  scene.begin().hatch(7, 0, 1e-5, 0, 0).hatch(8, 0, 1, 0, 0.5).sheet();
  const jwc::JwcDrawing out = scene.expand();
  // The skipped fill's visible boundary, then the other fill's ten lines.
  EXPECT_EQ(out.writeLines.size(), 14u);
  ASSERT_EQ(scene.notes.size(), 1u);
  EXPECT_EQ(scene.notes[0], (FillNote{FillKind::kHatching, 7, FillSkipReason::kTooLarge}));
  EXPECT_EQ(fillNoteLine(scene.notes[0]),
            std::string("FILL_AREA_STYLE_HATCHING : 7 : ").append(msg::kFillNoteTooLarge));
}

TEST(FillBoundsTest, TileWalkThatCannotEndIsSkipped) {
  // vector1 pointing left never leaves the area.
  FillScene scene;
  scene.square(1, 0, 0, 450, 450, /*visible=*/1);
  scene.begin().tiles(1, "sxf_hatch_style_7_symbol", 180, 90).sheet();
  const jwc::JwcDrawing out = scene.expand();
  EXPECT_EQ(out.writeLines.size(), 4u);  // the boundary alone
  EXPECT_TRUE(scene.notes.empty());
}

TEST(FillBoundsTest, OddCountRetriesStopAndTheLineYieldsNothing) {
  // An open boundary: every horizontal line crosses the left side only, however far it moves.
  FillScene scene;
  scene.polygon(1, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}, false);
  scene.square(2, 20, 0, 30, 10);
  scene.begin().hatch(1, 0, 1, 0, 0.5).hatch(2, 0, 1, 0, 0.5).sheet();
  const jwc::JwcDrawing out = scene.expand();
  EXPECT_EQ(out.writeLines.size(), 10u);  // only the closed square's
  for (const jwc::JwcLine& l : out.writeLines) EXPECT_GE(l.x1, 20);
}

TEST(FillBoundsTest, FillsStopAtTheElementLimitWithANote) {
  FillScene scene;
  scene.square(1, 0, 0, 10, 10).begin().hatch(1, 0, 1, 0, 0.5).solid(1);
  scene.tiles(1, "sxf_hatch_style_7_symbol").sheet();
  ExpansionLimits limits;
  limits.maxElements = 5;
  const jwc::JwcDrawing out = scene.expand(limits);
  EXPECT_EQ(out.writeLines.size(), 10u);  // the hatching began below the limit
  ASSERT_EQ(scene.notes.size(), 1u);      // the tile fill is skipped alike
  EXPECT_EQ(scene.notes[0], (FillNote{FillKind::kSolidFill, 1, FillSkipReason::kElementLimit}));
  EXPECT_EQ(fillNoteLine(scene.notes[0]),
            std::string("FILL_AREA_STYLE_COLOUR : 1 : ").append(msg::kFillNoteElementLimit));
}

TEST(FillBoundsTest, FillsStopWhenTheDrawingsFillWorkIsSpent) {
  // Each placement of the figure gathers the square's 4 sides and plans at most 12 lines, each
  // tested against the 4 sides at 4 + kLineTestCost: 148. Its 10 lines take 120. Room for two
  // placements, not for the third; the first fill skipped says so, the later ones are skipped
  // alike.
  FillScene scene;
  scene.square(1, 0, 0, 10, 10).begin().hatch(1, 0, 1, 0, 0.5).define("fig");
  scene.place("fig", 0, 0, 0, 1, 1).place("fig", 20, 0, 0, 1, 1).place("fig", 40, 0, 0, 1, 1);
  scene.place("fig", 60, 0, 0, 1, 1).sheet();
  ExpansionLimits limits;
  limits.maxFillWork = 300;
  const jwc::JwcDrawing out = scene.expand(limits);
  EXPECT_EQ(out.writeLines.size(), 20u);
  ASSERT_EQ(scene.notes.size(), 1u);
  EXPECT_EQ(scene.notes[0], (FillNote{FillKind::kHatching, 1, FillSkipReason::kWorkLimit}));
  EXPECT_EQ(fillNoteLine(scene.notes[0]),
            std::string("FILL_AREA_STYLE_HATCHING : 1 : ").append(msg::kFillNoteWorkLimit));
}

TEST(FillBoundsTest, ClothoidChordsOfABoundaryAreFillWorkPaidOnce) {
  // The spiral's 35 chords cost 32 segment tests each to compute: more than the 600 left for the
  // fill, which is skipped. Named 300 times they are computed once: the 10800 segments gathered
  // and the 2 lines tested against them fit in 200000, where computing the chords for every name
  // would not.
  struct Row {
    const char* name;
    std::size_t names;
    std::int64_t work;
    bool drawn;
  };
  const Row rows[] = {{"once", 1, 600, false}, {"300 times", 300, 200000, true}};
  for (const Row& row : rows) {
    FillScene scene;
    scene.spiral(1).begin().hatch(1, 90, 1000, 0, 0, std::vector<std::int32_t>(row.names - 1, 1));
    scene.sheet();
    ExpansionLimits limits;
    limits.maxFillWork = row.work;
    (void)scene.expand(limits);
    const std::vector<FillNote> skipped{{FillKind::kHatching, 1, FillSkipReason::kWorkLimit}};
    EXPECT_EQ(scene.notes, row.drawn ? std::vector<FillNote>{} : skipped) << row.name;
  }
}

TEST(FillBoundsTest, CurveNamedOverAndOverIsDrawnOncePerFill) {
  // A visible square named as the outer curve and as 100000 islands of each of two fills (with no
  // pattern to draw) would otherwise draw 800008 sides; each fill draws it once.
  FillScene scene;
  scene.square(1, 0, 0, 10, 10, /*visible=*/1);
  const std::vector<std::int32_t> islands(100000, 1);
  scene.begin().hatch(1, 45, 0, 0, 0, islands).hatch(1, 45, 0, 0, 0, islands).sheet();
  const jwc::JwcDrawing out = scene.expand();
  EXPECT_EQ(out.writeLines.size(), 8u);
  EXPECT_TRUE(scene.notes.empty());
}

}  // namespace
}  // namespace plovik::sfc2jwc
