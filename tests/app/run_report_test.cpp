#include "app/run_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/conversion_job.h"
#include "app/element_counts.h"
#include "app/jwc_info.h"
#include "app/sfc_info.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "common/utf8_path.h"
#include "jwc/writer.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::TempDirTest;

const fs::path kRealFile = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

// Keeps the events that reach it, to show the report's listener passes them all on.
class CountingListener final : public DriverListener {
 public:
  // The item is a pointer here and a reference in the other calls, so a message may come without a
  // file. Those of a file and those of the whole run land in the same list.
  void message(const WorkItem*, std::string_view text) override { messages.emplace_back(text); }
  void notes(const WorkItem&, std::string_view text) override { noteText += text; }
  void recorded(const WorkItem&, const FileRecord&) override { ++records; }
  void fileDone(const WorkItem&, bool) override { ++done; }
  std::vector<std::string> messages;
  std::string noteText;
  int records = 0, done = 0;
};

// An A3 sheet at 1:10: two lines (one of no length), an arc without radius at (1000, 2000) and
// a flat ellipse, then a text and a point; `withNotes` false leaves out the two arcs.
void writeDrawing(const fs::path& path, bool withNotes) {
  jwc::JwcDrawing d;
  d.headerValues[jwc::kPaperCodeIndex] = 3;
  // The long side of A3 is 420 mm, so 4200 units make 10 units to the millimetre. The arc at
  // (1000, 2000) is therefore reported at (100, 200) on the paper.
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 4200;
  // The second line starts and ends at (5, 5): it counts as read but gives no line feature.
  d.writeLines = {{0, 0, 1000, 0, 1, 1, 0, 0, 0}, {5, 5, 5, 5, 1, 1, 0, 0, 0}};
  if (withNotes) {
    jwc::JwcArc noRadius;
    noRadius.cx = 1000;
    noRadius.cy = 2000;
    noRadius.radius = 0;
    noRadius.endAngle = 90u << 16;
    jwc::JwcArc flat;
    flat.radius = 100;
    flat.flatness = 0;
    // The writer puts the last element written at the front of the file.
    d.writeArcs = {flat, noRadius};
  }
  jwc::JwcTextNode text;
  // The drawing holds its text in Shift_JIS, so the UTF-8 literal is converted first.
  text.text = sjis::fromUtf8("部屋");
  text.kind = 3;
  text.x2 = 10;
  d.writeTexts = {text};
  d.writePoints = {{5, 5, 0, 1, 0, 0}};
  // The counts in the header are set by hand and have to agree with the lists above. The arc count
  // follows the list, 2 with notes and 0 without.
  d.headerValues[jwc::kLineCountIndex] = 2;
  d.headerValues[jwc::kArcCountIndex] = static_cast<double>(d.writeArcs.size());
  d.headerValues[jwc::kTextCountIndex] = 1;
  d.headerValues[jwc::kPointCountIndex] = 1;
  d.poolStart = "0000:0000";
  d.poolEnd = "0000:0005";
  NullReporter quiet;
  // With a quiet reporter the result 1 is what tells success. The ASSERT macros can be used here
  // because the function returns void.
  ASSERT_EQ(jwc::writeJwcFile(d, path, quiet), 1);
}

class RunReportTest : public TempDirTest {
 protected:
  // Converts the files in dir_/in that suit the direction into dir_/out and returns the report.
  // The caller fills the source folder beforehand; the destination is made here. The reporting
  // listener fills the report and hands the events on to inner.
  RunReport runFolder(Direction direction, CountingListener& inner) {
    ProgramConfig config;
    config.setDefaults();
    ConversionJob job(config);
    // A fixed time keeps the clock of the machine out of the files written.
    job.setClock([] { return sxf::SxfTimeStamp{2024, 1, 2, 3, 4, 5}; });
    ConversionRequest request;
    request.direction = direction;
    request.unit = Unit::kFolder;
    request.sourceFolder = dir_ / "in";
    request.destFolder = dir_ / "out";
    // With two jobs the files may finish in another order than they started, yet the tests find
    // them in the report as a, b, c.
    request.jobs = 2;
    fs::create_directories(request.destFolder);
    RunReport report;
    ReportingListener reporting(report, direction, inner);
    // EXPECT and not ASSERT, for the function returns a value. A file that fails does not change
    // the status: the run with the bad b.jwc is finished too.
    EXPECT_EQ(runConversion(request, job.pipelines(), reporting).status, RunStatus::kFinished);
    return report;
  }
};

