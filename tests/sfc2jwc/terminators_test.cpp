// Terminators through the store and the expansion: the symbol's position follows the placement's
// scales, its shape only turns with it (a circle's radius excepted).
#include "convert/sfc2jwc/terminators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/frame.h"

namespace plovik::sfc2jwc {
namespace {

// Stored coordinates are floats of values up to about 120.
constexpr double kTol = 2e-5;
constexpr double kPi = 3.1415926535;

struct Pt {
  double x;
  double y;
};

// One figure holding `terminators`, placed at (100, 50) turned by `angle` with `ratioX`, `ratioY`.
jwc::JwcDrawing expandPlaced(const RecordList<ImportedTerminator>& terminators, double angle,
                             double ratioX, double ratioY) {
  ImportedElementStore store;
  StoreMark mark = store.mark();
  for (const ImportedTerminator& t : terminators) store.addTerminator(t);
  store.addDefinition("dim", 1, store.definitionRangesSince(mark));
  mark = store.mark();
  store.addPlacement(1, "dim", 100, 50, angle, ratioX, ratioY);
  store.addSheet(store.definitionRangesSince(mark));
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(store, out), 0u);
  return out;
}

// `p` relative to `centre`, turned back by `angleDeg`: the shape as drawn before the turn.
Pt local(Pt p, Pt centre, double angleDeg) {
  const double a = -angleDeg * kDegToRad;
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  return {dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)};
}

void expectLocal(const jwc::JwcLine& l, Pt centre, double angleDeg, Pt a, Pt b) {
  const Pt p = local({l.x1, l.y1}, centre, angleDeg);
  const Pt q = local({l.x2, l.y2}, centre, angleDeg);
  EXPECT_NEAR(p.x, a.x, kTol);
  EXPECT_NEAR(p.y, a.y, kTol);
  EXPECT_NEAR(q.x, b.x, kTol);
  EXPECT_NEAR(q.y, b.y, kTol);
}

ImportedTerminator terminator(int code1, int code2, double angleRad, double x, double y,
                              double size) {
  return ImportedTerminator{code1, code2, angleRad, x, y, size, 3, 4, 5};
}

// The two arrowheads of a linear dimension from (0, 0) to (10, 0), under a placement turned by
// 30° and scaled by 2 and 3: the ends follow the scales, the heads keep their size and turn by
// 30°.
TEST(TerminatorTest, DimensionArrowsUnderAScaledAndTurnedPlacement) {
  const jwc::JwcDrawing out =
      expandPlaced({terminator(1, 1, 0, 0, 0, 2), terminator(1, 1, kPi, 10, 0, 2)}, 30, 2, 3);
  ASSERT_EQ(out.writeLines.size(), 6u);
  // An end point is scaled, then turned, as a nested placement's origin is (and as a point
  // marker's centre is); with unequal scales it differs from where a line's end point lands.
  const PlacementFrame frame = composeFrame(kIdentityFrame, 100, 50, 30, 2, 3);
  const PlacementFrame start = composeFrame(frame, 0, 0, 0, 1, 1);
  const PlacementFrame end = composeFrame(frame, 10, 0, 0, 1, 1);
  const Pt c1{start.originX, start.originY};
  const Pt c2{end.originX, end.originY};
  // Newest first: the arrow at the far end comes first, pointing back along the line.
  expectLocal(out.writeLines[0], c2, 30 + 180, {0, 0}, {15, 2.5});
  expectLocal(out.writeLines[1], c2, 30 + 180, {0, 0}, {15, -2.5});
  expectLocal(out.writeLines[2], c2, 30 + 180, {15, 2.5}, {15, -2.5});
  expectLocal(out.writeLines[3], c1, 30, {0, 0}, {15, 2.5});
  expectLocal(out.writeLines[4], c1, 30, {0, 0}, {15, -2.5});
  expectLocal(out.writeLines[5], c1, 30, {15, 2.5}, {15, -2.5});
  for (const jwc::JwcLine& l : out.writeLines) {
    EXPECT_EQ(l.lineType, 3);
    EXPECT_EQ(l.pen, 4);
    EXPECT_EQ(l.layer, 5);
  }
}

