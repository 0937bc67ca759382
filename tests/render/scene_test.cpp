#include "render/scene_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "render/curves.h"
#include "render/text_layout.h"
#include "small_drawing.h"

namespace plovik::render {
namespace {

using testing::kDeg;
using testing::smallDrawing;

constexpr double kTol = 1e-6;

// Angles a whole turn apart are the same direction.
double angleGap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::fmin(d, 360.0 - d);
}

jwc2sfc::JwcToSfcSettings automaticMapping() {
  jwc2sfc::JwcToSfcSettings s;
  s.setAutomaticDefaults();
  return s;
}

Scene sceneOf(const jwc::JwcDrawing& d, const jwc2sfc::JwcToSfcSettings& s = automaticMapping(),
              const SceneOptions& options = {}) {
  RecordingReporter reporter;
  std::optional<Scene> scene = buildScene(d, s, reporter, options);
  EXPECT_TRUE(reporter.messages.empty());
  return scene ? std::move(*scene) : Scene{};
}

void expectColour(const sxf::Rgb& c, int r, int g, int b) {
  EXPECT_EQ(c.red, r);
  EXPECT_EQ(c.green, g);
  EXPECT_EQ(c.blue, b);
}

std::vector<double> pitches(const Style& s) {
  return {s.dash.pitchMm.begin(), s.dash.pitchMm.begin() + s.dash.count};
}

std::vector<ItemKind> kinds(const Scene& scene) {
  std::vector<ItemKind> out;
  for (const Item& it : scene.items) out.push_back(it.kind);
  return out;
}

TEST(SceneBuilderTest, SmallDrawingInPaperMillimetres) {
  const Scene scene = sceneOf(smallDrawing());
  EXPECT_EQ(scene.title, "試験");
  EXPECT_DOUBLE_EQ(scene.paper.maxX, 420);
  EXPECT_DOUBLE_EQ(scene.paper.maxY, 297);
  // The order of the SFC file: each kind from the last element of the drawing.
  EXPECT_EQ(
      kinds(scene),
      (std::vector<ItemKind>{ItemKind::kLine, ItemKind::kLine, ItemKind::kEllipticArc,
                             ItemKind::kEllipse, ItemKind::kArc, ItemKind::kCircle, ItemKind::kText,
                             ItemKind::kText, ItemKind::kPoint, ItemKind::kPoint}));
  ASSERT_EQ(scene.lines.size(), 2u);
  const SceneLine& aux = scene.lines[scene.items[0].index];
  EXPECT_NEAR(aux.end.y, 100, kTol);
  const SceneLine& dotted = scene.lines[scene.items[1].index];
  EXPECT_NEAR(dotted.start.x, 20, kTol);
  EXPECT_NEAR(dotted.start.y, 40, kTol);
  EXPECT_NEAR(dotted.end.x, 120, kTol);
  EXPECT_EQ(scene.items[1].layer, 1);
  EXPECT_EQ(scene.layers[1].name, "壁");
  EXPECT_EQ(scene.layers[1].items, 1u);

  struct Expected {
    ItemKind kind;
    double cx, cy, rx, ry, rotation, start, sweep;
  };
  // clang-format off
  const Expected curves[] = {
      {ItemKind::kEllipticArc, 200, 200, 20, 10,  0, 300,  90},  // angles stay on the axes
      {ItemKind::kEllipse,     200, 100, 20, 10, 30,   0, 360},
      {ItemKind::kArc,           0,   0, 10, 10,  0,  30,  90},  // turned by the tilt
      {ItemKind::kCircle,      100, 100, 20, 20,  0,   0, 360},
  };
  // clang-format on
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Item& it = scene.items[2 + i];
    const SceneCurve& c = scene.curves[it.index];
    EXPECT_EQ(it.kind, curves[i].kind);
    EXPECT_NEAR(c.centre.x, curves[i].cx, kTol);
    EXPECT_NEAR(c.centre.y, curves[i].cy, kTol);
    EXPECT_NEAR(c.radiusX, curves[i].rx, kTol);
    EXPECT_NEAR(c.radiusY, curves[i].ry, kTol);
    EXPECT_NEAR(c.rotationDeg, curves[i].rotation, kTol);
    EXPECT_NEAR(c.startDeg, curves[i].start, kTol);
    EXPECT_NEAR(c.sweepDeg, curves[i].sweep, kTol);
  }

