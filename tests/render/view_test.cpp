// A viewer's zoom, pan and fit, and the frames it plans: what is off screen or on a hidden layer
// is left out, what is too small to show its shape becomes the pixels it covers.
#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/frame_plan.h"
#include "render/scene_index.h"
#include "render/text_layout.h"

namespace plovik::render {
namespace {

constexpr double kTol = 1e-9;

BoxMm box(double x0, double y0, double x1, double y1) {
  BoxMm b;
  b.add(PointMm{x0, y0});
  b.add(PointMm{x1, y1});
  return b;
}

TEST(PaperViewTest, FitShowsTheFrameCentredAsLargeAsItGoes) {
  PaperView view;
  view.setViewport(800, 400);
  view.fit(box(0, 0, 420, 297));
  // The height decides: 400 / 297 pixels per millimetre.
  EXPECT_NEAR(view.pixelsPerMm(), 400.0 / 297, kTol);
  EXPECT_NEAR(view.zoom(), 1, kTol);
  const PointPx lowerLeft = view.toDevice({0, 0}), upperRight = view.toDevice({420, 297});
  EXPECT_NEAR(lowerLeft.y, 400, kTol);
  EXPECT_NEAR(upperRight.y, 0, kTol);
  EXPECT_NEAR(lowerLeft.x + upperRight.x, 800, kTol);  // centred
  // The map a painter gets says the same.
  const PointMm mapped = view.toDeviceMap()({420, 297});
  EXPECT_NEAR(mapped.x, upperRight.x, kTol);
  EXPECT_NEAR(mapped.y, upperRight.y, kTol);
  const BoxMm shown = view.visibleArea();
  EXPECT_NEAR(shown.minY, 0, kTol);
  EXPECT_NEAR(shown.maxY, 297, kTol);
  EXPECT_NEAR(shown.width(), 800 / view.pixelsPerMm(), kTol);
}

TEST(PaperViewTest, ZoomKeepsThePointUnderThePointer) {
  struct Case {
    double factor, x, y;
  };
  // clang-format off
  const Case cases[] = {{2, 100, 50}, {0.5, 700, 390}, {10, 400, 200}, {1.25, 0, 0}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    PaperView view;
    view.setViewport(800, 400);
    view.fit(box(0, 0, 420, 297));
    const double before = view.pixelsPerMm();
    const PointMm held = view.toPaper({c.x, c.y});
    view.zoomAt(c.factor, c.x, c.y);
    EXPECT_NEAR(view.pixelsPerMm(), before * c.factor, 1e-9);
    const PointPx after = view.toDevice(held);
    EXPECT_NEAR(after.x, c.x, 1e-6);
    EXPECT_NEAR(after.y, c.y, 1e-6);
    EXPECT_FALSE(view.fitted());
  }
}

TEST(PaperViewTest, ZoomStaysWithinItsLimits) {
  PaperView view;
  view.setViewport(500, 500);
  view.fit(box(0, 0, 100, 100));
  view.zoomAt(1e-6, 250, 250);
  EXPECT_NEAR(view.zoom(), kMinZoom, kTol);
  for (int i = 0; i < 40; ++i) view.zoomAt(10, 250, 250);
  EXPECT_NEAR(view.zoom(), kMaxZoom, 1e-6);
  view.zoomAt(std::nan(""), 250, 250);
  EXPECT_NEAR(view.zoom(), kMaxZoom, 1e-6);
}

TEST(PaperViewTest, PanMovesThePaperWithThePointer) {
  PaperView view;
  view.setViewport(800, 400);
  view.fit(box(0, 0, 420, 297));
  const PointMm grabbed = view.toPaper({300, 100});
  view.panBy(40, -25);
  const PointPx now = view.toDevice(grabbed);
  EXPECT_NEAR(now.x, 340, 1e-9);
  EXPECT_NEAR(now.y, 75, 1e-9);
}

TEST(PaperViewTest, ResizingRefitsUntilTheUserZoomsOrPans) {
  PaperView view;
  view.setViewport(800, 400);
  view.fit(box(0, 0, 420, 297));
  view.setViewport(420, 2000);  // now the width decides
  EXPECT_NEAR(view.pixelsPerMm(), 1, kTol);
  view.panBy(10, 0);
  const PointMm centre = view.centre();
  view.setViewport(840, 2000);
  EXPECT_NEAR(view.pixelsPerMm(), 1, kTol);
  EXPECT_NEAR(view.centre().x, centre.x, kTol);
  EXPECT_NEAR(view.zoom(), 0.5, kTol);  // measured against the fit of the new viewport
  view.fit(box(0, 0, 420, 297));
  EXPECT_TRUE(view.fitted());
}

// A scene with one item of each size class, each on a layer of its own.
struct PlanScene {
  Scene scene;
  std::uint32_t add(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::uint32_t index,
                    const BoxMm& b) {
    scene.items.push_back({kind, layer, style, index});
    scene.itemBoxes.push_back(b);
    scene.bounds.add(b);
    return static_cast<std::uint32_t>(scene.items.size() - 1);
  }
  PlanScene() {
    Style thin;
    thin.widthMm = 0.1;
    Style dashed = thin;
    dashed.widthMm = 1;
    dashed.dash.pitchMm = {6, 2};
    dashed.dash.count = 2;
    scene.styles = {thin, dashed};
    scene.paper = box(0, 0, 420, 297);
    scene.lines = {{{10, 10}, {400, 10}},
                   {{10, 20}, {10.01, 20.01}},
                   {{10, 30}, {400, 280}},
                   {{500, 500}, {600, 500}}};
    long_ = add(ItemKind::kLine, 0, 0, 0, box(10, 10, 400, 10));
    tiny_ = add(ItemKind::kLine, 1, 0, 1, box(10, 20, 10.01, 20.01));
    dashed_ = add(ItemKind::kLine, 2, 1, 2, box(10, 30, 400, 280));
    SceneText t;
    t.origin = {100, 100};
    t.charWidthMm = t.charHeightMm = 2;
    t.lengthMm = 20;
    scene.texts = {t};
    BoxMm tb;
    for (const PointMm& p : textCorners(t)) tb.add(p);
    text_ = add(ItemKind::kText, 3, 0, 0, tb);
    scene.points = {{{200, 200}}};
    point_ = add(ItemKind::kPoint, 4, 0, 0, box(200, 200, 200, 200));
    away_ = add(ItemKind::kLine, 5, 0, 3, box(500, 500, 600, 500));
  }
  std::uint32_t long_, tiny_, dashed_, text_, point_, away_;
};

TEST(FramePlanTest, SmallItemsBecomePixelsLargeOnesAreDrawnWhole) {
  const PlanScene p;
  const SceneIndex index(p.scene);
  PaperView view;
  view.setViewport(420, 297);
  view.fit(box(0, 0, 420, 297));  // one pixel per millimetre
  FramePlan plan;
  planFrame(p.scene, index, view, LayerSet().set(), plan);
  // The dashed wide line whole; the long thin line a stroke; the tiny line, the point and the
  // text, whose characters are 2 pixels high, strokes and dots; the line far off the sheet
  // nothing.
  EXPECT_EQ(plan.items, (std::vector<std::uint32_t>{p.dashed_}));
  EXPECT_EQ(plan.visible, 5u);
  ASSERT_EQ(plan.styleStart, (std::vector<std::uint32_t>{0, 4, 4}));
  const PixelStroke& longLine = plan.strokes[0];
  EXPECT_FLOAT_EQ(longLine.x1, 10);
  EXPECT_FLOAT_EQ(longLine.y1, 287);
  EXPECT_FLOAT_EQ(longLine.x2, 400);
  const PixelStroke& tinyDot = plan.strokes[1];
  EXPECT_FLOAT_EQ(tinyDot.x1, tinyDot.x2);
  const PixelStroke& greek = plan.strokes[2];  // along the middle of the text's box
  EXPECT_FLOAT_EQ(greek.x1, 100);
  EXPECT_FLOAT_EQ(greek.x2, 120);
  EXPECT_FLOAT_EQ(greek.y1, 297 - 101);

  // Ten times closer around the text: it is read whole, the dashed line is still on screen, the
  // rest is off screen.
  view.zoomAt(10, view.toDevice({110, 101}).x, view.toDevice({110, 101}).y);
  planFrame(p.scene, index, view, LayerSet().set(), plan);
  EXPECT_EQ(plan.items, (std::vector<std::uint32_t>{p.dashed_, p.text_}));
  EXPECT_TRUE(plan.strokes.empty());
}

TEST(FramePlanTest, HiddenLayersAreLeftOut) {
  const PlanScene p;
  const SceneIndex index(p.scene);
  PaperView view;
  view.setViewport(420, 297);
  view.fit(box(0, 0, 420, 297));
  FramePlan plan;
  LayerSet layers;
  layers.set(2);
  planFrame(p.scene, index, view, layers, plan);
  EXPECT_EQ(plan.items, (std::vector<std::uint32_t>{p.dashed_}));
  EXPECT_TRUE(plan.strokes.empty());
  EXPECT_EQ(plan.visible, 1u);
}

}  // namespace
}  // namespace plovik::render