TEST_F(RunReportTest, FolderRunWithAFailingFileAndNotes) {
  fs::create_directories(dir_ / "in");
  writeDrawing(dir_ / "in" / "a.jwc", true);
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "b.jwc", "not a drawing"));
  writeDrawing(dir_ / "in" / "c.jwc", false);
  CountingListener inner;
  const RunReport report = runFolder(Direction::kJwcToSfc, inner);

  ASSERT_EQ(report.files.size(), 3u);
  const FileReport& a = report.files[0];
  EXPECT_EQ(a.source, dir_ / "in" / "a.jwc");
  EXPECT_EQ(a.output, dir_ / "out" / "a.sfc");
  EXPECT_EQ(a.direction, Direction::kJwcToSfc);
  EXPECT_TRUE(a.converted);
  EXPECT_TRUE(a.messages.empty());
  // The two arcs are split by shape: the one without a radius counts as an arc, the one of
  // flatness 0 as an ellipse. A kind that does not occur is still listed, with 0.
  EXPECT_EQ(a.counts.read, (KindCounts{{"lines", 2},
                                       {"circles", 0},
                                       {"arcs", 1},
                                       {"ellipses", 1},
                                       {"texts", 1},
                                       {"points", 1}}));
  // The line of no length is not written; the flat ellipse is, as a line.
  EXPECT_EQ(a.counts.written, (KindCounts{{"line_feature", 2},
                                          {"text_string_feature", 1},
                                          {"point_marker_feature", 1},
                                          {"sfig_locate_feature", 1}}));
  ASSERT_EQ(a.notes.size(), 2u);
  // Arcs are written from the last of the file; each is named by its place in the file.
  EXPECT_EQ(a.notes[0].kind, NoteKind::kApproximated);
  // The drawing was given {flat, noRadius} and the writer turns that around, so in the file the
  // flat ellipse is element 2 and the arc element 1. Going from the last to the first gives the
  // notes in the order 2, 1.
  EXPECT_EQ(a.notes[0].keyword, "ELLIPSE");
  EXPECT_EQ(a.notes[0].number, 2);
  EXPECT_EQ(a.notes[0].reason, msg::kJwcNoteFlatEllipse);
  EXPECT_EQ(a.notes[1].kind, NoteKind::kLeftOut);
  EXPECT_EQ(a.notes[1].keyword, "ARC");
  EXPECT_EQ(a.notes[1].number, 1);
  EXPECT_EQ(a.notes[1].position, (NotePosition{100, 200}));  // 1:10 on the paper
  EXPECT_EQ(a.notes[1].reason, msg::kJwcNoteNoRadius);

  const FileReport& b = report.files[1];
  EXPECT_EQ(b.source.filename(), "b.jwc");
  EXPECT_FALSE(b.converted);
  EXPECT_EQ(b.messages, std::vector<std::string>{std::string(msg::kNotJwcData)});
  // A file that cannot be read still has its place in the report, with empty counts and notes and
  // the message that tells why.
  EXPECT_TRUE(b.counts.read.empty());
  EXPECT_TRUE(b.counts.written.empty());
  EXPECT_TRUE(b.notes.empty());

  const FileReport& c = report.files[2];
  EXPECT_TRUE(c.converted);
  EXPECT_TRUE(c.notes.empty());

  // Everything still reached the listener behind the report.
  EXPECT_EQ(inner.done, 3);
  EXPECT_EQ(inner.records, 3);
  EXPECT_EQ(inner.messages.size(), 2u);  // b's and the final one
  EXPECT_EQ(inner.noteText,
            "ELLIPSE : 2 : flat ellipse written as a line along its major axis\n"
            "ARC : 1 : element without a positive radius skipped\n");
}

