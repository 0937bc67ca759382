// Tiled fills: the symbols, the lattice steps and the clipped rows.
#include "geom/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "recording_sink.h"

namespace plovik::geom {
namespace {

using testing::addRectangle;
using testing::RecordingSink;

// Near-vertical rows (cos 90° is 4.49e-11 under kDegToRad) meet the boundary within this.
constexpr double kTol = 1e-6;

bool isVertical(const Segment& s) {
  return std::fabs(s.x2 - s.x1) < kTol;
}
bool isHorizontal(const Segment& s) {
  return std::fabs(s.y2 - s.y1) < kTol;
}

TEST(TileSymbolTest, OnlyTheTwoBuiltInSymbolsHaveRows) {
  EXPECT_EQ(tileSymbolRows("sxf_hatch_style_7_symbol").size(), 4u);
  EXPECT_EQ(tileSymbolRows("sxf_hatch_style_8_symbol").size(), 7u);
  EXPECT_TRUE(tileSymbolRows("sxf_hatch_style_9_symbol").empty());
  EXPECT_TRUE(tileSymbolRows("SXF_HATCH_STYLE_7_SYMBOL").empty());
  EXPECT_TRUE(tileSymbolRows("").empty());
}

TEST(TileFillTest, AnotherNameDrawsNothing) {
  SegmentStore store;
  addRectangle(store, 0, 0, 400, 400);
  RecordingSink sink;
  const TileFill fill{0, 0, 200, 0, 200, 90, 1, 1, 0};
  EXPECT_EQ(drawTileFill(tileSymbolRows("brick"), fill, store, sink), FillStatus::kUnknownSymbol);
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(TileFillTest, Style7IsABrickBond) {
  // The square's far sides (450) lie on no row, so every row meets it at two points.
  SegmentStore store;
  addRectangle(store, 0, 0, 450, 450);
  RecordingSink sink;
  const TileFill fill{0, 0, 200, 0, 200, 90, 1, 1, 0};
  ASSERT_EQ(drawTileFill(tileSymbolRows("sxf_hatch_style_7_symbol"), fill, store, sink),
            FillStatus::kDrawn);
  std::vector<Segment> joints;
  std::vector<double> covered(5, 0.0);
  for (const Segment& s : sink.lines()) {
    if (isVertical(s)) {
      joints.push_back(s);
      continue;
    }
    ASSERT_TRUE(isHorizontal(s)) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    const double level = s.y1 / 100;
    ASSERT_NEAR(level, std::round(level), kTol);
    covered.at(static_cast<std::size_t>(std::lround(level))) += s.x2 - s.x1;
  }
  // Horizontal lines every 100 units, across the whole square.
  for (double width : covered) EXPECT_NEAR(width, 450, kTol);
  // Joints at multiples of 200 in the lower half of each 200-unit course, at odd multiples of
  // 100 in the upper half.
  // clang-format off
  std::vector<Segment> want = {
      {200, 0, 200, 100}, {400, 0, 400, 100}, {100, 100, 100, 200}, {300, 100, 300, 200},
      {200, 200, 200, 300}, {400, 200, 400, 300}, {100, 300, 100, 400}, {300, 300, 300, 400},
      {200, 400, 200, 450}, {400, 400, 400, 450}};
  // clang-format on
  ASSERT_EQ(joints.size(), want.size());
  const auto order = [](const Segment& a, const Segment& b) {
    return std::lround(a.y1) != std::lround(b.y1) ? a.y1 < b.y1 : a.x1 < b.x1;
  };
  std::sort(want.begin(), want.end(), order);
  std::sort(joints.begin(), joints.end(), order);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(joints[i].x1, want[i].x1, kTol);
    EXPECT_NEAR(joints[i].y1, want[i].y1, kTol);
    EXPECT_NEAR(joints[i].x2, want[i].x2, kTol);
    EXPECT_NEAR(joints[i].y2, want[i].y2, kTol);
  }
}

TEST(TileFillTest, Style8FallingRowsStayFalling) {
  SegmentStore store;
  addRectangle(store, 0, 0, 600, 600);
  RecordingSink sink;
  const TileFill fill{0, 0, 282.843, 0, 282.843, 90, 1, 1, 0};
  ASSERT_EQ(drawTileFill(tileSymbolRows("sxf_hatch_style_8_symbol"), fill, store, sink),
            FillStatus::kDrawn);
  std::size_t rising = 0;
  std::size_t falling = 0;
  for (const Segment& s : sink.lines()) {
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    // Every piece is a diagonal inside the square, along one of the symbol's rows (the table's
    // figures are rounded to 0.002).
    EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 0.005);
    for (double v : {s.x1, s.y1, s.x2, s.y2}) {
      EXPECT_GT(v, -kTol);
      EXPECT_LT(v, 600 + kTol);
    }
    (dx * dy > 0 ? rising : falling) += 1;
  }
  EXPECT_GT(rising, 0u);
  EXPECT_GT(falling, 0u);
  // The falling rows 6, 8 and 10 lie on x + y = tile + 141.421, 282.843 and 353.553 (in tile
  // coordinates); their pieces keep those sums.
  for (const Segment& s : sink.lines()) {
    if ((s.x2 - s.x1) * (s.y2 - s.y1) > 0) continue;
    EXPECT_NEAR(s.x1 + s.y1, s.x2 + s.y2, 0.005);
  }
}

TEST(TileFillTest, TurnedAndScaledSymbolFollowsTheFill) {
  SegmentStore store;
  addRectangle(store, 0, 0, 400, 400);
  RecordingSink sink;
  // Turned by 90° and halved: the brick courses become upright, 50 units apart.
  const TileFill fill{0, 0, 100, 0, 100, 90, 0.5, 0.5, 90};
  ASSERT_EQ(drawTileFill(tileSymbolRows("sxf_hatch_style_7_symbol"), fill, store, sink),
            FillStatus::kDrawn);
  ASSERT_FALSE(sink.pieces.empty());
  // A row after an odd one is lifted by 0.0001, so pieces are level only to that.
  constexpr double kLifted = 2 * kGeomTolerance;
  for (const Segment& s : sink.lines()) {
    const bool upright = std::fabs(s.x2 - s.x1) < kLifted;
    ASSERT_TRUE(upright || std::fabs(s.y2 - s.y1) < kLifted)
        << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    if (upright) {
      EXPECT_NEAR(std::fmod(std::fabs(s.x1) + kTol, 50), kTol, 2 * kTol);
    }
  }
}

TEST(TileLatticeTest, SnapToLattice) {
  struct Row {
    double a, b, d, expected;
  };
  // clang-format off
  const Row rows[] = {
      {0, 50, 200, 0},       // already the last step before b
      {0, -50, 200, -200},
      {0, 450, 200, 400},
      {0, -450, 200, -600},
      {0, 200, 200, 200},    // a step exactly at b counts
      {0, -200, 200, -200},
      {5, 1, 0.00005, 5},    // a step within the tolerance leaves a alone
  };
  // clang-format on
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(snapToLattice(r.a, r.b, r.d), r.expected) << r.a << " " << r.b << " " << r.d;
  }
}

