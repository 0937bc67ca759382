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

TEST(PlacementFrameTest, MapsPointsTurningThemBeforeScaling) {
  // clang-format off
  const MapCase cases[] = {
      {"identity", kIdentityFrame, 3.5, -2, 3.5, -2},
      {"line start under (10,0) 90° 2×3", {10, 0, 90, 2, 3}, 1, 0, 10.000000000089793, 3.0},
      {"line end under (10,0) 90° 2×3", {10, 0, 90, 2, 3}, 0, 1, 8.0, 1.3468977650928477e-10},
      {"point (1,1) of the outer definition", {0, 0, 90, 2, 3}, 1, 1,
       -1.9999999999102067, 3.0000000001346896},
      {"inner frame of a nested placement", {6.196152422855212, 7.928203230257608, 90, 1, 2}, 1, 0,
       6.196152422900108, 9.928203230257608},
  };
  // clang-format on
  for (const MapCase& c : cases) {
    const Point2 p = mapPoint(c.frame, c.x, c.y);
    EXPECT_DOUBLE_EQ(p.x, c.expectedX) << c.name;
    EXPECT_DOUBLE_EQ(p.y, c.expectedY) << c.name;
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
