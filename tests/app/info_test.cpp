// What `plovik info` lists of an SFC file, gathered from the real drawing and from files the
// library refuses.
#include "app/sfc_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::TempDirTest;

// PLOVIK_FIXTURES_DIR has to be defined when this is compiled, as the folder that holds the sfc
// fixtures.
const fs::path kRealFile = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

TEST(SfcInfoTest, RealFileGivesItsHeaderTablesAssembliesAndCounts) {
  RecordingReporter reporter;
  std::ostringstream lines;
  const std::optional<SfcInfo> info = readSfcInfo(kRealFile, reporter, lines);
  // An ASSERT, since everything below reads through the optional; the collected lines are printed
  // to explain a refusal.
  ASSERT_TRUE(info.has_value()) << lines.str();
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(lines.str(), "");

  EXPECT_EQ(info->fileName, "D0LS004Z.SFC");
  EXPECT_EQ(info->timeStamp, "2009-2-25T20:50:53");
  EXPECT_EQ(info->preprocessorVersion, "SCADEC_API_Ver3.10$$3.0");
  EXPECT_EQ(info->sxfVersion, "3.0");

  // Every kind in order, the sparse codes as the file declares them.
  ASSERT_EQ(info->tables.size(), 7u);
  std::vector<std::size_t> sizes;
  for (const SfcTable& t : info->tables) sizes.push_back(t.entries.size());
  // Kinds without entries still have their table, here the third and the fifth, so an index always
  // stands for the same kind in this list.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{11, 3, 0, 2, 0, 4, 1}));
  const SfcTable& colours = info->tables[1];
  EXPECT_EQ(colours.kind, SfcTableKind::kPreColour);
  // The code is the file's own and not the position: the three entries start at code 2 and the
  // last has code 8.
  EXPECT_EQ(colours.entries[0].code, 2);
  EXPECT_EQ(colours.entries[0].name, "red");
  EXPECT_EQ(colours.entries[2].code, 8);
  const SfcTable& widths = info->tables[5];
  EXPECT_EQ(widths.kind, SfcTableKind::kWidth);
  EXPECT_EQ(widths.entries[3].code, 8);
  EXPECT_DOUBLE_EQ(widths.entries[3].widthMm, 1.4);
  EXPECT_EQ(info->tables[0].entries[10].name, "D-MTR-TXT");
  // Names are kept as the bytes of the file and not converted to UTF-8, hence the escapes.
  EXPECT_EQ(info->tables[6].entries[0].name, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");

  // Curves, figures, then the sheet; members counted per assembly.
  ASSERT_EQ(info->assemblies.size(), 6u);
  const SfcAssembly& partial = info->assemblies[3];
  EXPECT_EQ(partial.kind, SfcAssemblyKind::kFigure);
  EXPECT_EQ(partial.code, 4);
  EXPECT_EQ(partial.name, "\x95\x94\x95\xAA\x90\x7D-1");  // 部分図-1
  EXPECT_EQ(partial.figureKind, 1);
  EXPECT_EQ(partial.members, 875u);
  const SfcAssembly& sheet = info->assemblies[5];
  EXPECT_EQ(sheet.kind, SfcAssemblyKind::kSheet);
  EXPECT_EQ(sheet.members, 50u);
  EXPECT_EQ(info->assemblies[0].kind, SfcAssemblyKind::kCurve);
  EXPECT_EQ(info->sheetName, "\x90\x7D\x96\xCA-1");  // 図面-1
  EXPECT_EQ(info->sheetPaperType, 1);
  EXPECT_EQ(info->sheetOrientation, 1);

  // Features only, no tables or assemblies among them.
  std::map<std::string_view, std::size_t> features;
  std::size_t total = 0;
  for (const SfcFeatureCount& f : info->features) {
    // Collected by keyword, so the checks do not depend on the order in which the features are
    // listed.
    features[f.keyword] = f.count;
    total += f.count;
  }
  // Checked before the lookups below, because operator[] adds a missing keyword with count 0 and
  // would change the size; the absent ones are therefore asked for with count().
  EXPECT_EQ(features.size(), 11u);
  EXPECT_EQ(features["line_feature"], 581u);
  EXPECT_EQ(features["text_string_feature"], 313u);
  EXPECT_EQ(features["linear_dim_feature"], 126u);
  EXPECT_EQ(features.count("layer_feature"), 0u);
  EXPECT_EQ(features.count("sfig_org_feature"), 0u);
  // The numbers taken off are the table sizes above, 21 entries in all, and the 6 assemblies,
  // which leaves 1207 features.
  EXPECT_EQ(total, 1234u - 11 - 3 - 2 - 4 - 1 - 6);  // the blocks less tables and assemblies

  EXPECT_EQ(info->skippedBlocks, 0u);
  EXPECT_EQ(info->unknownKeywords, 0u);
  EXPECT_EQ(info->refusedEntries, 0u);
  EXPECT_FALSE(info->firstError.has_value());
}

using SfcInfoFileTest = TempDirTest;

TEST_F(SfcInfoFileTest, FirstErrorIsKeptAndNoSfcIsRefusedWithTheLibrarysLine) {
  // A file with a readable header and a single block, whose line_feature has only two parameters.
  // The block is skipped and the file as a whole still accepted.
  ASSERT_FALSE(writeFileAtomically(
      dir_ / "b.sfc",
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
      "FILE_NAME('B.SFC','t',(''),(''),'v','s','');\nENDSEC;\nDATA;\n"
      "/*SXF\n#10 = line_feature('1','1')\nSXF*/\nENDSEC;\n"));
  RecordingReporter reporter;
  std::ostringstream lines;
  std::optional<SfcInfo> info = readSfcInfo(dir_ / "b.sfc", reporter, lines);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->skippedBlocks, 1u);
  // This header's description carries no SXF version, which gives an empty string and not a
  // failure.
  EXPECT_TRUE(info->sxfVersion.empty());
  ASSERT_TRUE(info->firstError.has_value());
  EXPECT_EQ(info->firstError->first, "line_feature");
  EXPECT_EQ(info->firstError->code, 2003);
  EXPECT_EQ(lines.str(), "");  // summed up in the listing, not written

  ASSERT_FALSE(writeFileAtomically(dir_ / "n.sfc", "not an sfc file"));
  // The reporter and the stream are used again without clearing; the exact comparison with one
  // message below thus also shows that the first call reported nothing.
  info = readSfcInfo(dir_ / "n.sfc", reporter, lines);
  EXPECT_FALSE(info.has_value());
  EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(msg::kFileOpenError)});
  // Only the start of the line is fixed, the function and the code; the rest of the text is free,
  // apart from the blank line that must end it.
  EXPECT_EQ(lines.str().rfind("SXFopen_part21 : 1002 : ", 0), 0u) << lines.str();
  EXPECT_TRUE(lines.str().ends_with("\n\n")) << lines.str();
}

}  // namespace
}  // namespace plovik::app
