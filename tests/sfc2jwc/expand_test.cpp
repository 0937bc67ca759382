#include "convert/sfc2jwc/expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/sfc2jwc/emitters.h"
#include "jwc/writer.h"

namespace plovik::sfc2jwc {
namespace {

constexpr double kFloatTol = 1e-5;

// Builds a store the way the reader does: figures first, then the sheet.
class StoreBuilder {
 public:
  StoreBuilder& line(double x1, double y1, double x2, double y2, std::uint8_t pen = 1) {
    store.addLine(ImportedLine{x1, y1, x2, y2, 1, pen, 0});
    return *this;
  }
  StoreBuilder& clothoid(const ImportedClothoid& c) {
    store.addClothoid(c);
    return *this;
  }
  StoreBuilder& place(const std::string& name, double x = 0, double y = 0, double angle = 0,
                      double rx = 1, double ry = 1) {
    store.addPlacement(1, name, x, y, angle, rx, ry);
    return *this;
  }
  StoreBuilder& begin() {
    mark_ = store.mark();
    return *this;
  }
  StoreBuilder& define(const std::string& name) {
    store.addDefinition(name, 1, store.definitionRangesSince(mark_));
    return begin();
  }
  StoreBuilder& sheet() {
    store.addSheet(store.definitionRangesSince(mark_));
    return *this;
  }

  ImportedElementStore store;

 private:
  StoreMark mark_;
};

std::vector<std::uint8_t> pensOf(const jwc::JwcDrawing& out) {
  std::vector<std::uint8_t> pens;
  for (const jwc::JwcLine& l : out.writeLines) pens.push_back(l.pen);  // emission order
  return pens;
}

TEST(ExpandDrawingTest, SheetAloneKeepsEveryElementAtItsPlace) {
  StoreBuilder b;
  b.begin().line(0, 0, 10, 0, 1).line(1, 2, 3, 4, 2).line(5, 5, 5.00001, 5, 3).sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 0u);
  // Newest first, and the short line dropped.
  EXPECT_EQ(pensOf(out), (std::vector<std::uint8_t>{2, 1}));
  EXPECT_FLOAT_EQ(out.writeLines[0].x1, 1);
  EXPECT_FLOAT_EQ(out.writeLines[0].y2, 4);
}

// Runs long enough to be emitted on several threads, in a figure placed turned and scaled and on
// the sheet, some lines too short to draw: the write lists are those of one thread.
TEST(ExpandDrawingTest, LongRunsEmitAlikeOnSeveralThreads) {
  StoreBuilder b;
  auto run = [&b](int n) {
    for (int i = 0; i < n; ++i) {
      const double x = i * 0.5, y = (i % 97) * 0.25;
      b.line(x, y, i % 11 == 0 ? x : x + 3, y + 1, static_cast<std::uint8_t>(1 + i % 8));
      ImportedArc arc;
      arc.cx = x, arc.cy = y, arc.radius = 1 + i % 5, arc.startAngle = i % 360, arc.endAngle = 90;
      arc.ratio = i % 3 == 0 ? 0.5 : 1, arc.rotation = i % 3 == 0 ? 30 : 0;
      b.store.addArc(arc);
      ImportedText text;
      text.x = x, text.y = y, text.height = 3, text.width = 6, text.angle = i % 45;
      b.store.addText(text, std::string(1 + i % 20, 'A'));
    }
  };
  b.begin();
  run(40000);
  b.define("part").place("part", 10, 20, 30, 2, 0.5).place("part", -5, 0, 0, 1, 1);
  run(40000);
  b.sheet();
  jwc::JwcDrawing one, several;
  EXPECT_EQ(expandDrawing(b.store, one, {}, nullptr, 1), 0u);
  EXPECT_EQ(expandDrawing(b.store, several, {}, nullptr, 4), 0u);
  EXPECT_GT(one.writeLines.size(), 100000u);
  EXPECT_TRUE(jwc::serializeJwc(several) == jwc::serializeJwc(one));
}

TEST(ExpandDrawingTest, EmptyStoreAndSheetWithoutFeaturesEmitNothing) {
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(ImportedElementStore{}, out), 0u);
  StoreBuilder b;
  b.begin().sheet();
  EXPECT_EQ(expandDrawing(b.store, out), 0u);
  EXPECT_TRUE(out.writeLines.empty());
  EXPECT_TRUE(out.writeArcs.empty());
  EXPECT_TRUE(out.writeTexts.empty());
  EXPECT_TRUE(out.writePoints.empty());
}

TEST(ExpandDrawingTest, PlacementMapsTheDefinitionThroughItsFrame) {
  StoreBuilder b;
  b.begin().line(1, 0, 0, 1).define("fig").place("fig", 10, 0, 90, 2, 3).sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 0u);
  ASSERT_EQ(out.writeLines.size(), 1u);
  const jwc::JwcLine& l = out.writeLines[0];
  EXPECT_FLOAT_EQ(l.x1, 10.000000000089793f);
  EXPECT_FLOAT_EQ(l.y1, 2.0f);
  EXPECT_FLOAT_EQ(l.x2, 7.0f);
  EXPECT_FLOAT_EQ(l.y2, 1.3468977650928477e-10f);
}