TEST(TileLatticeTest, IntersectSlopes) {
  const Point p = intersectSlopes({0, 0}, 2.0, {0, 3}, -1.0);
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(p.y, 2.0, 1e-12);
  // Against the slope used for vertical directions, the meeting lies on the vertical.
  const Point v = intersectSlopes({0, 7}, 0.0, {4, 0}, 1e15);
  EXPECT_NEAR(v.x, 4.0, 1e-9);
  EXPECT_NEAR(v.y, 7.0, 1e-9);
}

TEST(TileLatticeTest, OverlapClipsAlongTheRowsSense) {
  Segment piece;
  // A rising row and a longer pair on its line.
  ASSERT_TRUE(overlap({0, 0}, {10, 10}, {-5, -5}, {20, 20}, piece));
  EXPECT_DOUBLE_EQ(piece.x1, 0);
  EXPECT_DOUBLE_EQ(piece.y1, 0);
  EXPECT_DOUBLE_EQ(piece.x2, 10);
  EXPECT_DOUBLE_EQ(piece.y2, 10);
  // A falling row keeps falling.
  ASSERT_TRUE(overlap({10, 0}, {0, 10}, {2, 8}, {20, -10}, piece));
  EXPECT_DOUBLE_EQ(piece.x1, 2);
  EXPECT_DOUBLE_EQ(piece.y1, 8);
  EXPECT_DOUBLE_EQ(piece.x2, 10);
  EXPECT_DOUBLE_EQ(piece.y2, 0);
  // A pair beside the row gives nothing.
  EXPECT_FALSE(overlap({0, 0}, {10, 0}, {11, 0}, {20, 0}, piece));
}

