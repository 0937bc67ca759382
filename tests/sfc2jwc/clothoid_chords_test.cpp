// Clothoid chords kept for reuse: the lines they give are those of chords computed anew, and
// each clothoid's chords are computed once for every tolerance its frames ask for.
#include "convert/sfc2jwc/clothoid_chords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "convert/sfc2jwc/emitters.h"

namespace plovik::sfc2jwc {
namespace {

// A spiral from its origin, A = 0.01, to arc length 0.5. Drawn at a scale of 1000 it takes the
// most chords a clothoid has, long near the origin and, where it winds tighter, shorter than the
// tolerance below which no line is drawn: runs of drawn chords and chords left out alternate.
ImportedClothoid tightSpiral() {
  ImportedClothoid c;
  c.originX = 3;
  c.originY = 4;
  c.parameter = 0.01;
  c.angle = 30;
  c.endLength = 0.5;
  c.lineType = 2;
  c.pen = 3;
  c.layer = 4;
  return c;
}

// The lines of the chords computed anew, every chord long enough drawn through its mapped ends.
std::vector<jwc::JwcLine> linesComputedAnew(const PlacementFrame& frame,
                                            const ImportedClothoid& c) {
  std::vector<geom::Point> points;
  clothoidChordPoints(frame, c, points);
  jwc::JwcDrawing out;
  for (std::size_t i = 1; i < points.size(); ++i) {
    emitLine(out, frame, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, c.lineType,
             c.pen, c.layer);
  }
  return {out.writeLines.begin(), out.writeLines.end()};
}

TEST(ClothoidChordsTest, KeptChordsDrawTheLinesOfChordsComputedAnew) {
  ImportedElementStore store;
  store.addClothoid(tightSpiral());
  const ImportedClothoid& c = store.clothoids()[0];
  const PlacementFrame frames[] = {{0, 0, 0, 1000, 1000}, {50, -20, 75, 1000, -400}};
  ClothoidChords chords(store);
  for (const PlacementFrame& frame : frames) {
    const std::vector<jwc::JwcLine> expected = linesComputedAnew(frame, c);
    ASSERT_EQ(clothoidChordCount(frame, c), 4096u);
    ASSERT_GT(expected.size(), 100u);
    ASSERT_LT(expected.size(), 4000u);  // some chords are too short to draw
    // Drawn twice, from the chords computed and from the chords kept.
    for (int pass = 0; pass < 2; ++pass) {
      jwc::JwcDrawing out;
      emitClothoid(out, frame, chords.chordsOf(c, frame), c.lineType, c.pen, c.layer);
      ASSERT_EQ(out.writeLines.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(out.writeLines[i], expected[i]) << "pass " << pass << ", chord " << i;
      }
    }
  }
}

TEST(ClothoidChordsTest, ComputesOnceForEveryToleranceItIsDrawnAt) {
  ImportedElementStore store;
  store.addClothoid(tightSpiral());
  store.addClothoid({});  // no parameter: nothing to draw
  const ImportedClothoid& spiral = store.clothoids()[0];
  const ImportedClothoid& none = store.clothoids()[1];
  ClothoidChords chords(store);
  const PlacementFrame scaled{0, 0, 0, 1000, 1000};
  EXPECT_EQ(chords.toCompute(spiral, scaled), 4096u);
  EXPECT_EQ(chords.chordsOf(spiral, scaled).points.size(), 4097u);
  EXPECT_EQ(chords.computed(), 4096u);
  // Frames of the same larger scale share the chords, wherever they place and turn them.
  const PlacementFrame others[] = {{7, 8, 0, 1000, 1000}, {0, 0, 90, -1000, 3}, {1, 1, 5, 2, 1000}};
  for (const PlacementFrame& frame : others) {
    EXPECT_EQ(chords.toCompute(spiral, frame), 0u);
    EXPECT_EQ(chords.chordsOf(spiral, frame).points.size(), 4097u);
  }
  EXPECT_EQ(chords.computed(), 4096u);
  // Another scale asks for chords of its own.
  const PlacementFrame unit{};
  const std::size_t atUnit = chords.toCompute(spiral, unit);
  EXPECT_GT(atUnit, 0u);
  EXPECT_LT(atUnit, 4096u);
  (void)chords.chordsOf(spiral, unit);
  EXPECT_EQ(chords.computed(), 4096u + atUnit);
  EXPECT_EQ(chords.toCompute(none, unit), 0u);
  EXPECT_TRUE(chords.chordsOf(none, unit).points.empty());
  EXPECT_TRUE(chords.chordsOf(none, unit).drawn.empty());
}

}  // namespace
}  // namespace plovik::sfc2jwc