TEST(ExpandDrawingTest, NestedPlacementAndOwnPointsAreScaledBeforeTheyTurn) {
  StoreBuilder b;
  b.begin().line(0, 0, 1, 0).define("inner");
  b.line(1, 1, 2, 1).place("inner", 1, 1).define("outer");
  b.place("outer", 0, 0, 90, 2, 3).sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 0u);
  ASSERT_EQ(out.writeLines.size(), 2u);
  // The outer definition's own line first: its point (1, 1) scales, then turns, to (-3, 2).
  EXPECT_NEAR(out.writeLines[0].x1, -3, kFloatTol);
  EXPECT_NEAR(out.writeLines[0].y1, 2, kFloatTol);
  // The inner placement's origin (1, 1) lands on the same point.
  EXPECT_NEAR(out.writeLines[1].x1, -3, kFloatTol);
  EXPECT_NEAR(out.writeLines[1].y1, 2, kFloatTol);
}

TEST(ExpandDrawingTest, EveryDefinitionOfTheNameIsExpandedNewestFirst) {
  StoreBuilder b;
  b.begin().line(0, 0, 1, 0, 1).define("twin");
  b.line(0, 0, 1, 0, 2).define("twin");
  b.place("twin").place("nobody").sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 0u);  // a name without definition is no skip
  EXPECT_EQ(pensOf(out), (std::vector<std::uint8_t>{2, 1}));
}

TEST(ExpandDrawingTest, DefinitionVisitsItsKindsInFixedOrder) {
  StoreBuilder b;
  b.begin();
  ImportedMarker marker;
  marker.code = 3;
  b.store.addMarker(marker);
  b.store.addText(ImportedText{}, "t");
  b.store.addArc(ImportedArc{});
  b.line(0, 0, 1, 0, 7);
  b.define("fig");
  b.line(0, 0, 1, 0, 1).place("fig").sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 0u);
  // The sheet's own line before the placement's contents, whatever their order of addition.
  EXPECT_EQ(pensOf(out), (std::vector<std::uint8_t>{1, 7}));
  EXPECT_EQ(out.writeArcs.size(), 1u);
  EXPECT_EQ(out.writeTexts.size(), 1u);
  EXPECT_EQ(out.writePoints.size(), 1u);
}

TEST(ExpandDrawingTest, FillsWithoutCurvesAndExternalHatchesDrawNothing) {
  StoreBuilder b;
  b.begin();
  b.store.addTerminator(ImportedTerminator{1, 1, 0, 0, 0, 3, 1, 1, 0});
  b.store.addHatching(ImportedHatching{}, {});
  b.store.addExternalHatch(ImportedExternalHatch{}, {});
  b.store.addSolidFill(ImportedSolidFill{}, {});
  b.store.addTileFill(ImportedTileFill{}, "sxf_hatch_style_7_symbol", {});
  b.sheet();
  jwc::JwcDrawing out;
  ExpansionNotes notes;
  EXPECT_EQ(expandDrawing(b.store, out, {}, &notes), 0u);
  EXPECT_EQ(out.writeLines.size(), 3u);  // the arrowhead alone
  EXPECT_TRUE(out.writeArcs.empty());
  EXPECT_TRUE(out.writePoints.empty());
  EXPECT_TRUE(notes.fills.empty());
}

TEST(ExpandDrawingTest, FigureThatPlacesItselfIsExpandedOnceAndCounted) {
  StoreBuilder b;
  b.begin().line(0, 0, 1, 0).place("self").define("self").place("self").sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 1u);
  EXPECT_EQ(out.writeLines.size(), 1u);
}

TEST(ExpandDrawingTest, CycleThroughOthersIsCutWhereItCloses) {
  StoreBuilder b;
  b.begin().line(0, 0, 1, 0, 1).place("b").define("a");
  b.line(0, 0, 1, 0, 2).place("a").define("b");
  b.place("a").place("b").sheet();
  jwc::JwcDrawing out;
  // Placed as b: b, a, (b refused). Placed as a: a, b, (a refused). Newest placement first.
  EXPECT_EQ(expandDrawing(b.store, out), 2u);
  EXPECT_EQ(pensOf(out), (std::vector<std::uint8_t>{2, 1, 1, 2}));
}

TEST(ExpandDrawingTest, RepeatedPlacementOfOneFigureIsNoCycle) {
  StoreBuilder b;
  b.begin().line(0, 0, 1, 0).define("leaf");
  b.place("leaf").place("leaf", 5).define("pair");
  b.place("pair").place("pair", 0, 5).sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 0u);
  EXPECT_EQ(out.writeLines.size(), 4u);
}