// What the report counts is what `plovik info` lists of the source and of the output.
TEST_F(RunReportTest, CountsAgreeWithTheListings) {
  fs::create_directories(dir_ / "in");
  writeDrawing(dir_ / "in" / "a.jwc", true);
  // Both kinds of source lie in one folder. Each direction picks out its own, so each run reports
  // a single file.
  ASSERT_TRUE(fs::copy_file(kRealFile, dir_ / "in" / "real.sfc"));
  CountingListener inner;
  const RunReport toSfc = runFolder(Direction::kJwcToSfc, inner);
  const RunReport toJwc = runFolder(Direction::kSfcToJwc, inner);
  ASSERT_EQ(toSfc.files.size(), 1u);
  ASSERT_EQ(toJwc.files.size(), 1u);

  RecordingReporter reporter;
  // The listing call needs a stream to write to; its text is not looked at.
  std::ostringstream lines;
  const std::optional<JwcInfo> jwcSource = readJwcInfo(dir_ / "in" / "a.jwc", reporter);
  const std::optional<SfcInfo> sfcOutput = readSfcInfo(dir_ / "out" / "a.sfc", reporter, lines);
  const std::optional<SfcInfo> sfcSource = readSfcInfo(kRealFile, reporter, lines);
  const std::optional<JwcInfo> jwcOutput = readJwcInfo(dir_ / "out" / "real.jwc", reporter);
  ASSERT_TRUE(jwcSource && sfcOutput && sfcSource && jwcOutput);
  EXPECT_EQ(toSfc.files[0].counts.read, kindCounts(jwcSource->elements));
  EXPECT_EQ(toSfc.files[0].counts.written, kindCounts(sfcOutput->features));
  EXPECT_EQ(toJwc.files[0].counts.read, kindCounts(sfcSource->features));
  EXPECT_EQ(toJwc.files[0].counts.written, kindCounts(jwcOutput->elements));
  // Keeps the comparison above from passing on a drawing with next to nothing in it.
  EXPECT_GT(jwcOutput->elements.lines, 1000u);
}

