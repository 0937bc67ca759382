// Hand-made drawings of road and river works end to end, read and expanded: a road alignment with
// its transition spirals, an arc-length dimension, a figure placed turned and stretched, an
// angular dimension without extension lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/frame.h"
#include "sfc_builder.h"

namespace plovik::sfc2jwc {
namespace {

namespace fs = std::filesystem;
using testing::ReadResult;

const fs::path kFixtures = fs::path(PLOVIK_FIXTURES_DIR) / "sfc";

// Read and expanded into the write lists, in sheet millimetres.
struct Expanded {
  ReadResult read;
  jwc::JwcDrawing out;
};

void expandFixture(const fs::path& path, Expanded& e) {
  SfcToJwcSettings settings;
  testing::readInto(e.read, path, settings);
  ASSERT_TRUE(e.read.read) << path;
  EXPECT_EQ(expandDrawing(e.read.store, e.out), 0u);
}

struct Pt {
  double x, y;
};

double distance(Pt a, Pt b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

double degreesOf(std::uint32_t units) {
  return static_cast<std::int32_t>(units) / 65536.0;
}

Pt arcPoint(const jwc::JwcArc& a, double deg) {
  const double t = deg * 3.14159265358979323846 / 180;
  return {a.cx + a.radius * std::cos(t), a.cy + a.radius * std::sin(t)};
}

// Straight line, clothoid, arc, clothoid, straight line at 1:1000: every piece ends where the next
// begins, within 0.01 mm on the paper, so the alignment has no gaps and no kinks of position.
TEST(FixtureDrawingTest, RoadAlignmentPiecesMeetEndToEnd) {
  Expanded e;
  expandFixture(kFixtures / "ROAD.SFC", e);
  ASSERT_EQ(e.out.writeArcs.size(), 1u);
  // Two straights, and both spirals in chords, far fewer than one per millimetre of paper.
  ASSERT_GT(e.out.writeLines.size(), 2u + 2u * 5u);
  EXPECT_LT(e.out.writeLines.size(), 2u + 2u * 35u);

  // Every end of every piece, each with its piece's number.
  struct End {
    Pt p;
    std::size_t piece;
  };
  std::vector<End> ends;
  for (std::size_t i = 0; i < e.out.writeLines.size(); ++i) {
    const jwc::JwcLine& l = e.out.writeLines[i];
    ends.push_back({{l.x1, l.y1}, i});
    ends.push_back({{l.x2, l.y2}, i});
  }
  const jwc::JwcArc& arc = e.out.writeArcs[0];
  ends.push_back({arcPoint(arc, degreesOf(arc.startAngle)), 1000});
  ends.push_back({arcPoint(arc, degreesOf(arc.endAngle)), 1000});
  double worstJoin = 0;
  std::vector<Pt> loose;
  for (const End& a : ends) {
    double nearest = HUGE_VAL;
    for (const End& b : ends) {
      if (b.piece != a.piece) nearest = std::min(nearest, distance(a.p, b.p));
    }
    if (nearest < 0.01) {
      worstJoin = std::max(worstJoin, nearest);
    } else {
      loose.push_back(a.p);
    }
  }
  // Only the two ends of the alignment meet nothing: where it starts and where the second
  // straight ends, 25 and 43.30 m on from the second spiral's origin.
  ASSERT_EQ(loose.size(), 2u);
  for (const Pt want : {Pt{40, 40}, Pt{40 + 188.195118104, 40 + 108.654502098}}) {
    const bool found = distance(loose[0], want) < 1e-4 || distance(loose[1], want) < 1e-4;
    EXPECT_TRUE(found) << want.x << ", " << want.y;
  }
  EXPECT_LT(worstJoin, 0.01);
  // The arc keeps its radius and whole-degree ends: 100 m at 1:1000, from 280° to 320°.
  EXPECT_NEAR(arc.radius, 100, 1e-4);
  EXPECT_EQ(arc.startAngle, 280u << 16);
  EXPECT_EQ(arc.endAngle, 320u << 16);
}

// The extension lines, the arc, its arrows along the arc and its text, as an angular dimension of
// the same arguments gives them.
TEST(FixtureDrawingTest, ArcLengthDimensionIsDrawnAsAnAngularOne) {
  Expanded arcLength;
  expandFixture(kFixtures / "ARCDIM.SFC", arcLength);
  const ImportedElementStore& store = arcLength.read.store;
  ASSERT_EQ(store.arcs().size(), 2u);  // the measured arc and the dimension arc
  EXPECT_EQ(store.lines().size(), 2u);
  ASSERT_EQ(store.terminators().size(), 2u);
  ASSERT_EQ(store.texts().size(), 1u);
  EXPECT_EQ(store.textOf(store.texts()[0]), "94.25");
  // Square to the extension lines at 20° and 110°: counter-clockwise at the first end,
  // clockwise at the second.
  EXPECT_NEAR(std::remainder(store.terminators()[0].angleRad - 110 * kDegToRad, 2 * kPi), 0, 1e-6);
  EXPECT_NEAR(std::remainder(store.terminators()[1].angleRad - 20 * kDegToRad, 2 * kPi), 0, 1e-6);
  EXPECT_TRUE(store.notDrawn().empty());

  std::string bytes;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(kFixtures / "ARCDIM.SFC", bytes, ec));
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"curve_dim_feature", "angular_dim_feature"},
        {"SXF3.1", "SXF"}}) {
    for (std::size_t at; (at = bytes.find(from)) != std::string::npos;) {
      bytes.replace(at, from.size(), to);
    }
  }
  const fs::path angularPath = testing::scratchDir("arc-length") / "ANGULAR.SFC";
  ASSERT_FALSE(writeFileAtomically(angularPath, bytes));
  Expanded angular;
  expandFixture(angularPath, angular);
  EXPECT_EQ(angular.out.writeLines, arcLength.out.writeLines);
  EXPECT_EQ(angular.out.writeArcs, arcLength.out.writeArcs);
  EXPECT_EQ(angular.out.writeTexts.size(), arcLength.out.writeTexts.size());
}

