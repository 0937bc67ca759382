// Batches of features put into text apart from the writer: the file and the library's lines are
// those of writing each feature in turn.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sxf/message_log.h"
#include "sxf/sxf_file.h"
#include "sxf/writer.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::fixedTime;
using testing::kFont;
using testing::readBytes;
using testing::scratchDir;

// Asserts the codes that line() and mixedSteps() rely on: layer 1, colour 1, line type 1, width 3,
// font 1. Leaves the figure sfig open, so the features that follow go into it. A failed ASSERT
// returns from this function alone; the caller runs on with the test marked as failed.
void writeTables(SxfFile& f) {
  ASSERT_EQ(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 1}), 1);
  ASSERT_EQ(f.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"black"}), 1);
  ASSERT_EQ(f.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 1);
  ASSERT_EQ(f.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25}), 3);
  ASSERT_EQ(f.SXFwrite_table(kTableFont, SXFfont_rec{kFont}), 1);
  ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
}

SXFline_rec line(double x1, double y1, double x2, double y2) {
  SXFline_rec l;
  l.layer = 1, l.colour = 1, l.lineType = 1, l.lineWidth = 3;
  l.startX = x1, l.startY = y1, l.endX = x2, l.endY = y2;
  return l;
}

// Features of every fate: taken, taken with a string repaired, refused for a value, an
// undeclared code, an unknown keyword; a mark (a caller's note) between some of them.
struct Step {
  SXFfeature feature;
  // The step's index is the note's tag, whether written to the log at once or kept as a mark.
  bool markBefore = false;
};

std::vector<Step> mixedSteps() {
  SXFtext_rec text;
  text.layer = 1, text.colour = 1, text.font = 1, text.text = "two\r\nlines";
  text.height = 3.5, text.width = 10;
  SXFcircle_rec undeclared;
  // Valid but for colour 7, which writeTables() never declares.
  undeclared.layer = 1, undeclared.colour = 7, undeclared.lineType = 1, undeclared.lineWidth = 3;
  undeclared.radius = 2;
  std::vector<Step> steps;
  for (int i = 0; i < 40; ++i) {
    switch (i % 5) {
      case 0:
        steps.push_back({line(i, 0, i + 0.5, 100), i % 3 == 0});
        break;
      case 1:
        steps.push_back({text, true});
        break;
      case 2:
        steps.push_back({line(i, i, i, i)});  // no length
        break;
      case 3:
        steps.push_back({undeclared, i % 2 == 0});
        break;
      default:
        steps.push_back({SXFraw_rec{"NO_SUCH_" + std::to_string(i), {}}});
    }
  }
  return steps;
}

// The placement needs the sheet open and sfig already defined. It goes through the file itself,
// since a batch refuses placements.
void finishFile(SxfFile& f) {
  ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"T", 3, 1, 0, 0}), 0);
  ASSERT_EQ(f.SXFwrite_next_feature(SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}), 0);
}

