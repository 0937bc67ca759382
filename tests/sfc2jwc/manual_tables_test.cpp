#include "convert/sfc2jwc/manual_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/jwc2sfc/settings.h"

namespace plovik::sfc2jwc {
namespace {

TextStyleTable tableOf(int styles) {
  TextStyleTable table;
  for (int i = 0; i < styles; ++i) {
    TextStyle row;
    row.count = 100 - i;
    row.width = 20.5 + i;
    row.height = 24.5 + i;
    row.spacing = 1.4;
    row.colour = i + 1;
    table.rows().push_back(row);
  }
  return table;
}

// The dialogs propose for the colour each pen is drawn in that pen, and pen 1 for any other.
TEST(ManualTablesTest, ProposedPenOfEachColour) {
  std::array<std::int32_t, 258> proposed;
  proposed.fill(1);
  for (std::int32_t pen = 1; pen <= 6; ++pen) {
    const int colour = jwc2sfc::kPenSwatchColours[static_cast<std::size_t>(pen - 1)] + 1;
    proposed[static_cast<std::size_t>(colour) + 1] = pen;
  }
  for (int colour = -1; colour <= 256; ++colour) {
    EXPECT_EQ(dialogDefaultPen(colour), proposed[static_cast<std::size_t>(colour + 1)])
        << "colour " << colour;
  }
}

TEST(ManualTablesTest, TextDefaultsWithThreeStyles) {
  SfcToJwcSettings s;
  applyTextDefaults(s, tableOf(3));
  EXPECT_EQ(s.textStyleKind[0], 0);
  EXPECT_EQ(s.textStyleKind[2], 2);
  EXPECT_EQ(s.textStyleKind[3], -1);
  EXPECT_EQ(s.textStyleKind[24], -1);
  EXPECT_EQ(s.otherTextKind, -1);
  // Sizes as the dialog shows them, to the nearest whole number (ties to even).
  EXPECT_EQ(s.jwcTextKinds[0], (JwcTextKindSetting{20, 24, 1, 1}));  // black: pen 1
  EXPECT_EQ(s.jwcTextKinds[2], (JwcTextKindSetting{22, 26, 1, 3}));  // green: pen 3
  EXPECT_EQ(s.jwcTextKinds[3], (JwcTextKindSetting{0, 0, 0, 1}));
}

TEST(ManualTablesTest, TextDefaultsWithThirtyStyles) {
  SfcToJwcSettings s;
  applyTextDefaults(s, tableOf(30));
  EXPECT_EQ(s.textStyleKind[9], 9);
  EXPECT_EQ(s.textStyleKind[10], 0);
  EXPECT_EQ(s.textStyleKind[24], 0);
  EXPECT_EQ(s.otherTextKind, 0);
  EXPECT_EQ(s.jwcTextKinds[3].pen, 6);  // blue
  EXPECT_EQ(s.jwcTextKinds[7].pen, 2);  // white
}

TEST(ManualTablesTest, ColourRowsListTheFirstSixteenUsedPairsAndZeroTheRest) {
  SfcToJwcSettings s;
  clearColourWidthUse(s);
  // 20 pairs: colours 1..5 with widths 1..4, counted in reverse so order comes from the table.
  for (int c = 5; c >= 1; --c) {
    for (int w = 4; w >= 1; --w) countColourWidth(s, c, w);
  }
  const std::vector<int> records = colourRowRecords(s);
  ASSERT_EQ(records.size(), 16u);
  EXPECT_EQ(records[0], colourWidthIndex(1, 1));
  EXPECT_EQ(records[4], colourWidthIndex(2, 1));
  EXPECT_EQ(records[15], colourWidthIndex(4, 4));
  for (int w = 1; w <= 4; ++w) {
    EXPECT_EQ(s.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(5, w))].pen, 0);
  }

  const ColourRowPens proposed = defaultColourRows(records);
  EXPECT_EQ(proposed[0], 0);   // black: pen 1
  EXPECT_EQ(proposed[8], 2);   // green: pen 3
  EXPECT_EQ(proposed[12], 5);  // blue: pen 6

  ColourRowPens chosen = proposed;
  chosen[1] = 4;
  const ColourRowPens stored = applyColourRows(s, records, chosen);
  EXPECT_EQ(stored, chosen);
  EXPECT_EQ(s.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(1, 2))].pen, 5);
  EXPECT_EQ(s.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(4, 4))].pen, 6);
}

TEST(ManualTablesTest, RowsWithoutARecordAreStoredEmpty) {
  SfcToJwcSettings s;
  clearColourWidthUse(s);
  countColourWidth(s, 1, 1);
  countColourWidth(s, 2, 3);
  const std::vector<int> records = colourRowRecords(s);
  ColourRowPens loaded;
  loaded.fill(3);  // as a settings file from another drawing may hold
  const ColourRowPens stored = applyColourRows(s, records, loaded);
  EXPECT_EQ(stored[0], 3);
  EXPECT_EQ(stored[1], 3);
  EXPECT_EQ(stored[2], -1);
  EXPECT_EQ(stored[15], -1);
  EXPECT_EQ(s.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(2, 3))].pen, 4);
}

}  // namespace
}  // namespace plovik::sfc2jwc
