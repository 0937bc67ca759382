// CLineColorConvDlg and CLineTypeConvDlg through the scripted host: the rows they list, where their
// choices start from, and what "OK" and "ｷｬﾝｾﾙ" leave in the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_host.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"

namespace plovik::ui {
namespace {

using test::choose;
using test::click;
using test::enter;
using test::escape;
using test::inspect;
using test::ScriptedHost;
using LC = CLineColorConvDlg;
using LT = CLineTypeConvDlg;

// Marks one colour and width pair as used by elements of the analysed drawing. Just the count
// changes, so the pen keeps whatever clearColourWidthUse gave it until a dialog assigns one.
void use(sfc2jwc::SfcToJwcSettings& s, int colour, int width, int count = 1) {
  s.colourWidthUse[static_cast<std::size_t>(sfc2jwc::colourWidthIndex(colour, width))].count =
      count;
}

// Reads back the pen of a pair. Pens here are one higher than list positions: position 5 in a
// row's list is stored as pen 6, and -1 stands for a pair that has no pen yet.
int penOf(const sfc2jwc::SfcToJwcSettings& s, int colour, int width) {
  return s.colourWidthUse[static_cast<std::size_t>(sfc2jwc::colourWidthIndex(colour, width))].pen;
}

// Starts from a cleared use table, so the pairs a test adds through use() are the ones the dialog
// finds.
sfc2jwc::SfcToJwcSettings analysed() {
  sfc2jwc::SfcToJwcSettings s;
  sfc2jwc::clearColourWidthUse(s);
  return s;
}

TEST(CLineColorConvDlgTest, TwentyPairsListTheFirstSixteenAndTheOthersTakePenZeroAtOnce) {
  sfc2jwc::SfcToJwcSettings s = analysed();
  // Given out of order; listed colour by colour, width by width.
  for (int colour = 10; colour >= 1; --colour) {
    // Two widths for each of ten colours make twenty pairs, four more than the dialog has rows.
    // Counting down from 10 means that the listed order cannot come from the order of these calls.
    use(s, colour, 2);
    use(s, colour, 12);
  }
  sfc2jwc::ColourRowPens rows;
  // 9 is not a position in the six-entry pen lists, so a row that "OK" failed to store would still
  // show it.
  rows.fill(9);
  LC dlg(s, rows, false);
  ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {inspect([](Dialog& d) {
                             EXPECT_EQ(d.title(), "線色変換");
                             for (int r = 1; r <= 16; ++r) {
                               // Colours take two rows each: rows 1 and 2 give colour 1, rows 3
                               // and 4 colour 2, rows 15 and 16 colour 8. The picture index counts
                               // from 0, hence colour - 1 below.
                               const int colour = (r + 1) / 2;
                               EXPECT_EQ(d.state(LC::swatchId(r)).picture,
                                         (Image{ImageKind::kSxfColour, colour - 1}))
                                   << r;
                               // Width code 12 is a user-defined width without a name.
                               EXPECT_EQ(d.text(LC::widthId(r)), r % 2 == 1 ? "0.18" : "") << r;
                               ASSERT_EQ(d.items(LC::penId(r)).size(), 6u);
                               EXPECT_EQ(d.items(LC::penId(r))[5], (Item{"", 5}));
                             }
                             // Black 1, red 1, green 3, blue 6, yellow 4, magenta 5, cyan 1,
                             // white 2.
                             const int pens[8] = {1, 1, 3, 6, 4, 5, 1, 2};
                             // The table above holds pen numbers and the selection is a list
                             // position, so 1 is taken off. Row 5 reads pens[2], which is 3, and
                             // expects position 2.
                             for (int r = 1; r <= 16; ++r) {
                               EXPECT_EQ(d.selection(LC::penId(r)), pens[(r - 1) / 2] - 1) << r;
                             }
                           }),
                           choose(LC::penId(3), 5), click(LC::kOkId)}),
            kIdOk);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  // List positions by row, counted from 0. Row 3 holds the chosen 5 in place of its proposed 0,
  // and the other fifteen keep their proposals.
  const sfc2jwc::ColourRowPens stored = {0, 0, 5, 0, 2, 2, 5, 5, 3, 3, 4, 4, 0, 0, 1, 1};
  EXPECT_EQ(rows, stored);
  // The pen chosen in row 3 belongs to colour 2 with width 2: position 5 becomes pen 6. Its
  // neighbour in row 4 has the same colour but keeps its own pen 1.
  EXPECT_EQ(penOf(s, 2, 2), 6);
  EXPECT_EQ(penOf(s, 2, 12), 1);
  EXPECT_EQ(penOf(s, 8, 12), 2);
  // Colours 9 and 10 make up pairs 17 to 20, which have no row to choose a pen in.
  for (int colour : {9, 10}) {
    EXPECT_EQ(penOf(s, colour, 2), 0) << colour;
    EXPECT_EQ(penOf(s, colour, 12), 0) << colour;
  }
  // Pairs no element uses keep no pen.
  EXPECT_EQ(penOf(s, 1, 1), -1);

