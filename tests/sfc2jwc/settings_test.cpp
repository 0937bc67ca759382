#include "convert/sfc2jwc/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "convert/jwc2sfc/settings.h"

namespace plovik::sfc2jwc {
namespace {

// A drawing written with the pens' own colours comes back with its pens, whatever pen the user
// chose for other colours; every other colour gets that chosen pen, and black the pen of white:
// JWC colour 0 is the screen's background, so black drawn with it would not show.
TEST(SfcToJwcSettingsTest, ColourRuleGivesEachPenColourItsPenAndOtherColoursTheChosenPen) {
  std::array<int, 256> penOfOwnColour{};
  for (int pen = 1; pen <= 6; ++pen) {
    const int colour = jwc2sfc::kPenSwatchColours[static_cast<std::size_t>(pen - 1)] + 1;
    penOfOwnColour[static_cast<std::size_t>(colour)] = pen;
  }
  for (std::int16_t other = 0; other <= 5; ++other) {
    for (int colour = 0; colour <= 255; ++colour) {
      const int pen = automaticPen(colour, other);
      const int own = penOfOwnColour[static_cast<std::size_t>(colour)];
      if (colour == 1) {
        EXPECT_EQ(pen, 2);  // black, as white
      } else {
        EXPECT_EQ(pen, own != 0 ? own : other + 1) << "colour " << colour << ", other " << other;
      }
    }
  }
}

// A drawing written with the default line type table comes back with its line types; every
// other pre-defined or user line type code gives the solid line.
TEST(SfcToJwcSettingsTest, LineTypeRuleUndoesTheDefaultLineTypeTable) {
  std::array<int, 257> typeOfCode{};
  for (int type = 1; type <= 8; ++type) {
    const int code = jwc2sfc::kDefaultSfcLineTypes[static_cast<std::size_t>(type - 1)] + 1;
    typeOfCode[static_cast<std::size_t>(code)] = type;
  }
  for (int code = 0; code <= 256; ++code) {
    const int expected = typeOfCode[static_cast<std::size_t>(code)];
    EXPECT_EQ(automaticLineType(code), expected != 0 ? expected : 1) << "code " << code;
  }
}

TEST(ElementMappingTest, AutomaticRunIgnoresTheManualTables) {
  SfcToJwcSettings settings;
  settings.otherColourPen = 3;
  settings.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(2, 1))].pen = 6;
  settings.lineTypeMap[2] = 7;
  const ElementMapping mapping(settings, Mapping::kAutomatic);
  EXPECT_EQ(mapping.penOf(2, 1), 4);  // red takes otherColourPen + 1
  EXPECT_EQ(mapping.penOf(1, 1), 2);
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
  const ElementMapping mapping(settings, Mapping::kManualTables);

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
  for (const Mapping tables : {Mapping::kAutomatic, Mapping::kManualTables}) {
    SfcToJwcSettings settings;
    settings.lineTypeMap = kDefaultLineTypeMap;
    ElementMapping mapping(settings, tables);
    mapping.markAuxiliary(3, settings);
    mapping.markAuxiliary(40, settings);
    mapping.markAuxiliary(9999, settings);  // no such entry: ignored
    const bool manual = tables == Mapping::kManualTables;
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