  const SceneText& corridor = scene.texts[scene.items[6].index];
  EXPECT_TRUE(corridor.vertical);
  EXPECT_EQ(scene.text(corridor), "廊下");
  EXPECT_NEAR(corridor.origin.x, 160, kTol);
  EXPECT_NEAR(corridor.origin.y, 180, kTol);
  EXPECT_NEAR(angleGap(corridor.angleDeg, 0), 0, kTol);  // a column running down stands upright
  EXPECT_NEAR(corridor.charWidthMm, 5, kTol);
  EXPECT_NEAR(corridor.charHeightMm, 5, kTol);
  EXPECT_NEAR(corridor.spacingMm, 0.5, kTol);
  EXPECT_NEAR(corridor.lengthMm, 10.5, kTol);  // two full cells and one gap

  const SceneText& room = scene.texts[scene.items[7].index];
  EXPECT_FALSE(room.vertical);
  EXPECT_EQ(scene.text(room), "AB部屋");
  EXPECT_NEAR(room.origin.x, 40, kTol);
  EXPECT_NEAR(room.origin.y, 60, kTol);
  EXPECT_NEAR(room.angleDeg, 30, 1e-4);
  EXPECT_NEAR(room.charHeightMm, 3, kTol);
  EXPECT_NEAR(room.lengthMm, 3 * 3 + 3 * 0.5, kTol);  // two half cells, two full, three gaps

  const ScenePoint& plain = scene.points[scene.items[8].index];
  EXPECT_NEAR(plain.at.x, 12, kTol);
  EXPECT_NEAR(scene.points[scene.items[9].index].at.y, 10, kTol);
}

TEST(SceneBuilderTest, StylesFollowTheMapping) {
  jwc2sfc::JwcToSfcSettings settings = automaticMapping();
  settings.penWidth[1] = 4;     // pen 2 draws 0.5 mm
  settings.sfcLineType[1] = 1;  // dotted 1 becomes "dashed"
  settings.dimPointColour = 6;  // cyan
  const Scene scene = sceneOf(smallDrawing(), settings);
  const auto style = [&](std::size_t item) { return scene.styles[scene.items[item].style]; };

  expectColour(style(0).colour, 0, 0, 0);  // pen 1
  EXPECT_DOUBLE_EQ(style(0).widthMm, 0.13);
  EXPECT_EQ(pitches(style(0)), (std::vector<double>{0.25, 0.75}));  // the auxiliary line's own
  expectColour(style(1).colour, 255, 0, 0);                         // pen 2
  EXPECT_DOUBLE_EQ(style(1).widthMm, 0.5);
  EXPECT_EQ(pitches(style(1)), (std::vector<double>{6, 1.5}));
  expectColour(style(2).colour, 255, 0, 255);  // pen 6
  expectColour(style(3).colour, 255, 252, 0);  // pen 5
  EXPECT_EQ(style(5).dash.count, 0);           // solid
  expectColour(style(6).colour, 0, 255, 0);    // kind 5's pen 3
  EXPECT_DOUBLE_EQ(style(6).widthMm, 0);
  expectColour(style(7).colour, 255, 0, 0);            // kind 3's pen 2
  expectColour(style(8).colour, 255, 0, 0);            // pen 2
  expectColour(style(9).colour, 0, 255, 255);          // a dimension point has its own colour
  EXPECT_LT(scene.styles.size(), scene.items.size());  // items of one look share it
}