TEST(RunReportJsonTest, FieldsOfEachFile) {
  RunReport report;
  FileReport done;
  done.source = "/in/a.jwc";
  done.output = "/out/a.sfc";
  done.sourceForm = "jwc";
  done.outputForm = "sfc";
  done.converted = true;
  done.counts.read = {{"lines", 2}, {"texts", 0}};
  done.counts.written = {{"line_feature", 2}};
  Note n;
  n.kind = NoteKind::kChanged;
  n.keyword = "TEXT";
  n.number = 7;
  n.position = NotePosition{1.5, -2};
  n.reason = "cut";
  done.notes.push_back(n);
  Note library;
  library.kind = NoteKind::kLibrary;
  library.keyword = "SXFwrite_table";
  library.number = 3001;
  library.reason = "\x95\x94\x89\xae \"x\"\\";  // 部屋 in Shift_JIS, a quote and a backslash
  done.notes.push_back(library);
  FileReport failed;
  // A name of bytes may hold one that no UTF-8 holds, shown as U+FFFD; a wide (Windows) name
  // cannot, and its other characters are kept.
  constexpr bool kNamesOfBytes = std::is_same_v<std::filesystem::path::value_type, char>;
  failed.source =
      kNamesOfBytes ? std::filesystem::path("/in/b\xff.sfc") : pathFromUtf8("/in/b\xC3\xBF.sfc");
  const std::string shownName = kNamesOfBytes ? "b\xEF\xBF\xBD.sfc" : "b\xC3\xBF.sfc";
  failed.output = "/out/b.jwc";
  failed.direction = Direction::kSfcToJwc;
  failed.sourceForm = "p21";
  failed.messages = {std::string(msg::kFileOpenError)};
  report.files = {done, failed};
  EXPECT_EQ(runReportJson(report),
            "[\n"
            "  {\n"
            "    \"source\": \"/in/a.jwc\",\n"
            "    \"output\": \"/out/a.sfc\",\n"
            "    \"direction\": \"jwc-to-sfc\",\n"
            "    \"forms\": {\"source\": \"jwc\", \"output\": \"sfc\"},\n"
            "    \"status\": \"converted\",\n"
            "    \"messages\": [],\n"
            "    \"read\": {\"lines\": 2, \"texts\": 0},\n"
            "    \"written\": {\"line_feature\": 2},\n"
            "    \"notes\": [\n"
            "      {\"kind\": \"changed\", \"keyword\": \"TEXT\", \"number\": 7, "
            "\"position\": {\"x\": 1.5, \"y\": -2}, \"reason\": \"cut\"},\n"
            "      {\"kind\": \"library\", \"keyword\": \"SXFwrite_table\", \"number\": 3001, "
            "\"position\": null, \"reason\": \"部屋 \\\"x\\\"\\\\\"}\n"
            "    ]\n"
            "  },\n"
            "  {\n"
            "    \"source\": \"/in/" +
                shownName +
                "\",\n"
                "    \"output\": \"/out/b.jwc\",\n"
                "    \"direction\": \"sfc-to-jwc\",\n"
                "    \"forms\": {\"source\": \"p21\", \"output\": null},\n"
                "    \"status\": \"failed\",\n"
                "    \"messages\": [\"ファイルオープンエラー。\"],\n"
                "    \"read\": {},\n"
                "    \"written\": {},\n"
                "    \"notes\": []\n"
                "  }\n"
                "]\n");
  EXPECT_EQ(runReportJson(RunReport{}), "[]\n");
}

// A run stopped by its user lists the files it did not begin after those it converted, each
// "not-converted" with nothing read or written.
TEST_F(RunReportTest, StoppedRunListsTheFilesItDidNotBegin) {
  fs::create_directories(dir_ / "in");
  fs::create_directories(dir_ / "out");
  for (const char* name : {"a.jwc", "b.jwc"}) writeDrawing(dir_ / "in" / name, false);
  ProgramConfig config;
  config.setDefaults();
  ConversionJob job(config);
  std::stop_source stop;
  stop.request_stop();
  ConversionRequest request;
  request.sourceFolder = dir_ / "in";
  request.destFolder = dir_ / "out";
  request.stop = stop.get_token();
  RunReport report;
  CountingListener inner;
  ReportingListener reporting(report, request.direction, inner);
  EXPECT_EQ(runConversion(request, job.pipelines(), reporting).status, RunStatus::kStopped);
  ASSERT_EQ(report.files.size(), 2u);
  EXPECT_EQ(report.files[1].source, dir_ / "in" / "b.jwc");
  EXPECT_EQ(report.files[1].output, dir_ / "out" / "b.sfc");
  EXPECT_TRUE(report.files[1].stopped);
  EXPECT_FALSE(report.files[1].converted);
  EXPECT_EQ(inner.messages, std::vector<std::string>{std::string(msg::kConversionStopped)});
  const std::string json = runReportJson(report);
  EXPECT_NE(json.find("\"status\": \"not-converted\",\n    \"messages\": [],\n    \"read\": {},\n"
                      "    \"written\": {}"),
            std::string::npos)
      << json;
}

TEST_F(RunReportTest, WrittenWholeOrNotAtAll) {
  RunReport report;
  report.files.emplace_back();
  // No error is a false value here and an error a true one, as the call on the missing folder
  // below shows.
  ASSERT_FALSE(writeRunReport(dir_ / "report.json", report));
  std::string bytes;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(dir_ / "report.json", bytes, ec));
  EXPECT_EQ(bytes, runReportJson(report));
  EXPECT_TRUE(writeRunReport(dir_ / "none" / "report.json", report));
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

}  // namespace
}  // namespace plovik::app
