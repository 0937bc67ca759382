// Inputs that once broke the SFC reader or the conversion to JWC (tests/fixtures/regress/sfc/,
// one README line each), replayed through the SXF reader and the whole conversion in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_reader.h"
#include "common/messages.h"
#include "common/reporter.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/reader.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/reader.h"
#include "jwc/writer.h"
#include "support/fixture_files.h"
#include "support/read_back.h"
#include "sxf/sxf_file.h"

namespace plovik::sfc2jwc {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressDir = fs::path(PLOVIK_FIXTURES_DIR) / "regress" / "sfc";

// Bounds far below the defaults (the fuzz target's element bound, and the visits and the fill work
// cut alike): an input that once ran without end shows as a bound not kept, never as a slow test.
ExpansionLimits replayLimits() {
  ExpansionLimits limits;
  limits.maxElements = std::size_t{1} << 18;
  limits.maxVisits = std::size_t{1} << 18;
  limits.maxFillWork = std::int64_t{1} << 24;
  return limits;
}

// What one conversion of the bytes gave.
struct Replay {
  bool truncated = false;  // the file conversion refuses it as damaged
  SfcReadReport read;
  std::size_t skippedPlacements = 0;
  std::vector<FillNote> fillNotes;
  std::size_t clothoidsLeftOut = 0;
  std::size_t elements = 0;  // in the drawing written
  std::size_t lines = 0;
  std::vector<std::string> texts;
};

// Read, expand, collect the text styles, assemble and write as the per-file pipeline does; the
// drawing written must read back with the same counts.
Replay convert(const std::string& bytes, Mapping mapping, SfcToJwcSettings& settings,
               TextStyleTable& styles) {
  Replay r;
  std::ostringstream lines;
  sxf::SxfFile file(lines);
  EXPECT_EQ(file.openBytes(bytes, "regress.sfc"), 0) << lines.str();
  r.truncated = file.summary().truncated;
  jwc::JwcDrawing drawing;
  drawing.resetDrawing();
  ImportedElementStore store;
  // The manual replay counts the colour and width pairs in the reading it maps them by.
  const bool analysis = mapping == Mapping::kManualTables;
  readOpenSfcFile(file, SfcReadMode{mapping, analysis}, drawing, settings, store, &r.read);
  ExpansionNotes left;
  r.skippedPlacements = expandDrawing(store, drawing, replayLimits(), &left);
  r.fillNotes = left.fills;
  r.clothoidsLeftOut = left.clothoidsLeftOut;
  collectTextStyles(styles, drawing, mapping, false, settings.otherColourPen);
  assembleDrawing(drawing, styles, settings, mapping);
  const std::string jwcBytes = jwc::serializeJwc(drawing);
  r.elements = drawing.writeLines.size() + drawing.writeArcs.size() + drawing.writeTexts.size() +
               drawing.writePoints.size();
  r.lines = drawing.writeLines.size();
  for (const jwc::JwcTextNode& t : drawing.writeTexts) r.texts.push_back(t.text);

  jwc::JwcDrawing back;
  RecordingReporter reporter;
  EXPECT_EQ(jwc::readJwcBytes(back, jwcBytes, reporter), 1);
  EXPECT_EQ(back.readLines.size(), drawing.writeLines.size());
  EXPECT_EQ(back.readArcs.size(), drawing.writeArcs.size());
  EXPECT_EQ(back.readTexts.size(), drawing.writeTexts.size());
  EXPECT_EQ(back.readPoints.size(), drawing.writePoints.size());
  return r;
}

struct Row {
  const char* file;
  std::function<void(const Replay&)> check;  // of the automatic and the manual run alike
};

// clang-format off
const Row kRows[] = {
    {"cut-off-inside-a-block.sfc", [](const Replay& r) {
       // The conversion of the file refuses it; the reader still gives what precedes the cut.
       EXPECT_TRUE(r.truncated);
       EXPECT_EQ(r.lines, 2u);
     }},
    {"cut-off-after-the-data-section.sfc", [](const Replay& r) {
       EXPECT_TRUE(r.truncated);
       EXPECT_EQ(r.lines, 1u);
     }},
    {"nul-byte-in-a-text.sfc", [](const Replay& r) {
       EXPECT_FALSE(r.truncated);
       EXPECT_EQ(r.read.textsSpaced, 2u);
       EXPECT_EQ(r.texts, (std::vector<std::string>{"1 2", "AB CD"}));
     }},
    {"open-boundary-fills.sfc", [](const Replay& r) {
       // Lines that keep an odd count are tried again at the cost of the drawing's fill work:
       // the first fill's retries take what is left, so it is cut short, and the second is
       // skipped. Both are said so.
       EXPECT_EQ(r.elements, 0u);
       ASSERT_EQ(r.fillNotes.size(), 2u);
       EXPECT_EQ(fillNoteLine(r.fillNotes[0]),
                 std::string("FILL_AREA_STYLE_COLOUR : 1 : ").append(msg::kFillNoteWorkSpent));
       EXPECT_EQ(fillNoteLine(r.fillNotes[1]),
                 std::string("FILL_AREA_STYLE_COLOUR : 1 : ").append(msg::kFillNoteWorkLimit));
     }},
    {"cr-lines-with-lf.sfc", [](const Replay& r) {
       EXPECT_FALSE(r.truncated);
       EXPECT_EQ(r.lines, 2u);
       // The line break is the text's, and a JWC text holds one line: it is written as a space.
       EXPECT_EQ(r.texts, std::vector<std::string>{"AB CD"});
       EXPECT_EQ(r.read.textsSpaced, 1u);
     }},
    {"blocks-sharing-lines.sfc", [](const Replay& r) {
       EXPECT_FALSE(r.truncated);
       EXPECT_EQ(r.read.skippedBlocks, 0u);
       EXPECT_EQ(r.lines, 8u);
     }},
    {"sheet-name-never-closed.sfc", [](const Replay& r) {
       EXPECT_TRUE(r.read.sheetReplaced);
       EXPECT_EQ(r.read.skippedBlocks, 1u);
       EXPECT_EQ(r.read.firstSkipped.first, "drawing_sheet_feature");
       EXPECT_EQ(r.lines, 2u);
       EXPECT_EQ(r.texts, std::vector<std::string>{"AB"});
     }},
    {"figures-doubling-without-drawing.sfc", [](const Replay& r) {
       EXPECT_EQ(r.elements, 0u);
       EXPECT_GT(r.skippedPlacements, 0u);
     }},
    {"island-named-over-and-over.sfc", [](const Replay& r) {
       // The island's 100 sides once, and 5 hatch lines: named 3000 times, an even number, the
       // island cuts nothing out of them.
       EXPECT_EQ(r.elements, 105u);
       EXPECT_TRUE(r.fillNotes.empty());
     }},
    {"clothoids-placed-at-many-scales.sfc", [](const Replay& r) {
       // Each placement's scale asks for chords of its own, 4096 of each spiral, none long enough
       // to draw: every chord computed counts, so the bound ends the placements.
       EXPECT_EQ(r.elements, 0u);
       EXPECT_EQ(r.skippedPlacements, 78u);
       EXPECT_EQ(r.clothoidsLeftOut, 2u);
     }},
    {"clothoid-curve-named-as-many-islands.sfc", [](const Replay& r) {
       // The curve's 20 spirals drawn once, 4096 chords each; the boundary of 51 names, past a
       // million segments, is not hatched.
       EXPECT_EQ(r.elements, 20u * 4096u);
       ASSERT_EQ(r.fillNotes.size(), 1u);
       EXPECT_EQ(fillNoteLine(r.fillNotes[0]),
                 std::string("FILL_AREA_STYLE_HATCHING : 1 : ").append(msg::kFillNoteTooLarge));
     }},
    {"many-costly-fills.sfc", [](const Replay& r) {
       ASSERT_EQ(r.fillNotes.size(), 1u);
       EXPECT_EQ(fillNoteLine(r.fillNotes[0]),
                 std::string("FILL_AREA_STYLE_HATCHING : 1 : ").append(msg::kFillNoteWorkLimit));
       EXPECT_GT(r.elements, 0u);
     }},
};
// clang-format on

// Rows print as their file.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.file;
}