// In the colours of the CAD program, whatever the mapping: each pen its screen colour, white
// drawn black on the sheet, the auxiliary line pink; widths and dashes stay the mapping's.
TEST(SceneBuilderTest, CadColoursAreThePensOwn) {
  jwc2sfc::JwcToSfcSettings settings = automaticMapping();
  settings.penColour = {8, 8, 8, 8, 8, 8};  // a mapping that would draw everything alike
  settings.penWidth[1] = 4;
  SceneOptions options;
  options.colours = PenColours::kCad;
  const Scene scene = sceneOf(smallDrawing(), settings, options);
  const auto style = [&](std::size_t item) { return scene.styles[scene.items[item].style]; };

  expectColour(style(0).colour, 255, 105, 180);  // the auxiliary line, pen 1
  EXPECT_EQ(pitches(style(0)), (std::vector<double>{0.25, 0.75}));
  expectColour(style(1).colour, 0, 0, 0);      // pen 2, white on the screen
  expectColour(style(2).colour, 0, 0, 255);    // pen 6
  expectColour(style(3).colour, 255, 0, 255);  // pen 5
  expectColour(style(4).colour, 255, 252, 0);  // pen 4
  expectColour(style(5).colour, 0, 255, 0);    // pen 3
  expectColour(style(6).colour, 0, 255, 0);    // kind 5's pen 3
  expectColour(style(7).colour, 0, 0, 0);      // kind 3's pen 2
  expectColour(style(8).colour, 0, 0, 0);      // pen 2
  expectColour(style(9).colour, 0, 255, 255);  // a dimension point in its pen 1's colour

  // Only the colours differ from the drawing as delivered.
  const Scene delivered = sceneOf(smallDrawing(), settings);
  ASSERT_EQ(delivered.items.size(), scene.items.size());
  for (std::size_t i = 0; i < scene.items.size(); ++i) {
    const Style& own = delivered.styles[delivered.items[i].style];
    EXPECT_DOUBLE_EQ(style(i).widthMm, own.widthMm) << i;
    EXPECT_EQ(pitches(style(i)), pitches(own)) << i;
  }
  EXPECT_DOUBLE_EQ(style(1).widthMm, 0.5);

  // Pens without an entry of their own draw as pen 1.
  for (int pen : {0, 7, 9}) {
    const sxf::Rgb rgb = cadPenRgb(pen);
    expectColour(rgb, 0, 255, 255);
  }
}

TEST(SceneBuilderTest, LeavesOutHiddenLayersUnlessKept) {
  jwc::JwcDrawing d = smallDrawing();
  d.layerFlagsA[1] = 0;  // the dotted line's layer
  d.groupFlagsA[0] = 1;
  Scene scene = sceneOf(d);
  EXPECT_FALSE(scene.layers[1].shown);
  EXPECT_EQ(scene.lines.size(), 1u);
  EXPECT_EQ(scene.layers[1].items, 0u);

  d.layerFlagsA[1] = 1;
  d.groupFlagsA[0] = 0;  // the group of layers 0 to 15
  EXPECT_TRUE(sceneOf(d).items.empty());
  SceneOptions keep;
  keep.keepHiddenLayers = true;
  scene = sceneOf(d, automaticMapping(), keep);
  EXPECT_EQ(scene.items.size(), 10u);
  EXPECT_FALSE(scene.layers[0].shown);
}

// Elements the SFC file does not hold are not in the scene; an ellipse without height is the
// line the conversion writes for it.
TEST(SceneBuilderTest, WhatTheConversionLeavesOutOrChanges) {
  jwc::JwcDrawing d = smallDrawing();
  d.readLines = {{100, 100, 100.001f, 100, 1, 1, 0, 0, 0}};  // 0.00002 mm long
  jwc::JwcArc noRadius;
  noRadius.radius = 0;
  jwc::JwcArc flat;
  flat.cx = 1000;
  flat.radius = 500;
  flat.flatness = 0;
  flat.startAngle = 0;
  flat.endAngle = 90 * kDeg;  // covers the axis from the centre outwards
  jwc::JwcArc nearlyFull;
  nearlyFull.radius = 100;
  nearlyFull.startAngle = 5;  // a few 1/65536 degree past the end
  nearlyFull.endAngle = 0;
  d.readArcs = {noRadius, flat, nearlyFull};
  d.textKinds[3].height = 0;  // the room's kind
  d.readPoints.clear();
  const Scene scene = sceneOf(d);
  EXPECT_EQ(kinds(scene),
            (std::vector<ItemKind>{ItemKind::kCircle, ItemKind::kLine, ItemKind::kText}));
  const SceneLine& l = scene.lines[scene.items[1].index];
  EXPECT_NEAR(l.start.x, 20, kTol);
  EXPECT_NEAR(l.end.x, 30, kTol);
}