TEST(TileLatticeTest, AxisVectorsVisitTheLatticeRowByRow) {
  const TileFill fill{30, 40, 200, 0, 100, 90, 1, 1, 0};
  const auto walk = planTileWalk(fill, {-250, 0, 500, 260});
  ASSERT_TRUE(walk.has_value());
  std::vector<Point> origins;
  ASSERT_TRUE(tileOrigins(*walk, 1000, origins));
  // x from the last lattice point at or left of −250 (−370) to the last at or left of 500
  // (430); y from the last at or below 0 (−60) to the last at or below 260 (240).
  ASSERT_EQ(origins.size(), 5u * 4u);
  EXPECT_NEAR(origins.front().x, -370, kTol);
  EXPECT_NEAR(origins.front().y, -60, kTol);
  EXPECT_NEAR(origins.back().x, 430, kTol);
  EXPECT_NEAR(origins.back().y, 240, kTol);
}

TEST(TileLatticeTest, VectorsOffTheAxesStartEveryRowAtTheSameX) {
  // vector2 at 60°: the lattice it spans with vector1 would shift each row by a further 50.
  const TileFill fill{0, 0, 100, 0, 100, 60, 1, 1, 0};
  const auto walk = planTileWalk(fill, {0, 0, 300, 300});
  ASSERT_TRUE(walk.has_value());
  EXPECT_NEAR(walk->start.x, -200, kTol);
  EXPECT_NEAR(walk->start.y, 0, kTol);
  std::vector<Point> origins;
  ASSERT_TRUE(tileOrigins(*walk, 1000, origins));
  std::vector<Point> rowStarts = {origins.front()};
  for (std::size_t i = 1; i < origins.size(); ++i) {
    if (origins[i].y != origins[i - 1].y) rowStarts.push_back(origins[i]);
  }
  ASSERT_EQ(rowStarts.size(), 4u);
  EXPECT_NEAR(rowStarts[1].x, -150, kTol);
  EXPECT_NEAR(rowStarts[2].x, -150, kTol);
  EXPECT_NEAR(rowStarts[3].x, -150, kTol);
  EXPECT_NEAR(rowStarts[3].y, 3 * 100 * std::sin(60 * kDegToRad), kTol);
  EXPECT_EQ(origins.size(), 28u);
}

TEST(TileBoundsTest, WalksThatCannotEndOrRunTooLongAreSkipped) {
  SegmentStore store;
  addRectangle(store, 0, 0, 100, 100);
  const auto rows = tileSymbolRows("sxf_hatch_style_7_symbol");
  struct Row {
    const char* name;
    TileFill fill;
    FillStatus status;
  };
  // clang-format off
  const Row cases[] = {
      {"vector1Leftward", {0, 0, 200, 180, 200, 90, 1, 1, 0}, FillStatus::kEndlessTileWalk},
      {"vector2Downward", {0, 0, 200, 0, 200, 270, 1, 1, 0}, FillStatus::kEndlessTileWalk},
      {"vector1Zero",     {0, 0, 0, 0, 200, 90, 1, 1, 0}, FillStatus::kEndlessTileWalk},
      {"notANumber",      {NAN, 0, 200, 0, 200, 90, 1, 1, 0}, FillStatus::kEndlessTileWalk},
      {"tinyVectors",     {0, 0, 0.001, 0, 0.001, 90, 1, 1, 0}, FillStatus::kTooLarge},
      {"parallel",        {0, 0, 200, 0, 100, 0, 1, 1, 0}, FillStatus::kParallelVectors},
  };
  // clang-format on
  for (const Row& c : cases) {
    RecordingSink sink;
    EXPECT_EQ(drawTileFill(rows, c.fill, store, sink), c.status) << c.name;
    EXPECT_TRUE(sink.pieces.empty()) << c.name;
  }
  RecordingSink sink;
  EXPECT_EQ(drawTileFill(rows, {0, 0, 200, 0, 200, 90, 1, 1, 0}, SegmentStore{}, sink),
            FillStatus::kNoBoundary);
}

}  // namespace
}  // namespace plovik::geom
