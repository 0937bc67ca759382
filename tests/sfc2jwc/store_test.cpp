/*
 * Checks how the element store groups imported elements into definitions and hands them back.
 * Elements are added to per-type lists, a mark remembers how far those lists had grown, and
 * definitionRangesSince turns that mark into the ranges a definition owns. Names, text strings and
 * island ids are fetched through the store itself, so a record is read together with the store
 * that holds it.
 */
#include "convert/sfc2jwc/store.h"

#include <gtest/gtest.h>

#include <vector>

namespace plovik::sfc2jwc {
namespace {

// A vertical line of length 1 whose x identifies it in the results.
ImportedLine lineAt(double x) {
  return ImportedLine{x, 0, x, 1, 1, 1, 0};
}

std::vector<double> xsOf(const ImportedElementStore& store, ElementRange range) {
  std::vector<double> xs;
  for (const ImportedLine& l : membersOf(store.lines(), range)) xs.push_back(l.x1);
  return xs;
}

TEST(ImportedElementStoreTest, DefinitionOwnsWhatWasAddedBetweenItsMarks) {
  ImportedElementStore store;
  store.addLine(lineAt(100));  // a composite curve's member, before any definition
  // Taken after the line at 100, which therefore stays outside the definition.
  const StoreMark begin = store.mark();
  store.addLine(lineAt(1));
  store.addLine(lineAt(2));
  store.addLine(lineAt(3));
  store.addDefinition("fig", 1, store.definitionRangesSince(begin));

  const FigureDefinition& def = store.definitions().back();
  EXPECT_EQ(store.nameOf(def), "fig");
  EXPECT_EQ(def.ranges.lines.size(), 3u);
  // membersOf walks a range backwards, so lines added as 1, 2, 3 come out as 3, 2, 1.
  EXPECT_EQ(xsOf(store, def.ranges.lines), (std::vector<double>{3, 2, 1}));  // newest first
  EXPECT_TRUE(def.ranges.arcs.empty());
  EXPECT_TRUE(def.ranges.placements.empty());
}

TEST(ImportedElementStoreTest, SheetIsTheLastDefinitionAndTheFirstPlacement) {
  ImportedElementStore store;
  // Each number here differs from the sheet's expected one, such as layer 3 against 0 and angle 30
  // against 0, so mistaking this placement for the sheet would fail.
  store.addPlacement(3, "child", 1, 2, 30, 2, 2);
  // A default mark reaches back to the start of the lists. The ranges are computed before addSheet
  // runs, so they hold the child alone, and the sheet does not contain its own placement.
  store.addSheet(store.definitionRangesSince(StoreMark{}));

  ASSERT_NE(store.firstPlacement(), nullptr);
  const FigurePlacement& sheet = *store.firstPlacement();
  EXPECT_EQ(store.nameOf(sheet), kSheetName);
  EXPECT_EQ(sheet.layer, 0);
  EXPECT_EQ(sheet.x, 0);
  EXPECT_EQ(sheet.angle, 0);
  EXPECT_EQ(sheet.ratioX, 1);
  EXPECT_EQ(sheet.ratioY, 1);
  EXPECT_EQ(store.nameOf(store.definitions().back()), "\xFE");
  EXPECT_EQ(store.definitions().back().figureKind, 0);
  EXPECT_EQ(store.definitions().back().ranges.placements.size(), 1u);
}

TEST(ImportedElementStoreTest, KeepsStringsAndIslandIdsAndCutsNames) {
  ImportedElementStore store;
  ImportedText text;
  text.x = 5;
  store.addText(text, "\x82\xA0 abc");
  const std::vector<std::int32_t> islands = {4, 5, 6};
  // The id range in the record is left empty; the store fills it in when it copies the islands, as
  // the lookup below relies on.
  store.addSolidFill(ImportedSolidFill{2, 3, 7, {}}, islands);
  // A name of 300 characters is cut to 256 and not rejected.
  store.addPlacement(0, std::string(300, 'n'), 0, 0, 0, 1, 1);

  EXPECT_EQ(store.textOf(store.texts().back()), "\x82\xA0 abc");
  const auto ids = store.islandIdsOf(store.solidFills().back().islandIds);
  EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), islands);
  EXPECT_EQ(store.nameOf(store.placements().back()).size(), 256u);
}

TEST(ImportedElementStoreTest, RangeBeyondTheListReadsNothingOutside) {
  ImportedElementStore store;
  store.addLine(lineAt(1));
  store.addLine(lineAt(2));
  // The upper bound comes first in a range. With two lines, {9, 1} is clipped to the second one,
  // {1, 2} is reversed and so empty, and {7, 5} starts beyond the list.
  EXPECT_EQ(xsOf(store, ElementRange{9, 1}), (std::vector<double>{2}));
  EXPECT_TRUE(xsOf(store, ElementRange{1, 2}).empty());
  EXPECT_TRUE(xsOf(store, ElementRange{7, 5}).empty());
}

TEST(ImportedElementStoreTest, ReleaseEmptiesEveryListAndCanRepeat) {
  ImportedElementStore store;
  store.addLine(lineAt(1));
  store.addArc(ImportedArc{});
  store.addText(ImportedText{}, "x");
  store.addMarker(ImportedMarker{});
  store.addTerminator(ImportedTerminator{});
  store.addHatching(ImportedHatching{}, std::vector<std::int32_t>{1});
  store.addExternalHatch(ImportedExternalHatch{}, {});
  store.addTileFill(ImportedTileFill{}, "tile", {});
  store.addCurve(1, 1, 1, 1, 1, {}, {});
  // Adds both a definition and a placement, so the null firstPlacement after the release is a real
  // change.
  store.addSheet({});
  EXPECT_FALSE(store.empty());
  store.release();
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.firstPlacement(), nullptr);
  // Releasing or clearing an already empty store must be harmless.
  store.release();
  store.clear();
  EXPECT_TRUE(store.empty());
}

}  // namespace
}  // namespace plovik::sfc2jwc