TEST(SceneBuilderTest, RefusesADrawingWithoutAPaperScale) {
  jwc::JwcDrawing d = smallDrawing();
  for (const double units : {0.0, -5.0, std::nan("")}) {
    d.headerValues[jwc::kPaperLongSideUnitsIndex] = units;
    RecordingReporter reporter;
    EXPECT_FALSE(buildScene(d, automaticMapping(), reporter));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(msg::kDamagedFile)});
  }
}

TEST(SceneBuilderTest, BoundsHoldEveryItem) {
  const Scene scene = sceneOf(smallDrawing());
  std::vector<PointMm> points;
  for (std::size_t i = 0; i < scene.items.size(); ++i) {
    const Item& it = scene.items[i];
    const BoxMm& box = scene.itemBoxes[i];
    EXPECT_TRUE(scene.bounds.meets(box));
    if (it.kind == ItemKind::kText) {
      for (const PointMm& p : textCorners(scene.texts[it.index])) {
        EXPECT_GE(p.x, box.minX - kTol);
        EXPECT_LE(p.y, box.maxY + kTol);
      }
    }
  }
}

// The boxes of curves are tight: every flattened point lies inside, and each side is touched.
TEST(SceneGeometryTest, CurveBoxesAreTight) {
  // clang-format off
  const SceneCurve curves[] = {
      {{0, 0}, 10, 10,   0,   0, 360},
      {{5, 5}, 20,  5,  30,   0, 360},
      {{0, 0}, 10, 10,   0, 350,  20},  // across the x axis
      {{0, 0}, 20,  5, 120,  45, 200},
      {{1, 2}, 10,  4, -15, 300,  90},
  };
  // clang-format on
  for (const SceneCurve& c : curves) {
    SCOPED_TRACE(c.startDeg);
    const BoxMm box = curveBox(c);
    std::vector<PointMm> points;
    flattenCurve(c, 1e-4, points);
    BoxMm hull;
    for (const PointMm& p : points) hull.add(p);
    EXPECT_NEAR(box.minX, hull.minX, 1e-3);
    EXPECT_NEAR(box.minY, hull.minY, 1e-3);
    EXPECT_NEAR(box.maxX, hull.maxX, 1e-3);
    EXPECT_NEAR(box.maxY, hull.maxY, 1e-3);
  }
}

