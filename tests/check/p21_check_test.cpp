// The strict check of P21 files: clean files give nothing; each rule of the file's form, and the
// rules of the drawing it makes, give their finding at the instance concerned.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "check/check.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "support/every_kind_drawing.h"
#include "sxf/p21_text.h"
#include "sxf/sxf_copy.h"
#include "sxf/sxf_file.h"

namespace plovik::check {
namespace {

using sxf::testing::kLineDrawing;
using sxf::testing::p21With;
using sxf::testing::replaced;

std::string fixture(const char* path) {
  std::string bytes;
  std::error_code ec;
  EXPECT_TRUE(readWholeFile(std::string(PLOVIK_FIXTURES_DIR) + path, bytes, ec)) << path;
  return bytes;
}

// Our P21 of an SFC file.
std::string p21Of(const std::string& sfc) {
  std::ostream discard(nullptr);
  sxf::SxfFile from(discard), to(discard);
  EXPECT_EQ(from.openBytes(sfc), 0);
  EXPECT_EQ(to.openForBytes("X.P21"), 0);
  (void)sxf::copySxf(from, to);
  std::string out;
  EXPECT_EQ(to.closeToBytes(out), 0);
  return out;
}

std::vector<std::string> texts(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  out.reserve(findings.size());
  for (const Finding& f : findings) out.push_back(findingText(f));
  return out;
}

TEST(P21CheckTest, TheRealFileAndOursAreClean) {
  const std::string real = fixture("/p21/D0LS004Z.P21");
  ASSERT_TRUE(readsAsP21(real));
  EXPECT_EQ(texts(checkP21(real)), std::vector<std::string>{});
  const std::string ours = p21Of(fixture("/sfc/D0LS004Z.SFC"));
  EXPECT_EQ(texts(checkP21(ours)), std::vector<std::string>{});
  // A drawing with findings of its own has them in P21 as in SFC, at the instances.
  std::vector<std::string> inSfc, inP21;
  for (const Finding& f : checkSfc(test::everyKindSfc()))
    inSfc.push_back(f.keyword + ": " + f.text);
  for (const Finding& f : checkP21(p21Of(test::everyKindSfc()))) {
    EXPECT_NE(f.instance, 0u) << findingText(f);
    inP21.push_back(f.keyword + ": " + f.text);
  }
  EXPECT_EQ(inP21, inSfc);
  EXPECT_EQ(texts(checkP21(p21With(kLineDrawing))), std::vector<std::string>{});
  EXPECT_FALSE(readsAsP21(fixture("/sfc/D0LS004Z.SFC")));
}

TEST(P21CheckTest, TheHeaderNamesItsModeAndSchema) {
  std::string file = p21With(kLineDrawing, "whatever");
  file = replaced(file, "'ASSOCIATIVE_DRAUGHTING'", "'CONFIG_CONTROL_DESIGN'");
  EXPECT_EQ(
      texts(checkP21(file)),
      (std::vector<std::string>{"3: FILE_DESCRIPTION: " + std::string(msg::kCheckP21Description),
                                "12: FILE_SCHEMA: " + std::string(msg::kCheckP21Schema)}));
}

TEST(P21CheckTest, EachInstanceStandsAsTheStandardAndTheSchemaSay) {
  struct Case {
    std::string from, to, finding;
  };
  const std::string unread(msg::kSxfP21Syntax);
  // clang-format off
  const Case cases[] = {
      {"#50=CARTESIAN_POINT(' ',(100.000000,50.000000));",
       "#50=CARTESIAN_POINT(' ',(100.000000,50.000000),1.0);",
       "#50: CARTESIAN_POINT: wrong attribute count or type (3, not 2)"},
      {"LINE(' ',#60,#80)", "LINE(' ',#60,#85)",
       "#90: LINE: reference to no instance (#85)"},
      {"TRIMMED_CURVE(' ',#90,", "CONIC_SECTION(' ',#90,",
       "#100: CONIC_SECTION: entity of no known kind"},
      {"ANNOTATION_CURVE_OCCURRENCE()\nANNOTATION_OCCURRENCE()",
       "ANNOTATION_OCCURRENCE()\nANNOTATION_CURVE_OCCURRENCE()",
       "#130: ANNOTATION_CURVE_OCCURRENCE: " + std::string(msg::kCheckP21PartialOrder) +
           " (ANNOTATION_OCCURRENCE)"},
      {"GEOMETRIC_REPRESENTATION_ITEM()\n", "GEOMETRIC_REPRESENTATION_ITEM()\nGEOMETRIC_REPRESENTATION_ITEM()\n",
       "#130: GEOMETRIC_REPRESENTATION_ITEM: " + std::string(msg::kCheckP21PartialTwice)},
      {"PRESENTATION_LAYER_ASSIGNMENT('L1'", "PRESENTATION_LAYER_ASSIGNMENT('L\\Q1'",
       "#200: PRESENTATION_LAYER_ASSIGNMENT: " + std::string(msg::kCheckP21BadEscape)},
      {"PRESENTATION_LAYER_ASSIGNMENT('L1'", "PRESENTATION_LAYER_ASSIGNMENT('L\x8c\x9a'",
       "#200: PRESENTATION_LAYER_ASSIGNMENT: " + std::string(msg::kCheckP21RawBytes)},
      {"PRESENTATION_LAYER_ASSIGNMENT('L1'",
       "PRESENTATION_LAYER_ASSIGNMENT('" + std::string(300, 'L') + "'",
       "#200: PRESENTATION_LAYER_ASSIGNMENT: " + std::string(msg::kCheckP21LongString) +
           " (300 bytes)"},
      {"VECTOR(' ',#70,1.000000)", "VECTOR(' ',#80,1.000000)",
       "#80: VECTOR: cycle of references (#80)"},
      {"#100=TRIMMED_CURVE(' ',#90,(#60),(#50),.T.,.CARTESIAN.);",
       "#100=TRIMMED_CURVE(' ',#90,(#60),(#50),.T.,.CARTESIAN.;",
       "#100: TRIMMED_CURVE: " + unread},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string data = replaced(kLineDrawing, c.from, c.to);
    ASSERT_NE(data, kLineDrawing) << c.from;
    EXPECT_EQ(texts(checkP21(p21With(data))), std::vector<std::string>{c.finding}) << c.to;
  }
  // A duplicate id: the index stops there.
  const std::vector<Finding> twice = checkP21(p21With(replaced(kLineDrawing, "#200=", "#190=")));
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(findingText(twice[0]), "#190: PRESENTATION_LAYER_ASSIGNMENT: instance id used twice");
}

TEST(P21CheckTest, TheDrawingIsHeldToTheRulesOfSfcAtItsInstances) {
  // A line of no length, which the SFC writer refuses with its line: at the line's occurrence.
  EXPECT_EQ(texts(checkP21(p21With(replaced(kLineDrawing, "(100.000000,50.000000));\n#60",
                                            "(0.000000,0.000000));\n#60")))),
            std::vector<std::string>{"#130: line_feature: " + std::string(msg::kSxfBadValue)});

  // No sheet: our reader assumes one, the check says there is none.
  const std::string noSheet = replaced(
      replaced(kLineDrawing,
               "#190=DRAWING_SHEET_REVISION('A3_horizontal',(#130,#170),#180,'01');\n", ""),
      "#200=PRESENTATION_LAYER_ASSIGNMENT", "#210=PRESENTATION_LAYER_ASSIGNMENT");
  const std::vector<std::string> found = texts(checkP21(p21With(noSheet)));
  EXPECT_NE(std::find(found.begin(), found.end(),
                      "0: DRAWING_SHEET_REVISION: " + std::string(msg::kCheckNoSheet)),
            found.end())
      << ::testing::PrintToString(found);
  // Entities that do not make their feature: a vector of a point.
  const std::vector<Finding> wrong = checkP21(
      p21With(replaced(kLineDrawing, "VECTOR(' ',#70,1.000000)", "VECTOR(' ',#60,1.000000)")));
  ASSERT_EQ(wrong.size(), 1u) << ::testing::PrintToString(texts(wrong));
  EXPECT_EQ(findingText(wrong[0]).substr(0, 22), "#60: CARTESIAN_POINT: ");
  EXPECT_TRUE(wrong[0].text.starts_with(msg::kCheckP21NotMapped)) << wrong[0].text;
}

}  // namespace
}  // namespace plovik::check