TEST(TerminatorTest, CircleRadiusFollowsTheXScaleAndItsCentreBothScales) {
  const jwc::JwcDrawing out = expandPlaced({terminator(3, 1, 0, 4, 5, 1)}, 0, 2, 3);
  EXPECT_TRUE(out.writeLines.empty());
  ASSERT_EQ(out.writeArcs.size(), 1u);
  const jwc::JwcArc& arc = out.writeArcs[0];
  EXPECT_NEAR(arc.cx, 108, kTol);
  EXPECT_NEAR(arc.cy, 65, kTol);
  EXPECT_NEAR(arc.radius, 2.5, kTol);
  EXPECT_EQ(arc.flatness, jwc::kCircleFlatness);
  EXPECT_EQ(arc.startAngle, arc.endAngle);
  EXPECT_EQ(arc.pen, 4);
  EXPECT_EQ(arc.layer, 5);
}

TEST(TerminatorTest, TickIgnoresTheLineDirectionButTurnsWithThePlacement) {
  // On a vertical dimension line, in a figure turned by 90°.
  const jwc::JwcDrawing out = expandPlaced({terminator(10, 1, kPi / 2, 0, 0, 1)}, 90, 2, 2);
  ASSERT_EQ(out.writeLines.size(), 1u);
  expectLocal(out.writeLines[0], {100, 50}, 90, {-1.77, -1.77}, {1.77, 1.77});
}

TEST(TerminatorTest, IntegralCurveIsFourteenLinesUnscaled) {
  const jwc::JwcDrawing out = expandPlaced({terminator(8, 1, 0, 0, 0, 2)}, 0, 5, 5);
  ASSERT_EQ(out.writeLines.size(), 14u);
  for (std::size_t i = 0; i + 1 < out.writeLines.size(); ++i) {
    EXPECT_FLOAT_EQ(out.writeLines[i].x2, out.writeLines[i + 1].x1);
    EXPECT_FLOAT_EQ(out.writeLines[i].y2, out.writeLines[i + 1].y1);
  }
  const Pt first = local({out.writeLines.front().x1, out.writeLines.front().y1}, {100, 50}, 0);
  const Pt last = local({out.writeLines.back().x2, out.writeLines.back().y2}, {100, 50}, 0);
  EXPECT_NEAR(first.x, -3.54, kTol);
  EXPECT_NEAR(first.y, -3.54, kTol);
  EXPECT_NEAR(last.x, 3.54, kTol);
  EXPECT_NEAR(last.y, 3.54, kTol);
}

TEST(TerminatorTest, OpenArrowWithAnUnknownDirectionCodeIsDrawnAsWithOne) {
  const jwc::JwcDrawing one = expandPlaced({terminator(9, 1, 0.3, 1, 2, 1)}, 20, 1, 1);
  const jwc::JwcDrawing seven = expandPlaced({terminator(9, 7, 0.3, 1, 2, 1)}, 20, 1, 1);
  ASSERT_EQ(one.writeLines.size(), 2u);
  EXPECT_EQ(seven.writeLines, one.writeLines);
}

TEST(TerminatorTest, NoSymbolForCode2ZeroOrAnUnknownShape) {
  const jwc::JwcDrawing out = expandPlaced(
      {terminator(1, 0, 0, 0, 0, 1), terminator(0, 1, 0, 0, 0, 1), terminator(12, 1, 0, 0, 0, 1)},
      0, 1, 1);
  EXPECT_TRUE(out.writeLines.empty());
  EXPECT_TRUE(out.writeArcs.empty());
}

TEST(BezierChainTest, DrawnUnderTheFrameWithItsAttributes) {
  const std::array<geom::Point, 4> controls = {{{0, 0}, {1, 1}, {2, 1}, {3, 0}}};
  jwc::JwcDrawing out;
  const PlacementFrame frame{10, 0, 0, 2, 2};
  drawBezierChain(out, frame, {1, 0}, 0, 1, controls, 2, 3, 4);
  ASSERT_EQ(out.writeLines.size(), 7u);
  EXPECT_FLOAT_EQ(out.writeLines.front().x1, 12);  // (1, 0) under the frame
  EXPECT_FLOAT_EQ(out.writeLines.back().x2, 18);   // (4, 0)
  EXPECT_EQ(out.writeLines[3].pen, 3);
  EXPECT_EQ(out.writeLines[3].layer, 4);
}

}  // namespace
}  // namespace plovik::sfc2jwc
