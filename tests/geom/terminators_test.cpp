// Terminator symbols and Bézier chains.
#include "geom/terminators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geom/bezier.h"
#include "recording_sink.h"

namespace plovik::geom {
namespace {

using testing::RecordingSink;

// The shapes are computed with π as 3.1415926535; against exact values they agree to this.
constexpr double kTol = 1e-8;

void expectLines(const std::vector<Segment>& got, const std::vector<Segment>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x1, want[i].x1, kTol) << "line " << i;
    EXPECT_NEAR(got[i].y1, want[i].y1, kTol) << "line " << i;
    EXPECT_NEAR(got[i].x2, want[i].x2, kTol) << "line " << i;
    EXPECT_NEAR(got[i].y2, want[i].y2, kTol) << "line " << i;
  }
}

// Corner of the square symbol: 1.7678 along the diagonal.
const double kQ = 1.7678 * std::sqrt(0.5);

struct ShapeCase {
  const char* name;
  Terminator terminator;
  double scaleX;
  double scaleY;
  std::vector<Segment> lines;
  double circleRadius;  // 0: no circle
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminatorShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TerminatorShapeTest, EmitsItsSegments) {
  const ShapeCase& c = GetParam();
  RecordingSink sink;
  drawTerminator(c.terminator, c.scaleX, c.scaleY, sink);
  expectLines(sink.lines(), c.lines);
  if (c.circleRadius == 0) {
    EXPECT_TRUE(sink.arcs.empty());
    return;
  }
  ASSERT_EQ(sink.arcs.size(), 1u);
  const ArcGeometry& arc = sink.arcs[0];
  EXPECT_NEAR(arc.cx, c.scaleX * c.terminator.x, kTol);
  EXPECT_NEAR(arc.cy, c.scaleY * c.terminator.y, kTol);
  EXPECT_NEAR(arc.radius, c.circleRadius, kTol);
  EXPECT_EQ(arc.ratio, 1.0);
  EXPECT_EQ(arc.startAngle, 0.0);
  EXPECT_EQ(arc.endAngle, 0.0);
  EXPECT_EQ(arc.rotation, 0.0);
  EXPECT_FALSE(arc.clockwise);
}

constexpr double kHalfPi = 1.57079632675;

// {code1, code2, angleRad, x, y, size}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, TerminatorShapeTest, ::testing::Values(
    ShapeCase{"closedArrow", {1, 1, 0, 0, 0, 1}, 1, 1,
              {{0, 0, 7.5, 1.25}, {0, 0, 7.5, -1.25}, {7.5, 1.25, 7.5, -1.25}}, 0},
    ShapeCase{"closedArrowReversed", {1, 2, 0, 0, 0, 1}, 1, 1,
              {{0, 0, -7.5, 1.25}, {0, 0, -7.5, -1.25}, {-7.5, 1.25, -7.5, -1.25}}, 0},
    ShapeCase{"closedArrowOtherCode2", {6, 3, 0, 0, 0, 2}, 1, 1,
              {{0, 0, 2.4, 3.54}, {0, 0, 2.4, -3.54}, {2.4, 3.54, 2.4, -3.54}}, 0},
    ShapeCase{"closedArrowTurned", {11, 1, kHalfPi, 0, 0, 1}, 1, 1,
              {{0, 0, -1.25, 7.5}, {0, 0, 1.25, 7.5}, {-1.25, 7.5, 1.25, 7.5}}, 0},
    // The arrowhead keeps its size under the placement's scales; its point moves with them.
    ShapeCase{"closedArrowScaledPlacement", {1, 1, 0, 1, 1, 1}, 2, 3,
              {{2, 3, 9.5, 4.25}, {2, 3, 9.5, 1.75}, {9.5, 4.25, 9.5, 1.75}}, 0},
    ShapeCase{"square", {2, 1, 0, 0, 0, 1}, 1, 1,
              {{kQ, kQ, -kQ, kQ}, {-kQ, kQ, -kQ, -kQ}, {-kQ, -kQ, kQ, -kQ}, {kQ, -kQ, kQ, kQ}}, 0},
    ShapeCase{"squareCode5", {5, 2, 0, 10, 0, 2}, 1, 1,
              {{10 + 2 * kQ, 2 * kQ, 10 - 2 * kQ, 2 * kQ}, {10 - 2 * kQ, 2 * kQ, 10 - 2 * kQ, -2 * kQ},
               {10 - 2 * kQ, -2 * kQ, 10 + 2 * kQ, -2 * kQ}, {10 + 2 * kQ, -2 * kQ, 10 + 2 * kQ, 2 * kQ}},
              0},
    ShapeCase{"circle", {3, 1, 0, 4, 5, 2}, 1, 1, {}, 2.5},
    ShapeCase{"circleFollowsScaleX", {4, 1, 0, 1, 1, 1}, 2, 3, {}, 2.5},
    ShapeCase{"circleCode7", {7, 2, 1.0, 0, 0, 1}, 0.5, 1, {}, 0.625},
    ShapeCase{"openArrow", {9, 1, 0, 0, 0, 1}, 1, 1, {{0, 0, 7.5, 1.25}, {0, 0, 7.5, -1.25}}, 0},
    ShapeCase{"openArrowReversed", {9, 2, 0, 0, 0, 1}, 1, 1,
              {{0, 0, -7.5, -1.25}, {0, 0, -7.5, 1.25}}, 0},
    ShapeCase{"openArrowOtherCode2AsOne", {9, 7, 0, 0, 0, 1}, 1, 1,
              {{0, 0, 7.5, 1.25}, {0, 0, 7.5, -1.25}}, 0},
    ShapeCase{"openArrowNegativeCode2AsOne", {9, -1, 0, 0, 0, 1}, 1, 1,
              {{0, 0, 7.5, 1.25}, {0, 0, 7.5, -1.25}}, 0},
    // On a vertical dimension line the tick still rises from lower left to upper right.
    ShapeCase{"tickIgnoresAngle", {10, 1, kHalfPi, 1, 2, 1}, 1, 1, {{-0.77, 0.23, 2.77, 3.77}}, 0},
    ShapeCase{"noSymbol", {1, 0, 0, 0, 0, 1}, 1, 1, {}, 0},
    ShapeCase{"codeZero", {0, 1, 0, 0, 0, 1}, 1, 1, {}, 0},
    ShapeCase{"codeTwelve", {12, 1, 0, 0, 0, 1}, 1, 1, {}, 0}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(TerminatorTest, OpenArrowIsTheLongSidesOfTheClosedOne) {
  for (double angle : {0.0, 0.7, 2.5, -1.2}) {
    RecordingSink closed;
    RecordingSink open;
    drawTerminator({1, 1, angle, 3, 4, 1.5}, 1, 1, closed);
    drawTerminator({9, 1, angle, 3, 4, 1.5}, 1, 1, open);
    ASSERT_EQ(open.lines().size(), 2u);
    // The open arrowhead draws the side at θ1 + β first, then the one at θ1 − β.
    expectLines(open.lines(), {closed.lines()[0], closed.lines()[1]});
    for (const Segment& s : open.lines()) {
      EXPECT_NEAR(testing::length(s), std::sqrt(7.5 * 7.5 + 1.25 * 1.25) * 1.5, kTol);
    }
  }
}

