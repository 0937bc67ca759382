// The shapes of JWC elements in SFC, as the scene takes them: the sweep of an arc in its own
// frame, approximations that stack, and text boxes measured on the string as written.
#include "convert/jwc2sfc/shapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace plovik::jwc2sfc {
namespace {

constexpr std::uint32_t kDeg = jwc::kAngleUnitsPerDegree;

jwc::JwcArc arcOf(std::uint16_t flatness, std::int64_t start, std::int64_t end, std::int64_t tilt) {
  jwc::JwcArc a;
  a.cx = 100, a.cy = 50, a.radius = 20, a.flatness = flatness;
  a.startAngle = static_cast<std::uint32_t>(start);
  a.endAngle = static_cast<std::uint32_t>(end);
  a.tiltAngle = static_cast<std::uint32_t>(tilt);
  return a;
}

TEST(ShapesTest, ArcSweepRunsCounterClockwiseInTheFrameItIsDrawnIn) {
  struct Row {
    const char* label;
    std::uint16_t flatness;
    std::int64_t start, end, tilt;
    ArcFeature feature;
    std::uint32_t startUnits, endUnits;
    int direction;
    double startDeg, endDeg, rotationDeg;
  };
  constexpr std::int64_t D = kDeg;
  // clang-format off
  const Row rows[] = {
      {"circular arc turned by its tilt", 10000, 300 * D, 30 * D, 90 * D, ArcFeature::kArc, 30 * kDeg, 120 * kDeg, 0, 30, 120, 0},
      {"across the x axis", 10000, 300 * D, 30 * D, 0, ArcFeature::kArc, 300 * kDeg, 30 * kDeg, 1, 30, 300, 0},
      {"elliptic arc on its own axes", 5000, 100 * D, 10 * D, 30 * D, ArcFeature::kEllipticArc, 100 * kDeg, 10 * kDeg, 1, 10, 100, 30},
      {"negative angles", 5000, -90 * D, -30 * D, -45 * D, ArcFeature::kEllipticArc, 270 * kDeg, 330 * kDeg, 0, 270, 330, 315},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const ArcShape s = arcShape(arcOf(row.flatness, row.start, row.end, row.tilt), 0.5);
    EXPECT_EQ(s.feature, row.feature);
    EXPECT_EQ(s.startUnits, row.startUnits);
    EXPECT_EQ(s.endUnits, row.endUnits);
    EXPECT_EQ(s.direction, row.direction);
    EXPECT_DOUBLE_EQ(s.startDeg, row.startDeg);
    EXPECT_DOUBLE_EQ(s.endDeg, row.endDeg);
    EXPECT_DOUBLE_EQ(s.rotationDeg, row.rotationDeg);
    EXPECT_DOUBLE_EQ(s.centre.x, 50);
    EXPECT_DOUBLE_EQ(s.centre.y, 25);
    EXPECT_DOUBLE_EQ(s.radiusMm, 10);
    EXPECT_DOUBLE_EQ(s.minorRadiusMm, row.flatness == 10000 ? 0 : 5);
  }
}

TEST(ShapesTest, ApproximationsKeepTheKeywordOfTheElementAndStack) {
  // Nearly a full turn and without height: written whole, then as the whole major axis.
  const ArcShape flatNearlyFull = arcShape(arcOf(0, 10 * kDeg + 3, 10 * kDeg, 90 * kDeg), 1);
  EXPECT_EQ(flatNearlyFull.keyword, "ELLIPSE_ARC");
  EXPECT_TRUE(flatNearlyFull.nearlyFull);
  ASSERT_EQ(flatNearlyFull.feature, ArcFeature::kLine);
  EXPECT_NEAR(flatNearlyFull.line.start.x, 100, 1e-9);
  EXPECT_NEAR(flatNearlyFull.line.start.y, 30, 1e-9);
  EXPECT_NEAR(flatNearlyFull.line.end.x, 100, 1e-9);
  EXPECT_NEAR(flatNearlyFull.line.end.y, 70, 1e-9);

  const ArcShape nearlyFull = arcShape(arcOf(10000, 10 * kDeg + 3, 10 * kDeg, 0), 1);
  EXPECT_EQ(nearlyFull.keyword, "ARC");
  EXPECT_TRUE(nearlyFull.nearlyFull);
  EXPECT_EQ(nearlyFull.feature, ArcFeature::kCircle);

  const ArcShape noExtent = arcShape(arcOf(10000, 10 * kDeg, 10 * kDeg + 3, 0), 1);
  EXPECT_FALSE(noExtent.nearlyFull);
  EXPECT_EQ(noExtent.feature, ArcFeature::kNone);
  EXPECT_EQ(noExtent.leftOut, ArcLeftOut::kNoExtent);

  jwc::JwcArc tiny = arcOf(5000, 0, 0, 0);
  tiny.radius = 1e-20f;
  const ArcShape noRadius = arcShape(tiny, 1);
  EXPECT_EQ(noRadius.keyword, "ELLIPSE");
  EXPECT_EQ(noRadius.feature, ArcFeature::kNone);
  EXPECT_EQ(noRadius.leftOut, ArcLeftOut::kNoRadius);
}

TEST(ShapesTest, TextBoxIsMeasuredOnTheStringAsWritten) {
  jwc::JwcText text;
  text.x1 = 10, text.y1 = 20, text.x2 = 10, text.y2 = 30;  // written upwards
  const TextLook look{20, 30, 5, 4};
  // "a\ 'b" as made writable: five single-byte characters, two and a half cells.
  const TextShape horizontal = textShape(text, "a\\ 'b", look, 2);
  EXPECT_EQ(horizontal.feature, TextFeature::kText);
  EXPECT_DOUBLE_EQ(horizontal.at.x, 20);
  EXPECT_DOUBLE_EQ(horizontal.at.y, 40);
  EXPECT_NEAR(horizontal.angleDeg, 90, 1e-6);
  EXPECT_DOUBLE_EQ(horizontal.charWidthMm, 2);
  EXPECT_DOUBLE_EQ(horizontal.charHeightMm, 3);
  EXPECT_DOUBLE_EQ(horizontal.widthMm, 2 * 2.5 + 4 * 0.5);
  EXPECT_DOUBLE_EQ(horizontal.heightMm, 3);
  EXPECT_EQ(horizontal.colourCode, 4);

  text.flags = jwc::kVerticalTextFlag;
  const TextShape vertical = textShape(text,
                                       "\x82\xa0"
                                       "b",
                                       look, 2);  // "あb"
  EXPECT_TRUE(vertical.vertical);
  EXPECT_EQ(vertical.direction, 2);
  EXPECT_EQ(vertical.basePoint, 7);
  EXPECT_NEAR(vertical.angleDeg, 180, 1e-6);
  EXPECT_DOUBLE_EQ(vertical.widthMm, 2);
  EXPECT_DOUBLE_EQ(vertical.heightMm, 3 * 1.5 + 0.5);

  EXPECT_EQ(textShape(text, "", {20, 30, 0, 1}, 2).feature, TextFeature::kNothingToSee);
  EXPECT_EQ(textShape(text, "", look, 2).feature, TextFeature::kNoExtent);
  EXPECT_EQ(textShape(text, "ab", {20, 30, -5, 1}, 2).feature, TextFeature::kNegativeSpacing);
}

TEST(ShapesTest, ManualLookReplacesKindsOneToTenOnly) {
  jwc::JwcDrawing drawing;
  drawing.textKinds[0] = {2, 11, 12, 13};
  drawing.textKinds[3] = {3, 31, 32, 33};
  JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  settings.manualTextKinds[2] = {41, 42, 43, 5};
  jwc::JwcText text;
  text.kind = 3;
  const TextLook own = textLook(drawing, text, settings, false);
  EXPECT_EQ(own.width, 31);
  EXPECT_EQ(own.colourCode, settings.penColourCode(3));
  const TextLook manual = textLook(drawing, text, settings, true);
  EXPECT_EQ(manual.width, 41);
  EXPECT_EQ(manual.spacing, 43);
  EXPECT_EQ(manual.colourCode, JwcToSfcSettings::colourCode(5));
  text.kind = 200;  // beyond the drawing's kinds: sized like kind 0, with no manual values
  EXPECT_EQ(textLook(drawing, text, settings, true).height, 12);
}

}  // namespace
}  // namespace plovik::jwc2sfc
