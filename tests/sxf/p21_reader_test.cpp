#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "p21_text.h"
#include "record_compare.h"
#include "sxf/keywords.h"
#include "sxf/message_log.h"
#include "sxf/p21_writer.h"
#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::kLineDrawing;
using testing::p21With;
using testing::ReadBack;
using testing::readBytesBack;
using testing::replaced;

const char kRealP21[] = PLOVIK_FIXTURES_DIR "/p21/D0LS004Z.P21";
const char kRealSfc[] = PLOVIK_FIXTURES_DIR "/sfc/D0LS004Z.SFC";

ReadBack readFile(const char* path, SfcReadSummary* summary = nullptr) {
  std::ostringstream log;
  SxfFile file(log);
  EXPECT_EQ(file.SXFopen_part21(path, kModeRead), 0) << log.str();
  if (summary != nullptr) *summary = file.summary();
  ReadBack rb = testing::readAll(file);
  EXPECT_EQ(file.SXFclose_part21(), 0);
  rb.errors = log.str();
  return rb;
}

TEST(P21ReaderTest, TheTwinGivesTheRecordsOfItsSfc) {
  SfcReadSummary p21, sfc;
  const ReadBack fromP21 = readFile(kRealP21, &p21);
  const ReadBack fromSfc = readFile(kRealSfc, &sfc);
  EXPECT_EQ(fromP21.errors, "");
  EXPECT_EQ(p21.form, SxfForm::kP21);
  EXPECT_EQ(sfc.form, SxfForm::kSfc);
  EXPECT_EQ(p21.instances, 18150u);
  EXPECT_FALSE(p21.truncated);
  EXPECT_EQ(p21.blocks, sfc.blocks);
  for (std::size_t k = 0; k < 34; ++k) {
    EXPECT_EQ(p21.keywordCounts[k], sfc.keywordCounts[k]) << allKeywords()[k].fileKeyword;
  }
  EXPECT_EQ(p21.header.preprocessorVersion, "SCADEC_API_Ver3.10$$3.0");
  EXPECT_EQ(p21.header.organisation, "BIGVAN");
  // Every record, in order, but for the sheet's name, which the P21 does not hold: the paper's
  // name stands for it.
  EXPECT_EQ(testing::recordDifferences(fromSfc, fromP21, false), std::vector<std::string>{});
  EXPECT_EQ(fromSfc.sheet.name, "\x90\x7d\x96\xca-1");  // 図面-1
  EXPECT_EQ(fromP21.sheet.name, "A1_horizontal");
}

TEST(P21ReaderTest, ReadsOnEveryThreadCountAlike) {
  const std::string bytes = testing::readBytes(kRealP21);
  std::ostringstream log;
  SxfFile one(log), many(log);
  one.setReadOptions({1, 0});
  many.setReadOptions({8, 4096});
  ASSERT_EQ(one.openBytes(bytes), 0);
  ASSERT_EQ(many.openBytes(bytes), 0);
  EXPECT_EQ(testing::recordDifferences(testing::readAll(one), testing::readAll(many)),
            std::vector<std::string>{});
}

