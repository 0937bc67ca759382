#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "support/endless_pipe.h"
#include "support/temp_dir.h"
#include "sxf/header.h"
#include "sxf/keywords.h"
#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::ReadBack;
using testing::readBytesBack;
using testing::sfcWith;

const char kRealFile[] = PLOVIK_FIXTURES_DIR "/sfc/D0LS004Z.SFC";

// The position findKeyword returns is also the index into keywordCounts. A keyword it does not
// know counts as 0, so a typing error in an expected table shows up as a wrong count instead of a
// read outside the array.
std::size_t countOf(const SfcReadSummary& s, std::string_view fileKeyword) {
  const int k = findKeyword(fileKeyword);
  return k < 0 ? 0 : s.keywordCounts[k];
}

TEST(SxfReaderTest, RealFileReadWhole) {
  ASSERT_TRUE(std::filesystem::exists(kRealFile)) << kRealFile;
  std::ostringstream log;
  SxfFile file(log);
  ASSERT_EQ(file.SXFopen_part21(kRealFile, kModeRead), 0);
  const SfcReadSummary s = file.summary();
  EXPECT_EQ(s.header.sxfVersion, "3.0");
  EXPECT_EQ(s.blocks, 1234u);
  EXPECT_EQ(s.skippedBlocks, 0u);
  EXPECT_EQ(s.unknownKeywords, 0u);
  EXPECT_EQ(s.refusedEntries, 0u);
  EXPECT_EQ(s.firstError.code, 0) << s.firstError.second;
  // These counts add up to the 1234 blocks checked above, so the list is complete. If the fixture
  // changes, both must change together.
  const std::map<std::string_view, std::size_t> counts = {{"line_feature", 581},
                                                          {"text_string_feature", 313},
                                                          {"linear_dim_feature", 126},
                                                          {"polyline_feature", 114},
                                                          {"label_feature", 31},
                                                          {"arc_feature", 21},
                                                          {"circle_feature", 15},
                                                          {"text_font_feature", 1},
                                                          {"drawing_attribute_feature", 1},
                                                          {"externally_defined_hatch_feature", 1},
                                                          {"layer_feature", 11},
                                                          {"width_feature", 4},
                                                          {"pre_defined_colour_feature", 3},
                                                          {"pre_defined_font_feature", 2},
                                                          {"sfig_org_feature", 3},
                                                          {"sfig_locate_feature", 3},
                                                          {"composite_curve_org_feature", 2},
                                                          {"drawing_sheet_feature", 1},
                                                          {"fill_area_style_hatching_feature", 1}};
  for (const auto& [keyword, count] : counts) EXPECT_EQ(countOf(s, keyword), count) << keyword;

  const ReadBack rb = testing::readAll(file);
  // The log is checked after the records are fetched, so it covers both the opening and the
  // delivery.
  EXPECT_EQ(log.str(), "");
  ASSERT_EQ(rb.layers.size(), 11u);
  EXPECT_EQ(rb.layers[0], (std::pair<int, SXFlayer_rec>{1, {"D-TTL", 1}}));
  EXPECT_EQ(rb.layers[10].first, 11);
  EXPECT_EQ(rb.preColours, (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(rb.preLineTypes, (std::vector<int>{1, 8}));
  EXPECT_EQ(rb.widthCodes, (std::vector<int>{1, 3, 5, 8}));
  // Curves 1 and 2, the attribute group 3, the partial drawings 4 and 5, the sheet 6.
  ASSERT_EQ(rb.assemblies.size(), 6u);
  EXPECT_EQ(rb.assemblies[0].id, 1);
  EXPECT_EQ(rb.assemblies[1].id, 2);
  EXPECT_EQ(rb.assemblies[1].curve, (SXFcurve_rec{2, 1, 5, 0}));
  EXPECT_EQ(rb.assemblies[2].figure.figureKind, 3);
  EXPECT_EQ(rb.assemblies[3].figure.figureKind, 1);
  const ReadBack::Assembly& sheet = rb.assemblies[5];
  EXPECT_EQ(sheet.id, 6);
  EXPECT_EQ(sheet.sheet.paperType, 1);
  EXPECT_EQ(sheet.sheet.orientation, 1);
  // Records keep names in Shift_JIS bytes. The same two characters take three bytes each in UTF-8.
  EXPECT_EQ(sheet.sheet.name, "\x90\x7d\x96\xca-1");  // 図面-1
  // The hatch on the sheet refers to the second curve by its assembly code.
  bool hatchSeen = false;
  for (const auto& [keyword, feature] : sheet.features) {
    if (const auto* h = std::get_if<SXFhatching_rec>(&feature)) {
      hatchSeen = true;
      EXPECT_EQ(h->patternCount, 3);
      EXPECT_EQ(h->outerCurveId, 2);
      // Index 2 is the last of the three patterns, so this shows that the arrays are filled right
      // to the end of the count.
      EXPECT_DOUBLE_EQ(h->startX[2], 376.791865);
      // The angle must not be rounded to 45: the file's fifteen digits have to come through.
      EXPECT_DOUBLE_EQ(h->angle[0], 44.9999999999995);
    }
  }
  EXPECT_TRUE(hatchSeen);
  // Texts ending in 表 (95 5C) right before the closing marker are read exactly.
  std::size_t tables = 0, features = 0;
  for (const auto& a : rb.assemblies) {
    features += a.features.size();
    for (const auto& [keyword, feature] : a.features) {
      if (const auto* t = std::get_if<SXFtext_rec>(&feature)) {
        if (t->text == "\x90\xa1\x96\x40\x95\x5c") ++tables;  // 寸法表
        EXPECT_LE(t->text.size(), 256u);
        // The byte 5C is also the backslash. If the reader took it as part of the closing marker,
        // the text would run on and contain a marker, or grow past the limit of 256 bytes.
        EXPECT_EQ(t->text.find("\\'"), std::string::npos);
      }
    }
  }
  EXPECT_GE(tables, 2u);
  // Every block but the tables and the assemblies is delivered as a member.
  EXPECT_EQ(features, 1234u - 11 - 4 - 3 - 2 - 1 - 3 - 2 - 1);
}

// A block list in, the records or the skip and its message out.
struct QuirkRow {
  // Names the row in failure output, since all rows run inside one test.
  const char* what;
  std::string blocks;
  std::function<void(const ReadBack&, const SfcReadSummary&, const std::string& log)> check;
};

// Eight arguments: four attribute codes, then the start and end points. The end point 10, 5 is
// what expectOneLine expects by default.
const std::string kLine =
    "line_feature('1','1','1','1','0.000000','0.000000','10.000000','5.000000')";

// Looks in the last assembly, which is the sheet in the rows that use it. Returns null unless that
// holds exactly one feature and it is a line. The pointer goes into rb and is valid only as long
// as rb is.
const SXFline_rec* onlyLine(const ReadBack& rb) {
  if (rb.assemblies.empty() || rb.assemblies.back().features.size() != 1) return nullptr;
  return std::get_if<SXFline_rec>(&rb.assemblies.back().features[0].second);
}

void expectOneLine(const ReadBack& rb, double endX = 10, double endY = 5) {
  const SXFline_rec* l = onlyLine(rb);
  // A failed ASSERT leaves only this helper, which protects the reads below. The calling check
  // carries on.
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->layer, 1);
  EXPECT_DOUBLE_EQ(l->endX, endX);
  EXPECT_DOUBLE_EQ(l->endY, endY);
}

// Expects exactly one skipped block, with the same code in the summary and in the log. The colons
// around the number keep it from matching a byte offset or an instance number.
void expectSkipped(const SfcReadSummary& s, const std::string& log, int code) {
  EXPECT_EQ(s.skippedBlocks, 1u);
  EXPECT_EQ(s.firstError.code, code);
  EXPECT_NE(log.find(" : " + std::to_string(code) + " : "), std::string::npos) << log;
}

TEST(SxfReaderTest, QuirksOfOtherWriters) {
  // In C++ source \\' stands for the two bytes \' that mark strings in the file, while numbers
  // have a plain apostrophe.
  const std::string sheet =
      "/*SXF\n#900 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n";
  // A row without a sheet block still ends with a sheet, because the reader supplies one. That is
  // why the checks can use the last assembly without testing for its presence.
  const QuirkRow rows[] = {
      {"markers in lower case with spaces", "/*sxf  \n#10 = " + kLine + "\n  sxf*/ \n",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"lone CR line ends", "/*SXF\r#10 = " + kLine + "\rSXF*/\r",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"continuation lines joined without separator",
       "/*SXF\n#10 = line_feature('1','1','1','1',\n   "
       "'0.000000','0.000000',\n\n'10.0','5.0')\nSXF*/\n",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"instance on the marker line", "/*SXF #10 = " + kLine + " SXF*/\n",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"missing closing marker", "/*SXF\n#10 = " + kLine + "\n/*SXF\n#20 = " + kLine + "\nSXF*/\n",
       [](auto& rb, auto&, auto&) { EXPECT_EQ(rb.assemblies.back().features.size(), 2u); }},
      {"several instances with semicolons", "/*SXF\n#10=" + kLine + ";#20=" + kLine + ";\nSXF*/\n",
       [](auto& rb, auto&, auto&) { EXPECT_EQ(rb.assemblies.back().features.size(), 2u); }},
      {"keyword in upper case",
       "/*SXF\n#10 = LINE_FEATURE('1','1','1','1','0','0','10','5')\nSXF*/\n",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"numbers without apostrophes", "/*SXF\n#10 = line_feature(1, 1, 1, 1, 0, 0, 10, 5)\nSXF*/\n",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"number forms",
       "/*SXF\n#10 = line_feature(' 1 ','1.0','+1','1','.5','-0.000000','1e1','5.')\nSXF*/\n",
       [](auto& rb, auto&, auto&) { expectOneLine(rb); }},
      {"empty number as zero", "/*SXF\n#10 = line_feature('1','1','1','1','','','10','5')\nSXF*/\n",
       [](auto& rb, auto&, auto& log) {
         expectOneLine(rb);
         // Only the beginning of the code is matched, so any code starting with 21 will do. The
         // value is accepted as zero, but not silently.
         EXPECT_NE(log.find(" : 21"), std::string::npos);  // a leniency line
       }},
      {"plain-quoted strings and layers last",
       "/*SXF\n#10 = " + kLine + "\nSXF*/\n" + "/*SXF\n#20 = sfig_org_feature('f','4')\nSXF*/\n" +
           sheet + "/*SXF\n#30 = layer_feature('L1','1')\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.layers.size(), 1u);
         // The layer block stands last in the file, after the sheet, and still reaches the layer
         // table with code 1.
         EXPECT_EQ(rb.layers[0].first, 1);
         EXPECT_EQ(rb.layers[0].second.name, "L1");
         ASSERT_EQ(rb.assemblies.size(), 2u);
         EXPECT_EQ(rb.assemblies[0].figure.name, "f");
         // The line comes before the figure's block, so it belongs to the figure and not to the
         // sheet.
         EXPECT_EQ(rb.assemblies[0].features.size(), 1u);
       }},
      {"predefined names in other letter case",
       "/*SXF\n#10 = pre_defined_colour_feature(\\'Red\\')\nSXF*/\n"
       "/*SXF\n#20 = pre_defined_font_feature(\\'long  dashed dotted\\')\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         EXPECT_EQ(rb.preColours, std::vector<int>{2});
         // Both the capitals and the doubled space between words are ignored when the name is
         // looked up.
         EXPECT_EQ(rb.preLineTypes, std::vector<int>{4});
       }},
      {"string longer than 256 bytes cut",
       "/*SXF\n#10 = layer_feature(\\'" + std::string(300, 'a') + "\\','1')\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.layers.size(), 1u);
         // The string is cut to its first 256 bytes and the layer is kept.
         EXPECT_EQ(rb.layers[0].second.name, std::string(256, 'a'));
       }},
      {"apostrophe and trailing backslash inside strings",
       "/*SXF\n#10 = layer_feature(\\'it's\\','1')\nSXF*/\n"
       "/*SXF\n#20 = layer_feature(\\'C:\\\\','1')\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.layers.size(), 2u);
         // An apostrophe without a backslash before it does not end a string that was opened with
         // \'.
         EXPECT_EQ(rb.layers[0].second.name, "it's");
         // The file holds C:\\' here. The first backslash belongs to the name and the second
         // begins the closing marker, so one of them survives.
         EXPECT_EQ(rb.layers[1].second.name, "C:\\");
       }},
      {"aliases",
       "/*SXF\n#10 = polyline_feature('0','0','0','0','2','(0,1)','(0, 1)')\nSXF*/\n"
       "/*SXF\n#20 = composite_curve_feature('1','1','1','1')\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.assemblies.size(), 2u);
         // The other spelling of the curve keyword still closes a curve assembly, which takes the
         // polyline before it. The second assembly is the supplied sheet.
         EXPECT_EQ(rb.assemblies[0].kind, AssemblyKind::kCurve);
         EXPECT_EQ(rb.assemblies[0].features.size(), 1u);
       }},
      {"unknown keyword skipped and counted",
       "/*SXF\n#10 = "
       "face_fill_feature('1','7','1','1','0','0','3','0','0','1','0','1','1')\nSXF*/\n"
       "/*SXF\n#20 = " +
           kLine + "\nSXF*/\n",
       [](auto& rb, auto& s, auto& log) {
         expectOneLine(rb);
         // The block is counted and logged, and the line after it is read as usual.
         EXPECT_EQ(s.unknownKeywords, 1u);
         EXPECT_NE(log.find("face_fill_feature : 2006 : "), std::string::npos);
       }},
      {"unpaired string marker",
       "/*SXF\n#10 = layer_feature(\\'L1,'1')\nSXF*/\n/*SXF\n#20 = " + kLine + "\nSXF*/\n",
       [](auto& rb, auto& s, auto& log) {
         // The unpaired marker does its damage only within its own block, so instance #20 is still
         // delivered.
         expectOneLine(rb);
         expectSkipped(s, log, 2002);
       }},
      {"wrong argument count", "/*SXF\n#10 = line_feature('1','1','1','1','0','0','10')\nSXF*/\n",
       [](auto& rb, auto& s, auto& log) {
         // Seven arguments were given where eight are needed. The sheet is still delivered, only
         // empty.
         EXPECT_EQ(rb.assemblies.back().features.size(), 0u);
         expectSkipped(s, log, 2003);
         EXPECT_NE(log.find("line_feature : 2003 : wrong argument count: #10 at byte "),
                   std::string::npos);
       }},
      {"list shorter than its count",
       "/*SXF\n#10 = polyline_feature('1','1','1','1','3','(0,1)','(0,1,2)')\nSXF*/\n",
       [](auto& rb, auto& s, auto& log) {
         // The count says 3, but the first list has two values. A polyline is dropped whole and
         // not shortened to the smaller list.
         EXPECT_EQ(rb.assemblies.back().features.size(), 0u);
         expectSkipped(s, log, 2004);
       }},
      {"number that does not parse",
       "/*SXF\n#10 = line_feature('1','1','1','1','0','x','10','5')\nSXF*/\n",
       [](auto&, auto& s, auto& log) { expectSkipped(s, log, 2005); }},
      {"string where a number belongs",
       "/*SXF\n#10 = line_feature('1',\\'1\\','1','1','0','0','10','5')\nSXF*/\n",
       [](auto&, auto& s, auto& log) { expectSkipped(s, log, 2005); }},
      {"hatch id counted among curves only",
       "/*SXF\n#10 = sfig_org_feature(\\'a\\','3')\nSXF*/\n"
       "/*SXF\n#20 = polyline_feature('0','0','0','0','2','(0,1)','(0,1)')\nSXF*/\n"
       "/*SXF\n#30 = composite_curve_org_feature('1','1','1','0')\nSXF*/\n"
       "/*SXF\n#40 = fill_area_style_colour_feature('1','1','1','0','()')\nSXF*/\n" +
           sheet,
       [](auto& rb, auto&, auto& log) {
         ASSERT_EQ(rb.assemblies.size(), 3u);
         // In the file the figure comes first and the curve second, so the curve has assembly code
         // 2. It is delivered at index 0 all the same, which means that a position in
         // rb.assemblies is not the code minus one.
         EXPECT_EQ(rb.assemblies[0].id, 2);
         const auto* fill =
             std::get_if<SXFfill_colour_rec>(&rb.assemblies[2].features.at(0).second);
         ASSERT_NE(fill, nullptr);
         // The file says 1, which counts curves alone. The record must hold the assembly code
         // instead, so 1 becomes 2 and message 3012 records the change.
         EXPECT_EQ(fill->outerCurveId, 2);
         EXPECT_NE(log.find(" : 3012 : "), std::string::npos);
       }},
      {"features after the sheet given to it", sheet + "/*SXF\n#10 = " + kLine + "\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.assemblies.size(), 1u);
         expectOneLine(rb);
       }},
      {"no sheet: A3 landscape assumed", "/*SXF\n#10 = " + kLine + "\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.assemblies.size(), 1u);
         EXPECT_EQ(rb.assemblies[0].sheet, (SXFsheet_rec{"", 3, 1, 420, 297}));
       }},
      {"duplicate figure name keeps the first",
       "/*SXF\n#10 = " + kLine +
           "\nSXF*/\n/*SXF\n#20 = sfig_org_feature(\\'a\\','4')\nSXF*/\n"
           "/*SXF\n#30 = " +
           kLine + "\nSXF*/\n/*SXF\n#40 = sfig_org_feature(\\'a\\','4')\nSXF*/\n" + sheet,
       [](auto& rb, auto& s, auto&) {
         ASSERT_EQ(rb.assemblies.size(), 2u);
         EXPECT_EQ(rb.assemblies[0].features.size(), 1u);
         // The second figure is refused together with its line #30. The line does not fall through
         // to the sheet.
         EXPECT_EQ(rb.assemblies[1].features.size(), 0u);
         EXPECT_EQ(s.refusedEntries, 1u);
       }},
      {"duplicate table entries refused",
       "/*SXF\n#10 = width_feature('0.25')\nSXF*/\n/*SXF\n#20 = width_feature('0.250000')\nSXF*/\n"
       "/*SXF\n#30 = width_feature('0.3')\nSXF*/\n",
       [](auto& rb, auto& s, auto&) {
         // Widths are compared as numbers, so 0.25 and 0.250000 are the same entry and the second
         // is refused. The width 0.3 then gets code 11.
         EXPECT_EQ(rb.widthCodes, (std::vector<int>{3, 11}));
         EXPECT_EQ(s.refusedEntries, 1u);
       }},
      {"features without record delivered raw",
       "/*SXF\n#10 = "
       "externally_defined_symbol_feature('1','0','0',\\'sym\\','1','2','0','1')\nSXF*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.assemblies.back().features.size(), 1u);
         // The delivered keyword is in upper case and has lost the ending _feature.
         EXPECT_EQ(rb.assemblies.back().features[0].first, "EXTERNALLY_DEFINED_SYMBOL");
         const auto* raw = std::get_if<SXFraw_rec>(&rb.assemblies.back().features[0].second);
         ASSERT_NE(raw, nullptr);
         EXPECT_EQ(raw->args.size(), 8u);
         EXPECT_EQ(raw->args[3].text, "sym");
         // Raw arguments stay text even when they are numbers; only the quoting is removed.
         EXPECT_EQ(raw->args[5].text, "2");
       }},
      {"clothoids and arc-length dimensions read as records",
       "/*SXF3.1\n#10 = "
       "clothoid_feature('1','1','1','1','5','6','10','1','30','0','20')\nSXF3.1*/\n",
       [](auto& rb, auto&, auto&) {
         ASSERT_EQ(rb.assemblies.back().features.size(), 1u);
         EXPECT_EQ(rb.assemblies.back().features[0].first, "CLOTHOID");
         const auto* c = std::get_if<SXFclothoid_rec>(&rb.assemblies.back().features[0].second);
         ASSERT_NE(c, nullptr);
         // The record is compared as a whole, so fields that the arguments should have set but did
         // not would show up as well.
         SXFclothoid_rec want;
         static_cast<SXFattr&>(want) = SXFattr{1, 1, 1, 1};
         want.baseX = 5, want.baseY = 6, want.parameter = 10, want.direction = 1, want.angle = 30;
         want.startLength = 0, want.endLength = 20;
         EXPECT_EQ(*c, want);
       }},
  };
  for (const QuirkRow& row : rows) {
    std::ostringstream log;
    SfcReadSummary summary;
    int open = 0;
    // The reader gets complete file bytes: sfcWith puts the row's blocks into a file that can be
    // opened.
    const ReadBack rb = readBytesBack(sfcWith(row.blocks), log, &open, &summary);
    // The row name is given by hand because the trace starts only below. A failure here ends the
    // whole table, while a failed check lets the next row run.
    ASSERT_EQ(open, 0) << row.what;
    SCOPED_TRACE(row.what);
    row.check(rb, summary, log.str());
  }
}

