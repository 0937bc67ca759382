#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "common/utf8_path.h"
#include "sxf/message_log.h"
#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::fixedTime;
using testing::kFont;
using testing::readBytes;
using testing::scratchDir;

// Opens a file for writing with a fixed clock and the usual tables: layer 1 "L1", black,
// continuous, 0.25 mm (code 3), the font.
struct WriterFixture {
  // Sets the clock but does not open the file, so a test can start from the usual tables or, as
  // the tests of codes and sheets do, from an empty file.
  explicit WriterFixture(const std::string& name) : file(log) {
    path = scratchDir(name) / "SAMPLE.SFC";
    file.setClock(fixedTime);
  }
  void openWithTables() {
    ASSERT_EQ(file.SXFopen_part21(path, kModeWrite), 0);
    ASSERT_EQ(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 1}), 1);
    ASSERT_EQ(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"black"}), 1);
    ASSERT_EQ(file.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 1);
    // A predefined width gives its fixed code, so the first width written is 3 and not 1.
    ASSERT_EQ(file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25}), 3);
    ASSERT_EQ(file.SXFwrite_table(kTableFont, SXFfont_rec{kFont}), 1);
  }
  // Stands before the file, which is built on it and writes to it: members are built in this order
  // and destroyed in reverse.
  std::ostringstream log;
  SxfFile file;
  std::filesystem::path path;
};

SXFline_rec line(double x1, double y1, double x2, double y2) {
  SXFline_rec l;
  l.layer = 1, l.colour = 1, l.lineType = 1, l.lineWidth = 3;
  l.startX = x1, l.startY = y1, l.endX = x2, l.endY = y2;
  return l;
}

// The calls and the file differ in order: the line is #60 before its figure #70, and the placement
// #80 before its sheet #90, though both assemblies were opened first. The time has no leading
// zeros, so 5, 7, 9, 3, 0 give 2024-5-7T9:3:0. Lengths have six decimals, angles and scales
// fifteen digits, and the sheet given as 0 x 0 gets the 420 x 297 of paper 3.
TEST(SxfWriterTest, SmallFileByteForByte) {
  WriterFixture w("bytes");
  w.openWithTables();
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
  ASSERT_EQ(w.file.SXFwrite_next_feature("LINE", line(0, 0, 100, 50)), 0);
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"TITLE", 3, 1, 0, 0}),
            0);
  ASSERT_EQ(w.file.SXFwrite_next_feature(SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}), 0);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
  const std::string expected =
      std::string(
          "ISO-10303-21;\r\n"
          "HEADER;\r\n"
          "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),\r\n"
          "        '2;1');\r\n"
          "FILE_NAME('SAMPLE.SFC',\r\n"
          "        '2024-5-7T9:3:0',\r\n"
          "        (''),\r\n"
          "        (''),\r\n"
          "        'PLOVIK_SXF_Ver1.0$$2.0',\r\n"
          "        'PLOVIK',\r\n"
          "        '');\r\n"
          "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\n"
          "ENDSEC;\r\n"
          "DATA;\r\n"
          "\r\n/*SXF\r\n#10 = layer_feature(\\'L1\\','1')\r\nSXF*/\r\n"
          "\r\n/*SXF\r\n#20 = pre_defined_colour_feature(\\'black\\')\r\nSXF*/\r\n"
          "\r\n/*SXF\r\n#30 = pre_defined_font_feature(\\'continuous\\')\r\nSXF*/\r\n"
          "\r\n/*SXF\r\n#40 = width_feature('0.250000')\r\nSXF*/\r\n"
          "\r\n/*SXF\r\n#50 = text_font_feature(\\'") +
      kFont +
      "\\')\r\nSXF*/\r\n"
      "\r\n/*SXF\r\n#60 = line_feature('1','1','1','3','0.000000','0.000000','100.000000',"
      "'50.000000')\r\nSXF*/\r\n"
      "\r\n/*SXF\r\n#70 = sfig_org_feature(\\'sfig\\','4')\r\nSXF*/\r\n"
      "\r\n/*SXF\r\n#80 = sfig_locate_feature('0',\\'sfig\\','0.000000','0.000000',"
      "'0.00000000000000','1.00000000000000','1.00000000000000')\r\nSXF*/\r\n"
      "\r\n/*SXF\r\n#90 = drawing_sheet_feature(\\'TITLE\\','3','1','420','297')\r\nSXF*/\r\n"
      "ENDSEC;\r\n"
      "END-ISO-10303-21;\r\n";
  EXPECT_EQ(readBytes(w.path), expected);
  EXPECT_EQ(w.log.str(), "");
}

