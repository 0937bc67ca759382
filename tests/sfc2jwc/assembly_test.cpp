#include "convert/sfc2jwc/assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/text_styles.h"

namespace plovik::sfc2jwc {
namespace {

// Absolute tolerance for end points that have been through single precision. Near 24, the largest
// value compared with it, neighbouring floats are about 2e-6 apart, so 1e-5 leaves room for
// rounding.
constexpr double kFloatTol = 1e-5;

// A text as the expansion leaves it: sizes in 0.1 mm, the colour code in `kind`.
jwc::JwcTextNode textNode(double height, double width, double spacing, std::uint8_t colour,
                          std::string bytes = "abc") {
  jwc::JwcTextNode n;
  n.charHeight = height;
  n.charWidth = width;
  n.charSpacing = spacing;
  n.kind = colour;
  n.charCount = static_cast<std::int32_t>(bytes.size());
  // A cell is two bytes wide and the division drops the odd byte: "abc" has 3 characters but 1
  // cell, and a single letter has 1 character and 0 cells. The text end tests depend on that 0.
  n.cellCount = static_cast<std::int32_t>(bytes.size() / 2);
  n.text = std::move(bytes);
  return n;
}

// The texts are identical, so one call adds a single style whose row count is `count`.
void addTexts(jwc::JwcDrawing& d, int count, double height, double width, std::uint8_t colour) {
  for (int i = 0; i < count; ++i) d.writeTexts.push_back(textNode(height, width, 0, colour));
}

// A drawing whose drawing units are millimetres: A0 paper, long side 1189 units.
jwc::JwcDrawing drawingInMillimetres() {
  jwc::JwcDrawing d;
  d.paperCode = 0;
  // The scale is this value over the paper's long side in millimetres, here 1189 / 1189 = 1, so a
  // test can write the expected coordinates directly in millimetres.
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 1189;
  return d;
}

TEST(CollectTextStylesTest, ThreeStylesGiveThreeKindsMostFrequentFirst) {
  jwc::JwcDrawing d;
  addTexts(d, 2, 30, 30, 1);
  addTexts(d, 5, 25.7, 20.9, 3);
  addTexts(d, 1, 50, 45, 2);
  TextStyleTable table;
  collectTextStyles(table, d, Mapping::kAutomatic, false, 2);

  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.rows()[0].count, 5);
  EXPECT_EQ(table.rows()[1].count, 2);
  EXPECT_EQ(table.rows()[2].count, 1);
  // clang-format off
  const jwc::JwcTextKind expected[11] = {
      {1, 20, 25, 0},                                           // kind 0: kind 1's sizes, pen 1
      {3, 20, 25, 0}, {2, 30, 30, 0}, {3, 45, 50, 0},           // green, black, red (other pen)
      {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0},   // colour code 0: other pen
      {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0},
  };
  // clang-format on
  for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(d.textKinds[k], expected[k]) << "kind " << k;
}

TEST(CollectTextStylesTest, StylesDifferByTheToleranceOrByColour) {
  jwc::JwcDrawing d;
  d.writeTexts.push_back(textNode(2.0, 10, 1, 1));
  d.writeTexts.push_back(textNode(2.0 + 0.00009, 10, 1, 1));  // same style
  d.writeTexts.push_back(textNode(0.0001, 10, 1, 1));
  d.writeTexts.push_back(textNode(0.0, 10, 1, 1));  // exactly the tolerance apart: another style
  d.writeTexts.push_back(textNode(2.0, 10, 1, 4));  // other colour
  TextStyleTable table;
  collectTextStyles(table, d, Mapping::kManualTables, false, 0);
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.rows()[0].count, 2);
}

TEST(CollectTextStylesTest, AccumulatesOverFilesAndStopsAtThreeHundredRows) {
  TextStyleTable table;
  jwc::JwcDrawing first;
  for (int i = 0; i < 200; ++i) first.writeTexts.push_back(textNode(i + 1, 10, 0, 1));
  collectTextStyles(table, first, Mapping::kManualTables, false, 0);
  jwc::JwcDrawing second;
  for (int i = 0; i < 200; ++i) second.writeTexts.push_back(textNode(i + 101, 10, 0, 1));
  collectTextStyles(table, second, Mapping::kManualTables, true, 0);
  ASSERT_EQ(table.size(), 300u);
  EXPECT_EQ(table.rows()[0].count, 2);  // heights 101..200 were seen in both files
  collectTextStyles(table, second, Mapping::kManualTables, false, 0);
  EXPECT_EQ(table.size(), 200u);
}