TEST(SxfReaderTest, FileWithLoneCrLineEnds) {
  std::string bytes =
      sfcWith("/*SXF\n#10 = " + kLine + "\nSXF*/\n/*SXF\n#20 = " + kLine + "\nSXF*/\n");
  // This changes the line ends around the blocks too, unlike the table row, which changes only
  // those within its block.
  for (char& c : bytes) c = c == '\n' ? '\r' : c;
  std::ostringstream log;
  // Starts at a failing value, so the test cannot pass if the result is never stored.
  int open = -1;
  const ReadBack rb = readBytesBack(bytes, log, &open);
  ASSERT_EQ(open, 0);
  ASSERT_EQ(rb.assemblies.size(), 1u);
  EXPECT_EQ(rb.assemblies[0].features.size(), 2u);
}

TEST(SxfReaderTest, RefusesWhatIsNoSfcFile) {
  const std::string notSfc[] = {
      "",
      "jw_cad(c)data",
      "ISO-10303-21;\nHEADER;\nENDSEC;\n",
  };
  for (const std::string& bytes : notSfc) {
    std::ostringstream log;
    int open = 0;
    readBytesBack(bytes, log, &open);
    EXPECT_LT(open, 0) << bytes;
    EXPECT_NE(log.str().find("SXFopen_part21 : 1002 : "), std::string::npos);
  }
  std::ostringstream log;
  SxfFile file(log);
  EXPECT_LT(file.SXFopen_part21("/nonexistent.sfc", kModeRead), 0);
  std::string first, second;
  int code = 0;
  ASSERT_EQ(file.SXFPopMsg(first, code, second), 0);
  EXPECT_EQ(code, 1001);
}