TEST(SxfWriterTest, HeaderStringsEncoded) {
  std::ostringstream log;
  SxfFile file(log);
  file.setClock(fixedTime);
  const auto path =
      scratchDir("header") / pathFromUtf8("\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3.SFC");  // 平面図
  ASSERT_EQ(file.SXFopen_part21(path, kModeWrite, 0.0001, 0.0001, 0.0, 2, 1,
                                "\x90\xdd\x8c\x76" /* 設計 */, "it's", "PLOVIK"),
            0);
  ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{}), 0);
  ASSERT_EQ(file.SXFclose_part21(), 0);
  const std::string bytes = readBytes(path);
  EXPECT_NE(bytes.find("FILE_NAME('\\X2\\5E73976256F3\\X0\\.SFC',"), std::string::npos);
  EXPECT_NE(bytes.find("('\\X2\\8A2D8A08\\X0\\'),"), std::string::npos);
  EXPECT_NE(bytes.find("('it''s'),"), std::string::npos);
}

// `feature` written into a new figure "sfig"; 0 when the figure is not accepted.
int inFigure(SxfFile& f, const SXFfeature& feature) {
  if (f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}) != 0) return 0;
  return f.SXFwrite_next_feature(feature);
}

// Each row writes one entry after the usual tables and expects a refusal: its result and the
// code of the error line it leaves.
TEST(SxfWriterTest, RefusesWhatStrictReadersRefuse) {
  struct Row {
    const char* what;
    // result is what the call returns, code what the message and the log carry. They match but for
    // the sign, except in the row of 257 bytes, which returns a bad value and reports the string
    // as too long.
    int result, code;
    std::function<int(SxfFile&)> write;
  };
  SXFcircle_rec zeroRadius;
  zeroRadius.layer = 1, zeroRadius.colour = 1, zeroRadius.lineType = 1, zeroRadius.lineWidth = 3;
  SXFcircle_rec undeclared = zeroRadius;
  undeclared.radius = 5, undeclared.colour = 2;
  SXFtext_rec noWidth;
  noWidth.layer = 1, noWidth.colour = 1, noWidth.height = 3.5, noWidth.width = -0.5;
  // clang-format off
  const Row rows[] = {
      {"duplicate predefined line type", -kCodeDuplicate, kCodeDuplicate, [](SxfFile& f) {
         return f.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}); }},
      {"duplicate width", -kCodeDuplicate, kCodeDuplicate, [](SxfFile& f) {
         // Six decimals make this 0.250000 in the file, the same as the width already there.
         return f.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25000001}); }},
      {"duplicate layer name", -kCodeDuplicate, kCodeDuplicate, [](SxfFile& f) {
         return f.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 1}); }},
      {"empty layer name", -kCodeBadValue, kCodeBadValue, [](SxfFile& f) {
         return f.SXFwrite_table(kTableLayer, SXFlayer_rec{"", 1}); }},
      {"unknown colour name", -kCodeUnknownName, kCodeUnknownName, [](SxfFile& f) {
         // Names are compared by case: Black is not black, so it is unknown and not a duplicate.
         return f.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"Black"}); }},
      {"duplicate colour", -kCodeDuplicate, kCodeDuplicate, [](SxfFile& f) {
         return f.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"black"}); }},
      {"user colour out of range", -kCodeBadValue, kCodeBadValue, [](SxfFile& f) {
         return f.SXFwrite_table(kTableUserColour, SXFuser_colour_rec{0, 256, 0}); }},
      {"odd user line type", -kCodeBadValue, kCodeBadValue, [](SxfFile& f) {
         return f.SXFwrite_table(kTableUserLineType, SXFuser_linetype_rec{"x", 3, {1, 1, 1}}); }},
      {"zero width", -kCodeBadValue, kCodeBadValue, [](SxfFile& f) {
         return f.SXFwrite_table(kTableWidth, SXFwidth_rec{0.0}); }},
      // A string a table cannot hold is refused as a bad value, the line saying why.
      {"string of 257 bytes", -kCodeBadValue, kCodeStringTooLong, [](SxfFile& f) {
         return f.SXFwrite_table(kTableLayer, SXFlayer_rec{std::string(257, 'a'), 1}); }},
      {"feature before any assembly", -kCodeNoAssembly, kCodeNoAssembly, [](SxfFile& f) {
         return f.SXFwrite_next_feature(line(0, 0, 1, 1)); }},
      {"zero radius", -kCodeBadValue, kCodeBadValue, [=](SxfFile& f) {
         return inFigure(f, zeroRadius); }},
      {"undeclared colour", -kCodeUndeclared, kCodeUndeclared, [=](SxfFile& f) {
         return inFigure(f, undeclared); }},
      {"zero-length line", -kCodeBadValue, kCodeBadValue, [](SxfFile& f) {
         // A length of 0.00001 counts as none, even though six decimals would still tell 5.000000
         // from 5.000010.
         return inFigure(f, line(5, 5, 5, 5.00001)); }},
      {"text of negative width", -kCodeBadValue, kCodeBadValue, [=](SxfFile& f) {
         return inFigure(f, noWidth); }},
      {"placement of an undefined figure", -kCodeUnknownFigure, kCodeUnknownFigure, [](SxfFile& f) {
         if (f.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{}) != 0) return 0;
         return f.SXFwrite_next_feature(SXFsfig_locate_rec{0, "none", 0, 0, 0, 1, 1}); }},
      {"duplicate figure name", -kCodeDuplicate, kCodeDuplicate, [](SxfFile& f) {
         if (f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"a", 4}) != 0) return 0;
         return f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"a", 4}); }},
      {"line in a composite curve", -kCodeNotInCurve, kCodeNotInCurve, [](SxfFile& f) {
         // Opening a curve gives its code, 1 for the first, where figures and sheets give 0.
         if (f.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{1, 1, 3, 1}) != 1) return 0;
         return f.SXFwrite_next_feature(line(0, 0, 1, 1)); }},
      {"free-size sheet of 0 x 0", -kCodeBadValue, kCodeBadValue, [](SxfFile& f) {
         // Paper 9 takes its size from the record, so zeros are refused here, while a standard
         // paper has them replaced by its own size.
         return f.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"", 9, 1, 0, 0}); }},
      {"table kind not matching the record", -kCodeWrongMode, kCodeWrongMode, [](SxfFile& f) {
         return f.SXFwrite_table(kTableFont, SXFlayer_rec{"L2", 1}); }},
  };
  // clang-format on
  for (const Row& row : rows) {
    // A new file for each row: entries taken in one row would otherwise count as duplicates or
    // declarations in the next.
    WriterFixture w("refuse");
    w.openWithTables();
    EXPECT_EQ(row.write(w.file), row.result) << row.what;
    std::string first, second;
    int code = 0;
    EXPECT_EQ(w.file.SXFPopMsg(first, code, second), 0) << row.what;
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_NE(w.log.str().find(" : " + std::to_string(row.code) + " : "), std::string::npos)
        << row.what;
    EXPECT_EQ(w.file.SXFclose_part21(), 0) << row.what;
  }
}