TEST(CollectTextStylesTest, LaterStylesTakeTheKindOfTheNarrowestWiderStyle) {
  jwc::JwcDrawing d;
  // Ten frequent styles; their count order is not their width order.
  const double widths[10] = {50, 20, 90, 30, 70, 10, 100, 40, 80, 60};
  for (int i = 0; i < 10; ++i) addTexts(d, 20 - i, 20, widths[i], 1);
  addTexts(d, 1, 20, 35, 1);   // between 30 and 40: the kind of width 40
  addTexts(d, 1, 20, 500, 1);  // wider than all: the widest, 100
  TextStyleTable table;
  collectTextStyles(table, d, Mapping::kAutomatic, false, 0);
  assembleDrawing(d, table, SfcToJwcSettings{}, Mapping::kAutomatic);

  for (const jwc::JwcTextNode& t : d.writeTexts) {
    const jwc::JwcTextKind& kind = d.textKinds[t.kind];
    if (t.charWidth == 35) {
      EXPECT_EQ(kind.width, 40);
    } else if (t.charWidth == 500) {
      EXPECT_EQ(kind.width, 100);
    } else {
      EXPECT_EQ(kind.width, t.charWidth);  // a frequent style keeps its own kind
    }
  }
}

TEST(AssembleDrawingTest, AutomaticRunGivesUnrecordedTextsKindOne) {
  jwc::JwcDrawing d = drawingInMillimetres();
  for (int i = 0; i < 301; ++i) d.writeTexts.push_back(textNode(i + 1, 10, 0, 1));
  TextStyleTable table;
  collectTextStyles(table, d, Mapping::kAutomatic, false, 0);
  assembleDrawing(d, table, SfcToJwcSettings{}, Mapping::kAutomatic);
  // The list is walked from its head (the back); the text emitted first came 301st.
  EXPECT_EQ(d.writeTexts.front().kind, 1);
  EXPECT_FLOAT_EQ(d.headerValues[jwc::kTextCountIndex], 301);
}

TEST(AssembleDrawingTest, ManualRunTakesKindsFromTheSettings) {
  jwc::JwcDrawing d = drawingInMillimetres();
  for (int i = 0; i < 30; ++i) d.writeTexts.push_back(textNode(i + 1, 10, 0, 1));
  TextStyleTable table;
  collectTextStyles(table, d, Mapping::kManualTables, false, 0);  // the analysis
  SfcToJwcSettings s;
  for (int r = 0; r < kStyleKindRows; ++r) s.textStyleKind[static_cast<std::size_t>(r)] = r % 10;
  s.textStyleKind[1] = -1;
  s.textStyleKind[2] = 55;  // only a damaged settings file holds this
  s.otherTextKind = 6;
  for (int k = 0; k < kJwcTextKindCount; ++k) {
    s.jwcTextKinds[static_cast<std::size_t>(k)] = JwcTextKindSetting{10 * k, 20 * k, k, k % 6 + 1};
  }
  s.jwcTextKinds[9].width = 70000;  // cut to 16 bits
  const jwc::JwcTextKind kindZero = d.textKinds[0];
  jwc::JwcDrawing before = d;
  assembleDrawing(d, table, s, Mapping::kManualTables);

  for (std::size_t i = 0; i < d.writeTexts.size(); ++i) {
    const int row = table.find(before.writeTexts[i]);
    ASSERT_GE(row, 0);
    const int expected = row >= 25 ? 7 : row == 1 ? 0 : row == 2 ? 0 : row % 10 + 1;
    EXPECT_EQ(d.writeTexts[i].kind, expected) << "row " << row;
  }
  EXPECT_EQ(d.textKinds[0], kindZero);
  EXPECT_EQ(d.textKinds[3], (jwc::JwcTextKind{3, 20, 40, 2}));
  EXPECT_EQ(d.textKinds[10].width, static_cast<std::int16_t>(70000 - 65536));

  s.otherTextKind = -1;
  jwc::JwcDrawing again = before;
  jwc::JwcTextNode unknown = textNode(999, 1, 0, 1);
  again.writeTexts.push_back(unknown);
  assembleDrawing(again, table, s, Mapping::kManualTables);
  EXPECT_EQ(again.writeTexts.back().kind, 0);  // no style: otherTextKind + 1
}