TEST(SxfWriterBatchTest, BatchesWriteWhatEachFeatureWouldWithItsLinesInPlace) {
  const std::vector<Step> steps = mixedSteps();
  std::ostringstream oneLog;
  SxfFile one(oneLog);
  one.setClock(fixedTime);
  ASSERT_EQ(one.openForBytes("S.SFC"), 0);
  writeTables(one);
  std::vector<int> oneResults;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Straight into the library's own stream, so a note stands between the lines of the features
    // around it; the batch run must reproduce that order through its marks.
    if (steps[i].markBefore) oneLog << "note " << i << '\n';
    oneResults.push_back(one.SXFwrite_next_feature(steps[i].feature));
  }
  finishFile(one);
  std::string expected;
  ASSERT_EQ(one.closeToBytes(expected), 0);

  std::ostringstream batchLog;
  SxfFile batched(batchLog);
  batched.setClock(fixedTime);
  ASSERT_EQ(batched.openForBytes("S.SFC"), 0);
  writeTables(batched);
  BatchRules rules;
  // Taken after the tables and with sfig open, because a batch made from these rules is judged by
  // the tables and the assembly of that moment.
  ASSERT_EQ(batched.batchRules(rules), 0);
  // Two batches filled before either is appended, as threads fill them.
  FeatureBatch first(rules), second(rules);
  std::vector<int> batchResults;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Steps 0 to 16 go to the first batch and 17 to 39 to the second, so the join falls inside a
    // round of five; the tags keep counting across it.
    FeatureBatch& b = i < 17 ? first : second;
    if (steps[i].markBefore) b.mark(i);
    batchResults.push_back(b.feature(steps[i].feature));
  }
  const auto note = [&](std::size_t tag) { batchLog << "note " << tag << '\n'; };
  // Appending in step order is what puts the blocks, log lines and notes in the order of the first
  // run.
  ASSERT_EQ(batched.appendBatch(first, note), 0);
  ASSERT_EQ(batched.appendBatch(second, note), 0);
  EXPECT_EQ(first.blocks(), 0u);  // left empty
  finishFile(batched);
  std::string bytes;
  ASSERT_EQ(batched.closeToBytes(bytes), 0);

  EXPECT_EQ(batchResults, oneResults);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(batchLog.str(), oneLog.str());
  EXPECT_NE(oneLog.str().find(" : 3006 : "), std::string::npos);  // the line end repaired
}

// A large file is written while it is put together; batches numbered on their own threads from
// the instance it has reached give the bytes of the file put together whole.
TEST(SxfWriterBatchTest, NumberedBatchesGiveTheBytesOfTheWholeFile) {
  constexpr int kBatches = 30, kPerBatch = 5000;  // some 12 MB
  const auto lineOf = [](int b, int i) { return line(b, i, b + 0.5, i + 100.25); };
  std::ostringstream wholeLog;
  SxfFile whole(wholeLog);
  whole.setClock(fixedTime);
  ASSERT_EQ(whole.openForBytes("S.SFC"), 0);
  writeTables(whole);
  for (int b = 0; b < kBatches; ++b) {
    for (int i = 0; i < kPerBatch; ++i) ASSERT_EQ(whole.SXFwrite_next_feature(lineOf(b, i)), 0);
  }
  finishFile(whole);
  std::string expected;
  ASSERT_EQ(whole.closeToBytes(expected), 0);

  // The same name as for the whole file, since the name is written into the header.
  const std::filesystem::path path = scratchDir("batch-numbered") / "S.SFC";
  std::ostringstream log;
  SxfFile streamed(log);
  streamed.setClock(fixedTime);
  ASSERT_EQ(streamed.SXFopen_part21(path, kModeWrite), 0);
  writeTables(streamed);
  EXPECT_FALSE(streamed.lastInstanceIfFixed());  // nothing written yet
  // Fixes the numbers given so far, which makes lastInstanceIfFixed() answer. The open figure has
  // none yet, as its own block comes after its contents.
  streamed.startWriting();
  std::optional<std::int64_t> last = streamed.lastInstanceIfFixed();
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, 50);  // the five tables
  BatchRules rules;
  ASSERT_EQ(streamed.batchRules(rules), 0);
  FeatureBatch batch(rules);
  for (int b = 0; b < kBatches; ++b) {
    for (int i = 0; i < kPerBatch; ++i) ASSERT_EQ(batch.feature(lineOf(b, i)), 0);
    // Every third batch goes as the writer keeps its text, the others in their file form.
    if (b % 3 != 0) batch.number(*last);
    // Counted before the append, which empties the batch. Numbers go up by ten a block, so 5000
    // blocks take the first batch from 50 to 50050.
    last = instanceAfter(*last, batch.blocks());
    ASSERT_EQ(streamed.appendBatch(batch), 0);
    ASSERT_EQ(streamed.lastInstanceIfFixed(), last);
  }
  finishFile(streamed);
  ASSERT_EQ(streamed.SXFclose_part21(), 0);
  EXPECT_EQ(log.str(), "");
  const std::string bytes = readBytes(path);
  ASSERT_GT(bytes.size(), std::size_t{8} << 20);
  // EXPECT_EQ would print both texts, megabytes of them, on a failure.
  EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes against " << expected.size();
}