// A pipe or a device is read as far as its first bytes may begin an SFC file, and a pipe that goes
// on past the bound is read as a file cut short there, whatever it held by then.
TEST(SxfReaderTest, PipesAndDevicesAreReadNoFurtherThanTheyMayBeSfc) {
  const std::filesystem::path dir = test::scratchDir("sxf-reader-unsized");
  const std::string block = "/*SXF\n#10 = pre_defined_colour_feature(\\'black\\')\nSXF*/\n";
  // A whole file and endless blank lines after it: what comes past the bound is never looked at.
  const test::EndlessPipe endless(dir / "endless.sfc", sfcWith(block), std::string(4096, '\n'));
  const test::EndlessPipe noSfc(dir / "other.sfc", "jw_cad(c)data", std::string(4096, 'x'));
  // clang-format off
  const struct { std::filesystem::path file; int open; bool truncated; std::string line; } cases[] = {
      {endless.path(), 0,     true,  "SXFopen_part21 : 1006 : "},
      {noSfc.path(),   -1002, false, "SXFopen_part21 : 1002 : "},
      {test::zeroDevice(), -1002, false, "SXFopen_part21 : 1002 : "},
  };
  // clang-format on
  for (const auto& c : cases) {
    if (c.file.empty()) continue;  // no such device here
    std::ostringstream log;
    SxfFile file(log);
    file.setReadOptions({1, 0, std::size_t{1} << 20});
    EXPECT_EQ(file.SXFopen_part21(c.file, kModeRead), c.open) << c.file;
    EXPECT_EQ(file.summary().truncated, c.truncated) << c.file;
    EXPECT_NE(log.str().find(c.line), std::string::npos) << c.file << log.str();
  }
  EXPECT_LT(noSfc.written(), std::size_t{1} << 20);
}

TEST(SxfReaderTest, FirstBytesThatMayBeginAnSfcFile) {
  for (const char* bytes : {"", "\r\n  \t", "iso-10", "ISO-10303-21;", " ISO-10303-21; \r\nHEA"}) {
    EXPECT_TRUE(mayBeginSfc(bytes)) << bytes;
  }
  for (const char* bytes : {"\0", "ISO-10303-22", "ISO-10303-21;;", "ISO-10303-21\n", "x\nISO"}) {
    EXPECT_FALSE(mayBeginSfc(std::string_view(bytes, bytes[0] == 0 ? 1 : std::strlen(bytes))))
        << bytes;
  }
}

}  // namespace
}  // namespace plovik::sxf