// One text starting at (10, 20) mm and its expected end. `direction` is 1 for horizontal and 2 for
// vertical writing.
struct EndCase {
  const char* name;
  std::string bytes;
  std::int32_t direction;
  double angleDeg;
  double x2, y2;
};

TEST(AssembleDrawingTest, TextLineEndsFromItsKindsNominalSize) {
  // Kind 1: width 30, height 40, spacing 5 (0.1 mm). Start at (10, 20) mm.
  // clang-format off
  const EndCase cases[] = {
      // 3 single-byte characters, 1 cell: 3 × 1 + 0.5 × 2 = 4 mm along the angle.
      {"horizontal",        "abc", 1, 0,  14, 20},
      {"horizontal at 90°", "abc", 1, 90, 10 + 4 * std::cos(90 * kDegToRad), 24},
      // Vertical: 4 × 1 + 0.5 × 2 = 5 mm downwards.
      {"vertical",          "abc", 2, 0,  10, 15},
      {"vertical at 90°",   "abc", 2, 90, 15, 20 - 5 * std::cos(90 * kDegToRad)},
      {"empty text",        "",    1, 0,  10 - 0.5, 20},
      // One half-width character has no full cell: half a cell keeps its direction.
      {"one character",        "5", 1, 0,  11.5, 20},
      {"one character at 90°", "5", 1, 90, 10 + 1.5 * std::cos(90 * kDegToRad), 21.5},
      {"one vertical",         "5", 2, 0,  10, 18},
      {"one vertical at 90°",  "5", 2, 90, 12, 20 - 2 * std::cos(90 * kDegToRad)},
  };
  // clang-format on
  for (const EndCase& c : cases) {
    jwc::JwcDrawing d = drawingInMillimetres();
    jwc::JwcTextNode n = textNode(40, 30, 5, 1, c.bytes);
    n.x1 = 10;
    n.y1 = 20;
    n.direction = c.direction;
    n.angleDeg = c.angleDeg;
    d.writeTexts.push_back(n);
    d.textKinds[1] = jwc::JwcTextKind{1, 30, 40, 5};
    TextStyleTable table;
    assembleDrawing(d, table, SfcToJwcSettings{}, Mapping::kAutomatic);
    const jwc::JwcTextNode& t = d.writeTexts.back();
    EXPECT_EQ(t.kind, 1) << c.name;
    EXPECT_NEAR(t.x1, 10, kFloatTol) << c.name;
    EXPECT_NEAR(t.x2, c.x2, kFloatTol) << c.name;
    EXPECT_NEAR(t.y2, c.y2, kFloatTol) << c.name;
  }
}

TEST(AssembleDrawingTest, OneCharacterOfAKindWithoutSizeTakesHalfItsOwnCell) {
  jwc::JwcDrawing d = drawingInMillimetres();
  jwc::JwcTextNode n = textNode(40, 30, 5, 1, "N");
  d.writeTexts.push_back(n);
  d.textKinds[1] = jwc::JwcTextKind{1, 0, 0, 0};  // a manual kind left at 0
  assembleDrawing(d, TextStyleTable{}, SfcToJwcSettings{}, Mapping::kAutomatic);
  EXPECT_NEAR(d.writeTexts.back().x2, 1.5, kFloatTol);
  EXPECT_NEAR(d.writeTexts.back().y2, 0, kFloatTol);
}

