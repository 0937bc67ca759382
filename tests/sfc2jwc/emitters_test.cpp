/*
 * Calls the wholeDegrees and angleUnits helpers and the line, arc, text and marker emitters
 * directly, with no store or expansion in between. Each emitter gets a PlacementFrame and one
 * element's values, and the tests read the records it appends to the write lists of a fresh
 * JwcDrawing. Positions are scaled per axis, then turned, then moved by the frame. Sizes follow
 * different rules: arcs and text characters take the frame's scales, while markers only turn and
 * move. Line checks go by index, so the order in which strokes are emitted is part of what is
 * tested.
 */
#include "convert/sfc2jwc/emitters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace plovik::sfc2jwc {
namespace {

// An absolute tolerance is needed because turned coordinates pass through sines and cosines: an
// expected 0 can come out as a tiny residue, which a relative float comparison would reject.
constexpr double kFloatTol = 1e-5;

TEST(WholeDegreesTest, TruncatesAndSubtractsOneTurnOnce) {
  // clang-format off
  struct Row { double in; std::int32_t out; };
  // The fraction is cut toward zero and 360 is taken off at most once, so 720.5 gives 720 and then
  // 360, not 0. Negative angles are not brought into 0 to 359. A value too large for the integer
  // is clamped to its maximum before the turn comes off, and NaN becomes 0.
  const Row rows[] = {
      {359.9, 359}, {360.0, 0}, {45.99, 45}, {720.5, 360}, {-30.7, -30}, {-0.5, 0},
      {1e300, 2147483647 - 360}, {std::nan(""), 0},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(wholeDegrees(r.in), r.out) << r.in;
  // Whole degrees occupy the upper 16 bits, with the lower 16 bits zero.
  EXPECT_EQ(angleUnits(90), 90u * 65536u);
  EXPECT_EQ(angleUnits(-30), 0xFFE20000u);  // two's complement
}

TEST(EmitLineTest, DropsLinesShorterThanTheToleranceInBothAxes) {
  jwc::JwcDrawing out;
  // The differences are 0.00005 in x and in y, each below the tolerance of 0.0001.
  emitLine(out, kIdentityFrame, 1, 1, 1.00005, 0.99995, 1, 2, 3);
  EXPECT_TRUE(out.writeLines.empty());
  emitLine(out, kIdentityFrame, 0, 0, 0.0001, 0, 1, 2, 3);  // exactly the tolerance: kept
  // A short line that a large scale would make long is still dropped: compared before mapping.
  emitLine(out, PlacementFrame{0, 0, 0, 1e6, 1e6}, 0, 0, 0.00005, 0, 1, 2, 3);
  // Of the three calls only the second may leave a line. The third would be 50 long after scaling.
  ASSERT_EQ(out.writeLines.size(), 1u);
  const jwc::JwcLine& l = out.writeLines.back();
  EXPECT_FLOAT_EQ(l.x2, 0.0001f);
  EXPECT_EQ(l.lineType, 1);
  EXPECT_EQ(l.pen, 2);
  EXPECT_EQ(l.layer, 3);
  EXPECT_EQ(l.reserved1, 0);
  EXPECT_EQ(l.reserved2, 0);
}

TEST(EmitLineTest, ValuesBeyondFloatAreClampedNotUndefined) {
  jwc::JwcDrawing out;
  emitLine(out, kIdentityFrame, -1e300, 0, 1e300, 0, 1, 1, 0);
  ASSERT_EQ(out.writeLines.size(), 1u);
  // lowest() is the most negative float; min() would be the smallest positive normal one.
  EXPECT_EQ(out.writeLines[0].x1, std::numeric_limits<float>::lowest());
  EXPECT_EQ(out.writeLines[0].x2, std::numeric_limits<float>::max());
}

// One arc with its placement and the record expected from it. The expected angles are plain whole
// degrees, which the test converts with angleUnits before comparing.
struct ArcCase {
  const char* name;
  PlacementFrame frame;
  double radius, ratio, start, end, rotation;
  std::uint8_t clockwise;
  float expectedRadius;
  std::uint16_t flatness;
  std::int32_t startDeg, endDeg, tiltDeg;
};

TEST(EmitArcTest, AnglesRadiusAndFlatnessUnderPlacements) {
  // clang-format off
  // name, frame, radius, ratio, start, end, rotation, clockwise, then the expected radius,
  // flatness, start, end and tilt in whole degrees
  const ArcCase cases[] = {
      {"circle arc at 30°", {0, 0, 30, 1, 1},  5, 1,   10, 100, 0,  0, 5,  10000, 40,  130, 0},
      {"ellipse arc at 30°",{0, 0, 30, 1, 1},  5, 0.5, 10, 100, 15, 0, 5,  5000,  10,  100, 45},
      {"clockwise to ccw",  kIdentityFrame,    5, 1,   0,  90,  0,  1, 5,  10000, 90,  0,   0},
      {"x scale 2",         {0, 0, 0, 2, 1},   5, 1,   0,  0,   0,  0, 10, 5000,  0,   0,   0},
      {"y scale 3",         {0, 0, 0, 1, 3},   4, 0.2, 0,  0,   0,  0, 4,  6000,  0,   0,   0},
      {"tiny x scale",      {0, 0, 0, 0, 1},   4, 0.5, 0,  0,   0,  0, 0,  5000,  0,   0,   0},
      {"negative angle",    {0, 0, -30, 1, 1}, 1, 1,   0,  10,  0,  0, 1,  10000, -30, -20, 0},
      {"wraps once at 360", {0, 0, 300, 1, 1}, 1, 1,   60, 90,  0,  0, 1,  10000, 0,   30,  0},
  };
  // clang-format on
  for (const ArcCase& c : cases) {
    jwc::JwcDrawing out;
    // Line type, pen and layer are 2, 3 and 4, all different, so that arguments passed in the
    // wrong order show up.
    emitArc(out, c.frame, 1, 2, c.radius, c.ratio, c.start, c.end, c.rotation, 2, 3, 4,
            c.clockwise);
    ASSERT_EQ(out.writeArcs.size(), 1u) << c.name;
    const jwc::JwcArc& a = out.writeArcs.back();
    EXPECT_FLOAT_EQ(a.radius, c.expectedRadius) << c.name;
    EXPECT_EQ(a.flatness, c.flatness) << c.name;
    EXPECT_EQ(a.startAngle, angleUnits(c.startDeg)) << c.name;
    EXPECT_EQ(a.endAngle, angleUnits(c.endDeg)) << c.name;
    EXPECT_EQ(a.tiltAngle, angleUnits(c.tiltDeg)) << c.name;
    EXPECT_EQ(a.lineType, 2);
    EXPECT_EQ(a.pen, 3);
    EXPECT_EQ(a.layer, 4);
  }
}

TEST(EmitArcTest, CentreIsMappedThroughTheFrame) {
  jwc::JwcDrawing out;
  // The centre (1, 0) scales to (2, 0), turns by 90° to (0, 2) and moves to (10, 2).
  emitArc(out, PlacementFrame{10, 0, 90, 2, 3}, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0);
  EXPECT_NEAR(out.writeArcs[0].cx, 10, kFloatTol);
  EXPECT_NEAR(out.writeArcs[0].cy, 2, kFloatTol);
}

// One string with its box and the character sizes expected from it. Direction 2 is vertical: the
// string then runs along the height, and the width is the size across it.
struct TextCase {
  const char* name;
  PlacementFrame frame;
  std::string bytes;
  std::int32_t direction;
  double width, height, spacing;
  double charWidth, charHeight, charSpacing;
  std::int32_t charCount, cellCount;
  std::uint16_t flags;
};

TEST(EmitTextTest, CharacterSizesFromTheWholeString) {
  // Two bytes per character in Shift_JIS, so six bytes must count as three characters.
  const std::string aiu = "\x82\xA0\x82\xA2\x82\xA4";  // three full-width characters
  // clang-format off
  const TextCase cases[] = {
      {"three single-byte, horizontal", kIdentityFrame, "abc", 1, 9, 2.5, 1,
       (9 - 2) * 10 / 1.5, 25, 10, 3, 1, 0},
      {"three single-byte, vertical", kIdentityFrame, "abc", 2, 2.5, 9, 1,
       25, (9 - 2) * 10 / 1.5, 10, 3, 1, 0x20},
      {"full-width under a 2×3 frame", {0, 0, 0, 2, 3}, aiu, 1, 12, 4, 0.5,
       (12 - 1) * 10 / 3.0 * 2, 120, 10, 3, 3, 0},
      {"full-width vertical under 2×3", {0, 0, 0, 2, 3}, aiu, 2, 4, 12, 0.5,
       80, (12 - 1) * 10 / 3.0 * 3, 15, 3, 3, 0x20},
      {"empty horizontal", kIdentityFrame, "", 1, 5, 3, 1, 0, 30, 10, 0, 0, 0},
      {"empty vertical", kIdentityFrame, "", 2, 5, 3, 1, 50, 0, 10, 0, 0, 0x20},
      {"a direction other than 2 is horizontal", kIdentityFrame, "ab", 0, 4, 2, 0,
       40, 20, 0, 2, 1, 0},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    ImportedText t;
    t.direction = c.direction;
    t.width = c.width;
    t.height = c.height;
    t.spacing = c.spacing;
    t.colour = 5;
    t.layer = 6;
    t.anchor = c.direction == 2 ? 7 : 1;
    jwc::JwcDrawing out;
    emitText(out, c.frame, t, c.bytes);
    ASSERT_EQ(out.writeTexts.size(), 1u) << c.name;
    const jwc::JwcTextNode& n = out.writeTexts.back();
    EXPECT_DOUBLE_EQ(n.charWidth, c.charWidth) << c.name;
    EXPECT_DOUBLE_EQ(n.charHeight, c.charHeight) << c.name;
    EXPECT_DOUBLE_EQ(n.charSpacing, c.charSpacing) << c.name;
    EXPECT_EQ(n.charCount, c.charCount) << c.name;
    EXPECT_EQ(n.cellCount, c.cellCount) << c.name;
    EXPECT_EQ(n.flags, c.flags) << c.name;
    EXPECT_EQ(n.text, c.bytes) << c.name;
    EXPECT_EQ(n.kind, 5);  // the colour code, until the assembly
    EXPECT_EQ(n.layer, 6);
    EXPECT_EQ(n.direction, c.direction);
    EXPECT_EQ(n.anchor, t.anchor);
  }
}

TEST(EmitTextTest, PositionAndAngleFollowTheFrame) {
  ImportedText t;
  t.x = 1;
  t.y = 0;
  t.angle = 45.7;
  jwc::JwcDrawing out;
  emitText(out, PlacementFrame{10, 0, 90, 2, 3}, t, "a");
  const jwc::JwcTextNode& n = out.writeTexts.back();
  EXPECT_NEAR(n.x1, 10, kFloatTol);
  EXPECT_NEAR(n.y1, 2, kFloatTol);
  // 45.7° bends to 56.95° under the scales 2 and 3, then turns by 90°.
  EXPECT_EQ(n.angleDeg, 146);
}

// An expected line from (x1, y1) to (x2, y2); the direction counts, since the ends are compared
// one by one.
struct Segment {
  double x1, y1, x2, y2;
};

void expectLines(const jwc::JwcDrawing& out, const std::vector<Segment>& expected,
                 const char* name) {
  // A wrong count leaves only this helper, before the loop can index past the emitted lines; the
  // calling test goes on.
  ASSERT_EQ(out.writeLines.size(), expected.size()) << name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const jwc::JwcLine& l = out.writeLines[i];  // in emission order
    EXPECT_NEAR(l.x1, expected[i].x1, kFloatTol) << name << " line " << i;
    EXPECT_NEAR(l.y1, expected[i].y1, kFloatTol) << name << " line " << i;
    EXPECT_NEAR(l.x2, expected[i].x2, kFloatTol) << name << " line " << i;
    EXPECT_NEAR(l.y2, expected[i].y2, kFloatTol) << name << " line " << i;
    // Pen and layer are those set by markerOf, which sets no line type.
    EXPECT_EQ(l.lineType, 1) << name;
    EXPECT_EQ(l.pen, 4) << name;
    EXPECT_EQ(l.layer, 9) << name;
  }
}

ImportedMarker markerOf(std::int32_t code, double x, double y, double angle, double size) {
  ImportedMarker m;
  m.code = code;
  m.x = x;
  m.y = y;
  m.angle = angle;
  m.size = size;
  m.pen = 4;
  m.layer = 9;
  return m;
}

TEST(EmitMarkerTest, ShapesAtTheirNominalSize) {
  const double s3 = std::sqrt(3.0) / 2;  // cos 30°
  // The factor is a rounded constant, giving about 2.50005 rather than 2.5. The difference exceeds
  // kFloatTol, so the expected value has to be built from the same digits.
  const double h = 1.7678 * 2 / std::sqrt(2.0);
  const double t = 1.6667 * 2;
  struct Case {
    const char* name;
    std::int32_t code;
    std::vector<Segment> lines;
  };
  // Size 2 at the origin: r = 2.5.
  const Case cases[] = {
      {"asterisk",
       1,
       {{-2.5 * s3, -1.25, 2.5 * s3, 1.25}, {0, -2.5, 0, 2.5}, {2.5 * s3, -1.25, -2.5 * s3, 1.25}}},
      {"plus", 4, {{-2.5, 0, 2.5, 0}, {0, -2.5, 0, 2.5}}},
      {"square", 5, {{h, h, -h, h}, {-h, h, -h, -h}, {-h, -h, h, -h}, {h, -h, h, h}}},
      {"triangle",
       6,
       {{0, t, -t * s3, -t / 2}, {-t * s3, -t / 2, t * s3, -t / 2}, {t * s3, -t / 2, 0, t}}},
      {"cross",
       7,
       {{-2.5 / std::sqrt(2.0), -2.5 / std::sqrt(2.0), 2.5 / std::sqrt(2.0), 2.5 / std::sqrt(2.0)},
        {2.5 / std::sqrt(2.0), -2.5 / std::sqrt(2.0), -2.5 / std::sqrt(2.0),
         2.5 / std::sqrt(2.0)}}},
      {"unknown code", 8, {}},
      {"code 0", 0, {}},
  };
  for (const Case& c : cases) {
    jwc::JwcDrawing out;
    emitMarker(out, kIdentityFrame, markerOf(c.code, 0, 0, 0, 2));
    expectLines(out, c.lines, c.name);
    EXPECT_TRUE(out.writeArcs.empty()) << c.name;
    EXPECT_TRUE(out.writePoints.empty()) << c.name;
  }
}

TEST(EmitMarkerTest, CircleAndDot) {
  jwc::JwcDrawing out;
  // Both markers go into one drawing, so the counts below also show that the circle adds no point
  // and the dot no arc. The position (1, 0) maps to (1 + 4 × 1, 1) = (5, 1).
  emitMarker(out, PlacementFrame{1, 1, 0, 4, 4}, markerOf(2, 1, 0, 0, 2));
  emitMarker(out, PlacementFrame{1, 1, 0, 4, 4}, markerOf(3, 1, 0, 0, 2));
  ASSERT_EQ(out.writeArcs.size(), 1u);
  const jwc::JwcArc& a = out.writeArcs[0];
  EXPECT_FLOAT_EQ(a.cx, 5);
  EXPECT_FLOAT_EQ(a.cy, 1);
  EXPECT_FLOAT_EQ(a.radius, 2.5);  // not scaled by the placement
  EXPECT_EQ(a.flatness, 10000);
  EXPECT_EQ(a.startAngle, a.endAngle);
  EXPECT_EQ(a.lineType, 1);
  EXPECT_EQ(a.pen, 4);
  ASSERT_EQ(out.writePoints.size(), 1u);
  EXPECT_FLOAT_EQ(out.writePoints[0].x, 5);
  EXPECT_EQ(out.writePoints[0].pen, 4);
  EXPECT_EQ(out.writePoints[0].layer, 9);
  EXPECT_EQ(out.writePoints[0].flags, 0);
}

TEST(EmitMarkerTest, ScaledPlacementMovesTheMarkerButKeepsItsSize) {
  jwc::JwcDrawing out;
  emitMarker(out, PlacementFrame{10, 20, 0, 5, 5}, markerOf(1, 1, 1, 0, 2));
  ASSERT_EQ(out.writeLines.size(), 3u);
  // The asterisk's second stroke is the upright one. Its centre (1, 1) maps to (15, 25), and its
  // arms still reach 2.5 each way, not 12.5.
  const jwc::JwcLine& vertical = out.writeLines[1];
  EXPECT_NEAR(vertical.x1, 15, kFloatTol);
  EXPECT_NEAR(vertical.y1, 22.5, kFloatTol);
  EXPECT_NEAR(vertical.y2, 27.5, kFloatTol);
}

TEST(EmitMarkerTest, ShapeTurnsWithThePlacementAndItsOwnAngle) {
  jwc::JwcDrawing out;
  // Placement 60° plus marker 30°: the plus's first arm points along y.
  emitMarker(out, PlacementFrame{10, 20, 60, 5, 5}, markerOf(4, 0, 0, 30, 2));
  expectLines(out, {{10, 17.5, 10, 22.5}, {12.5, 20, 7.5, 20}}, "turned plus");
}

}  // namespace
}  // namespace plovik::sfc2jwc
