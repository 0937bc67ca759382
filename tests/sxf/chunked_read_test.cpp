// Reading a file in chunks on several threads gives what reading it in one piece gives: records,
// summary, error lines and the messages left for SXFPopMsg.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::ReadBack;
using testing::sfcWith;

// Everything one read shows, in comparable form.
struct Outcome {
  int open = 0;
  std::string lines;
  std::string summary;
  ReadBack read;
  std::vector<SxfMessage> popped;
};

std::string summaryText(const SfcReadSummary& s) {
  std::ostringstream out;
  out << s.blocks << ' ' << s.skippedBlocks << ' ' << s.unknownKeywords << ' ' << s.refusedEntries
      << ' ' << s.warnings << ' ' << s.messages << ' ' << s.truncated << ' ' << s.sheetReplaced
      << "\nfirst error " << s.firstError.first << '|' << s.firstError.code << '|'
      << s.firstError.second << "\nfirst skipped " << s.firstSkipped.first << '|'
      << s.firstSkipped.code << '|' << s.firstSkipped.second << "\ncounts";
  for (std::size_t c : s.keywordCounts) out << ' ' << c;
  out << "\nunknown";
  for (const auto& [name, count] : s.unknownKeywordNames) out << ' ' << name << '=' << count;
  return out.str();
}

Outcome readWith(const std::string& bytes, const SfcReadOptions& options) {
  Outcome o;
  std::ostringstream lines;
  SxfFile file(lines);
  file.setReadOptions(options);
  o.open = file.openBytes(bytes, "T.SFC");
  if (o.open == 0) {
    o.summary = summaryText(file.summary());
    o.read = testing::readAll(file);
  }
  for (SxfMessage m; file.SXFPopMsg(m.first, m.code, m.second) == 0;) o.popped.push_back(m);
  o.lines = lines.str();
  return o;
}

bool sameAssemblies(const ReadBack& a, const ReadBack& b) {
  if (a.assemblies.size() != b.assemblies.size()) return false;
  for (std::size_t i = 0; i < a.assemblies.size(); ++i) {
    const ReadBack::Assembly& x = a.assemblies[i];
    const ReadBack::Assembly& y = b.assemblies[i];
    if (x.kind != y.kind || x.id != y.id || !(x.sheet == y.sheet) || !(x.figure == y.figure) ||
        !(x.curve == y.curve) || x.features != y.features) {
      return false;
    }
  }
  return true;
}

// Reads `bytes` in one piece, then in chunks of each size on one and on several threads, and
// expects the same of each.
void expectSameInChunks(const std::string& bytes, const std::string& what,
                        const std::vector<std::size_t>& chunkSizes = {1, 7, 64, 300, 4096}) {
  const Outcome whole = readWith(bytes, {1, 0});
  for (const std::size_t chunkBytes : chunkSizes) {
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(what + ", chunks of " + std::to_string(chunkBytes) + " bytes, " +
                   std::to_string(threads) + " threads");
      const Outcome parts = readWith(bytes, {threads, chunkBytes});
      ASSERT_EQ(parts.open, whole.open);
      EXPECT_EQ(parts.lines, whole.lines);
      EXPECT_EQ(parts.summary, whole.summary);
      ASSERT_EQ(parts.popped.size(), whole.popped.size());
      for (std::size_t i = 0; i < whole.popped.size(); ++i) {
        EXPECT_EQ(parts.popped[i].first, whole.popped[i].first);
        EXPECT_EQ(parts.popped[i].code, whole.popped[i].code);
        EXPECT_EQ(parts.popped[i].second, whole.popped[i].second);
      }
      const ReadBack& a = parts.read;
      const ReadBack& b = whole.read;
      EXPECT_EQ(a.layers, b.layers);
      EXPECT_EQ(a.preColours, b.preColours);
      EXPECT_EQ(a.userColours, b.userColours);
      EXPECT_EQ(a.preLineTypes, b.preLineTypes);
      EXPECT_EQ(a.userLineTypes, b.userLineTypes);
      EXPECT_EQ(a.widthCodes, b.widthCodes);
      EXPECT_EQ(a.widths, b.widths);
      EXPECT_EQ(a.fonts, b.fonts);
      EXPECT_TRUE(sameAssemblies(a, b));
    }
  }
}

