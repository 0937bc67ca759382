// Drawings that once broke the JWC reader or the conversion to SFC (tests/fixtures/regress/jwc/,
// one README line each), replayed through the reader and the conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_reader.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/reader.h"
#include "support/fixture_files.h"
#include "support/passes_check.h"
#include "support/read_back.h"
#include "support/temp_dir.h"

namespace plovik::jwc2sfc {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressDir = fs::path(PLOVIK_FIXTURES_DIR) / "regress" / "jwc";

struct Row {
  const char* file;
  std::size_t lines, arcs, texts, points;            // read from the drawing
  std::function<void(const test::ReadBack&)> check;  // of the SFC file written
};

// clang-format off
const Row kRows[] = {
    {"text-lead-byte-before-line-end.jwc", 0, 0, 2, 1, [](const test::ReadBack& rb) {
       const auto texts = rb.all<sxf::SXFtext_rec>();
       ASSERT_EQ(texts.size(), 2u);
       EXPECT_EQ(texts[0].text, "ef");
       EXPECT_EQ(texts[1].text, "ab cd  ");
     }},
};
// clang-format on

// Rows print as their file.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.file;
}

class JwcRegressionTest : public ::testing::TestWithParam<Row> {};

TEST_P(JwcRegressionTest, ReadsAndConvertsAsDocumented) {
  const Row& row = GetParam();
  std::string bytes;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(kRegressDir / row.file, bytes, ec)) << row.file;
  // A buffer of exactly the file's size, so an over-read shows under AddressSanitizer.
  const std::vector<char> exact(bytes.begin(), bytes.end());
  jwc::JwcDrawing drawing;
  RecordingReporter reporter;
  ASSERT_EQ(jwc::readJwcBytes(drawing, std::string_view(exact.data(), exact.size()), reporter), 1)
      << ::testing::PrintToString(reporter.messages);
  EXPECT_EQ(drawing.readLines.size(), row.lines);
  EXPECT_EQ(drawing.readArcs.size(), row.arcs);
  EXPECT_EQ(drawing.readTexts.size(), row.texts);
  EXPECT_EQ(drawing.readPoints.size(), row.points);

  // Every element comes back from the SFC file, which reads without a single error line.
  const test::TempDir dir;
  const fs::path out = dir.path() / "out.sfc";
  JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  std::ostringstream notes;
  TextNoteSink noteSink(notes);
  SfcOutputOptions options;
  options.notes = &noteSink;
  options.clock = [] { return sxf::SxfTimeStamp{2024, 5, 6, 7, 8, 9}; };
  const ConvertResult result = convertJwcToSfc(false, drawing, settings, out, reporter, options);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(result.features, row.lines + row.arcs + row.texts + row.points);
  const test::ReadBack rb = test::readBack(out);
  ASSERT_TRUE(rb.opened);
  EXPECT_EQ(rb.errors, "");
  EXPECT_EQ(rb.figure.size(), result.features);
  test::expectPassesCheck(out);
  row.check(rb);
}

INSTANTIATE_TEST_SUITE_P(Inputs, JwcRegressionTest, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return test::testNameOf(row.param.file); });

TEST(JwcRegressionFolderTest, EveryInputHasItsDocumentedResult) {
  std::vector<std::string> rows;
  for (const Row& row : kRows) rows.emplace_back(row.file);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(test::fileNamesIn(kRegressDir), rows);
}

}  // namespace
}  // namespace plovik::jwc2sfc
