// Dimensions, labels and balloons into lines, arcs, terminators and texts.
#include "convert/sfc2jwc/dimensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sfc_builder.h"

namespace plovik::sfc2jwc {
namespace {

// The expected angles have to use the same shortened decimals as the results. Full-precision pi
// differs by about 9e-11, far more than the four units in the last place that EXPECT_DOUBLE_EQ
// accepts.
constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
// The four values differ from one another, so an attribute copied into the wrong field makes a
// check fail.
const DimensionAttributes kAttr{4, 3, 2, 7};  // line type 4, pen 3, SXF colour 2, layer 7

struct Seg {
  double x1, y1, x2, y2;
};
struct Term {
  int code1, code2;
  double x, y, size, angleRad;
};

// Compares in order, because the sequence of dimension line, first and second extension line is
// part of the result. Coordinates are expected to be copied unchanged, so they are compared
// exactly.
void expectLines(const ImportedElementStore& s, const std::vector<Seg>& expected) {
  // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from indexing
  // past the stored lines.
  ASSERT_EQ(s.lines().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ImportedLine& l = s.lines()[i];
    EXPECT_EQ(l.x1, expected[i].x1) << i;
    EXPECT_EQ(l.y1, expected[i].y1) << i;
    EXPECT_EQ(l.x2, expected[i].x2) << i;
    EXPECT_EQ(l.y2, expected[i].y2) << i;
    EXPECT_EQ(l.lineType, kAttr.lineType);
    EXPECT_EQ(l.pen, kAttr.pen);
    EXPECT_EQ(l.layer, kAttr.layer);
  }
}

void expectTerminators(const ImportedElementStore& s, const std::vector<Term>& expected) {
  ASSERT_EQ(s.terminators().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ImportedTerminator& t = s.terminators()[i];
    EXPECT_EQ(t.code1, expected[i].code1) << i;
    EXPECT_EQ(t.code2, expected[i].code2) << i;
    EXPECT_EQ(t.x, expected[i].x) << i;
    EXPECT_EQ(t.y, expected[i].y) << i;
    EXPECT_EQ(t.size, expected[i].size) << i;
    // The angle is the one computed value here, so it alone is allowed a few units of rounding.
    EXPECT_DOUBLE_EQ(t.angleRad, expected[i].angleRad) << i;
    EXPECT_EQ(t.lineType, kAttr.lineType);
    EXPECT_EQ(t.pen, kAttr.pen);
    EXPECT_EQ(t.layer, kAttr.layer);
  }
}

// A text part whose flag decides whether it is drawn: 1 means present, and the tests use 2 for
// absent.
sxf::SXFdim_text textPart(int flag) {
  sxf::SXFdim_text t;
  t.textFlag = flag;
  t.font = 1;
  t.text = "100";
  t.textX = 5;
  t.textY = 1;
  t.width = 6;
  t.height = 2;
  t.basePoint = 2;  // bottom centre: the stored corner is 3 to the left
  return t;
}

void expectText(const ImportedElementStore& s, bool present) {
  ASSERT_EQ(s.texts().size(), present ? 1u : 0u);
  // Without a text there is no element 0 to look at.
  if (!present) return;
  const ImportedText& t = s.texts()[0];
  EXPECT_EQ(s.textOf(t), "100");
  // Base point 2 is the middle of the bottom edge, so the left corner is at 5 - 6 / 2 = 2, while y
  // stays at 1. The anchor becomes 1 to match the moved point.
  EXPECT_DOUBLE_EQ(t.x, 2);
  EXPECT_DOUBLE_EQ(t.y, 1);
  EXPECT_EQ(t.anchor, 1);
  EXPECT_EQ(t.colour, kAttr.colour);
  EXPECT_EQ(t.layer, kAttr.layer);
}

// The record holds three points, of which the last two make the drawn line. The first is set one
// unit below the start, so a line drawn from it would not match.
sxf::SXFextension_line ext(int flag, double sx, double sy, double ex, double ey) {
  return sxf::SXFextension_line{flag, sx, sy - 1, sx, sy, ex, ey};
}

TEST(DimensionTest, LinearDimensionWithBothExtensionLines) {
  sxf::SXFlinear_dim_rec d;
  d.x1 = 0, d.y1 = 0, d.x2 = 10, d.y2 = 0;
  d.extension1 = ext(1, 0, -5, 0, 1);
  d.extension2 = ext(1, 10, -5, 10, 1);
  d.terminator1 = sxf::SXFterminator{1, 1, 0, 0, 3};
  d.terminator2 = sxf::SXFterminator{1, 2, 10, 0, 3};
  d.textPart = textPart(1);
  ImportedElementStore s;
  addLinearDimension(s, d, kAttr);
  expectLines(s, {{0, 0, 10, 0}, {0, -5, 0, 1}, {10, -5, 10, 1}});
  // Each terminator points towards the other end: the first along the line at angle 0, the second
  // turned by half a circle.
  expectTerminators(s, {{1, 1, 0, 0, 3, 0}, {1, 2, 10, 0, 3, kPi}});
  expectText(s, true);
  EXPECT_TRUE(s.arcs().empty());
}

TEST(DimensionTest, LinearDimensionWithoutExtensionLinesOrText) {
  sxf::SXFlinear_dim_rec d;
  d.x1 = 0, d.y1 = 0, d.x2 = 0, d.y2 = 10;
  d.extension1 = ext(0, 1, 1, 2, 2);
  d.extension2 = ext(2, 1, 1, 2, 2);  // only 1 counts as present
  d.textPart = textPart(2);
  ImportedElementStore s;
  addLinearDimension(s, d, kAttr);
  expectLines(s, {{0, 0, 0, 10}});
  const double up = std::atan2(10.0, 0.0);  // the true quarter turn, not the decimal one
  // Terminators are added even when their records were left at the defaults, with codes, position
  // and size 0. Their angles still follow the dimension line.
  expectTerminators(s, {{0, 0, 0, 0, 0, up}, {0, 0, 0, 0, 0, up + kPi}});
  expectText(s, false);
}

TEST(DimensionTest, AngularDimensionTakesItsTerminatorsFromAbsentExtensionLines) {
  sxf::SXFangular_dim_rec d;
  d.centerX = 1, d.centerY = 2, d.radius = 5, d.angle1 = 0, d.angle2 = 90;
  // Flag 0 keeps both extension lines from being drawn, yet their directions are still needed to
  // turn the terminators.
  d.extension1 = ext(0, 1, 2, 6, 2);  // along +x
  d.extension2 = ext(0, 1, 2, 1, 7);  // along +y
  d.terminator1 = sxf::SXFterminator{2, 1, 6, 2, 1.5};
  d.terminator2 = sxf::SXFterminator{2, 1, 1, 7, 1.5};
  d.textPart = textPart(1);
  ImportedElementStore s;
  addAngularDimension(s, d, kAttr);
  ASSERT_EQ(s.arcs().size(), 1u);
  const ImportedArc& a = s.arcs()[0];
  EXPECT_EQ(
      (std::vector<double>{a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation}),
      (std::vector<double>{1, 2, 5, 1, 0, 90, 0}));
  EXPECT_EQ(a.clockwise, 0);
  EXPECT_EQ(a.pen, kAttr.pen);
  expectLines(s, {});
  // Both terminators stand at right angles to their extension line, and the second is turned by a
  // further half circle so that it points back along the arc. Its sum is about 2 pi and is
  // expected as it is, not reduced to 0.
  expectTerminators(
      s, {{2, 1, 6, 2, 1.5, 0 + kHalfPi}, {2, 1, 1, 7, 1.5, std::atan2(5.0, 0.0) + kHalfPi + kPi}});
  expectText(s, true);
}

TEST(DimensionTest, AngularDimensionDrawsItsPresentExtensionLines) {
  sxf::SXFangular_dim_rec d;
  d.radius = 5;
  d.extension1 = ext(1, 0, 0, 6, 0);
  d.extension2 = ext(1, 0, 0, 0, 6);
  ImportedElementStore s;
  addAngularDimension(s, d, kAttr);
  // The arc takes the place of a dimension line, so the two extension lines are the only lines
  // stored.
  expectLines(s, {{0, 0, 6, 0}, {0, 0, 0, 6}});
}

TEST(DimensionTest, RadiusDimensionPointsBackAlongItsLine) {
  sxf::SXFradius_dim_rec d;
  d.x1 = 0, d.y1 = 0, d.x2 = 5, d.y2 = 0;
  d.terminator = sxf::SXFterminator{1, 1, 5, 0, 2};
  d.textPart = textPart(1);
  ImportedElementStore s;
  addRadiusDimension(s, d, kAttr);
  expectLines(s, {{0, 0, 5, 0}});
  // The single terminator sits at the second point. The line runs at angle 0, so pointing back to
  // the start gives 0 + pi.
  expectTerminators(s, {{1, 1, 5, 0, 2, kPi}});
  expectText(s, true);
}

TEST(DimensionTest, DiameterDimensionHasTerminatorsBothWays) {
  sxf::SXFdiameter_dim_rec d;
  d.x1 = -3, d.y1 = -3, d.x2 = 3, d.y2 = 3;
  d.terminator1 = sxf::SXFterminator{3, 1, -3, -3, 1};
  d.terminator2 = sxf::SXFterminator{3, 1, 3, 3, 1};
  ImportedElementStore s;
  addDiameterDimension(s, d, kAttr);
  expectLines(s, {{-3, -3, 3, 3}});
  // The line rises at 45 degrees. The first terminator takes that angle and the second the same
  // plus pi, so they face each other.
  const double a = std::atan2(6.0, 6.0);
  expectTerminators(s, {{3, 1, -3, -3, 1, a}, {3, 1, 3, 3, 1, a + kPi}});
  expectText(s, false);
}

TEST(DimensionTest, LabelLeaderAndTerminatorTowardsTheSecondVertex) {
  sxf::SXFlabel_rec d;
  d.vertexCount = 3;
  d.xs = {0, 0, 10};
  d.ys = {0, 5, 5};
  d.code = 4;
  d.size = 2.5;
  d.textPart = textPart(1);
  ImportedElementStore s;
  addLabel(s, d, kAttr);
  // Three vertices give two segments, each starting where the one before it ended.
  expectLines(s, {{0, 0, 0, 5}, {0, 5, 10, 5}});
  // The terminator sits at the first vertex and looks along the first segment, from (0, 0) to (0,
  // 5). A label has one code of its own, so the second is expected as 1.
  expectTerminators(s, {{4, 1, 0, 0, 2.5, std::atan2(5.0, 0.0)}});
  expectText(s, true);
}

TEST(DimensionTest, BalloonLeaderCircleTerminatorText) {
  sxf::SXFballoon_rec d;
  d.vertexCount = 2;
  d.xs = {0, 10};
  d.ys = {0, 0};
  // The circle's left edge is at 14 - 4 = 10, exactly where the leader ends.
  d.centerX = 14, d.centerY = 0, d.radius = 4;
  d.code = 2;
  d.size = 1;
  d.textPart = textPart(1);
  ImportedElementStore s;
  addBalloon(s, d, kAttr);
  expectLines(s, {{0, 0, 10, 0}});
  ASSERT_EQ(s.arcs().size(), 1u);
  const ImportedArc& c = s.arcs()[0];
  // Start and end angle are both 0, which is how the full circle is stored.
  EXPECT_EQ((std::vector<double>{c.cx, c.cy, c.radius, c.ratio, c.startAngle, c.endAngle}),
            (std::vector<double>{14, 0, 4, 1, 0, 0}));
  expectTerminators(s, {{2, 1, 0, 0, 1, 0}});
  expectText(s, true);
}

TEST(DimensionTest, LeaderOfFewerThanTwoVerticesDrawsNoLeaderAndNoTerminator) {
  // Neither an empty list nor a single vertex makes a segment, so there is no direction for a
  // terminator either. The text does not depend on the leader and has to remain.
  for (const std::vector<double>& xs : {std::vector<double>{}, std::vector<double>{3}}) {
    sxf::SXFlabel_rec label;
    label.xs = xs;
    label.ys = xs;
    label.vertexCount = static_cast<int>(xs.size());
    label.code = 1;
    label.textPart = textPart(1);
    ImportedElementStore s;
    addLabel(s, label, kAttr);
    expectLines(s, {});
    expectTerminators(s, {});
    expectText(s, true);

    sxf::SXFballoon_rec balloon;
    balloon.xs = xs;
    balloon.ys = xs;
    balloon.radius = 2;
    balloon.textPart = textPart(1);
    ImportedElementStore b;
    addBalloon(b, balloon, kAttr);
    expectLines(b, {});
    expectTerminators(b, {});
    // The circle comes from centre and radius, not from the vertices, so it is drawn without a
    // leader.
    EXPECT_EQ(b.arcs().size(), 1u);
    expectText(b, true);
  }
}

TEST(DimensionTest, ReaderHandsEachKindOverWithItsMappedAttributes) {
  testing::SfcBuilder b(testing::scratchDir("dims") / "in.sfc");
  b.sheet();
  sxf::SXFlinear_dim_rec linear;
  linear.x2 = 10;
  linear.terminator1 = sxf::SXFterminator{1, 1, 0, 0, 1};
  linear.terminator2 = sxf::SXFterminator{1, 1, 10, 0, 1};
  linear.textPart = textPart(1);
  b.add(testing::withHead(linear, b.layer2, 3, 2, 3));
  sxf::SXFlabel_rec label;
  label.vertexCount = 2;
  label.xs = {0, 5};
  label.ys = {0, 5};
  label.code = 1;
  label.size = 1;
  b.add(testing::withHead(label, b.layer1, 2));
  testing::ReadResult r;
  SfcToJwcSettings settings;
  settings.lineTypeMap = kDefaultLineTypeMap;
  testing::readInto(r, b.close(), settings, SfcReadMode{Mapping::kManualTables, true});
  ASSERT_TRUE(r.read) << r.lines.str();
  const ImportedElementStore& s = r.store;
  ASSERT_EQ(s.lines().size(), 2u);
  EXPECT_EQ(s.lines()[0].pen, 3);  // green
  EXPECT_EQ(s.lines()[0].lineType, 4);
  EXPECT_EQ(s.lines()[0].layer, 1);
  EXPECT_EQ(s.lines()[1].pen, 1);  // red: the other-colour pen
  ASSERT_EQ(s.terminators().size(), 3u);
  EXPECT_EQ(s.terminators()[2].code2, 1);
  ASSERT_EQ(s.texts().size(), 1u);
  EXPECT_EQ(s.texts()[0].colour, 3);
  EXPECT_EQ(s.definitions()[0].ranges.terminators.size(), 3u);
  // Each dimension is counted once.
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(3, 3)].count, 1);
  EXPECT_EQ(settings.colourWidthUse[colourWidthIndex(2, 1)].count, 1);
}

}  // namespace
}  // namespace plovik::sfc2jwc