std::string block(std::string_view instance) {
  return "/*SXF\n" + std::string(instance) + "\nSXF*/\n";
}

TEST(SxfChunkedReadTest, RealFileAndSavedInputsReadAlikeInChunks) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {PLOVIK_FIXTURES_DIR "/sfc", PLOVIK_FIXTURES_DIR "/regress/sfc",
                          PLOVIK_CORPUS_DIR "/sfc_reader_fuzz", PLOVIK_CORPUS_DIR "/sfc_check_fuzz",
                          PLOVIK_CORPUS_DIR "/sfc2jwc_pipeline_fuzz"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".sfc" || ext == ".SFC") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);
  for (const auto& path : files) expectSameInChunks(testing::readBytes(path), path.string());
}

// Everything the index decides over the whole file, spread so that chunks of a few blocks each
// meet it apart: table entries refused by earlier ones, a repeated figure name, a second sheet,
// a sheet that cannot be read, leniencies told once, joined lines, unclosed blocks.
TEST(SxfChunkedReadTest, WholeFileDecisionsSurviveChunking) {
  std::string blocks;
  for (int i = 0; i < 3; ++i) {
    blocks += block("#" + std::to_string(10 + i) + " = layer_feature(\\'L" + std::to_string(i) +
                    "\\','1')");
  }
  blocks += block("#20 = pre_defined_colour_feature(\\'red\\')");
  blocks += block("#21 = pre_defined_colour_feature(\\'RED\\')");  // folded, then a duplicate
  blocks += block("#22 = width_feature('0.350000')");
  blocks += block("#23 = width_feature('0.350000')");
  blocks += block("#24 = width_feature('0.420000')");
  blocks += block("#30 = line_feature('1','1','1','1','0','0','1','1')");
  blocks += block("#31 = sfig_org_feature(\\'A\\','1')");
  blocks += block("#32 = line_feature('1','1','1','1','0','0','2','2')");
  blocks += block("#33 = sfig_org_feature(\\'A\\','1')");  // the same name: refused
  blocks += "/*SXF\n#34 = line_feature('1','1','1','1',\n'0','0','3','3')\nSXF*/\n";
  blocks += "/*SXF\n#35 = arc_feature('1','1','1','1','0','0','5','0','0','90')\n";  // unclosed
  blocks += block("#36 = composite_curve_org_feature('1','1','1','1')");
  blocks += block("#37 = layer_feature(\\'L1\\','1')");  // a duplicate layer name
  blocks += block("#38 = fill_area_style_colour_feature('1','1','1','0',())");
  blocks += block("#39 = fill_area_style_colour_feature('1','1','9','1',(2))");
  blocks += block("#40 = drawing_sheet_feature(\\'S\\','3','1','x','297')");  // unreadable
  blocks += block("#41 = line_feature('1','1','1','1','0','0','4','4')");
  blocks += block("#42 = drawing_sheet_feature(\\'T\\','3','1','420','297')");  // a second one
  blocks += block("#43 = line_feature(\\'1\\','1','1','1','0','0','5','5')");
  blocks += block("#44 = sfig_org_feature(\\'B\\','1')");  // after the sheet
  blocks += block("#45 = LINE_FEATURE('1','1','1','1','0','0','6','6');");
  expectSameInChunks(sfcWith(blocks), "decisions");
}

TEST(SxfChunkedReadTest, ScanningEndsAtTheFirstEndsecWhateverChunkHoldsIt) {
  std::string blocks;
  for (int i = 0; i < 20; ++i) {
    blocks += block("#" + std::to_string(i + 1) + " = line_feature('1','1','1','1','0','0','1','" +
                    std::to_string(i) + "')");
  }
  blocks += "ENDSEC;\n";
  for (int i = 0; i < 20; ++i) blocks += block("#" + std::to_string(i + 100) + " = nothing()");
  // Cut short after the first ENDSEC too: no END-ISO line follows it.
  const std::string cut = sfcWith(blocks).substr(0, sfcWith(blocks).find("ENDSEC;\nEND-ISO"));
  expectSameInChunks(sfcWith(blocks), "ENDSEC");
  expectSameInChunks(cut, "ENDSEC, cut");
}