TEST(P21ReaderTest, ReadsTheSmallestDrawing) {
  std::ostringstream log;
  SfcReadSummary summary;
  int open = -1;
  const ReadBack rb = readBytesBack(p21With(kLineDrawing), log, &open, &summary);
  ASSERT_EQ(open, 0) << log.str();
  EXPECT_EQ(log.str(), "");
  ASSERT_EQ(rb.layers.size(), 1u);
  EXPECT_EQ(rb.layers[0].second.name, "L1");
  EXPECT_EQ(rb.preColours, std::vector<int>{2});
  EXPECT_EQ(rb.preLineTypes, std::vector<int>{1});
  EXPECT_EQ(rb.widthCodes, std::vector<int>{3});
  EXPECT_EQ(rb.sheet, (SXFsheet_rec{"A3_horizontal", 3, 1, 420, 297}));
  ASSERT_EQ(rb.sheetMembers.size(), 1u);
  const auto* line = std::get_if<SXFline_rec>(&rb.sheetMembers[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->layer, 1);
  EXPECT_EQ(line->colour, 2);
  EXPECT_EQ(line->lineType, 1);
  EXPECT_EQ(line->lineWidth, 3);
  EXPECT_DOUBLE_EQ(line->endX, 100.0);
  EXPECT_DOUBLE_EQ(line->endY, 50.0);
}

TEST(P21ReaderTest, DamagedEntitiesAreTheDamageOfSfc) {
  struct Case {
    std::string data;
    std::string line;  // the library's line
  };
  const std::string drawing(kLineDrawing);
  const Case cases[] = {
      {replaced(drawing, "LINE(' ',#60,#80)", "LINE(' ',#60,#85)"),
       "LINE : 4001 : reference to no instance: #85 from #90 at byte "},
      {replaced(drawing, "VECTOR(' ',#70,1.000000)", "VECTOR(' ',#80,1.000000)"),
       "VECTOR : 4003 : wrong attribute count or type: #80 at byte "},
      {replaced(drawing, "LINE(' ',#60,#80)", "LINE(' ',#100,#80)"),
       "TRIMMED_CURVE : 4003 : wrong attribute count or type: #100 at byte "},
      {replaced(drawing, "TRIMMED_CURVE(' ',#90,(#60),(#50),.T.,.CARTESIAN.)",
                "TRIMMED_CURVE(' ',#90,(#60),(#50),.T.)"),
       "TRIMMED_CURVE : 4003 : wrong attribute count or type: #100 at byte "},
      {replaced(drawing, "TRIMMED_CURVE(' ',#90,", "CONIC_SECTION(' ',#90,"),
       "SXFopen_part21 : 4004 : entity of no known kind: #100 at byte "},
      {replaced(drawing, "#200=", "#190="),
       "SXFopen_part21 : 4005 : instance id used twice: #190 at byte "},
      {replaced(drawing, "POSITIVE_LENGTH_MEASURE(0.250000)", "POSITIVE_LENGTH_MEASURE(0.250000"),
       "LENGTH_MEASURE_WITH_UNIT : 4006 : instance cannot be read: #40 at byte "},
  };
  for (const Case& c : cases) {
    std::ostringstream log;
    SfcReadSummary summary;
    int open = -1;
    const ReadBack rb = readBytesBack(p21With(c.data), log, &open, &summary);
    EXPECT_EQ(open, 0) << c.line;
    EXPECT_TRUE(summary.truncated) << c.line;
    EXPECT_NE(log.str().find(c.line), std::string::npos) << log.str();
    EXPECT_TRUE(rb.assemblies.empty()) << c.line;
  }
}

TEST(P21ReaderTest, CyclesAndFilesCutShortAreDamaged) {
  // A composite curve whose segment is the curve itself, bounding a fill.
  const std::string cycle = std::string(kLineDrawing) +
                            "#300=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#310);\n"
                            "#310=COMPOSITE_CURVE(' ',(#300),.T.);\n"
                            "#320=ANNOTATION_FILL_AREA(' ',(#310));\n";
  const std::string whole = p21With(std::string(kLineDrawing));
  const std::pair<std::string, std::string> cases[] = {
      {p21With(cycle), " : 4002 : cycle of references: #"},
      {whole.substr(0, whole.find("#150=")), "SXFopen_part21 : 1006 : file cut short"},
      {whole.substr(0, whole.find("(' ',420.")), "SXFopen_part21 : 1006 : file cut short"},
  };
  for (const auto& [bytes, line] : cases) {
    std::ostringstream log;
    SfcReadSummary summary;
    int open = -1;
    const ReadBack rb = readBytesBack(bytes, log, &open, &summary);
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(summary.truncated) << line;
    EXPECT_NE(log.str().find(line), std::string::npos) << log.str();
  }
}

TEST(P21ReaderTest, ChoosesTheFormByTheModeWord) {
  // ambi_mode: the feature comments first, the entities where there are none.
  const std::string blocks =
      "/*SXF\n#10 = pre_defined_colour_feature(\\'black\\')\nSXF*/\n"
      "/*SXF\n#20 = pre_defined_font_feature(\\'continuous\\')\nSXF*/\n"
      "/*SXF\n#30 = width_feature('0.250000')\nSXF*/\n"
      "/*SXF\n#40 = layer_feature(\\'A\\','1')\nSXF*/\n"
      "/*SXF\n#50 = circle_feature('1','1','1','3','5.000000','5.000000','2.000000')\nSXF*/\n"
      "/*SXF\n#60 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n";
  struct Case {
    std::string bytes;
    SxfForm form;
    std::size_t members;
  };
  const Case cases[] = {
      {p21With(blocks + std::string(kLineDrawing), "ambi_mode"), SxfForm::kSfc, 1},
      {p21With(kLineDrawing, "ambi_mode"), SxfForm::kP21, 1},
      {p21With(blocks, "feature_mode"), SxfForm::kSfc, 1},
  };
  for (const Case& c : cases) {
    std::ostringstream log;
    SfcReadSummary summary;
    int open = -1;
    const ReadBack rb = readBytesBack(c.bytes, log, &open, &summary);
    ASSERT_EQ(open, 0) << log.str();
    EXPECT_EQ(summary.form, c.form);
    EXPECT_EQ(rb.sheetMembers.size(), c.members);
  }
}

TEST(P21ReaderTest, ReadsThePlainAp202FormsOfOtherWriters) {
  // Simple occurrences, a text without the SXF name, a B-spline, a sheet named by size, a fill
  // bounded by a plain polyline, partial records in any order.
  const std::string data =
      "#10=(NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.)LENGTH_UNIT());\n"
      "#20=DRAUGHTING_PRE_DEFINED_COLOUR('green');\n"
      "#30=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');\n"
      "#40=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.5),#10);\n"
      "#45=EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER('F'),#46);\n"
      "#46=EXTERNAL_SOURCE(IDENTIFIER('x'));\n"
      "#50=CURVE_STYLE('',#30,POSITIVE_LENGTH_MEASURE(0.5),#20);\n"
      "#60=PRESENTATION_STYLE_ASSIGNMENT((#50));\n"
      "#70=ANNOTATION_CURVE_OCCURRENCE('',(#60),#80);\n"
      "#80=B_SPLINE_CURVE_WITH_KNOTS('',3,(#81,#82,#83,#84),.UNSPECIFIED.,.F.,.F.,(4,4),"
      "(0.,1.),.UNSPECIFIED.);\n"
      "#81=CARTESIAN_POINT('',(0.,0.));\n#82=CARTESIAN_POINT('',(1.,2.));\n"
      "#83=CARTESIAN_POINT('',(3.,2.));\n#84=CARTESIAN_POINT('',(4.,0.));\n"
      "#90=(TEXT_STYLE_WITH_SPACING(LENGTH_MEASURE(0.5))TEXT_STYLE('',#91)"
      "TEXT_STYLE_WITH_BOX_CHARACTERISTICS((BOX_HEIGHT(5.),BOX_SLANT_ANGLE(0.))));\n"
      "#91=TEXT_STYLE_FOR_DEFINED_FONT(#20);\n"
      "#92=PRESENTATION_STYLE_ASSIGNMENT((#90));\n"
      "#93=ANNOTATION_TEXT_OCCURRENCE('',(#92),#94);\n"
      "#94=TEXT_LITERAL_WITH_EXTENT('','AB',#95,'middle centre',.RIGHT.,#45,#96);\n"
      "#95=AXIS2_PLACEMENT_2D('',#81,$);\n#96=PLANAR_EXTENT('',10.,5.);\n"
      "#100=POLYLINE('',(#81,#82,#83,#81));\n"
      "#101=ANNOTATION_FILL_AREA('',(#100));\n"
      "#102=FILL_AREA_STYLE_COLOUR('',#20);\n#103=FILL_AREA_STYLE('',(#102));\n"
      "#104=PRESENTATION_STYLE_ASSIGNMENT((#103));\n"
      "#105=ANNOTATION_FILL_AREA_OCCURRENCE('',(#104),#101,#82);\n"
      "#110=PLANAR_BOX('',297.,210.,#95);\n"
      "#120=DRAWING_SHEET_REVISION('sheet',(#70,#93,#105,#110),#10,'1');\n";
  std::ostringstream log;
  SfcReadSummary summary;
  int open = -1;
  const ReadBack rb = readBytesBack(p21With(data, "whatever"), log, &open, &summary);
  ASSERT_EQ(open, 0) << log.str();
  EXPECT_FALSE(summary.truncated) << log.str();
  EXPECT_NE(log.str().find("B_SPLINE_CURVE_WITH_KNOTS : 2008 : accepted leniently"),
            std::string::npos)
      << log.str();
  EXPECT_EQ(rb.sheet, (SXFsheet_rec{"sheet", 4, 1, 297, 210}));
  ASSERT_EQ(rb.assemblies.size(), 2u);
  EXPECT_EQ(rb.assemblies[0].kind, AssemblyKind::kCurve);
  ASSERT_EQ(rb.assemblies[0].features.size(), 1u);
  EXPECT_EQ(rb.assemblies[0].features[0].first, "POLYLINE");
  ASSERT_EQ(rb.sheetMembers.size(), 3u);
  const auto* spline = std::get_if<SXFspline_rec>(&rb.sheetMembers[0]);
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->pointCount, 4);
  EXPECT_EQ(spline->splineFlag, 1);
  EXPECT_EQ(spline->colour, 3);
  EXPECT_EQ(spline->lineType, 2);
  EXPECT_EQ(spline->lineWidth, 5);
  const auto* text = std::get_if<SXFtext_rec>(&rb.sheetMembers[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "AB");
  EXPECT_EQ(text->basePoint, 5);
  EXPECT_DOUBLE_EQ(text->textX, 0.0);  // another writer's placement is the base point itself
  EXPECT_DOUBLE_EQ(text->height, 5.0);
  EXPECT_DOUBLE_EQ(text->width, 10.0);
  EXPECT_DOUBLE_EQ(text->spacing, 0.5);
  EXPECT_EQ(text->font, 1);
  const auto* fill = std::get_if<SXFfill_colour_rec>(&rb.sheetMembers[2]);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->colour, 3);
  EXPECT_EQ(fill->outerCurveId, 1);
}

