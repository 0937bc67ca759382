// Clothoid points against the Fresnel integrals, chords against the curve and its osculating
// circle.
#include "geom/clothoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace plovik::geom {
namespace {

struct FresnelRow {
  double t, c, s;
};

// Known values of C(t) and S(t), to twelve decimals; either side of every switch of method.
// clang-format off
constexpr FresnelRow kFresnel[] = {
    {0.1,  0.099997532627, 0.000523589548},
    {0.5,  0.492344225871, 0.064732432860},
    {1.0,  0.779893400377, 0.438259147390},
    {1.5,  0.445261176040, 0.697504960082},
    {1.8,  0.333632927222, 0.450938769268},
    {1.81, 0.337575507353, 0.441750229199},
    {2.0,  0.488253406075, 0.343415678364},
    {2.5,  0.457413009642, 0.619181755820},
    {3.0,  0.605720789298, 0.496312998967},
    {5.0,  0.563631188704, 0.499191381917},
    {10.0, 0.499898694206, 0.468169978585},
    {50.0, 0.499999189431, 0.493633802586},
};
// clang-format on

TEST(FresnelTest, MatchesTheTableAndIsOdd) {
  for (const FresnelRow& r : kFresnel) {
    const Point p = fresnelIntegrals(r.t);
    EXPECT_NEAR(p.x, r.c, 1e-12) << "C(" << r.t << ")";
    EXPECT_NEAR(p.y, r.s, 1e-12) << "S(" << r.t << ")";
    const Point n = fresnelIntegrals(-r.t);
    EXPECT_EQ(n.x, -p.x);
    EXPECT_EQ(n.y, -p.y);
  }
  EXPECT_EQ(fresnelIntegrals(0).x, 0.0);
  const Point far = fresnelIntegrals(1e9);
  EXPECT_NEAR(far.x, 0.5, 1e-8);
  EXPECT_NEAR(far.y, 0.5, 1e-8);
}

constexpr double kA = 100.0;
const double kL = kA * std::sqrt(std::numbers::pi);  // the arc length at which t = 1

Clothoid spiral(double start, double end, bool clockwise = false) {
  Clothoid c;
  c.origin = {5, 7};
  c.parameter = kA;
  c.angleRad = std::numbers::pi / 6;
  c.clockwise = clockwise;
  c.startLength = start;
  c.endLength = end;
  return c;
}

// The point (x, y) of the spiral's own frame (origin at its origin, x along its first tangent).
Point placed(double x, double y) {
  const double a = std::numbers::pi / 6;
  return {5 + x * std::cos(a) - y * std::sin(a), 7 + x * std::sin(a) + y * std::cos(a)};
}

TEST(ClothoidTest, PointsAreTheFresnelIntegralsScaledByAOverTheRootOfPi) {
  for (const FresnelRow& r : kFresnel) {
    if (r.t > 3) continue;
    const Point left = clothoidPoint(spiral(0, 1), r.t * kL);
    const Point expected = placed(kL * r.c, kL * r.s);
    EXPECT_NEAR(left.x, expected.x, 1e-9) << r.t;
    EXPECT_NEAR(left.y, expected.y, 1e-9) << r.t;
    // Turning clockwise mirrors the spiral in its first tangent.
    const Point right = clothoidPoint(spiral(0, 1, true), r.t * kL);
    const Point mirrored = placed(kL * r.c, -kL * r.s);
    EXPECT_NEAR(right.x, mirrored.x, 1e-9) << r.t;
    EXPECT_NEAR(right.y, mirrored.y, 1e-9) << r.t;
  }
  const Point origin = clothoidPoint(spiral(0, 1), 0);
  EXPECT_DOUBLE_EQ(origin.x, 5);
  EXPECT_DOUBLE_EQ(origin.y, 7);
}

// Where the curvature is s/A², the circle of radius A²/s on the inner side of the tangent
// osculates the spiral: nearby points stray from it only by the change of curvature, h³/(6A²).
TEST(ClothoidTest, EndIsOsculatedByTheCircleOfRadiusASquaredOverS) {
  for (const bool clockwise : {false, true}) {
    const double s = 150;
    const Clothoid c = spiral(0, s, clockwise);
    const Point p = clothoidPoint(c, s);
    const double theta = clothoidTangent(c, s);
    EXPECT_NEAR(theta, std::numbers::pi / 6 + (clockwise ? -1 : 1) * s * s / (2 * kA * kA), 1e-15);
    const double radius = kA * kA / s;
    const double side = clockwise ? -1 : 1;
    const Point centre{p.x - side * radius * std::sin(theta),
                       p.y + side * radius * std::cos(theta)};
    for (const double h : {-2.0, -0.5, 0.5, 2.0}) {
      const Point q = clothoidPoint(c, s + h);
      const double off = std::hypot(q.x - centre.x, q.y - centre.y) - radius;
      EXPECT_LT(std::fabs(off), 1.05 * std::fabs(h * h * h) / (6 * kA * kA)) << h;
      EXPECT_GT(std::fabs(off), 0.5 * std::fabs(h * h * h) / (6 * kA * kA)) << h;
    }
  }
}

double distanceToChord(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

struct ChordCase {
  const char* name;
  double start, end, tolerance;
};

// Every chord stays within the tolerance of the curve it stands for, and the chords are not
// wastefully short: the worst of them uses a good part of the tolerance.
TEST(ClothoidTest, ChordsStayWithinTheToleranceAndUseIt) {
  // clang-format off
  const ChordCase cases[] = {
      {"from the origin",          0,   200, 0.01},
      {"a middle part",            80,  260, 0.01},
      {"backwards",                260, 80,  0.01},
      {"through the origin",       -60, 120, 0.01},
      {"coarse",                   0,   200, 0.5},
      {"nearly straight",          0,   5,   0.01},
  };
  // clang-format on
  for (const ChordCase& k : cases) {
    const Clothoid c = spiral(k.start, k.end);
    std::vector<Point> points;
    clothoidChordPoints(c, k.tolerance, points);
    ASSERT_GE(points.size(), 2u) << k.name;
    const Point first = clothoidPoint(c, k.start), last = clothoidPoint(c, k.end);
    EXPECT_EQ(points.front().x, first.x) << k.name;
    EXPECT_EQ(points.front().y, first.y) << k.name;
    EXPECT_EQ(points.back().x, last.x) << k.name;
    EXPECT_EQ(points.back().y, last.y) << k.name;
    // Sample the curve densely and measure each sample against its chord.
    double worst = 0;
    const int samples = 4000;
    std::size_t chord = 0;
    const double chordLength = std::fabs(k.end - k.start);
    for (int i = 0; i <= samples; ++i) {
      const double s = k.start + (k.end - k.start) * i / samples;
      const Point p = clothoidPoint(c, s);
      // The chord whose ends bracket p along the curve: the nearest of the two around `chord`.
      double best = HUGE_VAL;
      for (std::size_t j = chord; j + 1 < points.size() && j < chord + 3; ++j) {
        const double d = distanceToChord(p, points[j], points[j + 1]);
        if (d < best) {
          best = d;
          chord = j;
        }
      }
      worst = std::max(worst, best);
    }
    EXPECT_LT(worst, k.tolerance) << k.name;
    if (points.size() > 2) {
      EXPECT_GT(worst, 0.25 * k.tolerance) << k.name;
    }
    EXPECT_LT(points.size(), chordLength) << k.name;  // far fewer than one chord per unit
  }
}

TEST(ClothoidTest, NothingForAnUndrawableSpiralAndBoundedForAnAbsurdOne) {
  std::vector<Point> points;
  Clothoid flat = spiral(0, 100);
  flat.parameter = 0;
  clothoidChordPoints(flat, 0.01, points);
  clothoidChordPoints(spiral(50, 50), 0.01, points);
  Clothoid broken = spiral(0, std::nan(""));
  clothoidChordPoints(broken, 0.01, points);
  EXPECT_TRUE(points.empty());
  clothoidChordPoints(spiral(0, 1e9), 1e-9, points);
  EXPECT_EQ(points.size(), kMaxClothoidChords + 1);
  for (const Point& p : points) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

}  // namespace
}  // namespace plovik::geom