TEST(SxfWriterTest, CodesOfTablesFollowTheReaders) {
  WriterFixture w("codes");
  ASSERT_EQ(w.file.SXFopen_part21(w.path, kModeWrite), 0);
  // Predefined entries take their fixed code whatever the order; user entries count from 17
  // (colours, line types) and from 11 (widths).
  EXPECT_EQ(w.file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"white"}), 8);
  // Code 2 right after the 8 of white: the name decides, not the order of writing.
  EXPECT_EQ(w.file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"red"}), 2);
  EXPECT_EQ(w.file.SXFwrite_table(kTableUserColour, SXFuser_colour_rec{1, 2, 3}), 17);
  EXPECT_EQ(w.file.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"chain"}), 8);
  const char aux[] = "\x95\xe2\x8f\x95\x90\xfc";  // 補助線
  EXPECT_EQ(w.file.SXFwrite_table(kTableUserLineType, SXFuser_linetype_rec{aux, 2, {0.25, 0.75}}),
            17);
  EXPECT_EQ(w.file.SXFwrite_table(kTableWidth, SXFwidth_rec{1.4}), 8);
  EXPECT_EQ(w.file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.3}), 11);
  // The second width outside the predefined ones, so one above the 11 of 0.3; the predefined 1.4
  // before them used up none of these codes.
  EXPECT_EQ(w.file.SXFwrite_table(kTableWidth, SXFwidth_rec{3.0}), 12);
  EXPECT_EQ(w.file.SXFwrite_table(kTableLayer, SXFlayer_rec{"A", 1}), 1);
  EXPECT_EQ(w.file.SXFwrite_table(kTableLayer, SXFlayer_rec{"B", 0}), 2);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
}