// A figure placed by a figure that stands before it in the file is read first, as SFC must
// define each figure before it is placed.
TEST(P21ReaderTest, FiguresComeBeforeTheFiguresThatPlaceThem) {
  std::ostringstream log;
  SxfFile sfc(log);
  ASSERT_EQ(sfc.openForBytes("N.SFC"), 0);
  ASSERT_GT(sfc.SXFwrite_table(kTableLayer, SXFlayer_rec{"L", 1}), 0);
  ASSERT_GT(sfc.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"red"}), 0);
  ASSERT_GT(sfc.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 0);
  ASSERT_GT(sfc.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25}), 0);
  SXFline_rec line;
  line.layer = 1, line.colour = 2, line.lineType = 1, line.lineWidth = 3, line.endX = 10;
  ASSERT_EQ(sfc.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"B", 4}), 0);
  ASSERT_GE(sfc.SXFwrite_next_feature(line), 0);
  ASSERT_EQ(sfc.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"A", 4}), 0);
  ASSERT_GE(sfc.SXFwrite_next_feature(SXFsfig_locate_rec{1, "B", 5, 5, 0, 1, 1}), 0) << log.str();
  ASSERT_EQ(sfc.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"S", 3, 1, 0, 0}), 0);
  ASSERT_GE(sfc.SXFwrite_next_feature(SXFsfig_locate_rec{1, "A", 0, 0, 0, 1, 1}), 0) << log.str();
  std::string bytes;
  ASSERT_EQ(sfc.closeToBytes(bytes), 0);
  SxfFile source(log);
  ASSERT_EQ(source.openBytes(bytes), 0);
  std::string p21;
  const P21Output sink = [&](std::string_view piece) {
    p21.append(piece);
    return true;
  };
  MessageLog writeLog(&log);
  ASSERT_EQ(writeP21(source, sink, P21WriteOptions{}, writeLog), 0);
  // B's representation moved to the end of the data section.
  const std::size_t at = p21.find("DRAUGHTING_SUBFIGURE_REPRESENTATION(");
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = p21.rfind('#', at), end = p21.find(";\r\n", at) + 3;
  const std::string moved = p21.substr(start, end - start);
  p21.erase(start, end - start);
  p21.insert(p21.rfind("ENDSEC;"), moved);
  int open = -1;
  const ReadBack rb = readBytesBack(p21, log, &open);
  ASSERT_EQ(open, 0) << log.str();
  EXPECT_EQ(rb.figureNames, (std::vector<std::string>{"B", "A"}));
}

}  // namespace
}  // namespace plovik::sxf
