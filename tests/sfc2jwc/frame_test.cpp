#include "convert/sfc2jwc/frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plovik::sfc2jwc {
namespace {

// Expected values are those of double arithmetic with kDegToRad, under which cos 90° is
// 4.489659216976159e-11 rather than 0.
constexpr double kCos90 = 4.489659216976159e-11;

TEST(PlacementFrameTest, DegreeFactorIsTakenWithShortPi) {
  EXPECT_EQ(kDegToRad, 3.1415926535 / 180);
  EXPECT_DOUBLE_EQ(std::cos(90 * kDegToRad), kCos90);
}

struct FrameCase {
  const char* name;
  PlacementFrame parent;
  double x, y, angle, ratioX, ratioY;
  PlacementFrame expected;
};

TEST(PlacementFrameTest, ComposesPlacementsScalingTheirPositionBeforeTurningIt) {
  // clang-format off
  const FrameCase cases[] = {
      {"identity parent", kIdentityFrame, 10, 0, 90, 2, 3, {10, 0, 90, 2, 3}},
      {"nested in a turned, scaled frame", {0, 0, 90, 2, 3}, 1, 1, 0, 1, 1,
       {-2.999999999910207, 2.0000000001346896, 90, 2, 3}},
      {"angles add, scales multiply", {5, -2, 30, 2, 2}, 3, 4, 60, 0.5, 1,
       {6.196152422855212, 7.928203230257608, 90, 1, 2}},
  };
  // clang-format on
  for (const FrameCase& c : cases) {
    const PlacementFrame f = composeFrame(c.parent, c.x, c.y, c.angle, c.ratioX, c.ratioY);
    EXPECT_DOUBLE_EQ(f.originX, c.expected.originX) << c.name;
    EXPECT_DOUBLE_EQ(f.originY, c.expected.originY) << c.name;
    EXPECT_DOUBLE_EQ(f.angleDeg, c.expected.angleDeg) << c.name;
    EXPECT_DOUBLE_EQ(f.scaleX, c.expected.scaleX) << c.name;
    EXPECT_DOUBLE_EQ(f.scaleY, c.expected.scaleY) << c.name;
  }
}

struct MapCase {
  const char* name;
  PlacementFrame frame;
  double x, y, expectedX, expectedY;
};

TEST(PlacementFrameTest, MapsPointsScalingThemBeforeTurning) {
  // clang-format off
  const MapCase cases[] = {
      {"identity", kIdentityFrame, 3.5, -2, 3.5, -2},
      {"line start under (10,0) 90° 2×3", {10, 0, 90, 2, 3}, 1, 0, 10.000000000089793, 2.0},
      {"line end under (10,0) 90° 2×3", {10, 0, 90, 2, 3}, 0, 1, 7.0, 1.3468977650928477e-10},
      {"point (1,1) of the outer definition", {0, 0, 90, 2, 3}, 1, 1,
       -2.999999999910207, 2.0000000001346896},
      {"inner frame of a nested placement", {6.196152422855212, 7.928203230257608, 90, 1, 2}, 1, 0,
       6.196152422900108, 8.928203230257608},
      {"turn before the scales", {0, 0, 0, 2, 1, 90}, 1, 0, 8.979318433952318e-11, 1},
  };
  // clang-format on
  for (const MapCase& c : cases) {
    const Point2 p = mapPoint(c.frame, c.x, c.y);
    EXPECT_DOUBLE_EQ(p.x, c.expectedX) << c.name;
    EXPECT_DOUBLE_EQ(p.y, c.expectedY) << c.name;
  }
}

// A placement frame is the parent's map after the placement's own: scale in the figure's axes,
// turn, move. Whatever the parent and the placement, mapping a point through the composed frame
// lands where mapping it through the placement and then through the parent does.
TEST(PlacementFrameTest, ComposedFrameMapsAsThePlacementThenTheParent) {
  struct Nest {
    const char* name;
    PlacementFrame parent;
    double x, y, angle, ratioX, ratioY;
  };
  // clang-format off
  const Nest nests[] = {
      {"equal parent scales",          {1, 2, 37, 1.5, 1.5},    4, -3, 20, 2, 0.5},
      {"unturned in unequal",          {1, 2, 30, 2, 1},        4, -3, 0,  3, 0.5},
      {"turned, equal ratios",         {1, 2, 30, 2, 1},        4, -3, 45, 3, 3},
      {"turned, unequal ratios",       {1, 2, 30, 2, 1},        4, -3, 45, 1, 3},
      {"inside a turn before scales",  {1, 2, 30, 2, 1, 45},    4, -3, 10, 0.5, 2},
      {"mirroring ratio",              {1, 2, 30, 2, 1},        4, -3, 45, 1, -3},
  };
  // clang-format on
  for (const Nest& n : nests) {
    const PlacementFrame composed = composeFrame(n.parent, n.x, n.y, n.angle, n.ratioX, n.ratioY);
    const PlacementFrame own{n.x, n.y, n.angle, n.ratioX, n.ratioY};
    for (const Point2 p : {Point2{0, 0}, Point2{1, 0}, Point2{0, 1}, Point2{-2.5, 7}}) {
      const Point2 inner = mapPoint(own, p.x, p.y);
      const Point2 expected = mapPoint(n.parent, inner.x, inner.y);
      const Point2 got = mapPoint(composed, p.x, p.y);
      EXPECT_NEAR(got.x, expected.x, 1e-9) << n.name;
      EXPECT_NEAR(got.y, expected.y, 1e-9) << n.name;
    }
  }
}

// The placements nearly every file holds, equal ratios or no turn, map as they always have, bit
// for bit: equal scales turn then scale, unturned frames scale.
TEST(PlacementFrameTest, EqualRatiosAndUnturnedFramesMapAsBefore) {
  const PlacementFrame equal{3, -4, 33.3, 0.05, 0.05};
  const double c = std::cos(33.3 * kDegToRad), s = std::sin(33.3 * kDegToRad);
  const PlacementFrame unturned{3, -4, 0, 0.05, 0.1};
  for (const Point2 p : {Point2{1234.567, -89.01}, Point2{-0.3, 7e4}}) {
    const Point2 e = mapPoint(equal, p.x, p.y);
    EXPECT_EQ(e.x, 3 + 0.05 * (p.x * c - p.y * s));
    EXPECT_EQ(e.y, -4 + 0.05 * (p.x * s + p.y * c));
    const Point2 u = mapPoint(unturned, p.x, p.y);
    EXPECT_EQ(u.x, 3 + 0.05 * (p.x * 1 - p.y * 0));
    EXPECT_EQ(u.y, -4 + 0.1 * (p.x * 0 + p.y * 1));
  }
}

TEST(PlacementFrameTest, DirectionsBendTowardsTheLargerScale) {
  struct Row {
    const char* name;
    PlacementFrame frame;
    double direction, turn, along, across;
  };
  // clang-format off
  const Row rows[] = {
      {"shape kept",              {0, 0, 30, 2, 2},     45, 0,    2, 2},
      {"along x",                 {0, 0, 30, 2, 1},     0,  0,    2, 1},
      {"along y",                 {0, 0, 30, 2, 1},     90, 0,    1, 2},
      {"backwards along x",       {0, 0, 30, 2, 1},     180, 0,   2, 1},
      {"diagonal",                {0, 0, 30, 2, 1},     45, -18.434948822922, std::sqrt(2.5),
       2 / std::sqrt(2.5)},
      {"turn before the scales",  {0, 0, 0, 2, 1, 90},  0,  90,   1, 2},
  };
  // clang-format on
  for (const Row& r : rows) {
    const DirectionImage image = imageOfDirection(r.frame, r.direction);
    EXPECT_NEAR(image.turnDeg, r.turn, 1e-6) << r.name;
    // Exact along the axes; elsewhere within what kDegToRad leaves of the angle.
    EXPECT_NEAR(image.along, r.along, 1e-10) << r.name;
    EXPECT_NEAR(image.across, r.across, 1e-10) << r.name;
  }
  // Along an axis the constants' traces leave the turn exactly 0, so texts keep their degrees.
  EXPECT_EQ(imageOfDirection({0, 0, 0, 2, 1}, 90).turnDeg, 0.0);
  EXPECT_EQ(imageOfDirection({0, 0, 0, 2, 1}, 270).turnDeg, 0.0);
}

// The image of an ellipse is the ellipse through the images of its points, the parametric angle
// shifted (and run backwards under a mirroring frame).
TEST(PlacementFrameTest, EllipseImageHoldsTheMappedPoints) {
  struct Row {
    const char* name;
    PlacementFrame frame;
    double radius, ratio, rotation;
  };
  // clang-format off
  const Row rows[] = {
      {"circle, turned and stretched",   {0, 0, 30, 2, 1},     5, 1,   0},
      {"tilted ellipse, unturned frame", {0, 0, 0, 2, 1},      5, 0.4, 30},
      {"tilted ellipse, turn before",    {0, 0, 20, 3, 1, 40}, 5, 0.4, 30},
      {"mirrored",                       {0, 0, 20, 3, -1},    5, 0.4, 30},
  };
  // clang-format on
  for (const Row& r : rows) {
    const EllipseImage image = imageOfEllipse(r.frame, r.radius, r.ratio, r.rotation);
    EXPECT_LE(image.ratio, 1.0) << r.name;
    for (double t = 0; t < 360; t += 40) {
      const double a = t * kDegToRad, rot = r.rotation * kDegToRad;
      const double ex = r.radius * std::cos(a), ey = r.radius * r.ratio * std::sin(a);
      const Point2 p = mapPoint(r.frame, ex * std::cos(rot) - ey * std::sin(rot),
                                ex * std::sin(rot) + ey * std::cos(rot));
      const double u = (image.mirrored ? image.shiftDeg - t : image.shiftDeg + t) * kDegToRad;
      const double ix = image.radius * std::cos(u), iy = image.radius * image.ratio * std::sin(u);
      const double tilt = image.rotationDeg * kDegToRad;
      EXPECT_NEAR(p.x, ix * std::cos(tilt) - iy * std::sin(tilt), 1e-9) << r.name << " t " << t;
      EXPECT_NEAR(p.y, ix * std::sin(tilt) + iy * std::cos(tilt), 1e-9) << r.name << " t " << t;
    }
  }
}

TEST(PlacementFrameTest, OrdersAgreeWhenScalesAreEqual) {
  const PlacementFrame parent{1, 2, 37, 1.5, 1.5};
  const PlacementFrame child = composeFrame(parent, 4, -3, 0, 1, 1);
  const Point2 viaMap = mapPoint(parent, 4, -3);
  EXPECT_NEAR(child.originX, viaMap.x, 1e-12);
  EXPECT_NEAR(child.originY, viaMap.y, 1e-12);
}

}  // namespace
}  // namespace plovik::sfc2jwc