// The record gives 0 x 0, so the size comes from the paper. Orientation 1 puts the long side first
// and 0 the short side: type 1 with orientation 0 is 594 x 841. Type 7 is written as 0 along with
// the size of A0, so the paper named in the file agrees with its size.
TEST(SxfWriterTest, SheetGetsStandardSizesOfItsPaper) {
  struct Row {
    int paperType, orientation;
    const char* expected;
  };
  const Row rows[] =
      {
          {0, 1, "'0','1','1189','841'"}, {1, 0, "'1','0','594','841'"},
          {2, 1, "'2','1','594','420'"},  {4, 0, "'4','0','210','297'"},
          {7, 1, "'0','1','1189','841'"},  // no such paper: A0, whose long side gave the scale
      };
  for (const Row& row : rows) {
    WriterFixture w("sheet");
    ASSERT_EQ(w.file.SXFopen_part21(w.path, kModeWrite), 0);
    ASSERT_EQ(w.file.SXFwrite_assembly_name(
                  AssemblyKind::kSheet, SXFsheet_rec{"S", row.paperType, row.orientation, 0, 0}),
              0);
    ASSERT_EQ(w.file.SXFclose_part21(), 0);
    EXPECT_NE(readBytes(w.path).find(std::string("drawing_sheet_feature(\\'S\\',") + row.expected),
              std::string::npos)
        << row.paperType;
  }
}

// Five tables take #10 to #50. The curve's polyline is #60 and the curve #70, then come the empty
// figure #80 and the fill #90 before its sheet #100: curves, figures, sheet, each after its own
// contents, whatever the order of the calls.
TEST(SxfWriterTest, OrderCurvesFiguresSheetAndNumbering) {
  WriterFixture w("order");
  w.openWithTables();
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"empty", 4}), 0);
  // A curve opened after a figure still comes first, so its ordinal is its assembly code.
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{1, 1, 3, 1}), 1);
  // The last point repeats the first to close the square. Layer, colour, line type and width stay
  // unset and are written as 0: inside a curve they are not held against the tables.
  SXFpolyline_rec square;
  square.pointCount = 5;
  square.xs = {0, 10, 10, 0, 0};
  square.ys = {0, 0, 10, 10, 0};
  ASSERT_EQ(w.file.SXFwrite_next_feature(square), 0);
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"S", 3, 1, 0, 0}), 0);
  // Refers to the curve by its code 1; the empty list at the end is written as '()'.
  SXFfill_colour_rec fill{1, 1, 1, 0, {}};
  ASSERT_EQ(w.file.SXFwrite_next_feature(fill), 0);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
  const std::string bytes = readBytes(w.path);
  const auto curve = bytes.find("#70 = composite_curve_org_feature('1','1','3','1')");
  const auto figure = bytes.find("#80 = sfig_org_feature(\\'empty\\','4')");
  const auto sheet = bytes.find("#100 = drawing_sheet_feature(");
  EXPECT_NE(bytes.find("#60 = polyline_feature('0','0','0','0','5'"), std::string::npos);
  EXPECT_NE(curve, std::string::npos);
  EXPECT_NE(figure, std::string::npos);
  EXPECT_NE(bytes.find("#90 = fill_area_style_colour_feature('1','1','1','0','()')"),
            std::string::npos);
  EXPECT_NE(sheet, std::string::npos);
  EXPECT_LT(curve, figure);
  EXPECT_LT(figure, sheet);
}

