// The front door of the SFC to JWC conversion: what its result counts, the files it refuses, the
// bytes it hands over, and the analysis that leaves the features left out to the conversion.
#include "convert/sfc2jwc/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/reporter.h"
#include "support/sfc_text.h"
#include "support/temp_dir.h"
#include "sxf/keywords.h"

namespace plovik::sfc2jwc {
namespace {

namespace fs = std::filesystem;

// Two external symbols and a face fill, which would show on paper but draw nothing; an
// attribute, which has no drawing of its own; and one line.
const std::string kGaps = test::sfcWith(
    "/*SXF\n#10 = layer_feature(\\'L\\','1')\nSXF*/\n"
    "/*SXF\n#20 = line_feature('1','1','1','1','0.0','0.0','10.0','0.0')\nSXF*/\n"
    "/*SXF\n#30 = externally_defined_symbol_feature('1','0','0',\\'s\\','1','2','0','1')\nSXF*/\n"
    "/*SXF\n#40 = externally_defined_symbol_feature('1','0','0',\\'s\\','5','2','0','1')\nSXF*/\n"
    "/*SXF3\n#50 = drawing_attribute_feature(\\' \\',\\' \\',\\' \\',\\' \\',\\' \\',\\' \\',"
    "\\' \\','2024','1','1',\\' \\',\\' \\')\nSXF3*/\n"
    "/*SXF\n#60 = face_fill_feature('1','1','1','1','1','1','0')\nSXF*/\n"
    "/*SXF\n#70 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n");

struct Conversion {
  ConvertResult result;
  RecordingReporter reporter;
  std::ostringstream notes;
  TextNoteSink sink{notes};
  jwc::JwcDrawing drawing;
  ImportedElementStore store;
  SfcToJwcSettings settings;
  TextStyleTable styles;

  void convert(const fs::path& sfc, const fs::path& jwc, std::string* bytes = nullptr) {
    JwcOutputOptions options;
    options.notes = &sink;
    options.bytes = bytes;
    result = convertSfcToJwc(Mapping::kAutomatic, drawing, store, sfc, settings, styles, jwc,
                             reporter, options);
  }
};

std::size_t keywordCount(const ConvertResult& result, std::string_view keyword) {
  const int k = sxf::findKeyword(keyword);
  if (k < 0 || static_cast<std::size_t>(k) >= result.keywordCounts.size()) return 0;
  return result.keywordCounts[static_cast<std::size_t>(k)];
}

TEST(ConvertSfcToJwcTest, CountsWhatItReadWroteAndLeftOut) {
  const fs::path dir = test::scratchDir("convert-gaps");
  ASSERT_FALSE(writeFileAtomically(dir / "gaps.sfc", kGaps));
  Conversion run;
  run.convert(dir / "gaps.sfc", dir / "gaps.jwc");
  ASSERT_TRUE(run.result.ok()) << run.notes.str();
  EXPECT_TRUE(run.reporter.messages.empty());
  // The attribute is not counted: no reader draws it.
  EXPECT_EQ(run.result.featuresLeftOut, 3u);
  EXPECT_EQ(run.result.textsLeftOut, 0u);
  EXPECT_EQ(keywordCount(run.result, "line_feature"), 1u);
  EXPECT_EQ(keywordCount(run.result, "externally_defined_symbol_feature"), 2u);
  EXPECT_EQ(run.result.written.lines, 1u);
  EXPECT_EQ(run.result.written.texts, 0u);
  EXPECT_NE(run.notes.str().find("EXTERNALLY_DEFINED_SYMBOL : 2 : features not drawn\n"),
            std::string::npos)
      << run.notes.str();
  EXPECT_TRUE(fs::exists(dir / "gaps.jwc"));
  // What it worked in is left empty for the next file.
  EXPECT_TRUE(run.store.empty());
  EXPECT_TRUE(run.drawing.writeLines.empty());

  // The same drawing handed over as bytes, with no file written.
  Conversion inMemory;
  std::string bytes;
  inMemory.convert(dir / "gaps.sfc", dir / "not-written.jwc", &bytes);
  ASSERT_TRUE(inMemory.result.ok());
  std::string written;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(dir / "gaps.jwc", written, ec));
  EXPECT_TRUE(bytes == written);
  EXPECT_FALSE(fs::exists(dir / "not-written.jwc"));
  EXPECT_EQ(inMemory.result.featuresLeftOut, 3u);
}

TEST(ConvertSfcToJwcTest, RefusesWhatItCannotReadAndWritesNothing) {
  const fs::path dir = test::scratchDir("convert-refused");
  ASSERT_FALSE(writeFileAtomically(dir / "cut.sfc", kGaps.substr(0, kGaps.size() / 2)));
  struct Row {
    const char* file;
    ConvertStatus status;
    std::string_view message;
  };
  const Row rows[] = {{"missing.sfc", ConvertStatus::kCannotOpen, msg::kFileOpenError},
                      {"cut.sfc", ConvertStatus::kDamaged, msg::kDamagedFile}};
  for (const Row& row : rows) {
    Conversion run;
    run.convert(dir / row.file, dir / "out.jwc");
    EXPECT_EQ(run.result.status, row.status) << row.file;
    EXPECT_FALSE(run.result.read()) << row.file;
    EXPECT_EQ(run.reporter.messages, std::vector<std::string>{std::string(row.message)});
    EXPECT_TRUE(run.result.keywordCounts.empty()) << row.file;
    EXPECT_EQ(run.result.featuresLeftOut, 0u) << row.file;
  }
  EXPECT_FALSE(fs::exists(dir / "out.jwc"));
}

TEST(ConvertSfcToJwcTest, AnalysisLeavesTheFeaturesLeftOutToTheConversion) {
  const fs::path dir = test::scratchDir("convert-analysis");
  ASSERT_FALSE(writeFileAtomically(dir / "gaps.sfc", kGaps));
  Conversion run;
  clearSfcAnalysis(run.settings, run.styles);
  ASSERT_TRUE(analyseSfcFile(run.drawing, run.store, dir / "gaps.sfc", run.settings, run.styles,
                             run.reporter, run.sink));
  EXPECT_EQ(run.notes.str().find("features not drawn"), std::string::npos) << run.notes.str();
  // The line's colour and width pair (black, 0.13 mm) counted once.
  EXPECT_EQ(run.settings.colourWidthUse[static_cast<std::size_t>(colourWidthIndex(1, 1))].count, 1);
  EXPECT_TRUE(run.store.empty());
}

}  // namespace
}  // namespace plovik::sfc2jwc
