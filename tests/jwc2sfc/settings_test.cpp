/*
 * Checks how the settings of a conversion turn the pen, line type and text kind numbers of a
 * drawing into the colours, line types and widths of the SFC file. The tables hold zero-based
 * indexes, while pens, line types and text kinds count from one and a colour code is its index
 * plus one. setAutomaticDefaults fills the tables for an automatic run; applyManualRun fills them
 * from a ManualRunValues, which manualDefaults builds from the text kinds of the file. The getters
 * replace numbers and indexes out of range, so a lookup by their result stays inside the name
 * tables.
 */
#include "convert/jwc2sfc/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace plovik::jwc2sfc {
namespace {

JwcToSfcSettings automatic() {
  JwcToSfcSettings s;
  s.setAutomaticDefaults();
  return s;
}

// Zero is itself an index (black, 0.13 mm), so settings that were never defaulted still give an
// answer, only with every pen black.
TEST(JwcToSfcSettingsTest, NewObjectHoldsZeroUntilDefaulted) {
  const JwcToSfcSettings s;
  EXPECT_EQ(s.penColour, (std::array<std::int16_t, 6>{}));
  EXPECT_EQ(s.sfcLineType, (std::array<std::int16_t, 8>{}));
  EXPECT_EQ(s.penColourReserved + s.sfcLineTypeReserved + s.penWidthReserved + s.dimPointColour, 0);
}

TEST(JwcToSfcSettingsTest, AutomaticDefaultsGiveTheSixBasicColoursThinLinesAndMagentaPoints) {
  const JwcToSfcSettings s = automatic();
  std::string colours;
  for (int pen = 1; pen <= 6; ++pen) {
    // The code counts from 1 and the name table from 0, hence the minus one: code 1 is "black" at
    // index 0.
    colours += std::string(kSxfColourNames[static_cast<std::size_t>(s.penColourCode(pen) - 1)]);
    colours += ' ';
    EXPECT_DOUBLE_EQ(s.penWidthMm(pen), 0.13);
  }
  EXPECT_EQ(colours, "black red green blue yellow magenta ");
  EXPECT_EQ(kSxfColourNames[static_cast<std::size_t>(s.dimPointColourCode() - 1)], "magenta");
  EXPECT_EQ(s.penColourReserved, 6);
  EXPECT_EQ(s.sfcLineTypeReserved, 6);
  EXPECT_EQ(s.penWidthReserved, 0);
}

TEST(JwcToSfcSettingsTest, DefaultLineTypes) {
  const JwcToSfcSettings s = automatic();
  // clang-format off
  const char* expected[] = {"continuous", "dotted", "dashed spaced", "dashed", "dashed dotted",
                            "long dashed dotted", "dashed double-dotted",
                            "long dashed double-dotted"};
  // clang-format on
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(s.lineTypeName(t), expected[t - 1]) << "line type " << t;
}

TEST(JwcToSfcSettingsTest, VocabulariesAndWidthNumbers) {
  EXPECT_EQ(kSxfColourNames.front(), "black");
  EXPECT_EQ(kSxfColourNames.back(), "darkgray");
  EXPECT_EQ(kSxfLineTypeNames[7], "chain");
  EXPECT_EQ(kSxfLineTypeNames.back(), "double-dashed triplicate-dotted");
  const double mm[] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
  JwcToSfcSettings s;
  // Entry 2 belongs to pen 3. Width indexes run from 0 to 8, and this loop ties each of them to
  // its millimetres.
  for (std::int16_t i = 0; i < 9; ++i) {
    s.penWidth[2] = i;
    EXPECT_DOUBLE_EQ(s.penWidthMm(3), mm[i]) << kSxfLineWidthTexts[static_cast<std::size_t>(i)];
  }
}

// Pens 0 and 7 to 9 occur in real drawings; they must still refer to a declared colour and width.
TEST(JwcToSfcSettingsTest, PensWithoutAnEntryAreDrawnLikePenOne) {
  JwcToSfcSettings s = automatic();
  // Index 9 gives colour code 10. Both values differ from the automatic ones, so the pens below
  // can only get them through the entry of pen 1.
  s.penColour[0] = 9;
  s.penWidth[0] = 4;
  for (int pen : {0, 7, 8, 9, -1, 255}) {
    EXPECT_EQ(s.penColourCode(pen), 10) << "pen " << pen;
    EXPECT_EQ(s.penWidthIndex(pen), 4) << "pen " << pen;
  }
  // Pen 6 is the last with an entry of its own and must not fall back: it keeps code 6, not 10.
  EXPECT_EQ(s.penColourCode(6), 6);
}

TEST(JwcToSfcSettingsTest, LineTypesWithoutAnEntryAreContinuous) {
  JwcToSfcSettings s = automatic();
  for (int t : {0, 9, 10, 255, -3}) EXPECT_EQ(s.lineTypeName(t), "continuous") << "type " << t;
  // Type 8 uses the last entry, and 14 is the highest line type index that is kept; 15 falls back
  // to 0, as the rows of the next test show.
  s.sfcLineType[7] = 14;
  EXPECT_EQ(s.lineTypeIndex(8), 14);
}

// Damaged configuration files or settings files can hold any 16-bit value.
TEST(JwcToSfcSettingsTest, IndexesOutsideTheVocabulariesNeverLeaveTheTables) {
  JwcToSfcSettings s;
  struct Row {
    std::int16_t value;
    int colourCode, widthIndex, lineTypeIndex;
  };
  // clang-format off
  const Row rows[] = {
      {-1,     1, 0, 0},
      {15,    16, 0, 0},
      {16,     1, 0, 0},
      { 8,     9, 8, 8},
      { 9,    10, 0, 9},
      {14,    15, 0, 14},
      {32767,  1, 0, 0},
  };
  // clang-format on
  for (const Row& r : rows) {
    // The same value goes into every table, but each getter applies its own limit: colours end at
    // 15, widths at 8, line types at 14. So 9 is colour code 10 and line type 9, yet width 0. A
    // refused colour gives code 1, that is index 0 plus one.
    s.penColour[1] = s.penWidth[1] = s.sfcLineType[1] = s.dimPointColour = r.value;
    EXPECT_EQ(s.penColourCode(2), r.colourCode) << r.value;
    EXPECT_EQ(s.dimPointColourCode(), r.colourCode) << r.value;
    EXPECT_EQ(s.penWidthIndex(2), r.widthIndex) << r.value;
    EXPECT_EQ(s.lineTypeIndex(2), r.lineTypeIndex) << r.value;
    EXPECT_EQ(JwcToSfcSettings::colourCode(r.value), r.colourCode) << r.value;
  }
}

TEST(JwcToSfcSettingsTest, ManualRunReplacesTheTablesAndKeepsTheReservedColourAndWidth) {
  JwcToSfcSettings s = automatic();
  // The reserved values are moved off their automatic 6, 0 and 6 first, so that a value kept by
  // the run can be told from one set again.
  s.penColourReserved = 11;
  s.penWidthReserved = 3;
  s.sfcLineTypeReserved = 2;
  ManualRunValues v;
  v.penColour = {6, 7, 2, 4, 5, 3};
  v.dimPointColour = 6;
  v.lineType = {1, 2, 3, 4, 5, 6, 7, 8};
  v.penWidth = {1, 2, 3, 4, 5, 6};
  // Each group has its own offset, so swapped columns would show: entry 0 is 30, 40, 0, 0 and
  // entry 9 is 39, 49, 9, 9.
  for (int k = 0; k < 10; ++k) {
    v.textWidth[static_cast<std::size_t>(k)] = 30 + k;
    v.textHeight[static_cast<std::size_t>(k)] = 40 + k;
    v.textSpacing[static_cast<std::size_t>(k)] = k;
    v.textColour[static_cast<std::size_t>(k)] = k;
  }
  s.applyManualRun(v);
  EXPECT_EQ(s.penColour, (std::array<std::int16_t, 6>{6, 7, 2, 4, 5, 3}));
  EXPECT_EQ(s.sfcLineType, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(s.penWidth, (std::array<std::int16_t, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s.dimPointColourCode(), 7);
  // The one reserved value the run does not keep: the 2 set above is back to 6.
  EXPECT_EQ(s.sfcLineTypeReserved, 6);
  EXPECT_EQ(s.penColourReserved, 11);
  EXPECT_EQ(s.penWidthReserved, 3);
  EXPECT_EQ(s.manualTextKind(1), (ManualTextKind{30, 40, 0, 0}));
  EXPECT_EQ(s.manualTextKind(10), (ManualTextKind{39, 49, 9, 9}));
  // Text kinds are numbered 1 to 10; a number outside gives no value instead of a fallback kind,
  // so callers must test the result.
  EXPECT_FALSE(s.manualTextKind(0).has_value());
  EXPECT_FALSE(s.manualTextKind(11).has_value());
}

TEST(JwcToSfcSettingsTest, ManualRunKeepsTheLow16BitsOfEachValue) {
  // clang-format off
  const struct { std::int32_t in; std::int16_t stored; } rows[] = {
      {25, 25}, {-1, -1}, {32767, 32767}, {32768, -32768}, {65536, 0}, {70000, 4464},
      {std::numeric_limits<std::int32_t>::min(), 0}, {std::numeric_limits<std::int32_t>::max(), -1},
  };
  // clang-format on
  for (const auto& r : rows) {
    ManualRunValues v;
    // One input passes through a colour, a text height and a line type, as the narrowing must be
    // the same for each. 70000 - 65536 leaves 4464, and 32768 sets the sign bit of 16 bits and
    // turns into -32768. Nothing is clamped here; the getters deal with indexes out of range
    // later.
    v.penColour[3] = v.textHeight[4] = v.lineType[0] = r.in;
    JwcToSfcSettings s;
    s.applyManualRun(v);
    EXPECT_EQ(s.penColour[3], r.stored) << r.in;
    EXPECT_EQ(s.sfcLineType[0], r.stored) << r.in;
    EXPECT_EQ(s.manualTextKinds[4].height, r.stored) << r.in;
  }
}

// The result is an index, not a code. Pen 16 reaches the last colour, 15; pen 17 would need index
// 16, which does not exist, and so takes the 6 of pen 1.
TEST(JwcToSfcSettingsTest, ManualPenColourRule) {
  // clang-format off
  const struct { int pen; int colour; } rows[] = {
      {1, 6}, {2, 7}, {3, 2}, {4, 4}, {5, 5}, {6, 3},   // the swatch colours
      {7, 6}, {9, 8}, {16, 15},                          // p - 1
      {0, 6}, {17, 6}, {-5, 6},                          // no colour at p - 1: as pen 1
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(manualPenColourIndex(r.pen), r.colour) << "pen " << r.pen;
}

TEST(JwcToSfcSettingsTest, ManualDefaultsTakeTheFileTextKinds) {
  std::array<FileTextKind, 10> kinds{};
  // Kind k holds the width 10 + k and the height 20 + k, so the last entry must come out as 19 and
  // 29.
  for (int k = 0; k < 10; ++k) kinds[static_cast<std::size_t>(k)] = {k, 10 + k, 20 + k, k};
  const ManualRunValues v = manualDefaults(kinds);
  // The same six colours manualPenColourIndex gives for pens 1 to 6.
  EXPECT_EQ(v.penColour, (std::array<std::int32_t, 6>{6, 7, 2, 4, 5, 3}));
  EXPECT_EQ(v.dimPointColour, 6);
  EXPECT_EQ(v.lineType, (std::array<std::int32_t, 8>{0, 6, 2, 1, 9, 3, 11, 4}));
  // Index 0 for every pen, which is 0.13 mm as in an automatic run.
  EXPECT_EQ(v.penWidth, (std::array<std::int32_t, 6>{}));
  EXPECT_EQ(v.textWidth[9], 19);
  EXPECT_EQ(v.textHeight[9], 29);
  EXPECT_EQ(v.textSpacing[9], 9);
  // Pens 0 to 9: pen 0 has no colour and is treated like pen 1.
  EXPECT_EQ(v.textColour, (std::array<std::int32_t, 10>{6, 6, 7, 2, 4, 5, 3, 6, 7, 8}));
}

}  // namespace
}  // namespace plovik::jwc2sfc