  // Cancelled, the pairs beyond the sixteenth have pen 0 all the same, and nothing else changes.
  sfc2jwc::SfcToJwcSettings again = analysed();
  // The same twenty pairs, now added in ascending order.
  for (int colour = 1; colour <= 10; ++colour) {
    use(again, colour, 2);
    use(again, colour, 12);
  }
  sfc2jwc::ColourRowPens untouched;
  untouched.fill(9);
  LC cancelled(again, untouched, false);
  // A choice is made before Escape, so the checks below show that it was dropped: pair (1, 2)
  // still has no pen and row 1 still holds the 9 from the fill.
  EXPECT_EQ(host.run(cancelled, {choose(LC::penId(1), 4), escape()}), kIdCancel);
  EXPECT_EQ(penOf(again, 9, 2), 0);
  EXPECT_EQ(penOf(again, 1, 2), -1);
  EXPECT_EQ(untouched[0], 9);
}

TEST(CLineColorConvDlgTest, TwoPairsGiveTwoRowsAndTheEmptyRowsAreStoredAsNone) {
  sfc2jwc::SfcToJwcSettings s = analysed();
  // The more frequent pair is added first, yet it is expected in row 2, because rows are sorted by
  // colour and width and not by count.
  use(s, 2, 3, 40);  // red 0.25
  use(s, 1, 1, 7);   // black 0.13
  sfc2jwc::ColourRowPens rows;
  rows.fill(3);
  LC dlg(s, rows, false);
  ScriptedHost host;
  EXPECT_EQ(
      host.run(dlg,
               {inspect([](Dialog& d) {
                  EXPECT_EQ(d.text(LC::widthId(1)), "0.13");
                  EXPECT_EQ(d.text(LC::widthId(2)), "0.25");
                  EXPECT_EQ(d.selection(LC::penId(1)), 0);
                  EXPECT_EQ(d.selection(LC::penId(2)), 0);
                  // Rows without a pair have an empty pen list, no width text and picture index
                  // -1, so nothing can be selected in them and "OK" stores -1 for them.
                  for (int r = 3; r <= 16; ++r) {
                    EXPECT_TRUE(d.items(LC::penId(r)).empty()) << r;
                    EXPECT_EQ(d.text(LC::widthId(r)), "") << r;
                    EXPECT_EQ(d.state(LC::swatchId(r)).picture, (Image{ImageKind::kSxfColour, -1}));
                  }
                }),
                enter()}),
      kIdOk);
  sfc2jwc::ColourRowPens stored;
  stored.fill(-1);
  stored[0] = 0;
  stored[1] = 0;
  EXPECT_EQ(rows, stored);
  EXPECT_EQ(penOf(s, 1, 1), 1);
  EXPECT_EQ(penOf(s, 2, 3), 1);
}