TEST(SxfWriterBatchTest, RefusesWhatItCannotJudgeOrPlace) {
  SXFraw_rec attribute{"ATTRIBUTE", {}};  // SXF 3.0, newer than the file holds
  for (int i = 0; i < 12; ++i)
    attribute.args.push_back({i >= 7 && i <= 9 ? "1" : " ", i < 7 || i > 9});
  struct Row {
    const char* what;
    bool inFigure;
    SXFfeature feature;
    int result;
  };
  const Row rows[] = {
      {"placement", true, SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}, -kCodeWrongMode},
      {"newer SXF version", true, attribute, -kCodeTooLate},
      {"no assembly open", false, line(0, 0, 1, 1), -kCodeNoAssembly},
  };
  for (const Row& row : rows) {
    std::ostringstream log;
    SxfFile f(log);
    ASSERT_EQ(f.openForBytes("S.SFC"), 0);
    // No colour, line type or width is declared, yet the row without an assembly expects
    // kCodeNoAssembly: that check comes ahead of the codes.
    ASSERT_EQ(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 1}), 1);
    if (row.inFigure) {
      ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
    }
    BatchRules rules;
    ASSERT_EQ(f.batchRules(rules), 0);
    FeatureBatch batch(rules);
    EXPECT_EQ(batch.feature(row.feature), row.result) << row.what;
    EXPECT_EQ(log.str(), "") << row.what;  // the line waits for the batch's turn
    // Zero although the one feature was refused: the append itself worked, and it brings the
    // waiting line to the log.
    ASSERT_EQ(f.appendBatch(batch), 0) << row.what;
    EXPECT_NE(log.str().find(" : " + std::to_string(-row.result) + " : "), std::string::npos)
        << row.what << ": " << log.str();
  }
}

TEST(SxfWriterBatchTest, BatchOfAnotherAssemblyOrNumberedWronglyAddsNothing) {
  const std::filesystem::path path = scratchDir("batch-refused") / "S.SFC";
  std::ostringstream log;
  SxfFile f(log);
  f.setClock(fixedTime);
  ASSERT_EQ(f.SXFopen_part21(path, kModeWrite), 0);
  writeTables(f);
  BatchRules rules;
  ASSERT_EQ(f.batchRules(rules), 0);
  FeatureBatch stale(rules);
  ASSERT_EQ(stale.feature(line(0, 0, 1, 1)), 0);
  // Opening another figure makes the rules held by stale out of date, as they were taken with sfig
  // open.
  ASSERT_EQ(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"other", 4}), 0);
  EXPECT_EQ(f.appendBatch(stale), -kCodeWrongMode);

  f.startWriting();
  const std::optional<std::int64_t> last = f.lastInstanceIfFixed();
  ASSERT_TRUE(last);
  // Taken again for the figure now open, so that the number is the one thing wrong with the next
  // batch.
  ASSERT_EQ(f.batchRules(rules), 0);
  FeatureBatch misnumbered(rules);
  ASSERT_EQ(misnumbered.feature(line(0, 0, 1, 1)), 0);
  // number() takes the last instance before the batch, here *last; ten more would leave a gap of
  // one block.
  misnumbered.number(*last + 10);
  EXPECT_EQ(f.appendBatch(misnumbered), -kCodeWrongMode);
  // A refused batch must not use up numbers.
  EXPECT_EQ(f.lastInstanceIfFixed(), last);

  ASSERT_EQ(f.SXFclose_part21(), 0);
  // The figures' own blocks and the sheet; no line.
  EXPECT_EQ(readBytes(path).find("line_feature"), std::string::npos);
}

}  // namespace
}  // namespace plovik::sxf
