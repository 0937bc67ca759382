// The conversion job: which settings files it takes, what its pipelines convert with, and the
// notes of a parallel run arriving with their own file.
#include "app/conversion_job.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"
#include "jwc/reader.h"
#include "support/faulty_commit.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::TempDirTest;

// An SFC file with the given feature blocks, the last of which should be the sheet.
std::string sfcFile(const std::string& blocks) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
         "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
         "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n" +
         blocks + "ENDSEC;\nEND-ISO-10303-21;\n";
}

std::string block(int instance, const std::string& feature) {
  return "/*SXF\n#" + std::to_string(instance) + " = " + feature + "\nSXF*/\n";
}

// One continuous red line of 0.13 mm on the sheet.
const std::string kRedLine =
    sfcFile(block(10, "pre_defined_colour_feature(\\'red\\')") +
            block(20, "pre_defined_font_feature(\\'continuous\\')") +
            block(30, "width_feature('0.130000')") + block(40, "layer_feature(\\'L1\\','1')") +
            block(50, "line_feature('1','2','1','1','0.0','0.0','10.0','0.0')") +
            block(60, "drawing_sheet_feature(\\'S\\','3','1','420','297')"));

class ConversionJobTest : public TempDirTest {
 protected:
  ConversionJobTest() { config_.setDefaults(); }

  std::string contents(const fs::path& path) {
    std::string bytes;
    std::error_code ec;
    return readWholeFile(path, bytes, ec) ? bytes : std::string();
  }
  fs::path put(const std::string& name, std::string_view bytes) {
    EXPECT_FALSE(writeFileAtomically(dir_ / name, bytes));
    return dir_ / name;
  }

  // The line a job's SFC to JWC pipeline makes of kRedLine.
  jwc::JwcLine convertRedLine(const ConversionJob& job) {
    const fs::path in = put("red.sfc", kRedLine);
    RecordingReporter reporter;
    FileRecord record;
    EXPECT_TRUE(job.pipelines().sfcToJwc(in, dir_ / "red.jwc", reporter, record, nullptr));
    EXPECT_TRUE(reporter.messages.empty());
    jwc::JwcDrawing d;
    if (jwc::readJwcFile(d, dir_ / "red.jwc", reporter) != 1 || d.readLines.size() != 1) {
      ADD_FAILURE() << "no drawing of one line";
      return {};
    }
    return d.readLines[0];
  }

  ProgramConfig config_;
};

// A settings file is used only when read whole with every value in its range; a short one, or
// one whose values no dialog stores (every value 0x7FFFFFFF), changes nothing.
TEST_F(ConversionJobTest, SettingsFilesAreTakenOnlyWhenTheyCanBeUsed) {
  jwc2sfc::ManualRunValues values;
  values.dimPointColour = 9;
  const std::string st1 = jwc2sfc::encodeSt1(values);
  const fs::path kRegress = fs::path(PLOVIK_FIXTURES_DIR) / "regress" / "settings";
  sfc2jwc::SfcToJwcSettings tables;
  tables.otherTextKind = 4;
  sfc2jwc::ColourRowPens rows{};
  rows[15] = 3;
  const std::string st2 = sfc2jwc::encodeSt2(tables, rows);
  // clang-format off
  const struct { fs::path file; SettingsReadStatus status; bool used; } st1Rows[] = {
      {put("a.st1", st1),                  SettingsReadStatus::kRead,       true},
      {put("b.st1", st1.substr(0, 243)),   SettingsReadStatus::kDamaged,    false},
      {kRegress / "all-max.st1",           SettingsReadStatus::kDamaged,    false},
      {dir_ / "none.st1",                  SettingsReadStatus::kCannotOpen, false},
  }, st2Rows[] = {
      {put("a.st2", st2),                  SettingsReadStatus::kRead,       true},
      {put("b.st2", st2.substr(0, 26 * 4)), SettingsReadStatus::kDamaged,   false},
      {kRegress / "all-max.st2",           SettingsReadStatus::kDamaged,    false},
      {dir_ / "none.st2",                  SettingsReadStatus::kCannotOpen, false},
  };
  // clang-format on
  for (const auto& r : st1Rows) {
    ConversionJob job(config_);
    EXPECT_EQ(job.useSt1File(r.file), r.status) << r.file;
    EXPECT_EQ(job.settings().manualJwcToSfc, r.used) << r.file;
    EXPECT_EQ(job.settings().jwcToSfc.dimPointColour, r.used ? 9 : config_.jwcToSfc.dimPointColour)
        << r.file;
  }
  for (const auto& r : st2Rows) {
    ConversionJob job(config_);
    EXPECT_EQ(job.useSt2File(r.file), r.status) << r.file;
    ASSERT_EQ(job.settings().sfcToJwcTables.has_value(), r.used) << r.file;
    if (!r.used) {
      // The automatic rules still convert, with nothing of the refused file.
      EXPECT_EQ(convertRedLine(job).lineType, 1) << r.file;
      continue;
    }
    EXPECT_EQ(job.settings().sfcToJwcTables->tables.otherTextKind, 4) << r.file;
    EXPECT_EQ(job.settings().sfcToJwcTables->colourRows[15], 3) << r.file;
  }
}