TEST(TerminatorTest, IntegralCurveIsFourteenLinesThroughTheCentre) {
  struct Row {
    double angle;
    Point from;  // in units of the size, before the turn
  };
  for (const Row& r : {Row{0.0, {-1.77, -1.77}}, Row{kHalfPi, {1.77, -1.77}}}) {
    constexpr double s = 2.0;
    RecordingSink sink;
    drawTerminator({8, 1, r.angle, 5, 6, s}, 1, 1, sink);
    const std::vector<Segment> lines = sink.lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_NEAR(lines.front().x1, 5 + r.from.x * s, kTol);
    EXPECT_NEAR(lines.front().y1, 6 + r.from.y * s, kTol);
    EXPECT_NEAR(lines.back().x2, 5 - r.from.x * s, kTol);
    EXPECT_NEAR(lines.back().y2, 6 - r.from.y * s, kTol);
    // A connected chain whose middle is the centre.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].x1, lines[i - 1].x2, 1e-12);
      EXPECT_NEAR(lines[i].y1, lines[i - 1].y2, 1e-12);
    }
    EXPECT_NEAR(lines[6].x2, 5, kTol);
    EXPECT_NEAR(lines[6].y2, 6, kTol);
  }
}

TEST(BezierChainTest, SevenLinesPerSegmentThroughTheCurvePoints) {
  const std::vector<Point> controls = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, 5}};  // one left over
  RecordingSink sink;
  drawBezierChain({10, 20}, kHalfPi, 2.0, controls, sink);
  const std::vector<Segment> lines = sink.lines();
  ASSERT_EQ(lines.size(), 7u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double t = static_cast<double>(i + 1) / 7;
    const double u = 1 - t;
    const double x = 3 * t * u * u * 1 + 3 * t * t * u * 3 + t * t * t * 4;
    const double y = 3 * t * u * u * 2 + 3 * t * t * u * 2;
    // Turned by 90°, doubled and moved to (10, 20).
    EXPECT_NEAR(lines[i].x2, 10 - 2 * y, kTol) << i;
    EXPECT_NEAR(lines[i].y2, 20 + 2 * x, kTol) << i;
  }
  EXPECT_NEAR(lines.front().x1, 10, kTol);
  EXPECT_NEAR(lines.front().y1, 20, kTol);
  RecordingSink none;
  drawBezierChain({0, 0}, 0, 1, std::span<const Point>(controls).first(3), none);
  EXPECT_TRUE(none.pieces.empty());
}

}  // namespace
}  // namespace plovik::geom
