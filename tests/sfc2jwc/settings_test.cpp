#include "convert/sfc2jwc/settings.h"

#include <gtest/gtest.h>

namespace plovik::sfc2jwc {
namespace {

TEST(SfcToJwcSettingsTest, AutomaticColourRule) {
  // clang-format off
  struct Row { int colour; std::int16_t other; int pen; };
  const Row rows[] = {
      {1, 3, 0}, {2, 3, 4}, {3, 3, 3}, {4, 3, 6}, {5, 3, 4}, {6, 3, 5}, {7, 3, 1}, {8, 3, 2},
      {9, 0, 1}, {16, 5, 6}, {0, 2, 3}, {255, 0, 1},
  };
  // clang-format on
  for (const Row& r : rows) {
    EXPECT_EQ(automaticPen(r.colour, r.other), r.pen) << "colour " << r.colour;
  }
}

TEST(SfcToJwcSettingsTest, AutomaticLineTypeRule) {
  // clang-format off
  const int expected[17] = {1, 1, 4, 3, 6, 8, 1, 2, 1, 1, 5, 1, 7, 1, 1, 1, 1};
  // clang-format on
  for (int code = 0; code <= 16; ++code) {
    EXPECT_EQ(automaticLineType(code), expected[code]) << "code " << code;
  }
  EXPECT_EQ(automaticLineType(256), 1);
}

TEST(ElementMappingTest, AutomaticRunIgnoresTheManualTables) {
  SfcToJwcSettings settings;
  settings.otherColourPen = 3;
  settings.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(2, 1))].pen = 6;
  settings.lineTypeMap[2] = 7;
  const ElementMapping mapping(settings, false);
  EXPECT_EQ(mapping.penOf(2, 1), 4);  // red takes otherColourPen + 1
  EXPECT_EQ(mapping.penOf(1, 1), 0);
  EXPECT_EQ(mapping.lineTypeOf(2), 4);
  EXPECT_EQ(mapping.lineTypeOf(1000), 1);
}

TEST(ElementMappingTest, ManualRunTakesTheTablesAndFallsBackOutsideThem) {
  SfcToJwcSettings settings;
  settings.otherColourPen = 1;
  clearColourWidthUse(settings);
  settings.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(3, 5))].pen = 6;
  settings.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(4, 1))].pen = 0;
  settings.lineTypeMap = kDefaultLineTypeMap;
  settings.lineTypeMap[3] = 0;   // auxiliary position
  settings.lineTypeMap[4] = 42;  // only a damaged settings file holds this
  const ElementMapping mapping(settings, true);

  EXPECT_EQ(mapping.penOf(3, 5), 6);
  EXPECT_EQ(mapping.penOf(4, 1), 0);    // beyond the colour dialog's rows
  EXPECT_EQ(mapping.penOf(3, 1), 3);    // no pen chosen: automatic rule
  EXPECT_EQ(mapping.penOf(17, 1), 2);   // user colour: otherColourPen + 1
  EXPECT_EQ(mapping.penOf(3, 17), 3);   // width outside the table
  EXPECT_EQ(mapping.lineTypeOf(2), 4);  // position 4 is dotted 3
  EXPECT_EQ(mapping.lineTypeOf(3), 9);
  EXPECT_EQ(mapping.lineTypeOf(4), 6);  // automatic rule for code 4
  EXPECT_EQ(mapping.lineTypeOf(16), 1);
}

TEST(ElementMappingTest, AuxiliaryLineTypeGivesNineInBothModes) {
  for (const bool manual : {false, true}) {
    SfcToJwcSettings settings;
    settings.lineTypeMap = kDefaultLineTypeMap;
    ElementMapping mapping(settings, manual);
    mapping.markAuxiliary(3, settings);
    mapping.markAuxiliary(40, settings);
    mapping.markAuxiliary(9999, settings);  // no such entry: ignored
    EXPECT_EQ(mapping.lineTypeOf(3), 9) << manual;
    EXPECT_EQ(mapping.lineTypeOf(40), 9) << manual;
    EXPECT_EQ(settings.lineTypeMap[3], 9);  // kept for the line type dialog
  }
}

TEST(SfcToJwcSettingsTest, CountsOnlyPairsInsideTheTable) {
  SfcToJwcSettings settings;
  clearColourWidthUse(settings);
  countColourWidth(settings, 3, 1);
  countColourWidth(settings, 3, 1);
  countColourWidth(settings, 16, 16);
  countColourWidth(settings, 0, 1);
  countColourWidth(settings, 17, 1);
  countColourWidth(settings, 1, 17);
  int total = 0;
  for (const ColourWidthUse& use : settings.colourWidthUse) total += use.count;
  EXPECT_EQ(total, 3);
  EXPECT_EQ(settings.colourWidthUse[32].count, 2);  // (3 - 1) * 16 + (1 - 1)
  EXPECT_EQ(settings.colourWidthUse[255].count, 1);
  EXPECT_EQ(settings.colourWidthUse[255].pen, -1);
}

}  // namespace
}  // namespace plovik::sfc2jwc