// A space goes between the backslash and the apostrophe, which together would end the string. The
// carriage return and the line feed become one space each, and the lead byte with nothing after it
// is dropped. The second text ends in byte 5C as half of a character, so nothing is put between it
// and the closing mark.
TEST(SxfWriterTest, StringsMadeWritable) {
  WriterFixture w("strings");
  w.openWithTables();
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
  SXFtext_rec t;
  t.layer = 1, t.colour = 1, t.height = 3, t.width = 9;
  t.text = "a\\'b\r\nc\x95";  // backslash-apostrophe, a line end and a lone lead byte
  ASSERT_EQ(w.file.SXFwrite_next_feature(t), 0);
  t.text = "\x95\x5c";  // 表, whose trail byte is a backslash
  ASSERT_EQ(w.file.SXFwrite_next_feature(t), 0);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
  const std::string bytes = readBytes(w.path);
  EXPECT_NE(bytes.find("\\'a\\ 'b  c\\'"), std::string::npos);
  EXPECT_NE(bytes.find("\\'\x95\x5c\\'"), std::string::npos);
}

// 400 degrees is written as 40, one full turn less. The value has fifteen digits in all, hence
// thirteen decimals here against fourteen for the angle 0 in the byte for byte test.
TEST(SxfWriterTest, AnglesBroughtIntoRange) {
  WriterFixture w("angles");
  w.openWithTables();
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
  SXFellipse_rec e;
  e.layer = 1, e.colour = 1, e.lineType = 1, e.lineWidth = 3;
  e.radiusX = 2, e.radiusY = 1, e.rotation = 400;
  ASSERT_EQ(w.file.SXFwrite_next_feature(e), 0);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
  EXPECT_NE(readBytes(w.path).find("'2.000000','1.000000','40.0000000000000')"), std::string::npos);
}

// A drawing attribute, a feature of SXF 3.0.
SXFraw_rec attributeFeature() {
  SXFraw_rec attribute{"ATTRIBUTE", {}};
  for (int i = 0; i < 12; ++i)
    attribute.args.push_back({i >= 7 && i <= 9 ? "1" : " ", i < 7 || i > 9});
  return attribute;
}

// The calls of a drawing written in the file's own order, large enough that the file is written
// while it is put together: tables, a curve, a figure of `lines` lines and a text of the newest
// SXF version, a sheet placing it.
void writeLargeDrawing(SxfFile& f, int lines) {
  ASSERT_EQ(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 1}), 1);
  ASSERT_EQ(f.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"black"}), 1);
  ASSERT_EQ(f.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 1);
  ASSERT_EQ(f.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25}), 3);
  ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{1, 1, 3, 1}), 1);
  SXFpolyline_rec square;
  square.pointCount = 5;
  square.xs = {0, 10, 10, 0, 0};
  square.ys = {0, 0, 10, 10, 0};
  ASSERT_EQ(f.SXFwrite_next_feature(square), 0);
  ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
  ASSERT_EQ(f.SXFwrite_next_feature(attributeFeature()), 0);  // before anything is written
  for (int i = 0; i < lines; ++i) {
    ASSERT_EQ(f.SXFwrite_next_feature(line(i, 0, i + 0.5, 100)), 0);
  }
  ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"TITLE", 3, 1, 0, 0}), 0);
  ASSERT_EQ(f.SXFwrite_next_feature(SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}), 0);
  ASSERT_EQ(f.SXFwrite_next_feature(SXFfill_colour_rec{1, 1, 1, 0, {}}), 0);
}

