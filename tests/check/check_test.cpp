// The strict check of SFC files: clean files give nothing, each rule its finding on its line.
#include "check/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/file_reader.h"
#include "common/messages.h"
#include "support/sfc_text.h"

namespace plovik::check {

// GoogleTest finds this by the namespace of Finding, so it stands in plovik::check itself and
// before the unnamed namespace. A failed comparison then shows findings as text.
void PrintTo(const Finding& f, std::ostream* os) {
  *os << findingText(f);
}

namespace {

namespace fs = std::filesystem;

// A string argument as files hold it.
std::string s(std::string_view text) {
  // Puts a backslash and a quote on both sides, so s("L1") gives \'L1\'. The text goes in as it
  // is, without escaping; s("") gives the empty string argument that some rows need.
  return "\\'" + std::string(text) + "\\'";
}

// Feature blocks numbered in order, each three lines: marker, instance, closing marker.
class Blocks {
 public:
  // The number goes up before it is used, so the blocks are #10, #20 and so on. The same marker
  // opens and closes the block; a row that needs two different ones writes its text by hand.
  Blocks& add(std::string_view instance, std::string_view marker = "SXF") {
    n_ += 10;
    text_ += "/*" + std::string(marker) + "\n#" + std::to_string(n_) + " = " +
             std::string(instance) + "\n" + std::string(marker) + "*/\n";
    return *this;
  }
  // The text is taken as it stands and does not move the numbering on. lineOfBlock holds for the
  // blocks after it only if the text keeps to three lines a block.
  Blocks& raw(std::string_view text) {
    text_ += text;
    return *this;
  }
  // The reference lives as long as the object. Callers that use a temporary Blocks copy the
  // string, or pass it on, within the same expression.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int n_ = 0;
};

// The tables most rows need: layer 1, black, continuous, width 0.13, one font.
Blocks tables() {
  // These are blocks 0 to 4, so the next one added is block 5. Each table gets one entry, which
  // makes code 1 the declared one and code 2 the first undeclared one in the rows below.
  Blocks b;
  b.add("layer_feature(" + s("L1") + ",'1')")
      .add("pre_defined_colour_feature(" + s("black") + ")")
      .add("pre_defined_font_feature(" + s("continuous") + ")")
      .add("width_feature('0.130000')")
      .add("text_font_feature(" + s("font") + ")");
  return b;
}

// An A3 sheet of 420 x 297 with a name, which gives no finding of its own.
const std::string kSheet = "drawing_sheet_feature(" + s("S") + ",'3','1','420','297')";
// Uses code 1 of each of the four tables and runs from (0, 0) to (10, 0), so it is clean wherever
// a line may stand after tables().
const std::string kLine = "line_feature('1','1','1','1','0.0','0.0','10.0','0.0')";

// The header lines before the first block (sfcWith's), and the line of block k's instance.
constexpr std::size_t kFirstBlockLine = 7;
constexpr std::size_t lineOfBlock(std::size_t k) {
  return kFirstBlockLine + 3 * k + 2;
}

// One case of the parameterized test. The description also becomes part of the test's name, so
// within one group the descriptions must still differ once other characters are turned into
// underscores.
struct Row {
  const char* what;
  std::string blocks;  // the blocks between the tables and the sheet
  // In the order the check gives them; an empty list means the blocks are clean.
  std::vector<std::pair<std::string, std::string>> findings;  // keyword, text
};

// Without this GoogleTest would print a failing row as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.what;
}

// Leaves out the line numbers, so a row need not know where its blocks end up in the file. Order
// and repeated findings are kept.
std::vector<std::pair<std::string, std::string>> keywordsAndTexts(const std::vector<Finding>& f) {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(f.size());
  for (const Finding& x : f) out.emplace_back(x.keyword, x.text);
  return out;
}

// Builds the form the check gives a finding with a detail: the message, a space and the detail in
// brackets.
std::string withDetail(std::string_view text, std::string_view detail) {
  return std::string(text) + " (" + std::string(detail) + ")";
}

class CheckRowTest : public ::testing::TestWithParam<Row> {};

// The row's blocks go between clean tables and a clean sheet, so what is found comes from the row.
// The sheet has to be last, for a feature after it is a finding in itself. Lines are checked here
// just to lie beyond the seven header lines; exact lines have their own test.
TEST_P(CheckRowTest, GivesItsFindings) {
  const Row& r = GetParam();
  const std::string file = test::sfcWith(tables().raw(r.blocks).add(kSheet).text());
  const std::vector<Finding> findings = checkSfc(file);
  EXPECT_EQ(keywordsAndTexts(findings), r.findings);
  for (const Finding& f : findings) EXPECT_GT(f.line, kFirstBlockLine) << findingText(f);
}

// Each call starts a new Blocks, so every block made this way is #10, the number of the first
// table too. Rows that join several of them still expect no finding about it: curves and figures
// are referred to by order or by name, not by instance number.
std::string b(std::string_view instance, std::string_view marker = "SXF") {
  return Blocks().add(instance, marker).text();
}

using P = std::pair<std::string, std::string>;

// GoogleTest takes letters, digits and underscores in such names, so "a clean line" becomes
// a_clean_line.
std::string rowName(const ::testing::TestParamInfo<Row>& p) {
  std::string name;
  for (const char c : std::string(p.param.what)) {
    // The cast matters because isalnum is undefined for a negative char other than EOF.
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  }
  return name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blocks, CheckRowTest, ::testing::Values(
    Row{"a clean line", b(kLine), {}},
    Row{"marker in lower case", "/*sxf\n#1 = " + kLine + "\nsxf*/\n",
        {P{"/*SXF", std::string(msg::kCheckMarkerCase)}}},
    Row{"closing marker of another version", "/*SXF\n#1 = " + kLine + "\nSXF3*/\n",
        {P{"/*SXF", std::string(msg::kCheckMarkerPair)}}},
    Row{"clothoid outside its version's markers",
        b("clothoid_feature('1','1','1','1','0.0','0.0','10.0','0','0.0','0.0','20.0')"),
        {P{"clothoid_feature", withDetail(msg::kCheckMarkerVersion, "/*SXF3.1")}}},
    Row{"instance on the marker line", "/*SXF #1 = " + kLine + "\nSXF*/\n",
        {P{"/*SXF", std::string(msg::kCheckContentOnMarker)}}},
    Row{"no instance form", b("line_feature"), {P{"#", std::string(msg::kCheckSyntax)}}},
    Row{"unknown keyword", b("face_fill_feature('1','1')"),
        {P{"face_fill_feature", std::string(msg::kCheckUnknownKeyword)}}},
    Row{"unpaired string marker", b("layer_feature(\\'L2,'1')"),
        {P{"layer_feature", std::string(msg::kSxfUnpairedString)}}},
    Row{"argument count", b("line_feature('1','1','1','1','0.0','0.0','10.0')"),
        {P{"line_feature", std::string(msg::kSxfArgumentCount)}}},
    Row{"list shorter than its count", b("polyline_feature('1','1','1','1','3','(0,1)','(0,0)')"),
        {P{"polyline_feature", std::string(msg::kSxfShortList)}}},
    Row{"string where a number belongs", b("line_feature('1','1','1',\\'1\\','0','0','1','0')"),
        {P{"line_feature", std::string(msg::kSxfBadNumber)}}},
    Row{"keyword in upper case", b("LINE_FEATURE('1','1','1','1','0.0','0.0','10.0','0.0')"),
        {P{"LINE_FEATURE", std::string(msg::kCheckKeywordCase)}}},
    Row{"alias keyword",
        b("symbol_externally_defined_feature('1','0','0'," + s("sym") + ",'1','1','0','1')"),
        {P{"symbol_externally_defined_feature",
           withDetail(msg::kCheckAlias, "externally_defined_symbol_feature")}}},
    Row{"plain-quoted string", b("layer_feature('L2','1')"),
        {P{"layer_feature", std::string(msg::kCheckPlainString)}}},
    Row{"bare number", b("line_feature(1,'1','1','1','0.0','0.0','10.0','0.0')"),
        {P{"line_feature", std::string(msg::kCheckBareNumber)}}},
    Row{"real in an integer field", b("line_feature('1.0','1','1','1','0.0','0.0','10.0','0.0')"),
        {P{"line_feature", std::string(msg::kCheckNotInteger)}}},
    Row{"empty number", b("line_feature('1','1','1','1','','0.0','10.0','0.0')"),
        {P{"line_feature", std::string(msg::kCheckEmptyNumber)}}},
    Row{"string over 256 bytes", b("layer_feature(" + s(std::string(300, 'x')) + ",'1')"),
        {P{"layer_feature", std::string(msg::kSxfStringTooLong)}}},
    Row{"list longer than its count",
        b("polyline_feature('1','1','1','1','2','(0,1,2)','(0,0,1)')"),
        {P{"polyline_feature", std::string(msg::kCheckLongList)}}},
    Row{"two instances in a block", "/*SXF\n#1 = " + kLine + " #2 = " + kLine + "\nSXF*/\n",
        {P{"line_feature", std::string(msg::kCheckSeveralInstances)}}},
    Row{"two blocks on one line", "/*SXF #1 = " + kLine + " SXF*/ /*SXF #2 = " + kLine + " SXF*/\n",
        {P{"/*SXF", std::string(msg::kCheckContentOnMarker)},
         P{"/*SXF", std::string(msg::kCheckMarkerInLine)}}},
    Row{"a clothoid in its markers on the line of another block",
        "/*SXF #1 = " + kLine + " SXF*/ /*SXF3.1 #2 = "
        "clothoid_feature('1','1','1','1','0.0','0.0','10.0','0','0.0','0.0','20.0') SXF3.1*/\n",
        {P{"/*SXF", std::string(msg::kCheckContentOnMarker)},
         P{"/*SXF", std::string(msg::kCheckMarkerInLine)}}},
    Row{"markers of other versions paired on one line",
        "/*SXF #1 = " + kLine + " SXF3*/ /*SXF3 #2 = " + kLine + " SXF*/\n",
        {P{"/*SXF", std::string(msg::kCheckContentOnMarker)},
         P{"/*SXF", std::string(msg::kCheckMarkerInLine)},
         P{"/*SXF", std::string(msg::kCheckMarkerPair)},
         P{"line_feature", withDetail(msg::kCheckMarkerVersion, "/*SXF")},
         P{"/*SXF", std::string(msg::kCheckMarkerPair)}}},
    Row{"a line end inside a string", b("layer_feature(" + s("L\n2") + ",'1')"),
        {P{"/*SXF", std::string(msg::kCheckLineEndInString)}}}),
    rowName);

// Duplicates are measured against the entries of tables(): width '0.130' meets '0.130000' there as
// the same number and is shown as 0.13. One line may give several findings, in the order of its
// fields: layer, colour, line type, width. The last row expects nothing although its polyline and
// arc carry code 0, which no table declares: the codes that count are those of the composite curve
// that closes after them.
INSTANTIATE_TEST_SUITE_P(TablesAndCodes, CheckRowTest, ::testing::Values(
    Row{"duplicate layer", b("layer_feature(" + s("L1") + ",'1')"),
        {P{"layer_feature", withDetail(msg::kCheckDuplicate, "L1")}}},
    Row{"empty layer name", b("layer_feature(" + s("") + ",'1')"),
        {P{"layer_feature", std::string(msg::kCheckEmptyName)}}},
    Row{"layer flag 2", b("layer_feature(" + s("L2") + ",'2')"),
        {P{"layer_feature", withDetail(msg::kCheckRange, "2")}}},
    Row{"unknown predefined colour", b("pre_defined_colour_feature(" + s("purple") + ")"),
        {P{"pre_defined_colour_feature", withDetail(msg::kCheckUnknownName, "purple")}}},
    Row{"predefined name in other case", b("pre_defined_colour_feature(" + s("Red") + ")"),
        {P{"pre_defined_colour_feature", withDetail(msg::kCheckFoldedName, "Red")}}},
    Row{"predefined colour twice", b("pre_defined_colour_feature(" + s("black") + ")"),
        {P{"pre_defined_colour_feature", withDetail(msg::kCheckDuplicate, "black")}}},
    Row{"user colour component", b("user_defined_colour_feature('10','300','0')"),
        {P{"user_defined_colour_feature", withDetail(msg::kCheckRange, "300")}}},
    Row{"user line type of three segments",
        b("user_defined_font_feature(" + s("u") + ",'3','(1,1,1)')"),
        {P{"user_defined_font_feature", withDetail(msg::kCheckRange, "segments 3")}}},
    Row{"width not positive", b("width_feature('0.000000')"),
        {P{"width_feature", withDetail(msg::kCheckRange, "0")}}},
    Row{"predefined width twice", b("width_feature('0.130')"),
        {P{"width_feature", withDetail(msg::kCheckDuplicate, "0.13")}}},
    Row{"undeclared codes", b("line_feature('2','2','3','4','0.0','0.0','10.0','0.0')"),
        {P{"line_feature", withDetail(msg::kCheckUndeclared, "layer 2")},
         P{"line_feature", withDetail(msg::kCheckUndeclared, "colour 2")},
         P{"line_feature", withDetail(msg::kCheckUndeclared, "line type 3")},
         P{"line_feature", withDetail(msg::kCheckUndeclared, "width 4")}}},
    Row{"layer 0 outside a placement", b("line_feature('0','1','1','1','0.0','0.0','10.0','0.0')"),
        {P{"line_feature", withDetail(msg::kCheckUndeclared, "layer 0")}}},
    Row{"undeclared font", b("text_string_feature('1','1','2'," + s("t") +
                             ",'0','0','3','6','0','0','0','1','1')"),
        {P{"text_string_feature", withDetail(msg::kCheckUndeclared, "font 2")}}},
    Row{"codes of composite-curve members are the curve's",
        b("polyline_feature('0','0','0','0','3','(0,10,0)','(0,0,10)')") +
        b("arc_feature('0','0','0','0','0.0','0.0','10.0','0','0','90')") +
        b("composite_curve_org_feature('1','1','1','1')"), {}}),
    rowName);

// Two groups of seven fields, one for each extension line. The leading 0 of a group says that the
// line is absent; the row about extension lines puts 1 there and gives coordinates after it.
const std::string kDimLine =
    "'0','0','0','0','0','0','0'," "'0','0','0','0','0','0','0',";
// The leading 0 says that the dimension has no text. Font -1 is in no table, so this also shows
// that the fields of an absent part are not checked.
const std::string kNoText = "'0','-1'," + s("") + ",'0','0','0','0','0','0','0','1','1'";

// Coordinates come as a list of x and a list of y, so the polyline '(1,1)','(2,2)' is the point
// (1, 2) twice. The first extension line goes from (0, -1) to (0, -1) and has no length; the
// second goes from (10, -1) to (10, -3), back towards its base at (10, -5). A terminator is named
// by the first, second and fifth of its five fields: '12','1','0','0','1' gives "12, 1, 1".
// Numbers are shown in short form, -5.0 as -5.
INSTANTIATE_TEST_SUITE_P(Values, CheckRowTest, ::testing::Values(
    Row{"negative radius", b("circle_feature('1','1','1','1','0.0','0.0','-5.0')"),
        {P{"circle_feature", withDetail(msg::kCheckRange, "-5")}}},
    Row{"angle beyond 360", b("arc_feature('1','1','1','1','0.0','0.0','5.0','0','10','400')"),
        {P{"arc_feature", withDetail(msg::kCheckRange, "400")}}},
    Row{"arc without a sweep", b("arc_feature('1','1','1','1','0.0','0.0','5.0','0','10','10')"),
        {P{"arc_feature", std::string(msg::kCheckNoSweep)}}},
    Row{"line of no length", b("line_feature('1','1','1','1','1.0','1.0','1.0','1.0')"),
        {P{"line_feature", std::string(msg::kCheckNoLength)}}},
    Row{"polyline of one point", b("polyline_feature('1','1','1','1','2','(1,1)','(2,2)')"),
        {P{"polyline_feature", std::string(msg::kCheckCoincident)}}},
    Row{"spline of three points", b("spline_feature('1','1','1','1','1','3','(0,1,2)','(0,1,0)')"),
        {P{"spline_feature", withDetail(msg::kCheckRange, "3")}}},
    Row{"text slant and base point", b("text_string_feature('1','1','1'," + s("t") +
                                       ",'0','0','3','6','0','0','90','10','1')"),
        {P{"text_string_feature", withDetail(msg::kCheckRange, "90")},
         P{"text_string_feature", withDetail(msg::kCheckRange, "10")}}},
    Row{"marker code 8", b("point_marker_feature('1','1','0','0','8','0','1')"),
        {P{"point_marker_feature", withDetail(msg::kCheckRange, "8")}}},
    Row{"clothoid without a drawn part", b("clothoid_feature('1','1','1','1','0.0','0.0','10.0',"
                                           "'0','0.0','5.0','5.0')", "SXF3.1"),
        {P{"clothoid_feature", std::string(msg::kCheckNoLength)}}},
    Row{"clothoid parameter and direction",
        b("clothoid_feature('1','1','1','1','0.0','0.0','0.0','2','0.0','0.0','5.0')", "SXF3.1"),
        {P{"clothoid_feature", withDetail(msg::kCheckRange, "0")},
         P{"clothoid_feature", withDetail(msg::kCheckRange, "2")}}},
    Row{"absent dimension parts may hold anything",
        b("linear_dim_feature('1','1','1','1','0.0','0.0','10.0','0.0'," + kDimLine +
          "'0','0','0','0','0','0','0','0','0','0'," + kNoText + ")"), {}},
    Row{"terminator and text of a dimension",
        b("linear_dim_feature('1','1','1','1','0.0','0.0','10.0','0.0'," + kDimLine +
          "'12','1','0','0','1','9','1','10','0','0'," "'1','3'," + s("10") +
          ",'5','1','2','0','0','0','0','1','1')"),
        {P{"linear_dim_feature", withDetail(msg::kCheckRange, "terminator 12, 1, 1")},
         P{"linear_dim_feature", withDetail(msg::kCheckRange, "terminator 9, 1, 0")},
         P{"linear_dim_feature", withDetail(msg::kCheckUndeclared, "font 3")},
         P{"linear_dim_feature", withDetail(msg::kCheckRange, "text")}}},
    Row{"extension lines of no length and running back",
        b("linear_dim_feature('1','1','1','1','0.0','0.0','10.0','0.0',"
          "'1','0','-5','0','-1','0','-1'," "'1','10','-5','10','-1','10','-3',"
          "'0','0','0','0','0','0','0','0','0','0'," + kNoText + ")"),
        {P{"linear_dim_feature", withDetail(msg::kCheckNoLength, "extension line")},
         P{"linear_dim_feature", std::string(msg::kCheckExtensionWay)}}},
    Row{"symbol and title block", b("externally_defined_symbol_feature('1','1','5'," + s("sym") +
                                    ",'0','0','0','0')") +
        b("drawing_attribute_feature(" + s("") + "," + s("") + "," + s("") + "," + s("") + "," +
          s("") + "," + s("") + "," + s("") + ",'2024','13','1'," + s("") + "," + s("") + ")",
          "SXF3"),
        {P{"externally_defined_symbol_feature", withDetail(msg::kCheckUndeclared, "colour 5")},
         P{"externally_defined_symbol_feature", withDetail(msg::kCheckRange, "scale 0")},
         P{"drawing_attribute_feature", withDetail(msg::kCheckRange, "month 13")}}}),
    rowName);

// A closed square as a composite curve of one polyline, and fills that name curves.
const std::string kSquareCurve =
    b("polyline_feature('0','0','0','0','5','(0,10,10,0,0)','(0,0,10,10,0)')") +
    b("composite_curve_org_feature('1','1','1','0')");
// The curve is given by its number in the file, not by the # of its instance. Without a second
// argument the fill has no islands, a count of 0 and an empty list; "'1','(1)'" is one island,
// curve 1.
std::string fill(std::string_view outer, std::string_view islands = "'0','()'") {
  return b("fill_area_style_colour_feature('1','1','" + std::string(outer) + "'," +
           std::string(islands) + ")");
}
// The rows use kind 1 for a partial drawing, 3 for a group and 4 for a part; 5 is out of range.
// The definition comes after its content, so features and placements written before it belong to
// the figure.
std::string figure(std::string_view name, int kind) {
  return b("sfig_org_feature(" + s(name) + ",'" + std::to_string(kind) + "')");
}
// Places the figure at the origin. Layer 0 is accepted here, while a line on layer 0 is a finding
// in the rows above.
std::string place(std::string_view name) {
  return b("sfig_locate_feature('0'," + s(name) + ",'0','0','0','1','1')");
}

INSTANTIATE_TEST_SUITE_P(Assemblies, CheckRowTest, ::testing::Values(
    Row{"a fill in a closed square", kSquareCurve + fill("1"), {}},
    Row{"a boundary of an arc and a polyline run backwards",
        b("arc_feature('0','0','0','0','0.0','0.0','10.0','0','0','180')") +
        b("polyline_feature('0','0','0','0','2','(10,-10)','(0,0)')") +
        b("composite_curve_org_feature('1','1','1','0')") + fill("1"), {}},
    Row{"a boundary of a clothoid and its chord",
        b("clothoid_feature('0','0','0','0','0.0','0.0','50.0','0','0','0.0','60.0')", "SXF3.1") +
        b("polyline_feature('0','0','0','0','2','(56.963363,0)','(13.875504,0)')") +
        b("composite_curve_org_feature('1','1','1','0')"), {}},
    Row{"an open boundary",
        b("polyline_feature('0','0','0','0','3','(0,10,10)','(0,0,10)')") +
        b("composite_curve_org_feature('1','1','1','0')") + fill("1"),
        {P{"composite_curve_org_feature", withDetail(msg::kCheckNotClosed, "1")}}},
    Row{"a line in a composite curve", b(kLine) + b("composite_curve_org_feature('1','1','1','0')"),
        {P{"line_feature", std::string(msg::kCheckNotInCurve)}}},
    Row{"a fill naming what is no curve and a curve twice",
        kSquareCurve + figure("f", 4) + place("f") + fill("2") + fill("1", "'1','(1)'"),
        {P{"fill_area_style_colour_feature", withDetail(msg::kCheckCurveId, "2")},
         P{"fill_area_style_colour_feature", withDetail(msg::kCheckCurveTwice, "1")}}},
    // Named again and again, a curve is said to be named twice once.
    Row{"a fill naming a curve as its outer curve and three islands",
        kSquareCurve + figure("f", 4) + place("f") + fill("1", "'3','(1,1,1)'"),
        {P{"fill_area_style_colour_feature", withDetail(msg::kCheckCurveTwice, "1")}}},
    Row{"a curve code counted among curves alone",
        figure("f", 4) + kSquareCurve + place("f") + fill("1"),
        {P{"fill_area_style_colour_feature", withDetail(msg::kCheckCurveCountedAlone, "1")}}},
    Row{"figures placed as they may be",
        b(kLine) + figure("part", 4) + place("part") + place("part") + figure("group", 3) +
        place("group") + figure("plan", 1) + place("plan"), {}},
    Row{"a figure placed before its definition, and one never placed",
        place("late") + figure("late", 4) + figure("alone", 4) + place("late"),
        {P{"sfig_locate_feature", withDetail(msg::kCheckPlacedBeforeDefinition, "late")},
         P{"sfig_org_feature", withDetail(msg::kCheckNeverPlaced, "alone")}}},
    Row{"placements of partial drawings and groups",
        figure("plan", 1) + figure("group", 3) + place("plan") + place("group") +
        figure("part", 4) + place("part") + place("plan") + place("nothing"),
        {P{"sfig_locate_feature", withDetail(msg::kCheckPartialOffSheet, "plan")},
         P{"sfig_locate_feature", withDetail(msg::kCheckGroupInPart, "group")},
         P{"sfig_locate_feature", withDetail(msg::kCheckPlacedTwice, "plan")},
         P{"sfig_locate_feature", withDetail(msg::kCheckFigureUndefined, "nothing")}}},
    Row{"a figure name twice and a kind 5",
        figure("a", 4) + figure("a", 4) + place("a") + figure("b", 5) + place("b"),
        {P{"sfig_org_feature", withDetail(msg::kCheckDuplicate, "a")},
         P{"sfig_org_feature", withDetail(msg::kCheckRange, "5")}}},
    Row{"a title block in a drawing part",
        b("drawing_attribute_feature(" + s("") + "," + s("") + "," + s("") + "," + s("") + "," +
          s("") + "," + s("") + "," + s("") + ",'2024','1','1'," + s("") + "," + s("") + ")",
          "SXF3") + figure("part", 4) + place("part"),
        {P{"drawing_attribute_feature", std::string(msg::kCheckTitleBlockPlace)}}}),
    rowName);
// clang-format on

TEST(CheckTest, FilesOfRealWritersAndOurFixturesAreClean) {
  // A fixture that cannot be read ends the test, but findings are added one by one, so a single
  // run shows what is wrong in the files read.
  for (const char* name : {"D0LS004Z.SFC", "ROAD.SFC", "ARCDIM.SFC", "ANGDIM.SFC", "SKEWED.SFC"}) {
    std::string bytes;
    std::error_code ec;
    ASSERT_TRUE(readWholeFile(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / name, bytes, ec)) << name;
    for (const Finding& f : checkSfc(bytes)) ADD_FAILURE() << name << ":" << findingText(f);
  }
}

// Each finding names the line of its instance; a block joined from several lines is named by the
// line after its opening marker.
TEST(CheckTest, FindingsNameTheLinesOfTheirInstances) {
  const std::string file = test::sfcWith(
      tables()
          .add("line_feature('2','1','1','1','0.0','0.0','10.0','0.0')")
          .raw("/*SXF\n#99 = line_feature('1','1',\n'1','1','0.0','0.0','0.0','0.0')\nSXF*/\n")
          .add(kSheet)
          .text());
  const std::vector<Finding> findings = checkSfc(file);
  ASSERT_EQ(findings.size(), 2u);
  // The first finding is compared as a whole to fix its printed form too: line, keyword, message
  // and detail.
  EXPECT_EQ(findingText(findings[0]),
            std::to_string(lineOfBlock(5)) + ": line_feature: code not declared (layer 2)");
  EXPECT_EQ(findings[1].line, lineOfBlock(6));
  EXPECT_EQ(findings[1].text, msg::kCheckNoLength);
}

// Lines end in CR LF, LF or a lone CR, each where it stands, and a line break inside a string
// starts a line too.
TEST(CheckTest, LinesAreCountedAtEveryKindOfLineEnd) {
  const std::string file = test::sfcWith(
      tables()
          .raw("/*SXF\r#91 = " + kLine + "\r\nSXF*/\r/*SXF\n#92 = layer_feature(" + s("a\rb") +
               ",'1')\nSXF*/\n/*SXF\r\n#93 = line_feature('9','1','1','1','0.0','0.0','10.0',"
               "'0.0')\rSXF*/\n")
          .add(kSheet)
          .text());
  const std::vector<Finding> findings = checkSfc(file);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0], (Finding{27, "/*SXF", std::string(msg::kCheckLineEndInString)}));
  EXPECT_EQ(findingText(findings[1]), "31: line_feature: code not declared (layer 9)");
}