// More unknown keywords than the summary lists: the list fills with the first ones, which a chunk
// that meets more new names than it can list holds too, past its own list; over a thousand error
// lines, and the first error after them.
TEST(SxfChunkedReadTest, ListsAndLineCountsOfManyUnknownKeywords) {
  std::string blocks;
  int instance = 0;
  auto unknown = [&](const std::string& name) {
    blocks += block("#" + std::to_string(++instance) + " = " + name + "()");
  };
  for (int i = 0; i < 64; ++i) unknown("an_early_unknown_keyword_" + std::to_string(i));
  const std::size_t late = blocks.size();
  for (int i = 0; i < 70; ++i) unknown("u" + std::to_string(i));
  for (int i = 0; i < 3; ++i) unknown("an_early_unknown_keyword_5");
  for (int i = 0; i < 1000; ++i) unknown("u" + std::to_string(i % 7));
  unknown("an_early_unknown_keyword_6");
  blocks += block("#5000 = line_feature('1','1','1','1','0','0','x','1')");
  blocks += block("#5001 = line_feature('1','1','1','1','0','0','1','x')");
  const std::string bytes = sfcWith(blocks);
  const Outcome whole = readWith(bytes, {1, 0});
  EXPECT_NE(whole.summary.find(" an_early_unknown_keyword_5=4 an_early_unknown_keyword_6=2 "),
            std::string::npos)
      << whole.summary;
  EXPECT_EQ(whole.summary.find(" u0="), std::string::npos);
  EXPECT_NE(whole.summary.find("first error line_feature|2005|"), std::string::npos);
  // The second chunk begins with the short names, and meets 70 of them before the fifth early one.
  const std::size_t early = late - 10;
  expectSameInChunks(bytes, "unknown keywords", {1, 200, early, 50000});
}

TEST(SxfChunkedReadTest, LoneCrLineEnds) {
  std::string bytes =
      sfcWith(block("#1 = line_feature('1','1','1','1','0','0','1','1')") +
              "/*SXF\n#2 = line_feature('1','1','1','1',\n'0','0','2','2')\nSXF*/\n" +
              block("#3 = circle_feature('1','1','1','1','0','0','5')"));
  std::replace(bytes.begin(), bytes.end(), '\n', '\r');
  expectSameInChunks(bytes, "CR");
}

// Chunks cut at every kind of line end, inside strings spread over lines (one of which holds a
// line that opens a block), and on lines that several blocks share.
TEST(SxfChunkedReadTest, LineEndsOfEveryKindAndBlocksSharingLines) {
  const std::string clothoid = "clothoid_feature('1','1','1','1','5','6','10','1','30','0','20')";
  const std::string blocks =
      "/*SXF\r\n#1 = layer_feature(\\'L\r\n1\\','1')\r\nSXF*/\r\n"
      "/*SXF\r#2 = line_feature('1','1','1','1','0','0',\r'1','1')\rSXF*/\r"
      "/*SXF\n#3 = layer_feature(\\'x\n/*SXF #4 = layer_feature(\\'y\\','1')\nSXF*/\n"
      "/*SXF #5 = line_feature('1','1','1','1','0','0','2','2') SXF*/ /*SXF3.1 #6 = " +
      clothoid +
      " SXF3.1*/\r\n"
      "/*SXF\n#7 = text_string_feature('1','1','1',\\'a\rb\nc\r\n\x95\n\x5C\\','0','0','3','2',"
      "'0','0','0','1','1')\nSXF*/\n"
      "/*SXF #8 = nothing() SXF*/ text /*SXF #9 = layer_feature(\\'z\\',\r'1') #10 = " +
      clothoid + " SXF*/\n\r\n";
  std::vector<std::size_t> sizes;
  for (std::size_t s = 1; s <= 64; ++s) sizes.push_back(s);
  expectSameInChunks(sfcWith(blocks), "mixed line ends", sizes);
  std::string cr = sfcWith(blocks);
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  expectSameInChunks(cr, "lone CRs", sizes);
}

}  // namespace
}  // namespace plovik::sxf