TEST(SxfWriterTest, LargeFileWrittenAsItGoesHasTheBytesOfOneWrittenWhole) {
  // 100 000 lines are some 8 MB of SFC, past what waits in memory before the file is written.
  constexpr int kLines = 100'000;
  WriterFixture w("stream");
  ASSERT_EQ(w.file.SXFopen_part21(w.path, kModeWrite), 0);
  writeLargeDrawing(w.file, kLines);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
  const std::string streamed = readBytes(w.path);

  std::ostringstream log;
  // Gets the same clock, and below the same file name, because both are written into the header
  // and would otherwise make the bytes differ.
  SxfFile whole(log);
  whole.setClock(fixedTime);
  ASSERT_EQ(whole.openForBytes("SAMPLE.SFC"), 0);
  writeLargeDrawing(whole, kLines);
  std::string expected;
  ASSERT_EQ(whole.closeToBytes(expected), 0);
  ASSERT_GT(expected.size(), std::size_t{8} << 20);
  EXPECT_TRUE(streamed == expected) << streamed.size() << " bytes against " << expected.size();
  EXPECT_NE(expected.find("'PLOVIK_SXF_Ver1.0$$3.0'"), std::string::npos);
  EXPECT_EQ(w.log.str(), "");
}

// Once parts of the file are written, what would have to go before them is refused, and the
// file still comes out whole with everything accepted.
TEST(SxfWriterTest, WhatBelongsBeforeTheWrittenPartsIsRefused) {
  WriterFixture w("too-late");
  w.openWithTables();
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
  // Enough lines to have the header, the tables and the first lines written before the figure is
  // complete; the refusals below depend on that.
  for (int i = 0; i < 100'000; ++i) {
    ASSERT_EQ(w.file.SXFwrite_next_feature(line(i, 0, i + 0.5, 100)), 0);
  }
  EXPECT_EQ(w.file.SXFwrite_next_feature(attributeFeature()), -kCodeTooLate);  // header: 2.0
  EXPECT_EQ(w.file.SXFwrite_table(kTableLayer, SXFlayer_rec{"L2", 1}), -kCodeTooLate);
  EXPECT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{1, 1, 3, 1}),
            -kCodeTooLate);
  // A figure after this one still goes into the part being written.
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"more", 4}), 0);
  ASSERT_EQ(w.file.SXFwrite_next_feature(line(0, 0, 1, 1)), 0);
  ASSERT_EQ(w.file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"S", 3, 1, 0, 0}), 0);
  ASSERT_EQ(w.file.SXFwrite_next_feature(SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}), 0);
  ASSERT_EQ(w.file.SXFclose_part21(), 0);
  const std::string lines = w.log.str();
  // One line for each of the three refusals, with 3017 the number of kCodeTooLate; the figure,
  // line, sheet and placement accepted after them add none.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
  EXPECT_NE(lines.find(" : 3017 : "), std::string::npos) << lines;

  std::ostringstream readLog;
  SxfFile back(readLog);
  ASSERT_EQ(back.SXFopen_part21(w.path, kModeRead), 0) << readLog.str();
  EXPECT_EQ(readLog.str(), "");
  // The blocks counted below come to 100 010, so the refused attribute, layer and curve have left
  // none behind.
  const SfcReadSummary& summary = back.summary();
  EXPECT_FALSE(summary.truncated);
  EXPECT_EQ(summary.skippedBlocks, 0u);
  // 5 tables, 2 figures and their 100 001 lines, the sheet and its placement.
  EXPECT_EQ(summary.blocks, 5u + 2u + 100'001u + 2u);
  EXPECT_EQ(back.SXFclose_part21(), 0);
}

// A failed open leaves a message under the name of the call, and the file is not open afterwards,
// so closing it fails as well.
TEST(SxfWriterTest, OpenFailsForMissingFolder) {
  std::ostringstream log;
  SxfFile file(log);
  EXPECT_LT(file.SXFopen_part21("/nonexistent/folder/x.sfc", kModeWrite), 0);
  std::string first, second;
  int code = 0;
  ASSERT_EQ(file.SXFPopMsg(first, code, second), 0);
  EXPECT_EQ(first, "SXFopen_part21");
  EXPECT_LT(file.SXFclose_part21(), 0);
}

}  // namespace
}  // namespace plovik::sxf