// A point on the ellipse of an arc record, in its own axes: 1 on the curve.
double ellipseValue(const jwc::JwcArc& a, Pt p) {
  const double tilt = degreesOf(a.tiltAngle) * kDegToRad;
  const double dx = p.x - a.cx, dy = p.y - a.cy;
  const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
  const double v = -dx * std::sin(tilt) + dy * std::cos(tilt);
  const double minor = a.radius * a.flatness / 10000.0;
  return (u / a.radius) * (u / a.radius) + (v / minor) * (v / minor);
}

// Where the lines through a–b and c–d cross.
Pt crossing(Pt a, Pt b, Pt c, Pt d) {
  const double d1x = b.x - a.x, d1y = b.y - a.y, d2x = d.x - c.x, d2y = d.y - c.y;
  const double t = ((c.x - a.x) * d2y - (c.y - a.y) * d2x) / (d1x * d2y - d1y * d2x);
  return {a.x + t * d1x, a.y + t * d1y};
}

// A figure placed at 30° with ratios 2 and 1: its circle becomes an ellipse that the cross drawn
// through the circle's centre still crosses at its centre, with the cross's ends on the ellipse,
// and the arrowheads of its dimension sit on the ends of the dimension line, along it.
TEST(FixtureDrawingTest, FigureTurnedAndStretchedHoldsTogether) {
  Expanded e;
  expandFixture(kFixtures / "SKEWED.SFC", e);
  ASSERT_EQ(e.out.writeArcs.size(), 1u);
  const jwc::JwcArc& ellipse = e.out.writeArcs[0];
  EXPECT_NEAR(ellipse.radius, 8, 1e-4);
  EXPECT_EQ(ellipse.flatness, 5000);
  EXPECT_EQ(ellipse.tiltAngle, 30u << 16);
  // The cross: the figure's two lines of length 8 through (10, 5).
  std::vector<const jwc::JwcLine*> cross;
  for (const jwc::JwcLine& l : e.out.writeLines) {
    const double len = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
    const PlacementFrame frame = composeFrame(kIdentityFrame, 100, 100, 30, 2, 1);
    const Point2 c = mapPoint(frame, 10, 5);
    const Pt mid{(l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2};
    if (len > 7 && distance(mid, {c.x, c.y}) < 1e-3) cross.push_back(&l);
  }
  ASSERT_EQ(cross.size(), 2u);
  const Pt centre = crossing({cross[0]->x1, cross[0]->y1}, {cross[0]->x2, cross[0]->y2},
                             {cross[1]->x1, cross[1]->y1}, {cross[1]->x2, cross[1]->y2});
  EXPECT_NEAR(centre.x, ellipse.cx, 1e-4);
  EXPECT_NEAR(centre.y, ellipse.cy, 1e-4);
  for (const jwc::JwcLine* l : cross) {
    EXPECT_NEAR(ellipseValue(ellipse, {l->x1, l->y1}), 1, 1e-5);
    EXPECT_NEAR(ellipseValue(ellipse, {l->x2, l->y2}), 1, 1e-5);
  }

  // The dimension line from (0, -3) to (20, 3) and the closed arrowheads at its ends: each
  // head's tip on an end, its axis (tip to the middle of its back) along the line.
  const PlacementFrame frame = composeFrame(kIdentityFrame, 100, 100, 30, 2, 1);
  const Point2 p1 = mapPoint(frame, 0, -3), p2 = mapPoint(frame, 20, 3);
  const double lineDir = std::atan2(p2.y - p1.y, p2.x - p1.x);
  for (const Point2 tip : {p1, p2}) {
    std::vector<Pt> sides;  // the far ends of the two lines leaving the tip
    for (const jwc::JwcLine& l : e.out.writeLines) {
      if (distance({l.x1, l.y1}, {tip.x, tip.y}) < 1e-4 &&
          std::hypot(l.x2 - l.x1, l.y2 - l.y1) < 5) {
        sides.push_back({l.x2, l.y2});
      }
    }
    ASSERT_EQ(sides.size(), 2u) << tip.x << ", " << tip.y;
    const Pt back{(sides[0].x + sides[1].x) / 2, (sides[0].y + sides[1].y) / 2};
    const double axis = std::atan2(back.y - tip.y, back.x - tip.x);
    EXPECT_NEAR(std::sin(axis - lineDir), 0, 1e-6);
    EXPECT_NEAR(distance(back, {tip.x, tip.y}), 7.5 * 0.5, 1e-4);  // the head keeps its size
  }
}

// The directions of the two lines of an open arrowhead at `tip`, halfway between them.
double openArrowAxis(const jwc::JwcDrawing& out, Pt tip) {
  std::vector<double> directions;
  for (const jwc::JwcLine& l : out.writeLines) {
    if (distance({l.x1, l.y1}, tip) < 1e-4)
      directions.push_back(std::atan2(l.y2 - l.y1, l.x2 - l.x1));
  }
  EXPECT_EQ(directions.size(), 2u);
  if (directions.size() != 2) return 0;
  return directions[1] + std::remainder(directions[0] - directions[1], 2 * kPi) / 2;
}

// Extension lines flagged absent carry zeros; the arrowheads point along the arc instead.
TEST(FixtureDrawingTest, AngularDimensionWithoutExtensionLinesPointsAlongItsArc) {
  Expanded e;
  expandFixture(kFixtures / "ANGDIM.SFC", e);
  ASSERT_EQ(e.out.writeArcs.size(), 1u);
  ASSERT_EQ(e.out.writeLines.size(), 4u);  // two open arrowheads, no extension lines
  // At 30° on the arc of radius 50 round (200, 120) the arc runs on at 120°; at 120° it comes in
  // from 30°, the way the second head points.
  const double first = openArrowAxis(e.out, {243.301270, 145});
  const double second = openArrowAxis(e.out, {175, 163.301270});
  EXPECT_NEAR(std::remainder(first - 120 * kDegToRad, 2 * kPi), 0, 1e-6);
  EXPECT_NEAR(std::remainder(second - 30 * kDegToRad, 2 * kPi), 0, 1e-6);
}

}  // namespace
}  // namespace plovik::sfc2jwc