TEST_F(ConversionJobTest, SfcPipelineConvertsWithTheJobsPenAndTables) {
  // Automatic: continuous stays solid; red is none of the six line colours, so it takes the
  // other-colour pen, whichever way the job got it.
  config_.otherColourPen = 2;
  ConversionJob job(config_);
  jwc::JwcLine line = convertRedLine(job);
  EXPECT_EQ(line.lineType, 1);
  EXPECT_EQ(line.pen, 3);
  job.setOtherColourPen(4);
  EXPECT_EQ(convertRedLine(job).pen, 5);

  // A settings file: its one colour row gives pen 2, its line types make every line auxiliary.
  sfc2jwc::SfcToJwcSettings tables;
  tables.textStyleKind.fill(0);
  tables.lineTypeMap.fill(0);
  sfc2jwc::ColourRowPens rows{};
  rows.fill(1);
  ASSERT_TRUE(sfc2jwc::writeSt2File(dir_ / "t.st2", tables, rows));
  ASSERT_EQ(job.useSt2File(dir_ / "t.st2"), SettingsReadStatus::kRead);
  line = convertRedLine(job);
  EXPECT_EQ(line.lineType, 9);
  EXPECT_EQ(line.pen, 2);
}

// Records which file each note came with, in the order they arrive.
class NotesListener final : public DriverListener {
 public:
  void message(const WorkItem*, std::string_view) override {}
  void notes(const WorkItem& item, std::string_view text) override {
    received.emplace_back(item.sourceName, std::string(text));
  }
  std::vector<std::pair<std::string, std::string>> received;
};

TEST_F(ConversionJobTest, NotesOfAParallelRunArriveWithTheirFileInFileOrder) {
  // Each file has a block of its own number with too few arguments; the SXF library's line on
  // it names the instance.
  fs::create_directories(dir_ / "in");
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(10 + i) + ".sfc";
    ASSERT_FALSE(writeFileAtomically(
        dir_ / "in" / name,
        sfcFile(block(100 + i, "line_feature('1','1')") +
                block(900, "drawing_sheet_feature(\\'S\\','3','1','420','297')"))));
    names.push_back(name);
  }
  ConversionRequest request;
  request.direction = Direction::kSfcToJwc;
  request.sourceFolder = dir_ / "in";
  request.destFolder = dir_ / "in";
  const ConversionJob job(config_);
  for (unsigned jobs : {1u, 6u}) {
    request.jobs = jobs;
    NotesListener listener;
    ASSERT_EQ(runConversion(request, job.pipelines(), listener).files, names.size());
    ASSERT_EQ(listener.received.size(), names.size()) << jobs;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto& [name, text] = listener.received[i];
      EXPECT_EQ(name, names[i]) << jobs;
      EXPECT_NE(text.find("line_feature : 2003 : wrong argument count: #" +
                          std::to_string(100 + i) + " at byte "),
                std::string::npos)
          << jobs << " " << name << ": " << text;
    }
  }
}

class OutcomeListener final : public DriverListener {
 public:
  void message(const WorkItem* item, std::string_view text) override {
    if (item != nullptr) lines.push_back(item->sourceName + ": " + std::string(text));
  }
  void fileDone(const WorkItem& item, bool converted) override {
    lines.push_back(item.sourceName + (converted ? " ok" : " failed"));
  }
  std::vector<std::string> lines;
};