class SfcRegressionTest : public ::testing::TestWithParam<Row> {};

TEST_P(SfcRegressionTest, ReadsAndConvertsAsDocumented) {
  std::string bytes;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(kRegressDir / GetParam().file, bytes, ec)) << GetParam().file;

  // Every record read once through the SXF library.
  std::ostringstream log;
  int open = -1;
  test::readBytesBack(bytes, log, &open);
  ASSERT_EQ(open, 0) << log.str();

  SfcToJwcSettings settings;
  settings.lineTypeMap = kDefaultLineTypeMap;
  TextStyleTable styles;
  GetParam().check(convert(bytes, Mapping::kAutomatic, settings, styles));
  // A manual run: the analysis counts into the tables the conversion then maps through.
  clearColourWidthUse(settings);
  GetParam().check(convert(bytes, Mapping::kManualTables, settings, styles));
}

INSTANTIATE_TEST_SUITE_P(Inputs, SfcRegressionTest, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return test::testNameOf(row.param.file); });

TEST(SfcRegressionFolderTest, EveryInputHasItsDocumentedResult) {
  std::vector<std::string> rows;
  for (const Row& row : kRows) rows.emplace_back(row.file);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(test::fileNamesIn(kRegressDir), rows);
}

}  // namespace
}  // namespace plovik::sfc2jwc