TEST(ExpandDrawingTest, NestingIsBoundedAtSixtyFourPlacements) {
  StoreBuilder b;
  b.begin();
  const int chain = 70;
  for (int i = chain; i >= 1; --i) {
    b.line(0, 0, 1, 0);
    if (i < chain) b.place("f" + std::to_string(i + 1));
    b.define("f" + std::to_string(i));
  }
  b.place("f1").sheet();
  jwc::JwcDrawing out;
  EXPECT_EQ(expandDrawing(b.store, out), 1u);
  // The sheet's placement and 63 figure placements below it.
  EXPECT_EQ(out.writeLines.size(), 63u);
}

TEST(ExpandDrawingTest, OutputBudgetStopsFiguresThatMultiplyEachOther) {
  // Each level places the one below twice: 2^40 lines if nothing stopped it.
  StoreBuilder b;
  b.begin().line(0, 0, 1, 0).define("l0");
  for (int i = 1; i <= 40; ++i) {
    const std::string below = "l" + std::to_string(i - 1);
    b.place(below).place(below, 1).define("l" + std::to_string(i));
  }
  b.place("l40").sheet();
  jwc::JwcDrawing out;
  ExpansionLimits limits;
  limits.maxElements = 1000;
  const std::size_t skipped = expandDrawing(b.store, out, limits);
  EXPECT_EQ(out.writeLines.size(), 1000u);
  EXPECT_GT(skipped, 0u);
}

TEST(ExpandDrawingTest, VisitBudgetStopsFiguresThatMultiplyEachOtherWithoutDrawing) {
  // Each level places the one below twice and draws nothing (its one line is shorter than the
  // tolerance): 2^40 expansions if only the output stopped it.
  StoreBuilder b;
  b.begin().line(0, 0, 0, 0).define("l0");
  for (int i = 1; i <= 40; ++i) {
    const std::string below = "l" + std::to_string(i - 1);
    b.place(below).place(below, 1).define("l" + std::to_string(i));
  }
  b.place("l40").sheet();
  jwc::JwcDrawing out;
  ExpansionLimits limits;
  limits.maxVisits = 10000;
  const std::size_t skipped = expandDrawing(b.store, out, limits);
  EXPECT_TRUE(out.writeLines.empty());
  EXPECT_GT(skipped, 0u);
}

// A spiral turn of 0.3 mm where it winds tightly (A = 1, from arc length 100): placed at a
// scale of 10^6 it takes the most chords a clothoid has, each shorter than the tolerance below
// which no line is drawn, so it draws nothing however often it is placed.
ImportedClothoid undrawnSpiral() {
  ImportedClothoid c;
  c.parameter = 1;
  c.startLength = 100;
  c.endLength = 100.3;
  c.lineType = 1;
  c.pen = 1;
  return c;
}

TEST(ExpandDrawingTest, ClothoidChordsCountAsComputedOnceForEveryScaleTheyAreDrawnAt) {
  constexpr double kScale = 1e6;
  ASSERT_EQ(clothoidChordCount({0, 0, 0, kScale, kScale}, undrawnSpiral()), 4096u);
  ExpansionLimits limits;
  limits.maxElements = 5000;
  struct Row {
    const char* name;
    double scaleStep;  // between one placement's scale and the next
    std::size_t skipped;
  };
  // At one scale the chords are computed once, and all 1000 placements cost no more; at a scale
  // of their own each placement computes them again, and after two the bound is reached.
  const Row rows[] = {{"one scale", 0, 0}, {"a scale each", 1, 998}};
  for (const Row& row : rows) {
    StoreBuilder b;
    b.begin().clothoid(undrawnSpiral()).define("f");
    for (int i = 0; i < 1000; ++i) {
      const double scale = kScale + row.scaleStep * i;
      b.place("f", i, 0, 0, scale, scale);
    }
    b.sheet();
    jwc::JwcDrawing out;
    ExpansionNotes notes;
    EXPECT_EQ(expandDrawing(b.store, out, limits, &notes), row.skipped) << row.name;
    EXPECT_TRUE(out.writeLines.empty()) << row.name;
    EXPECT_EQ(notes.clothoidsLeftOut, 0u) << row.name;
  }
}

TEST(ExpandDrawingTest, ClothoidsPastTheElementBoundAreLeftOutAndCounted) {
  // Three such spirals in one figure: the first two computed take the bound, the third is left
  // out, at each of the figure's two placements the bound lets through.
  StoreBuilder b;
  b.begin().clothoid(undrawnSpiral()).clothoid(undrawnSpiral()).clothoid(undrawnSpiral());
  b.define("f").place("f", 0, 0, 0, 1e6, 1e6).sheet();
  ExpansionLimits limits;
  limits.maxElements = 5000;
  jwc::JwcDrawing out;
  ExpansionNotes notes;
  EXPECT_EQ(expandDrawing(b.store, out, limits, &notes), 0u);
  EXPECT_EQ(notes.clothoidsLeftOut, 1u);
}

}  // namespace
}  // namespace plovik::sfc2jwc
