/*
 * Checks the in-memory JWC drawing: the tables it starts with, what resetting and releasing clear,
 * and the lookups for paper, angles, pooled text and layer names. The record checks encode a
 * value, compare raw bytes with a literal, then decode the same bytes and expect the value back,
 * so both directions are tied to one layout. Each test builds its own objects, so they share no
 * state and need no order.
 */
#include "jwc/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace plovik::jwc {
namespace {

TEST(JwcDrawingTest, NewDrawingHasTheNewDrawingTables) {
  JwcDrawing d;
  for (std::size_t i = 0; i < kHeaderValueCount; ++i) {
    // Indexes the switch does not name keep 0, so a stray value in any other place fails as well.
    double expected = 0;
    // clang-format off
    switch (i) {
      case 6: expected = 3; break;     case 7: expected = 2; break;     case 8: expected = 1; break;
      case 9: expected = 1; break;     case 10: expected = 100; break;  case 13: expected = 2; break;
      case 14: expected = 1; break;    case 15: expected = 5; break;    case 16: expected = 5; break;
      case 17: expected = 5; break;    case 18: expected = 10; break;   case 23: expected = 1; break;
      case 24: expected = 2; break;    case 25: expected = 3; break;    case 26: expected = 5; break;
      case 27: expected = 5; break;    case 31: expected = 518; break;  case 34: expected = 0.5; break;
      case 36: expected = 3; break;    case 37: expected = 15; break;   case 38: expected = 1; break;
      case 39: expected = 1; break;    case 43: expected = 1; break;    case 53: expected = 1000; break;
      case 54: expected = 1000; break; case 55: expected = 100; break;  case 56: expected = 200; break;
      case 57: expected = 300; break;  case 58: expected = 500; break;  case 61: expected = 1; break;
      case 80: expected = 36; break;   case 81: expected = -23.45; break; case 84: expected = -1; break;
      case 85: expected = 215; break;
      default: break;
    }
    // clang-format on
    EXPECT_EQ(d.headerValues[i], expected) << "index " << i;
  }
  // The three arrays are read side by side and must hold kTextKindCount entries. The size is used
  // twice, for two equal dimensions: k = 3 gives {2, 30, 30, 5}.
  const std::int16_t pens[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  const std::int16_t sizes[] = {20, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100};
  const std::int16_t spacings[] = {0, 0, 0, 5, 5, 5, 10, 10, 10, 10, 10};
  for (std::size_t k = 0; k < kTextKindCount; ++k) {
    EXPECT_EQ(d.textKinds[k], (JwcTextKind{pens[k], sizes[k], sizes[k], spacings[k]})) << k;
  }
  for (std::size_t g = 0; g < kLayerGroupCount; ++g) {
    // The number counts through all groups, not within one: group 3 gives 48.
    EXPECT_EQ(d.groupLayer[g], g * 16);
    EXPECT_EQ(d.groupScales[g], 100.0f);
    EXPECT_EQ(d.groupScalesOld[g], 100);
    EXPECT_EQ(d.groupFlagsA[g], 1);
    EXPECT_EQ(d.groupFlagsB[g], 1);
  }
  EXPECT_EQ(d.layerFlagsA[255], 1);
  EXPECT_EQ(d.layerFlagsB[0], 1);
  EXPECT_EQ(d.layerName(0), "");
  EXPECT_EQ(d.oldLayout, 0);
}

TEST(JwcDrawingTest, ResetRestoresTablesEmptiesListsAndKeepsTitleAndPointers) {
  JwcDrawing d;
  d.title = "plan";
  d.paperCode = 3;
  d.poolStart = "0000:0000";
  d.poolEnd = "0000:0010";
  d.oldLayout = 1;
  // The values set here differ from those of a new drawing, or the checks would pass without a
  // reset. Index 31, for instance, starts at 518.
  d.headerValues[31] = 1000;
  d.tableA[5] = 7;
  d.textKinds[3].pen = 9;
  d.layerNames[2][0] = 'A';
  d.trailer[0] = 1;
  d.textPool = "x";
  d.readLines.resize(2);
  d.readTexts.resize(1);
  d.writeArcs.resize(3);
  d.writeTexts.resize(1);
  d.writePoints.resize(1);

  d.resetDrawing();

  // Whole tables are compared, so entries the test did not touch must be right too.
  EXPECT_EQ(d.headerValues, newDrawingHeaderValues());
  EXPECT_EQ(d.tableA[5], 0);
  EXPECT_EQ(d.textKinds, newDrawingTextKinds());
  EXPECT_EQ(d.layerName(2), "");
  EXPECT_EQ(d.trailer[0], 0);
  EXPECT_TRUE(d.readLines.empty() && d.readTexts.empty() && d.writeArcs.empty() &&
              d.writeTexts.empty() && d.writePoints.empty() && d.textPool.empty());
  EXPECT_EQ(d.title, "plan");
  EXPECT_EQ(d.paperCode, 3);
  EXPECT_EQ(d.poolEnd, "0000:0010");
  EXPECT_EQ(d.oldLayout, 1);
}

TEST(JwcDrawingTest, ReleaseReadListsLeavesWriteListsAlone) {
  JwcDrawing d;
  d.readLines.resize(4);
  d.readPoints.resize(1);
  d.textPool = "abc";
  d.writeLines.resize(2);
  d.releaseReadLists();
  EXPECT_TRUE(d.readLines.empty() && d.readPoints.empty() && d.textPool.empty());
  // Clearing a vector would leave its capacity in place. Zero shows that the memory itself is
  // given back.
  EXPECT_EQ(d.readLines.capacity(), 0u);
  EXPECT_EQ(d.writeLines.size(), 2u);
}

// Codes that name no paper, among them the gaps at 5 and 7 and the negative one, fall back to A0's
// 1189 mm.
TEST(JwcDrawingTest, PaperLongSides) {
  // clang-format off
  const struct { int code; int longSideMm; } cases[] = {
      {0, 1189}, {1, 841}, {2, 594}, {3, 420}, {4, 297},
      {8, 1682}, {9, 2378}, {10, 3364}, {11, 4756},         // 2A .. 5A
      {12, 10000}, {13, 50000}, {14, 100000},                // full size 10 m, 50 m, 100 m
      {5, 1189}, {7, 1189}, {15, 1189}, {20, 1189}, {-1, 1189},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(paperLongSideMm(c.code), c.longSideMm) << c.code;
}

// Every paper has the A series' shape: its sides stand as 1 : √2, to within the rounding of the
// standard sizes to whole millimetres. A code of no paper gives the whole of A0.
TEST(JwcDrawingTest, PaperSidesKeepTheShapeOfTheASeries) {
  for (const PaperSize& paper : kPaperSizes) {
    // For A0, 841 times √2 is 1189.35, which is 0.35 away from the listed 1189.
    EXPECT_NEAR(paper.longSideMm, paper.shortSideMm * std::sqrt(2.0), 1.5) << paper.code;
    // A listed code must find its own entry and not the A0 fallback.
    EXPECT_EQ(paperSize(paper.code).code, paper.code);
  }
  EXPECT_EQ(paperSize(20).longSideMm, 1189);
  EXPECT_EQ(paperSize(20).shortSideMm, 841);
}

// Turns whole degrees into the field's units of 1/65536 degree. A negative angle wraps modulo
// 2^32, as it is stored: -90 becomes 0xFFA60000.
std::uint32_t units(std::int64_t degrees) {
  return static_cast<std::uint32_t>(degrees * 65536);
}

// The sign must be applied before the angle is reduced. 0x80000000 is -32768 degrees, and adding
// 92 turns (33120) gives 352; read as unsigned it would come out as 8.
TEST(JwcDrawingTest, AngleFieldsAreSignedAndBroughtIntoOneTurn) {
  // clang-format off
  const struct { std::uint32_t field; double deg; } cases[] = {
      {0, 0},                  {units(90), 90},        {units(360), 0},
      {units(-90), 270},       {units(-360), 0},       {units(765), 45},
      {32768, 0.5},            {0xFFFF8000u, 359.5},   // -0.5 degree
      {0x80000000u, 352},      // -32768 degrees
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(angleDeg(c.field), c.deg) << std::hex << c.field;
    // The upper bound is excluded, so 360 degrees comes back as 0.
    EXPECT_LT(normalizedAngleUnits(c.field), kFullTurnUnits);
  }
}

// Start and end are compared after both are brought into one turn, so -90 and 270 count as equal.
// Equal angles mean a whole circle, not an empty arc.
TEST(JwcDrawingTest, FullTurns) {
  JwcArc arc;
  arc.startAngle = arc.endAngle = units(30);
  EXPECT_TRUE(isFullTurn(arc));
  arc.startAngle = 0;
  arc.endAngle = units(360);
  EXPECT_TRUE(isFullTurn(arc));
  arc.startAngle = units(-90);
  arc.endAngle = units(270);
  EXPECT_TRUE(isFullTurn(arc));
  arc.endAngle = units(90);
  EXPECT_FALSE(isFullTurn(arc));
}

TEST(JwcDrawingTest, RecordsHaveTheirFileBytes) {
  JwcLine line{1.0f, -2.0f, 0.5f, 0.0f, 9, 6, 255, 0xAB, 0x1234};
  char lb[kLineRecordSize];
  encodeLine(line, lb);
  // Numbers are stored low byte first, so 0x1234 becomes 34 12. The explicit lengths are needed
  // because the bytes include NULs, which would otherwise end the string early.
  EXPECT_EQ(std::string(lb, sizeof lb),
            std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0\x00\x00\x00\x3F\x00\x00\x00\x00"
                        "\x09\x06\xFF\xAB\x34\x12",
                        kLineRecordSize));
  EXPECT_EQ(decodeLine(lb), line);

  JwcArc arc;
  arc.cx = 1.0f;
  arc.flatness = 0x2710;
  arc.startAngle = 0x01020304;
  arc.endAngle = 0xFFFFFFFF;
  arc.tiltAngle = 0x00B40000;
  arc.lineType = 2;
  arc.pen = 3;
  arc.layer = 4;
  arc.reserved = {5, 6, 7};
  char ab[kArcRecordSize];
  encodeArc(arc, ab);
  // Starts after the first 12 bytes, which only the decoding check below covers. The two-byte
  // flatness puts the start angle at offset 14, not a multiple of four, so the fields are packed
  // without padding.
  EXPECT_EQ(std::string(ab + 12, 20), std::string("\x10\x27\x04\x03\x02\x01\xFF\xFF\xFF\xFF"
                                                  "\x00\x00\xB4\x00\x02\x03\x04\x05\x06\x07",
                                                  20));
  EXPECT_EQ(decodeArc(ab), arc);

  JwcText text{0, 0, 0, 0, 0x00010003, 10, 7, 0x0020};
  char tb[kTextRecordSize];
  encodeText(text, tb);
  EXPECT_EQ(std::string(tb + 16, 8), std::string("\x03\x00\x01\x00\x0A\x07\x20\x00", 8));
  EXPECT_EQ(decodeText(tb), text);

  JwcPoint point{-1.0f, 2.0f, 3, 4, 0x40, 0};
  char pb[kPointRecordSize];
  encodePoint(point, pb);
  EXPECT_EQ(std::string(pb, sizeof pb),
            std::string("\x00\x00\x80\xBF\x00\x00\x00\x40\x03\x04\x40\x00", kPointRecordSize));
  EXPECT_EQ(decodePoint(pb), point);
}

TEST(JwcDrawingTest, PoolTextStaysInsideThePool) {
  JwcDrawing d;
  // The explicit length keeps the NUL inside the pool. The second string starts at offset 3 and
  // ends where the pool does.
  d.textPool = std::string("AB\0CDE", 6);  // the last string lacks its NUL
  JwcText t;
  t.textOffset = 0;
  EXPECT_EQ(d.poolText(t), "AB");
  t.textOffset = 0x00070003;  // the upper half does not count
  EXPECT_EQ(d.poolText(t), "CDE");
  // Offset 6 equals the pool's size and is the first one outside it; such offsets give an empty
  // text.
  t.textOffset = 6;
  EXPECT_EQ(d.poolText(t), "");
  t.textOffset = 0xFFFF;
  EXPECT_EQ(d.poolText(t), "");
}

TEST(JwcDrawingTest, LayerNameOfEightBytesHasNoNul) {
  JwcDrawing d;
  // The name fills all eight bytes, so reading must stop at the field's length and not look for a
  // NUL, which could run on into the "AB" of the next layer.
  std::memcpy(d.layerNames[1].data(), "ABCDEFGH", 8);
  std::memcpy(d.layerNames[2].data(), "AB\0", 3);
  EXPECT_EQ(d.layerName(1), "ABCDEFGH");
  EXPECT_EQ(d.layerName(2), "AB");
  // Layer 255 is the last, so 256 gives an empty name instead of a read past the table.
  EXPECT_EQ(d.layerName(256), "");
}

}  // namespace
}  // namespace plovik::jwc