// Markers and instances of blocks joined from several lines are named by the lines they stand on.
TEST(CheckTest, FindingsInJoinedBlocksNameTheirOwnLines) {
  const std::string file = test::sfcWith(
      tables()
          .raw("/*SXF #91 = line_feature('1','1',\n'1','1','0.0','0.0','10.0','0.0')\nSXF*/ /*SXF\n"
               "\n#92 = line_feature('9','1','1','1','0.0','0.0','10.0','0.0')\nSXF*/\n")
          .add(kSheet)
          .text());
  const std::size_t first = lineOfBlock(5) - 1;  // the line of #91
  const std::vector<Finding> findings = checkSfc(file);
  const std::vector<Finding> want = {
      {first, "/*SXF", std::string(msg::kCheckContentOnMarker)},
      {first + 2, "/*SXF", std::string(msg::kCheckMarkerInLine)},
      {first + 4, "line_feature", withDetail(msg::kCheckUndeclared, "layer 9")},
  };
  EXPECT_EQ(findings, want);
}

TEST(CheckTest, FilesOfLoneCrsReadWhateverEndsTheirLastLine) {
  std::string file = test::sfcWith(tables().add(kLine).add(kSheet).text());
  std::replace(file.begin(), file.end(), '\n', '\r');
  for (const std::string_view last : {"\n", "\r\n"}) {
    std::string bytes = file;
    bytes.replace(bytes.size() - 1, 1, last);
    for (const Finding& f : checkSfc(bytes)) ADD_FAILURE() << findingText(f);
  }
}

