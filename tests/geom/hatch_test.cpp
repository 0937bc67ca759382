// Boundary chords, crossings and hatch families, checked by invariants with stated tolerances.
#include "geom/hatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "recording_sink.h"

namespace plovik::geom {
namespace {

using testing::addPolygon;
using testing::addRectangle;
using testing::distanceToBoundary;
using testing::RecordingSink;

// Coordinates computed by the same formulas agree to this; the figures quoted to three
// decimals agree to kQuoted.
constexpr double kExact = 1e-9;
constexpr double kQuoted = 0.001;

void expectPiece(const Segment& s, Point a, Point b, double tolerance) {
  EXPECT_NEAR(s.x1, a.x, tolerance);
  EXPECT_NEAR(s.y1, a.y, tolerance);
  EXPECT_NEAR(s.x2, b.x, tolerance);
  EXPECT_NEAR(s.y2, b.y, tolerance);
}

void expectEndsOnBoundary(const RecordingSink& sink, const SegmentStore& store, double tolerance) {
  for (const Segment& s : sink.lines()) {
    EXPECT_LT(distanceToBoundary({s.x1, s.y1}, store), tolerance);
    EXPECT_LT(distanceToBoundary({s.x2, s.y2}, store), tolerance);
  }
}

SegmentStore square10() {
  SegmentStore store;
  addRectangle(store, 0, 0, 10, 10);
  return store;
}

struct SquareFamilyCase {
  const char* name;
  double angleDeg;
  std::size_t pieces;
  Segment first;
  Segment last;
};

void PrintTo(const SquareFamilyCase& c, std::ostream* os) {
  *os << c.name;
}

class HatchSquareTest : public ::testing::TestWithParam<SquareFamilyCase> {};

TEST_P(HatchSquareTest, CountsAndEndPoints) {
  const SquareFamilyCase& c = GetParam();
  const SegmentStore store = square10();
  RecordingSink sink;
  const HatchFamily family{c.angleDeg, 1.0, {0.0, 0.5}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  const std::vector<Segment> lines = sink.lines();
  ASSERT_EQ(lines.size(), c.pieces);
  expectPiece(lines.front(), {c.first.x1, c.first.y1}, {c.first.x2, c.first.y2}, kQuoted);
  expectPiece(lines.back(), {c.last.x1, c.last.y1}, {c.last.x2, c.last.y2}, kQuoted);
  expectEndsOnBoundary(sink, store, kExact);
  // Every piece runs along the family's direction, and the lines step by the spacing.
  const double c0 = std::cos(c.angleDeg * kDegToRad);
  const double s0 = std::sin(c.angleDeg * kDegToRad);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Segment& l = lines[i];
    EXPECT_NEAR((l.x2 - l.x1) * s0 - (l.y2 - l.y1) * c0, 0.0, kExact);
    EXPECT_GT(l.x2 - l.x1, -kExact);  // from the crossing of smaller x
    if (i > 0) {
      const Segment& p = lines[i - 1];
      const double step = (p.x1 - l.x1) * s0 - (p.y1 - l.y1) * c0;
      EXPECT_NEAR(step, 1.0, kExact);
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Angles, HatchSquareTest, ::testing::Values(
    SquareFamilyCase{"rising45",   45.0, 14, {9.399, 0, 10, 0.601}, {0, 8.985, 1.015, 10}},
    SquareFamilyCase{"falling135", 135.0, 14, {8.885, 10, 10, 8.885}, {0, 0.5, 0.5, 0}},
    SquareFamilyCase{"level0",     0.0, 10, {0, 0.5, 10, 0.5}, {0, 9.5, 10, 9.5}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(SolidFillTest, SquareGetsSixPiecesAfterTheTouchingLine) {
  const SegmentStore store = square10();
  RecordingSink sink;
  EXPECT_EQ(drawSolidFill(store, sink), FillStatus::kDrawn);
  // Seven lines 2.0 apart; the first only touches the corner (10, 0) and its zero-length piece
  // is not passed on.
  const std::vector<Segment> lines = sink.lines();
  ASSERT_EQ(lines.size(), 6u);
  expectPiece(lines.front(), {5.268, 0}, {10, 2.207}, kQuoted);
  expectPiece(lines.back(), {0, 8.577}, {3.051, 10}, kQuoted);
  expectEndsOnBoundary(sink, store, kExact);
  for (const Segment& l : lines) {
    EXPECT_NEAR(std::atan2(l.y2 - l.y1, l.x2 - l.x1), 25.0 * kDegToRad, 1e-9);
  }
}

TEST(HatchIslandTest, SquareIslandIsLeftEmpty) {
  SegmentStore store = square10();
  addRectangle(store, 3, 3, 7, 7);
  RecordingSink sink;
  const HatchFamily family{0.0, 1.0, {0.0, 0.5}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  // Ten lines; the four through the island (y = 3.5 … 6.5) come out in two pieces.
  ASSERT_EQ(sink.lines().size(), 14u);
  for (const Segment& l : sink.lines()) {
    const double midX = (l.x1 + l.x2) / 2;
    const double midY = (l.y1 + l.y2) / 2;
    EXPECT_FALSE(midX > 3 && midX < 7 && midY > 3 && midY < 7) << midX << ", " << midY;
    if (midY > 3 && midY < 7) {
      EXPECT_NEAR(l.x2 - l.x1, 3.0, kExact);
    }
  }
}

// Lines through vertices and along edges: the crossing count decides what is drawn.
struct DegenerateCase {
  const char* name;
  std::vector<Point> polygon;
  HatchFamily family;
  std::vector<Segment> pieces;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
  *os << c.name;
}

class HatchDegenerateTest : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(HatchDegenerateTest, Pieces) {
  const DegenerateCase& c = GetParam();
  SegmentStore store;
  addPolygon(store, c.polygon);
  RecordingSink sink;
  EXPECT_EQ(drawUserHatching({&c.family, 1}, store, sink), FillStatus::kDrawn);
  const std::vector<Segment> lines = sink.lines();
  ASSERT_EQ(lines.size(), c.pieces.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    expectPiece(lines[i], {c.pieces[i].x1, c.pieces[i].y1}, {c.pieces[i].x2, c.pieces[i].y2}, 1e-7);
  }
}

const std::vector<Point> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, HatchDegenerateTest, ::testing::Values(
    // The diagonal meets (0, 0) on two sides but (10, 10) on one only: three crossings, so the
    // line is tried 0.0001 higher, where it crosses twice.
    DegenerateCase{"throughCorner", kSquare, {45.0, 20.0, {0, 0}},
                   {{0, 0.0001, 9.9999, 10}}},
    // Along the bottom edge: the two upright sides are met at their ends.
    DegenerateCase{"alongEdge", kSquare, {0.0, 20.0, {0, 0}}, {{0, 0, 10, 0}}},
    // Touching the lowest vertex of a diamond from outside: two crossings at the same point.
    DegenerateCase{"touchingVertex", {{5, 0}, {10, 5}, {5, 10}, {0, 5}}, {0.0, 20.0, {0, 0}}, {}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(CrossingsTest, SortedByXWithSegmentEndsIncluded) {
  const SegmentStore store = square10();
  std::vector<Point> found;
  const double c = std::cos(45.0 * kDegToRad);
  const double s = std::sin(45.0 * kDegToRad);
  crossings({0, 0}, c, s, store.segments(), found);
  // (0, 0) from the bottom and the left side; (10, 10) only from the right side, since under
  // kDegToRad the line passes a hair below the corner.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_NEAR(found[0].x, 0, kExact);
  EXPECT_NEAR(found[1].x, 0, kExact);
  EXPECT_NEAR(found[2].x, 10, kExact);
  crossings({0, 5}, 1.0, 0.0, store.segments(), found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_LT(found[0].x, found[1].x);
}

// Arc chords: about 2.0 of arc length each, the last one ending exactly at the end angle.
struct ChordCase {
  const char* name;
  ArcGeometry arc;
  double fromDeg;  // the walk's start angle after swapping and wrapping
  double toDeg;
  std::size_t chords;
};

void PrintTo(const ChordCase& c, std::ostream* os) {
  *os << c.name;
}

class ArcChordTest : public ::testing::TestWithParam<ChordCase> {};

TEST_P(ArcChordTest, ChordsFollowTheCurve) {
  const ChordCase& c = GetParam();
  SegmentStore store;
  appendArcChords(c.arc, store);
  const auto point = [&](double deg) {
    const double t = deg * kDegToRad;
    const double phi = c.arc.rotation * kDegToRad;
    const double r = c.arc.radius;
    const double b = c.arc.ratio * r;
    return Point{c.arc.cx + r * std::cos(t) * std::cos(phi) - b * std::sin(t) * std::sin(phi),
                 c.arc.cy + r * std::cos(t) * std::sin(phi) + b * std::sin(t) * std::cos(phi)};
  };
  const std::span<const Segment> chords = store.segments();
  ASSERT_EQ(chords.size(), c.chords);
  const double step = 360.0 * kChordStepFactor / std::fabs(c.arc.radius);
  for (std::size_t i = 0; i < chords.size(); ++i) {
    const auto at = [&](std::size_t k) {
      return k == 0 ? point(c.fromDeg) : point(c.fromDeg + static_cast<double>(k) * step);
    };
    const Point a = at(i);
    const Point b = i + 1 == chords.size() ? point(c.toDeg) : at(i + 1);
    expectPiece(chords[i], a, b, kExact);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arcs, ArcChordTest, ::testing::Values(
    // 31 chords of 11.459° and a shorter closing one.
    ChordCase{"fullCircle", {0, 0, 10, 1, 0, 0, 0, false}, 0, 360, 32},
    ChordCase{"wrapsPastZero", {5, 5, 10, 1, 350, 10, 0, false}, 350, 370, 2},
    ChordCase{"clockwiseFromEnd", {0, 0, 10, 1, 0, 90, 0, true}, 90, 360, 24},
    ChordCase{"rotatedEllipse", {1, 2, 10, 0.5, 0, 0, 30, false}, 0, 360, 32},
    ChordCase{"zeroRadius", {3, 4, 0, 1, 0, 90, 0, false}, 0, 90, 1}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(ArcChordTest, CircleOfRadiusTenHasChordsOfArcLengthTwo) {
  SegmentStore store;
  appendArcChords({0, 0, 10, 1, 0, 0, 0, false}, store);
  const std::span<const Segment> chords = store.segments();
  ASSERT_EQ(chords.size(), 32u);
  const double step = 360.0 * kChordStepFactor / 10.0;
  EXPECT_NEAR(step, 11.459, 0.001);
  const double chordOfStep = 2 * 10 * std::sin(step * kDegToRad / 2);
  for (std::size_t i = 0; i + 1 < chords.size(); ++i) {
    EXPECT_NEAR(testing::length(chords[i]), chordOfStep, kExact);
  }
  EXPECT_LT(testing::length(chords.back()), chordOfStep);
  EXPECT_NEAR(chords.back().x2, 10 * std::cos(360 * kDegToRad), kExact);
  EXPECT_NEAR(chords.back().y2, 10 * std::sin(360 * kDegToRad), kExact);
}

// Large boundaries: more than 2000 segments, and hundreds of crossings on one hatch line.
TEST(HatchCapacityTest, CircleOfRadius637IsHatchedCompletely) {
  SegmentStore store;
  appendArcChords({0, 0, 637, 1, 0, 0, 0, false}, store);
  ASSERT_GT(store.segments().size(), 2000u);
  RecordingSink sink;
  const HatchFamily family{0.0, 10.0, {0.0, 5.0}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  // The lines y = ±5, ±15, … ±635, one piece each, ending on the circle within the sagitta of
  // a chord (0.0008).
  ASSERT_EQ(sink.lines().size(), 128u);
  for (const Segment& l : sink.lines()) {
    EXPECT_NEAR(std::hypot(l.x1, l.y1), 637.0, 0.001);
    EXPECT_NEAR(std::hypot(l.x2, l.y2), 637.0, 0.001);
  }
}

TEST(HatchCapacityTest, LineWithSixHundredCrossingsGivesEveryPiece) {
  // A comb of 300 teeth: the line y = 7.5 crosses 600 tooth sides.
  std::vector<Point> comb = {{300, 0}, {0, 0}};
  for (int i = 0; i < 300; ++i) {
    comb.push_back({static_cast<double>(i), 5.0});
    comb.push_back({i + 0.5, 10.0});
  }
  comb.push_back({300, 5.0});
  SegmentStore store;
  addPolygon(store, comb);
  RecordingSink sink;
  const HatchFamily family{0.0, 100.0, {0.0, 7.5}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  const std::vector<Segment> lines = sink.lines();
  ASSERT_EQ(lines.size(), 300u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Segment& l = lines[i];
    EXPECT_NEAR(l.x1, static_cast<double>(i) + 0.25, kExact);
    EXPECT_NEAR(l.x2, static_cast<double>(i) + 0.75, kExact);
  }
}

TEST(HatchCapacityTest, BoundaryOf5000Segments) {
  constexpr int kSides = 5000;
  constexpr double kRadius = 100.0;
  std::vector<Point> polygon;
  for (int i = 0; i < kSides; ++i) {
    const double a = 2 * std::numbers::pi * i / kSides;
    polygon.push_back({kRadius * std::cos(a), kRadius * std::sin(a)});
  }
  SegmentStore store;
  addPolygon(store, polygon);
  ASSERT_EQ(store.segments().size(), 5000u);
  RecordingSink sink;
  const HatchFamily family{30.0, 1.0, {0.0, 0.0}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  // Offsets −99 … 99 with one piece each; together they cover the disc's area / spacing to 0.1%.
  ASSERT_EQ(sink.lines().size(), 199u);
  double total = 0;
  for (const Segment& l : sink.lines()) total += testing::length(l);
  EXPECT_NEAR(total, std::numbers::pi * kRadius * kRadius,
              0.001 * std::numbers::pi * kRadius * kRadius);
  expectEndsOnBoundary(sink, store, kExact);
}

TEST(HatchBoundsTest, SpacingOfZeroOrLessIsPassedOver) {
  const SegmentStore store = square10();
  RecordingSink sink;
  const HatchFamily patterns[] = {
      {0.0, 0.0, {0, 0.5}}, {45.0, -1.0, {0, 0.5}}, {0.0, 5.0, {0, 0.5}}, {0.0, NAN, {0, 0.5}}};
  EXPECT_EQ(drawUserHatching(patterns, store, sink), FillStatus::kDrawn);
  ASSERT_EQ(sink.pieces.size(), 2u);  // y = 0.5 and y = 5.5, of the third pattern only
  for (const auto& piece : sink.pieces) EXPECT_EQ(piece.pattern, 2);
}

TEST(HatchBoundsTest, OnlyTheFirstFourPatternsAreDrawn) {
  const SegmentStore store = square10();
  RecordingSink sink;
  std::vector<HatchFamily> patterns(6, {0.0, 5.0, {0, 0.5}});
  EXPECT_EQ(drawUserHatching(patterns, store, sink), FillStatus::kDrawn);
  EXPECT_EQ(sink.pieces.size(), 8u);
  EXPECT_EQ(sink.pieces.back().pattern, 3);
}

TEST(HatchBoundsTest, FillOfMoreThanAMillionLinesIsSkipped) {
  const SegmentStore store = square10();
  RecordingSink sink;
  // 1.4e7 lines at this spacing; the same fill with a spacing 10 times coarser is drawn.
  HatchFamily family{45.0, 1e-6, {0, 0.5}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kTooLarge);
  EXPECT_TRUE(sink.pieces.empty());
  // Two patterns of 7e5 lines each are over the bound together.
  const HatchFamily two[] = {{45.0, 2e-5, {0, 0.5}}, {135.0, 2e-5, {0, 0.5}}};
  EXPECT_EQ(drawUserHatching(two, store, sink), FillStatus::kTooLarge);
  EXPECT_TRUE(sink.pieces.empty());

  SegmentStore huge;
  addRectangle(huge, 0, 0, 3e6, 3e6);
  EXPECT_EQ(drawSolidFill(huge, sink), FillStatus::kTooLarge);
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(HatchBoundsTest, FillOfTooMuchWorkIsSkipped) {
  // 5000 segments and 5e5 lines: within the line bound, but 2.5e9 tests.
  std::vector<Point> polygon;
  for (int i = 0; i < 5000; ++i) {
    const double a = 2 * std::numbers::pi * i / 5000;
    polygon.push_back({100 * std::cos(a), 100 * std::sin(a)});
  }
  SegmentStore store;
  addPolygon(store, polygon);
  RecordingSink sink;
  const HatchFamily family{0.0, 200.0 / 5e5, {0, 0}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kTooLarge);
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(HatchBoundsTest, OddCountRetryStopsAfterAThousandTries) {
  // The line y = 0 crosses an open upright segment once, so it stays odd until the shift has
  // lifted it above that segment's top; the square beside it is crossed twice throughout.
  const auto run = [](double openTop) {
    SegmentStore store;
    store.add({0, -5, 0, openTop});
    addRectangle(store, 5, -5, 6, 5);
    RecordingSink sink;
    const HatchFamily family{0.0, 100.0, {0, 0}};
    EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
    return sink.lines();
  };
  // Even after 1000 shifts of 0.0001: drawn at y = 0.1.
  const std::vector<Segment> reached = run(0.09995);
  ASSERT_EQ(reached.size(), 1u);
  expectPiece(reached[0], {5, 0.1}, {6, 0.1}, 1e-9);
  // It would take 1001: the line yields nothing.
  EXPECT_TRUE(run(0.10005).empty());
}

TEST(HatchBoundsTest, EveryTryOfALineIsTakenFromTheBudget) {
  // The line y = 0 crosses the open upright segment and the square beside it: three times, for
  // all its 1000 retries. Each of its 1001 tries tests the 5 segments at 5 + kLineTestCost.
  SegmentStore store;
  store.add({0, -5, 0, 1});
  addRectangle(store, 5, -5, 6, 5);
  const HatchFamily family{0.0, 100.0, {0, 0}};
  constexpr std::int64_t kTries = 1001 * (5 + kLineTestCost);
  RecordingSink sink;
  WorkBudget plenty(100'000);
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink, &plenty), FillStatus::kDrawn);
  EXPECT_EQ(plenty.left(), 100'000 - kTries);
  EXPECT_FALSE(plenty.spent());
  // One try short: the budget runs out during the retries and says so.
  WorkBudget scant(kTries - 1);
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink, &scant), FillStatus::kWorkSpent);
  EXPECT_TRUE(scant.spent());
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(HatchBoundsTest, OpenBoundaryEndsEveryLineWithoutPieces) {
  SegmentStore store;
  store.add({0, 0, 10, 10});
  RecordingSink sink;
  const HatchFamily family{0.0, 1.0, {0, 0.5}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(HatchBoundsTest, HugeArcOverflowsTheStoreAndSkipsTheFill) {
  SegmentStore store;
  appendArcChords({0, 0, 1e7, 1, 0, 0, 0, false}, store);
  EXPECT_TRUE(store.overflowed());
  EXPECT_EQ(store.segments().size(), kMaxBoundarySegments);
  RecordingSink sink;
  EXPECT_EQ(drawSolidFill(store, sink), FillStatus::kTooLarge);
  store.clear();
  EXPECT_FALSE(store.overflowed());
  EXPECT_EQ(drawSolidFill(store, sink), FillStatus::kNoBoundary);
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(HatchBoundsTest, CoordinatesThatAreNotNumbersDrawNothing) {
  SegmentStore store;
  addRectangle(store, 0, 0, 10, 10);
  store.add({NAN, 0, 5, INFINITY});
  store.add({-INFINITY, 3, INFINITY, 3});
  RecordingSink sink;
  const HatchFamily family{0.0, 1.0, {0, 0.5}};
  EXPECT_EQ(drawUserHatching({&family, 1}, store, sink), FillStatus::kDrawn);
  // The square is hatched as if the broken segments were not there.
  EXPECT_EQ(sink.pieces.size(), 10u);
  ArcGeometry bad{0, 0, NAN, 1, 0, 0, 0, false};
  SegmentStore arcStore;
  appendArcChords(bad, arcStore);
  EXPECT_EQ(arcStore.segments().size(), 1u);
  bad = {0, 0, 10, 1, -INFINITY, INFINITY, 0, false};
  appendArcChords(bad, arcStore);
  EXPECT_EQ(arcStore.segments().size(), 2u);
}

}  // namespace
}  // namespace plovik::geom