// The real writers of both directions leave a folder run's outputs to the run's commit, so a
// rename that fails there fails its file and keeps the file that was there; the file unit puts
// its output in place itself, having nothing to commit it with.
TEST_F(ConversionJobTest, FolderRunsCommitTheOutputsOfBothWritersTogether) {
  using Step = test::FaultyCommitCalls::Step;
  for (const char* folder : {"in", "jwc", "sfc"}) fs::create_directories(dir_ / folder);
  put("in/a.sfc", kRedLine);
  put("in/b.sfc", kRedLine);
  put("jwc/a.jwc", "old drawing");
  put("sfc/b.sfc", "old sfc");
  const ConversionJob job(config_);
  const std::string ioError = std::make_error_code(std::errc::io_error).message();
  auto run = [&](Direction direction, const char* from, const char* to, int failAt) {
    ConversionRequest request;
    request.direction = direction;
    request.sourceFolder = dir_ / from;
    request.destFolder = dir_ / to;
    request.jobs = 2;
    OutcomeListener listener;
    test::FaultyCommitCalls calls(Step::kRename, failAt);
    const std::optional<std::vector<WorkItem>> items = planConversion(request, listener);
    EXPECT_TRUE(items.has_value());
    const RunResult result =
        runPlannedConversion(request, *items, job.pipelines(), listener, &calls);
    EXPECT_EQ(result.failed, failAt < 0 ? 0u : 1u);
    EXPECT_EQ(calls.calls(Step::kRename), 2);
    return listener.lines;
  };
  EXPECT_EQ(run(Direction::kSfcToJwc, "in", "jwc", 0),
            (std::vector<std::string>{"a.sfc: " + (dir_ / "jwc" / "a.jwc").string() +
                                          ": ファイルが開けません。 (" + ioError + ")",
                                      "a.sfc failed", "b.sfc ok"}));
  EXPECT_EQ(contents(dir_ / "jwc" / "a.jwc"), "old drawing");
  EXPECT_EQ(contents(dir_ / "jwc" / "b.jwc").rfind("jw_cad(c)data", 0), 0u);
  EXPECT_EQ(run(Direction::kSfcToJwc, "in", "jwc", -1),
            (std::vector<std::string>{"a.sfc ok", "b.sfc ok"}));

  EXPECT_EQ(run(Direction::kJwcToSfc, "jwc", "sfc", 1),
            (std::vector<std::string>{"a.jwc ok",
                                      "b.jwc: " + (dir_ / "sfc" / "b.sfc").string() +
                                          ": ファイルオープンエラー。 (" + ioError + ")",
                                      "b.jwc failed"}));
  EXPECT_EQ(contents(dir_ / "sfc" / "b.sfc"), "old sfc");
  EXPECT_EQ(contents(dir_ / "sfc" / "a.sfc").rfind("ISO-10303-21;", 0), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "sfc"), fs::directory_iterator()), 2);

  ConversionRequest single;
  single.direction = Direction::kJwcToSfc;
  single.unit = Unit::kFile;
  single.sourceFolder = dir_ / "jwc";
  single.sourceFile = "b.jwc";
  single.destFolder = dir_ / "sfc";
  single.destFile = "b.sfc";
  OutcomeListener listener;
  test::FaultyCommitCalls calls(Step::kRename, 0);
  const std::optional<std::vector<WorkItem>> items = planConversion(single, listener);
  ASSERT_TRUE(items.has_value());
  EXPECT_EQ(runPlannedConversion(single, *items, job.pipelines(), listener, &calls).failed, 0u);
  EXPECT_EQ(calls.calls(Step::kRename), 0);
  EXPECT_EQ(contents(dir_ / "sfc" / "b.sfc").rfind("ISO-10303-21;", 0), 0u);
}

TEST(ClockFromEnvironmentTest, OnlyWholeSecondsFixTheTimeStamp) {
  // clang-format off
  const struct { std::optional<std::string> epoch; bool fixed; } rows[] = {
      {std::nullopt, false}, {"", false}, {"abc", false}, {"12x", false}, {"-1", false},
      {"0", true}, {"1700000000", true},
  };
  // clang-format on
  for (const auto& r : rows) {
    const Environment env = [&r](std::string_view name) -> std::optional<std::string> {
      return name == "SOURCE_DATE_EPOCH" ? r.epoch : std::nullopt;
    };
    EXPECT_EQ(static_cast<bool>(clockFromEnvironment(env)), r.fixed) << r.epoch.value_or("unset");
  }
  const sxf::SxfClock clock = clockFromEnvironment(
      [](std::string_view) -> std::optional<std::string> { return "1700000000"; });
  const sxf::SxfTimeStamp stamp = clock();
  EXPECT_EQ(std::vector<int>(
                {stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second}),
            std::vector<int>({2023, 11, 14, 22, 13, 20}));
}

}  // namespace
}  // namespace plovik::app