// A case that brings its whole file, for rules about header, end and sheet that the common frame
// of CheckRowTest would hide.
struct FileRow {
  const char* what;
  std::string file;
  std::vector<Finding> findings;
};

TEST(CheckTest, WrapperAndSheetRules) {
  const std::string tablesAndLine = tables().add(kLine).text();
  const std::string header =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
      "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
      "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n";
  const std::string end = "ENDSEC;\nEND-ISO-10303-21;\n";
  auto sheet = [](std::string_view args) {
    return Blocks().add("drawing_sheet_feature(" + std::string(args) + ")").text();
  };
  const std::size_t sheetLine = lineOfBlock(6);
  // clang-format off
  const FileRow rows[] = {
      {"no ISO line", "HEADER;\nDATA;\n", {{1, "ISO-10303-21", std::string(msg::kCheckNotIso)}}},
      {"empty file", "", {{0, "ISO-10303-21", std::string(msg::kCheckNotIso)}}},
      {"header of another mode and without FILE_SCHEMA",
       "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 ambi_mode'),'2;1');\n"
       "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X','Y','');\nENDSEC;\nDATA;\n" +
           tablesAndLine + sheet(s("S") + ",'3','1','420','297'") + end,
       {{2, "FILE_SCHEMA", std::string(msg::kCheckHeaderEntryMissing)},
        {3, "FILE_DESCRIPTION", std::string(msg::kCheckDescription)}}},
      {"no end", header + tablesAndLine + sheet(s("S") + ",'3','1','420','297'"),
       {{sheetLine + 1, "END-ISO-10303-21",
         withDetail(msg::kCheckSectionMissing, "END-ISO-10303-21;")}}},
      {"no sheet", header + tablesAndLine + end,
       {{0, "drawing_sheet_feature", std::string(msg::kCheckNoSheet)}}},
      {"unnamed A1 of another size", header + tablesAndLine + sheet(s("") + ",'1','1','594','841'") + end,
       {{sheetLine, "drawing_sheet_feature", std::string(msg::kCheckUnnamedSheet)},
        {sheetLine, "drawing_sheet_feature", withDetail(msg::kCheckSheetSize, "841 x 594")}}},
      {"paper type 5", header + tablesAndLine + sheet(s("S") + ",'5','1','0','0'") + end,
       {{sheetLine, "drawing_sheet_feature", withDetail(msg::kCheckRange, "paper 5")}}},
      {"free size without a height", header + tablesAndLine + sheet(s("S") + ",'9','1','500','0'") + end,
       {{sheetLine, "drawing_sheet_feature", withDetail(msg::kCheckRange, "500 x 0")}}},
      {"a second sheet and a feature after the first",
       header + tablesAndLine + sheet(s("S") + ",'3','1','0','0'") +
           Blocks().add(kLine).add(kSheet).text() + end,
       {{sheetLine + 3, "line_feature", std::string(msg::kCheckAfterSheet)},
        {sheetLine + 6, "drawing_sheet_feature", std::string(msg::kCheckSecondSheet)}}},
  };
  // clang-format on
  for (const FileRow& r : rows) EXPECT_EQ(checkSfc(r.file), r.findings) << r.what;
  // No bytes at all, not even a place for them.
  EXPECT_EQ(checkSfc(std::string_view()),
            (std::vector<Finding>{{0, "ISO-10303-21", std::string(msg::kCheckNotIso)}}));
}

TEST(CheckTest, TablesHoldNoMoreThanTheirMaximum) {
  Blocks b;
  // Runs from L0 to L256, one layer more than the 256 a table holds. The names differ, so no
  // finding about duplicates comes in between.
  for (int i = 0; i <= 256; ++i) b.add("layer_feature(" + s("L" + std::to_string(i)) + ",'1')");
  const std::vector<Finding> findings = checkSfc(test::sfcWith(b.add(kSheet).text()));
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].line, lineOfBlock(256));
  EXPECT_EQ(findings[0].text, msg::kCheckTooMany);
}

}  // namespace
}  // namespace plovik::check