// The image of a curve covers the images of its points, in the same order along the sweep
// (reversed by a mirror), whatever the map turns, scales, stretches or shears.
TEST(SceneGeometryTest, TransformedCurvesCoverTheImagesOfTheirPoints) {
  // clang-format off
  const SceneCurve curves[] = {
      {{1, 2},  4, 2,  20,  30, 100},  // elliptic arc
      {{0, 0},  3, 3,   0,  10, 200},  // circular arc
      {{5, 5},  6, 1, -40,   0, 360},  // whole ellipse
  };
  struct Case { const char* name; Affine map; bool circleStays; };
  const double c30 = std::cos(30 * kDegToRad), s30 = std::sin(30 * kDegToRad);
  const Case maps[] = {
      {"turn",    {c30, -s30, s30, c30, 7, -3}, true},
      {"scale",   {2, 0, 0, 2, 0, 0},          true},
      {"stretch", {3 * c30, -3 * s30, s30, c30, 0, 0}, false},
      {"mirror",  {-1, 0, 0, 1, 10, 0},        true},
      {"shear",   {1, 0.5, 0, 1, 0, 0},        false},
  };
  // clang-format on
  for (const Case& m : maps) {
    for (const SceneCurve& c : curves) {
      SCOPED_TRACE(std::string(m.name) + " " + std::to_string(c.startDeg));
      const SceneCurve out = transformCurve(c, m.map);
      EXPECT_NEAR(out.sweepDeg, c.sweepDeg, kTol);
      EXPECT_GE(out.radiusX, out.radiusY);
      if (c.radiusX == c.radiusY) {
        EXPECT_EQ(out.radiusX == out.radiusY, m.circleStays);
      }
      const bool mirrored = m.map.determinant() < 0;
      for (const double f : {0.0, 0.25, 0.5, 1.0}) {
        const PointMm want = m.map(curvePoint(c, c.startDeg + f * c.sweepDeg));
        const double g = mirrored && c.sweepDeg < 360 ? 1 - f : f;
        const PointMm got = curvePoint(out, out.startDeg + g * out.sweepDeg);
        if (c.sweepDeg >= 360) {
          // A whole curve may start anywhere: the image point lies on it.
          std::vector<PointMm> ring;
          flattenCurve(out, 1e-6, ring);
          double nearest = 1e9;
          for (const PointMm& p : ring)
            nearest = std::fmin(nearest, std::hypot(p.x - want.x, p.y - want.y));
          EXPECT_LT(nearest, 1e-3);
          continue;
        }
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
      }
    }
  }
}

TEST(SceneGeometryTest, FlatteningStaysWithinItsTolerance) {
  const SceneCurve c{{0, 0}, 100, 100, 0, 0, 360};
  for (const double tolerance : {1.0, 0.1, 0.01}) {
    std::vector<PointMm> points;
    flattenCurve(c, tolerance, points);
    ASSERT_GE(points.size(), 9u);
    EXPECT_NEAR(points.front().x, points.back().x, 1e-9);  // closed
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double mx = (points[i - 1].x + points[i].x) / 2,
                   my = (points[i - 1].y + points[i].y) / 2;
      EXPECT_LE(100 - std::hypot(mx, my), tolerance + 1e-9);
    }
  }
  std::vector<PointMm> capped;
  flattenCurve(c, 0, capped);  // no tolerance at all still ends
  EXPECT_EQ(capped.size(), 4097u);
}

TEST(SceneGeometryTest, TextCellsOfHalfAndFullWidthCharacters) {
  SceneText t;
  t.charWidthMm = 4;
  t.charHeightMm = 6;
  t.spacingMm = 1;
  std::vector<TextCell> cells;
  layoutText(t, "Aｱ部", cells);  // ASCII and half-width katakana take half a cell
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1].offset, 1u);
  EXPECT_EQ(cells[1].size, 3u);
  EXPECT_TRUE(cells[1].halfWidth);
  EXPECT_DOUBLE_EQ(cells[1].startMm, 3);
  EXPECT_DOUBLE_EQ(cells[2].startMm, 6);
  EXPECT_DOUBLE_EQ(cells[2].lengthMm, 4);
  t.vertical = true;  // down a column cells are as tall as characters
  layoutText(t, "Aｱ部", cells);
  EXPECT_DOUBLE_EQ(cells[2].startMm, 8);
  EXPECT_DOUBLE_EQ(cells[2].lengthMm, 6);
}

TEST(SceneGeometryTest, TextCornersOfBothDirections) {
  SceneText t;
  t.origin = {10, 20};
  t.angleDeg = 90;
  t.charWidthMm = 2;
  t.charHeightMm = 3;
  t.lengthMm = 8;
  auto c = textCorners(t);
  EXPECT_NEAR(c[1].x, 10, kTol);  // along the writing direction, up the paper
  EXPECT_NEAR(c[1].y, 28, kTol);
  EXPECT_NEAR(c[2].x, 7, kTol);  // the glyphs' tops to the left
  t.vertical = true;
  t.angleDeg = 0;
  c = textCorners(t);
  EXPECT_NEAR(c[1].y, 12, kTol);  // down the column
  EXPECT_NEAR(c[2].x, 12, kTol);  // one character wide
}

}  // namespace
}  // namespace plovik::render