TEST(AssembleDrawingTest, ScalesByTheLongSideOfThePaperCode) {
  // clang-format off
  struct Row { int paperCode; double longSide; };
  // 2A (code 8) and the other large papers of the drawing's paper table included.
  const Row rows[] = {{0, 1189}, {1, 841}, {2, 594}, {3, 420}, {4, 297}, {8, 1682}, {20, 1189},
                      {-1, 1189}};
  // clang-format on
  for (const Row& r : rows) {
    jwc::JwcDrawing d;
    d.paperCode = r.paperCode;
    const double scale = d.headerValues[jwc::kPaperLongSideUnitsIndex] / r.longSide;
    emitLine(d, kIdentityFrame, 100, 0, 0, 50, 1, 1, 0);
    emitArc(d, kIdentityFrame, 10, 20, 30, 0.5, 0, 90, 0, 1, 1, 0, 0);
    emitPoint(d, kIdentityFrame, -8, 4, 1, 0);
    TextStyleTable table;
    assembleDrawing(d, table, SfcToJwcSettings{}, Mapping::kAutomatic);
    EXPECT_EQ(d.headerValues[jwc::kPaperCodeIndex], r.paperCode);
    EXPECT_FLOAT_EQ(d.writeLines[0].x1, static_cast<float>(100 * scale)) << r.paperCode;
    EXPECT_FLOAT_EQ(d.writeLines[0].y2, static_cast<float>(50 * scale)) << r.paperCode;
    EXPECT_FLOAT_EQ(d.writeArcs[0].cy, static_cast<float>(20 * scale)) << r.paperCode;
    EXPECT_FLOAT_EQ(d.writeArcs[0].radius, static_cast<float>(30 * scale)) << r.paperCode;
    EXPECT_EQ(d.writeArcs[0].flatness, 5000);
    EXPECT_FLOAT_EQ(d.writePoints[0].x, static_cast<float>(-8 * scale)) << r.paperCode;
  }
}

TEST(AssembleDrawingTest, CountsAndPoolPointers) {
  // clang-format off
  struct Row { std::size_t poolBytes; const char* poolEnd; std::size_t leftOut; };
  const Row rows[] = {{0, "0000:0000", 0},   {2, "0000:0002", 0},     {32767, "0000:7fff", 0},
                      {32768, "0000:8000", 0}, {65535, "0000:ffff", 0},
                      // 656 texts of 100 bytes after 2 in the file: 655 fit, then the short one.
                      {65602, "0000:ffde", 1},
                      // 700 texts of 100 bytes: 655 fit.
                      {70000, "0000:ffdc", 45}};
  // clang-format on
  for (const Row& r : rows) {
    jwc::JwcDrawing d;
    // Texts of 99 bytes take 100 pool bytes each, plus one text for the rest.
    std::size_t left = r.poolBytes;
    while (left >= 100) {
      d.writeTexts.push_back(textNode(1, 1, 0, 1, std::string(99, 'x')));
      left -= 100;
    }
    if (left > 0) d.writeTexts.push_back(textNode(1, 1, 0, 1, std::string(left - 1, 'y')));
    emitLine(d, kIdentityFrame, 0, 0, 1, 1, 1, 1, 0);
    emitPoint(d, kIdentityFrame, 0, 0, 1, 0);
    emitPoint(d, kIdentityFrame, 1, 0, 1, 0);
    TextStyleTable table;
    const std::size_t texts = d.writeTexts.size();
    EXPECT_EQ(assembleDrawing(d, table, SfcToJwcSettings{}, Mapping::kAutomatic), r.leftOut)
        << r.poolBytes;
    EXPECT_EQ(d.writeTexts.size(), texts - r.leftOut) << r.poolBytes;
    EXPECT_EQ(d.poolStart, "0000:0000");
    EXPECT_EQ(d.poolEnd, r.poolEnd) << r.poolBytes;
    EXPECT_EQ(d.headerValues[jwc::kLineCountIndex], 1);
    EXPECT_EQ(d.headerValues[jwc::kArcCountIndex], 0);
    EXPECT_EQ(d.headerValues[jwc::kTextCountIndex], static_cast<double>(d.writeTexts.size()));
    EXPECT_EQ(d.headerValues[jwc::kPointCountIndex], 2);
  }
}

}  // namespace
}  // namespace plovik::sfc2jwc