TEST(CLineColorConvDlgTest, RowsStartFromALoadedSettingsFileElseFromTheDefaultsEveryTime) {
  sfc2jwc::SfcToJwcSettings s = analysed();
  // Colours 3 and 4 are used because their default positions, 2 and 5, differ from each other and
  // from the 4 chosen in the first opening.
  use(s, 3, 1);
  use(s, 4, 1);
  sfc2jwc::ColourRowPens rows;
  rows.fill(-1);
  ScriptedHost host;
  {
    LC dlg(s, rows, false);
    host.run(dlg, {choose(LC::penId(1), 4), choose(LC::penId(2), 4), click(LC::kOkId)});
  }
  EXPECT_EQ(rows[0], 4);
  // Without a settings file the next opening proposes the defaults again.
  {
    // The third argument is false again, so the 4 that rows now holds for both pairs is passed
    // over at opening.
    LC dlg(s, rows, false);
    host.run(dlg, {inspect([](Dialog& d) {
                     EXPECT_EQ(d.selection(LC::penId(1)), 2);
                     EXPECT_EQ(d.selection(LC::penId(2)), 5);
                   }),
                   click(LC::kCancelId)});
  }
  // A loaded settings file's rows, beyond the list for a damaged one (none selected then).
  rows[0] = 1;
  // The list positions end at 5, so 6 matches no entry and the selection is expected to be -1.
  rows[1] = 6;
  LC dlg(s, rows, true);
  host.run(dlg, {inspect([](Dialog& d) {
                   EXPECT_EQ(d.selection(LC::penId(1)), 1);
                   EXPECT_EQ(d.selection(LC::penId(2)), -1);
                 }),
                 click(LC::kOkId)});
  EXPECT_EQ(penOf(s, 3, 1), 2);
  // No selection is position -1, and adding 1 gives pen 0, the same pen that pairs beyond the
  // sixteenth row get.
  EXPECT_EQ(penOf(s, 4, 1), 0);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST(CLineTypeConvDlgTest, ListsStartFromTheDefaultsAndOkStoresAllSixteenEntries) {
  sfc2jwc::SfcToJwcSettings s;
  // Filled with 3 so that a list starting from this table, and not from the defaults, would be
  // noticed.
  s.lineTypeMap.fill(3);
  LT dlg(s, false);
  ScriptedHost host;
  EXPECT_EQ(
      host.run(dlg,
               {inspect([](Dialog& d) {
                  EXPECT_EQ(d.title(), "線種変換");
                  // Codes run from 1 while kLineTypeIds counts from 0, so code 1 uses the first
                  // control. Code 0 has a table entry but no control.
                  for (std::size_t code = 1; code <= 15; ++code) {
                    const int id = LT::kLineTypeIds[code - 1];
                    EXPECT_EQ(d.state(id).imageList, ImageKind::kJwcLineType);
                    // Auxiliary first, then solid to double-chain 2.
                    const std::vector<Item> items = {{"", 8}, {"", 0}, {"", 1}, {"", 2}, {"", 3},
                                                     {"", 4}, {"", 5}, {"", 6}, {"", 7}};
                    EXPECT_EQ(d.items(id), items);
                    // Map values are list positions, not picture numbers: position 0 shows picture
                    // 8 and position 1 shows picture 0.
                    EXPECT_EQ(d.selection(id), sfc2jwc::kDefaultLineTypeMap[code]) << code;
                  }
                }),
                choose(LT::kLineTypeIds[0], 0), choose(LT::kLineTypeIds[14], 2), click(LT::kOkId)}),
      kIdOk);
  // Entry 0 was 3 before and has no list, so comparing the whole array also shows that "OK" writes
  // its default.
  std::array<std::int32_t, 16> expected = sfc2jwc::kDefaultLineTypeMap;
  expected[1] = 0;
  // The fifteenth control, index 14, belongs to code 15.
  expected[15] = 2;
  EXPECT_EQ(s.lineTypeMap, expected);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST(CLineTypeConvDlgTest, ALoadedSettingsFileDecidesAndCancelKeepsTheTable) {
  sfc2jwc::SfcToJwcSettings s;
  // Gives 8 for code 0, 0 for code 8, 8 again for code 9 and 2 for code 15. The values stay within
  // the nine list positions and neighbouring codes differ, so a control tied to the wrong code
  // would show a wrong selection.
  for (std::size_t code = 0; code < 16; ++code)
    s.lineTypeMap[code] = static_cast<int>(8 - code % 9);
  const std::array<std::int32_t, 16> loaded = s.lineTypeMap;
  ScriptedHost host;
  {
    LT dlg(s, true);
    EXPECT_EQ(host.run(dlg, {inspect([&](Dialog& d) {
                               for (std::size_t code = 1; code <= 15; ++code) {
                                 EXPECT_EQ(d.selection(LT::kLineTypeIds[code - 1]), loaded[code]);
                               }
                             }),
                             choose(LT::kLineTypeIds[3], 1), click(LT::kCancelId)}),
              kIdCancel);
  }
  // The script chose position 1 for code 4, which was loaded as 4, so a cancel that stored
  // anything would change this comparison.
  EXPECT_EQ(s.lineTypeMap, loaded);
  LT dlg(s, true);
  EXPECT_EQ(host.run(dlg, {click(LT::kOkId)}), kIdOk);
  // Confirmed unchanged, entry 0 included, the table is the file's.
  EXPECT_EQ(s.lineTypeMap, loaded);
}

}  // namespace
}  // namespace plovik::ui
