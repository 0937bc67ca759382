#include "app/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <stop_token>
#include <system_error>
#include <thread>
#include <tuple>

#include "app/folder_run.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/utf8_path.h"
#include "support/faulty_commit.h"
#include "support/refusing_threads.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

using test::TempDirTest;

namespace fs = std::filesystem;
using Events = std::vector<std::string>;

// Decides what the fake pipeline accepts, and turns up again in its output: a source of this text
// plus "1" becomes "SFC of jw_cad(c)data1".
constexpr std::string_view kMagic = "jw_cad(c)data";

// Writes every event as a line, and checks they all arrive on the calling thread.
class RecordingListener final : public DriverListener {
 public:
  void progress(int position) override { add("progress " + std::to_string(position)); }
  void converting(const WorkItem& item) override {
    add("converting " + item.sourceName + " -> " + item.outputName);
  }
  void message(const WorkItem* item, std::string_view text) override {
    add("message " + (item ? item->sourceName : std::string("-")) + ": " + std::string(text));
  }
  void notes(const WorkItem& item, std::string_view text) override {
    add("notes " + item.sourceName + ": " + std::string(text));
  }
  void fileDone(const WorkItem& item, bool converted) override {
    add("done " + item.sourceName + (converted ? " ok" : " failed"));
    if (onDone) onDone(item.sourceName);
  }
  void notConverted(const WorkItem& item) override { add("not converted " + item.sourceName); }
  Events events;
  /// Called after a file's "done", as a front end does what its user asks while the file shows.
  std::function<void(const std::string& name)> onDone;

 private:
  void add(std::string e) {
    EXPECT_EQ(std::this_thread::get_id(), thread_);
    events.push_back(std::move(e));
  }
  // Taken when the listener is constructed. The listener is a member of the fixture, so this is
  // the thread that runs the test body, and an event sent from a worker thread fails the check in
  // add().
  std::thread::id thread_ = std::this_thread::get_id();
};

// Stands in for a real pipeline: "converts" a file that starts with the JWC magic by writing its
// bytes behind a marker, refuses anything else with the reader's message. A file whose bytes end
// in "!" first notes its name. Files whose name starts with "slow" take a while, so in a
// parallel run later files finish first.
bool fakeJwcToSfc(const fs::path& in, const fs::path& out, Reporter& reporter, FileRecord& record,
                  StagedFiles* staging) {
  std::string bytes;
  std::error_code ec;
  if (!readWholeFile(in, bytes, ec)) {
    reporter.report(msg::kCannotOpenFile);
    return false;
  }
  // Notes are written before the magic is checked, so a refused file can leave notes too; "junk!"
  // gives both a note and a refusal.
  if (bytes.ends_with('!')) record.notes.lines() << "noted " << in.filename().string() << '\n';
  if (in.filename().string().rfind("slow", 0) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // magic further into the file does not count.
  if (bytes.rfind(kMagic, 0) != 0) {
    reporter.report(msg::kNotJwcData);
    return false;
  }
  // A true result means the write failed. The staging argument has to be passed on, since the
  // commit tests depend on outputs being held back until the run puts them in place.
  if (writeFileAtomically(out, "SFC of " + bytes, TemporaryFile::kUnnamedWhereOffered, staging)) {
    reporter.report(msg::kFileOpenError);
    return false;
  }
  return true;
}

// Builds the same text as RecordingListener::message, so the two formats must change together or
// every expected message stops matching.
std::string msgLine(std::string_view file, std::string_view text) {
  return "message " + std::string(file) + ": " + std::string(text);
}
const std::string kFinal = msgLine("-", msg::kConversionFinished);

class DriverTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    src_ = dir_ / "src";
    dst_ = dir_ / "dst";
    fs::create_directories(src_);
    fs::create_directories(dst_);
  }
  void put(const std::string& name, std::string_view bytes) {
    ASSERT_FALSE(writeFileAtomically(src_ / name, bytes));
  }
  std::string contents(const fs::path& p) {
    std::string out;
    std::error_code ec;
    return readWholeFile(p, out, ec) ? out : std::string();  // none for a missing file
  }
  ConversionRequest folderRequest(Direction direction = Direction::kJwcToSfc) {
    ConversionRequest r;
    r.direction = direction;
    r.unit = Unit::kFolder;
    r.sourceFolder = src_;
    r.destFolder = dst_;
    return r;
  }
  RunResult run(const ConversionRequest& request) {
    listener_.events.clear();
    return runConversion(request, pipelines_, listener_);
  }
  RunResult run(const ConversionRequest& request, CommitCalls& calls) {
    listener_.events.clear();
    const std::optional<std::vector<WorkItem>> items = planConversion(request, listener_);
    if (!items) return {RunStatus::kRefused, 0, 0};
    return runPlannedConversion(request, *items, pipelines_, listener_, &calls);
  }
  std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  fs::path src_, dst_;
  Pipelines pipelines_{fakeJwcToSfc, fakeJwcToSfc, fakeJwcToSfc};
  RecordingListener listener_;
};

TEST_F(DriverTest, FolderRunGoesOnAfterAFileTheReaderRefuses) {
  put("a.jwc", std::string(kMagic) + "1");
  put("b.jwc", "not a drawing");
  put("c.jwc", std::string(kMagic) + "3");
  const RunResult result = run(folderRequest());
  EXPECT_EQ(result.status, RunStatus::kFinished);
  EXPECT_EQ(result.files, 3u);
  EXPECT_EQ(result.failed, 1u);
  // In this direction the converting line appears only for a file that converts: b.jwc goes from
  // its progress straight to the message and its failed line. Progress counts files from 1, jumps
  // to 10 at the end and returns to 0 after the final message.
  const Events expected = {"progress 0",        "progress 1",  "converting a.jwc -> a.sfc",
                           "done a.jwc ok",     "progress 2",  msgLine("b.jwc", msg::kNotJwcData),
                           "done b.jwc failed", "progress 3",  "converting c.jwc -> c.sfc",
                           "done c.jwc ok",     "progress 10", kFinal,
                           "progress 0"};
  EXPECT_EQ(listener_.events, expected);
  EXPECT_EQ(contents(dst_ / "a.sfc"), "SFC of jw_cad(c)data1");
  EXPECT_EQ(contents(dst_ / "c.sfc"), "SFC of jw_cad(c)data3");
  // A refused file must not leave an output, not even an empty one; contents() could not tell the
  // difference.
  EXPECT_FALSE(fs::exists(dst_ / "b.sfc"));
}

TEST_F(DriverTest, FolderRunTakesOnlyFilesWithTheSourceExtensionSortedByName) {
  for (const char* name : {"b.jwc", "A.JWC", "plan.a.jwc", "c.Jwc", "note.txt", "x.sfc", "jwc"}) {
    put(name, kMagic);
  }
  fs::create_directories(src_ / "folder.jwc");
  // A link to a drawing is one, where links can be made.
  std::vector<std::string> expected{"A.JWC", "b.jwc", "c.Jwc", "plan.a.jwc"};
  if (test::linksOffered()) {
    fs::create_symlink(src_ / "b.jwc", src_ / "link.jwc");
    expected.insert(expected.begin() + 3, "link.jwc");
  }
  std::vector<std::string> names;
  ASSERT_TRUE(findSourceFiles(src_, Direction::kJwcToSfc, names));
  EXPECT_EQ(names, expected);
  ASSERT_TRUE(findSourceFiles(src_, Direction::kSfcToJwc, names));
  EXPECT_EQ(names, std::vector<std::string>{"x.sfc"});
  EXPECT_FALSE(findSourceFiles(src_ / "missing", Direction::kJwcToSfc, names));
}

TEST_F(DriverTest, OutputNamesTakeTheSuffixBeforeTheNewExtension) {
  // clang-format off
  const struct { const char* found; const char* suffix; const char* base; } rows[] = {
      {"plan.a.jwc", "x", "plan.ax"},
      {"plan.a.jwc", "",  "plan.a"},
      {"a.sfc",      "_", "a_"},
      {"noext",      "x", "noextx"},
      {".jwc",       "",  ""},
      {"a..jwc",     "y", "a.y"},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(outputBaseName(r.found, r.suffix), r.base) << r.found;

  put("plan.a.jwc", kMagic);
  ConversionRequest request = folderRequest();
  request.suffix = "x";
  run(request);
  EXPECT_TRUE(fs::exists(dst_ / "plan.ax.sfc"));
  // The first two events are "progress 0" and "progress 1", so the converting line of the first
  // file is at index 2.
  EXPECT_EQ(listener_.events[2], "converting plan.a.jwc -> plan.ax.sfc");
}

TEST_F(DriverTest, SfcToJwcShowsTheNamesBeforeConvertingEvenWhenTheFileFails) {
  put("a.sfc", "broken");
  ConversionRequest request = folderRequest(Direction::kSfcToJwc);
  request.suffix = "_";
  const RunResult result = run(request);
  EXPECT_EQ(result.failed, 1u);
  // Here the converting line comes before the refusal, whereas a JWC file that is refused gets no
  // such line.
  EXPECT_EQ(listener_.events, (Events{"progress 0", "progress 1", "converting a.sfc -> a_.jwc",
                                      msgLine("a.sfc", msg::kNotJwcData), "done a.sfc failed",
                                      "progress 10", kFinal, "progress 0"}));
}

TEST_F(DriverTest, SuffixesThatAreNoPartOfAFileNameAreRefused) {
  // clang-format off
  const struct { std::string suffix; bool suitable; } rows[] = {
      {"", true}, {"_", true}, {"x", true}, {"-", true}, {"\x88\xea", true},
      {"+", false}, {".", false}, {",", false}, {";", false}, {"=", false}, {"[", false},
      {"]", false}, {"*", false}, {"?", false}, {"/", false}, {"\\", false},
      {"a/b", false}, {std::string("\0", 1), false},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(isSuitableSuffix(r.suffix), r.suitable) << r.suffix;

  put("a.jwc", kMagic);
  fs::create_directories(dst_ / "sub");
  for (const char* suffix : {"/../x", "\\", "+"}) {
    ConversionRequest request = folderRequest();
    request.suffix = suffix;
    const RunResult result = run(request);
    EXPECT_EQ(result.status, RunStatus::kRefused);
    // The suffix is checked before the run starts, so the message is the only event and there is
    // no "progress 0" ahead of it.
    EXPECT_EQ(listener_.events, Events{msgLine("-", msg::kUnsuitableFileName)}) << suffix;
  }
  EXPECT_TRUE(fs::is_empty(dst_ / "sub"));
  EXPECT_FALSE(fs::exists(dir_ / "x.sfc"));
}

TEST_F(DriverTest, FolderChecks) {
  put("a.jwc", kMagic);
  const std::string refused = msgLine("-", msg::kFolderError);
  // clang-format off
  const struct { fs::path source; fs::path dest; bool accepted; } rows[] = {
      {"/",              dst_,  false},   // one character, although it is a folder
      {src_,             "x",   false},
      {src_,             "",    false},
      {src_,             pathFromUtf8("\xe5\x9b\xb3"), false},  // one character in three bytes
      {src_,             "ab",  true},    // two characters do; the writes then fail
      {src_ / "missing", dst_,  false},   // not passed off as a folder without drawings
  };
  // clang-format on
  for (const auto& r : rows) {
    ConversionRequest request = folderRequest();
    request.sourceFolder = r.source;
    request.destFolder = r.dest;
    const RunResult result = run(request);
    EXPECT_EQ(result.status, r.accepted ? RunStatus::kFinished : RunStatus::kRefused) << r.dest;
    if (!r.accepted) {
      EXPECT_EQ(listener_.events, Events{refused}) << r.source << " " << r.dest;
    }
  }
}

// A run that was killed while writing left a temporary file; the next run in the folder
// removes it.
TEST_F(DriverTest, RunRemovesTheTemporaryFilesOfKilledRuns) {
  const platform::ProcessId ended = test::endedProcess();
  const fs::path stale = dst_ / (".plovik-" + std::to_string(ended) + "-7-7-0.tmp");
  ASSERT_FALSE(writeFileAtomically(stale, "half a drawing"));
  put("a.jwc", kMagic);
  run(folderRequest());
  EXPECT_FALSE(fs::exists(stale));
}

// A folder without drawings says so, and is not passed off as one whose drawings all converted.
TEST_F(DriverTest, FolderWithoutDrawingsSaysSoAndConvertsNothing) {
  put("readme.txt", "x");
  const RunResult result = run(folderRequest());
  EXPECT_EQ(result.status, RunStatus::kNoFiles);
  EXPECT_EQ(result.files, 0u);
  EXPECT_EQ(listener_.events, Events{msgLine("-", msg::kNoFilesInFolder)});
  EXPECT_EQ(entries(dst_), 0u);
}

TEST_F(DriverTest, DestinationThatTakesNoFileIsFoundBeforeTheRun) {
  EXPECT_FALSE(destinationFolderError(dst_));
  put("file.jwc", kMagic);
  EXPECT_EQ(destinationFolderError(src_ / "file.jwc"), std::errc::not_a_directory);
  EXPECT_EQ(destinationFolderError(dir_ / "missing"), std::errc::no_such_file_or_directory);
  // The probe leaves nothing behind.
  EXPECT_EQ(entries(dst_), 0u);
  // A folder in which no file can be made, even by root.
  EXPECT_TRUE(destinationFolderError("/proc"));
  // Root writes into any folder whatever its permission bits.
  if (test::permissionBitsBind()) {
    fs::permissions(dst_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(destinationFolderError(dst_), std::errc::permission_denied);
    fs::permissions(dst_, fs::perms::owner_all);
  }
}

// The user's stop, as a front end sends it while a file's events are shown, ends a folder run
// there: the files sent keep their outputs, nothing more is put in place, and the others are
// sent as not converted, in file order; the final message says the run was stopped.
TEST_F(DriverTest, StoppedRunKeepsTheFilesSentAndNamesTheOthers) {
  for (const char* name : {"a.jwc", "b.jwc", "c.jwc", "d.jwc"}) put(name, kMagic);
  ASSERT_FALSE(writeFileAtomically(dst_ / "c.sfc", "old c"));
  std::stop_source stop;
  listener_.onDone = [&](const std::string& name) {
    if (name == "a.jwc") stop.request_stop();
  };
  // The files after a take long enough that a's events go out before they are ready.
  pipelines_.jwcToSfc = [](const fs::path& in, const fs::path& out, Reporter& r, FileRecord& record,
                           StagedFiles* staging) {
    if (in.filename() != "a.jwc") std::this_thread::sleep_for(std::chrono::milliseconds(40));
    return fakeJwcToSfc(in, out, r, record, staging);
  };
  ConversionRequest request = folderRequest();
  request.stop = stop.get_token();
  const RunResult result = run(request);
  EXPECT_EQ(result.status, RunStatus::kStopped);
  EXPECT_EQ(result.files, 4u);
  EXPECT_EQ(result.failed, 0u);
  EXPECT_EQ(result.notConverted, 3u);
  EXPECT_EQ(listener_.events,
            (Events{"progress 0", "progress 1", "converting a.jwc -> a.sfc", "done a.jwc ok",
                    "not converted b.jwc", "not converted c.jwc", "not converted d.jwc",
                    "progress 10", msgLine("-", msg::kConversionStopped), "progress 0"}));
  EXPECT_EQ(contents(dst_ / "a.sfc"), "SFC of jw_cad(c)data");
  // What b converted meanwhile is let go of, and c's old output stays.
  EXPECT_EQ(contents(dst_ / "c.sfc"), "old c");
  EXPECT_EQ(entries(dst_), 2u);

  // Many workers: every file sent as converted has its output, none of the others has; nothing
  // is lost or sent twice.
  for (int i = 0; i < 40; ++i) put("f" + std::to_string(100 + i) + ".jwc", kMagic);
  fs::remove(dst_ / "c.sfc");
  pipelines_.jwcToSfc = fakeJwcToSfc;
  for (unsigned jobs : {4u, 16u}) {
    fs::remove_all(dst_);
    fs::create_directories(dst_);
    std::stop_source many;
    listener_.onDone = [&](const std::string& name) {
      if (name == "f110.jwc") many.request_stop();
    };
    request.jobs = jobs;
    request.stop = many.get_token();
    const RunResult parallel = run(request);
    std::size_t done = 0, notConverted = 0;
    for (const std::string& e : listener_.events) {
      if (e.rfind("done ", 0) == 0) {
        EXPECT_EQ(notConverted, 0u) << "a file sent after one that was not converted: " << e;
        ++done;
        EXPECT_TRUE(fs::exists(dst_ / (e.substr(5, e.find(".jwc") - 5) + ".sfc"))) << e;
      }
      if (e.rfind("not converted ", 0) == 0) ++notConverted;
    }
    EXPECT_EQ(done + notConverted, 44u) << jobs;
    EXPECT_GE(done, 15u) << jobs;  // f110 and every file before it
    EXPECT_EQ(parallel.notConverted, notConverted) << jobs;
    // Files put in place together with f110 before its events went out are sent as converted;
    // the run says it was stopped only when something was left.
    EXPECT_EQ(parallel.status, notConverted > 0 ? RunStatus::kStopped : RunStatus::kFinished)
        << jobs;
    EXPECT_EQ(entries(dst_), done) << jobs;
  }
}

// Stopped before it began: no file is read, every one is named.
TEST_F(DriverTest, RunStoppedBeforeItsFirstFileConvertsNothing) {
  for (const char* name : {"a.jwc", "b.jwc"}) put(name, kMagic);
  std::stop_source stop;
  stop.request_stop();
  ConversionRequest request = folderRequest();
  request.stop = stop.get_token();
  const RunResult result = run(request);
  EXPECT_EQ(result.status, RunStatus::kStopped);
  EXPECT_EQ(listener_.events,
            (Events{"progress 0", "not converted a.jwc", "not converted b.jwc", "progress 10",
                    msgLine("-", msg::kConversionStopped), "progress 0"}));
  EXPECT_EQ(entries(dst_), 0u);
}

TEST_F(DriverTest, ProgressStopsAtTen) {
  // Starting at 100 keeps all numbers three digits long, so sorting by name is also sorting by
  // number.
  for (int i = 0; i < 12; ++i) put("f" + std::to_string(100 + i) + ".jwc", kMagic);
  run(folderRequest());
  Events progress;
  for (const std::string& e : listener_.events) {
    // "progress " is nine characters long, so this keeps just the number.
    if (e.rfind("progress", 0) == 0) progress.push_back(e.substr(9));
  }
  // With 12 files the positions run from 1 to 10 for the first ten, stay at 10 for the eleventh
  // and twelfth, and a last 10 marks the end of the run; that makes four tens before the closing
  // 0.
  EXPECT_EQ(progress, (Events{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "10", "10",
                              "10", "0"}));
}

TEST_F(DriverTest, FileUnit) {
  put("plan.jwc", kMagic);
  ConversionRequest request;
  request.unit = Unit::kFile;
  request.sourceFolder = src_;
  request.sourceFile = "plan.jwc";
  request.destFolder = dst_;
  request.destFile = "out.any";  // used as given
  request.suffix = "/";          // plays no part here
  const RunResult result = run(request);
  EXPECT_EQ(result.failed, 0u);
  // A single file reports position 3 where a folder run would report the number of the file.
  EXPECT_EQ(listener_.events, (Events{"progress 0", "progress 3", "converting plan.jwc -> out.any",
                                      "done plan.jwc ok", "progress 10", kFinal, "progress 0"}));
  EXPECT_TRUE(fs::exists(dst_ / "out.any"));
}

TEST_F(DriverTest, FileUnitRefusesShortPathsAndWritingOverTheSource) {
  put("plan.jwc", kMagic);
  const std::string refused = msgLine("-", msg::kFileNameError);
  // clang-format off
  const struct { fs::path sourceFolder, sourceFile, destFolder, destFile; } rows[] = {
      {"",   "x",        dst_, "out.sfc"},   // a separator and one character
      {src_, "plan.jwc", "",   ""},
      {src_, "plan.jwc", src_, "plan.jwc"},
      {src_, "plan.jwc", src_ / "." , "plan.jwc"},
  };
  // clang-format on
  for (const auto& r : rows) {
    ConversionRequest request;
    request.unit = Unit::kFile;
    request.sourceFolder = r.sourceFolder;
    request.sourceFile = r.sourceFile;
    request.destFolder = r.destFolder;
    request.destFile = r.destFile;
    EXPECT_EQ(run(request).status, RunStatus::kRefused);
    // For a single file the refusal comes after "progress 0", and the run ends there without a
    // final message or a reset of the progress.
    EXPECT_EQ(listener_.events, (Events{"progress 0", refused}));
  }
  // Two rows name the source as its own output, one of them spelled with an extra "." in the
  // folder, so comparing the paths as text would miss it. The source must still have its bytes.
  EXPECT_EQ(contents(src_ / "plan.jwc"), kMagic);
  // A two-character path is enough: the pipeline then reports what it finds.
  ConversionRequest request;
  request.unit = Unit::kFile;
  request.sourceFile = "x";
  request.sourceFolder = "a";
  request.destFolder = dst_;
  request.destFile = "x.sfc";
  const RunResult result = run(request);
  EXPECT_EQ(result.status, RunStatus::kFinished);
  // There is no such file, so the pipeline's failure is counted while the run itself finishes.
  EXPECT_EQ(result.failed, 1u);
}

TEST_F(DriverTest, DirectionWithoutAPipelineIsNotRun) {
  put("a.sfc", "x");
  pipelines_.sfcToJwc = nullptr;
  EXPECT_EQ(run(folderRequest(Direction::kSfcToJwc)).status, RunStatus::kNoPipeline);
  // The missing pipeline is noticed before anything is shown, so not even "progress 0" is sent.
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(DriverTest, NotesFollowTheFilesMessages) {
  put("a.jwc", "junk!");
  put("b.jwc", std::string(kMagic) + "!");
  run(folderRequest());
  // Notes come after the messages and the converting line of their file and before its done line,
  // whether it was converted or refused, and they keep their line break.
  EXPECT_EQ(listener_.events,
            (Events{"progress 0", "progress 1", msgLine("a.jwc", msg::kNotJwcData),
                    "notes a.jwc: noted a.jwc\n", "done a.jwc failed", "progress 2",
                    "converting b.jwc -> b.sfc", "notes b.jwc: noted b.jwc\n", "done b.jwc ok",
                    "progress 10", kFinal, "progress 0"}));
}

TEST_F(DriverTest, ParallelRunGivesTheSerialRunsEventsAndFiles) {
  for (int i = 0; i < 24; ++i) {
    const std::string n = std::to_string(10 + i);
    // Slow files first, so later ones finish earlier; every fifth is no drawing, every third
    // writes notes.
    const std::string name = (i < 4 ? "slow" : "f") + n + ".jwc";
    // The number goes into the bytes as well as the name, so an output written under the wrong
    // name would show up in the comparison of contents.
    put(name, (i % 5 == 2 ? "junk" + n : std::string(kMagic) + n) + (i % 3 == 0 ? "!" : ""));
  }
  ConversionRequest request = folderRequest();
  request.jobs = 1;
  const RunResult serial = run(request);
  // A copy, because the next run() empties the listener's list.
  const Events serialEvents = listener_.events;
  std::map<std::string, std::string> serialFiles;
  for (const auto& e : fs::directory_iterator(dst_)) {
    serialFiles[e.path().filename().string()] = contents(e.path());
  }
  // Covers several workers, the value 0, and more jobs than the 24 files.
  for (unsigned jobs : {4u, 0u, 64u}) {
    // The folder is emptied so that outputs of the previous run cannot make the comparison pass.
    fs::remove_all(dst_);
    fs::create_directories(dst_);
    request.jobs = jobs;
    const RunResult parallel = run(request);
    EXPECT_EQ(parallel.failed, serial.failed);
    EXPECT_EQ(listener_.events, serialEvents) << jobs;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dst_)) {
      files[e.path().filename().string()] = contents(e.path());
    }
    EXPECT_EQ(files, serialFiles) << jobs;
  }
  // Guards the set-up: i = 2, 7, 12, 17 and 22 are no drawings. Without refusals and notes in the
  // serial run, the comparisons above would prove much less.
  EXPECT_EQ(serial.failed, 5u);
  EXPECT_EQ(std::count_if(serialEvents.begin(), serialEvents.end(),
                          [](const std::string& e) { return e.rfind("notes ", 0) == 0; }),
            8);
}

// "slow.JWC" and "slow.jwc" both give slow.sfc: the first is converted, the second refused with
// a message naming the first, in a serial run and in a parallel one where the second would
// finish first.
TEST_F(DriverTest, SecondSourceOfTheSameOutputIsRefused) {
  put("slow.JWC", std::string(kMagic) + "upper");
  put("slow.jwc", std::string(kMagic) + "lower");
  put("t.jwc", kMagic);
  if (!test::namesTellCaseApart()) GTEST_SKIP() << "no two names that differ only in case here";
  pipelines_.jwcToSfc = [](const fs::path& in, const fs::path& out, Reporter& r, FileRecord& record,
                           StagedFiles* staging) {
    if (in.filename() == "slow.JWC") std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fakeJwcToSfc(in, out, r, record, staging);
  };
  for (unsigned jobs : {1u, 8u}) {
    fs::remove_all(dst_);
    fs::create_directories(dst_);
    ConversionRequest request = folderRequest();
    request.jobs = jobs;
    const RunResult result = run(request);
    EXPECT_EQ(result.failed, 1u) << jobs;
    EXPECT_EQ(
        listener_.events,
        (Events{"progress 0", "progress 1", "converting slow.JWC -> slow.sfc", "done slow.JWC ok",
                "progress 2", msgLine("slow.jwc", std::string(msg::kOutputNameTaken) + "slow.JWC"),
                "done slow.jwc failed", "progress 3", "converting t.jwc -> t.sfc", "done t.jwc ok",
                "progress 10", kFinal, "progress 0"}))
        << jobs;
    EXPECT_EQ(contents(dst_ / "slow.sfc"), "SFC of jw_cad(c)dataupper") << jobs;
  }
}

// A message's detail survives the run, also a parallel one; a listener that shows none of its
// own gets the message with the detail written into it.
TEST_F(DriverTest, MessageDetailsReachTheListener) {
  put("a.jwc", kMagic);
  put("b.jwc", kMagic);
  pipelines_.jwcToSfc = [](const fs::path& in, const fs::path& out, Reporter& r, FileRecord&,
                           StagedFiles*) {
    // Only b.jwc fails, with the output path and a reason as detail; a.jwc counts as converted
    // although this pipeline writes nothing.
    if (in.filename() == "b.jwc") r.reportWithDetail(msg::kCannotOpenFile, {out, "Disk full"});
    return in.filename() != "b.jwc";
  };
  for (unsigned jobs : {1u, 2u}) {
    ConversionRequest request = folderRequest();
    request.jobs = jobs;
    run(request);
    // Index 5 is the message of b.jwc: before it come "progress 0", the progress, converting and
    // done lines of a.jwc, and "progress 2". The detail is worked in as path, message, then the
    // reason in brackets.
    EXPECT_EQ(listener_.events[5],
              msgLine("b.jwc", (dst_ / "b.sfc").string() + ": ファイルが開けません。 (Disk full)"))
        << jobs;
  }
}

TEST_F(DriverTest, AnExceptionInAPipelineReachesTheCaller) {
  for (const char* name : {"a.jwc", "b.jwc", "c.jwc"}) put(name, kMagic);
  pipelines_.jwcToSfc = [](const fs::path& in, const fs::path&, Reporter&, FileRecord&,
                           StagedFiles*) -> bool {
    if (in.filename() == "b.jwc") throw std::runtime_error("out of memory");
    return true;
  };
  for (unsigned jobs : {1u, 3u}) {
    ConversionRequest request = folderRequest();
    request.jobs = jobs;
    EXPECT_THROW(run(request), std::runtime_error);
    // The exception surfaces at the file that threw: its progress is the last event. With three
    // jobs c.jwc may already be converted, yet nothing of it may reach the listener.
    EXPECT_EQ(listener_.events.back(), "progress 2") << jobs;
  }
}

// A file whose conversion runs out of memory, or of threads, fails with a message of its own and
// keeps its old output, though the pipeline had staged a new one; the files after it convert.
TEST_F(DriverTest, AFileThatRunsOutOfMemoryFailsAndTheRunGoesOn) {
  for (const char* name : {"a", "b", "c"})
    put(name + std::string(".jwc"), std::string(kMagic) + name);
  const std::exception_ptr failures[] = {
      std::make_exception_ptr(std::bad_alloc()),
      std::make_exception_ptr(
          std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)))};
  for (const std::exception_ptr& failure : failures) {
    pipelines_.jwcToSfc = [failure](const fs::path& in, const fs::path& out, Reporter& r,
                                    FileRecord& record, StagedFiles* staging) {
      const bool converted = fakeJwcToSfc(in, out, r, record, staging);
      if (in.filename() == "b.jwc") std::rethrow_exception(failure);
      return converted;
    };
    for (unsigned jobs : {1u, 3u}) {
      fs::remove_all(dst_);
      fs::create_directories(dst_);
      ASSERT_FALSE(writeFileAtomically(dst_ / "b.sfc", "old b"));
      ConversionRequest request = folderRequest();
      request.jobs = jobs;
      const RunResult result = run(request);
      EXPECT_EQ(result.failed, 1u) << jobs;
      EXPECT_EQ(listener_.events,
                (Events{"progress 0", "progress 1", "converting a.jwc -> a.sfc", "done a.jwc ok",
                        "progress 2", msgLine("b.jwc", msg::kOutOfMemory), "done b.jwc failed",
                        "progress 3", "converting c.jwc -> c.sfc", "done c.jwc ok", "progress 10",
                        kFinal, "progress 0"}))
          << jobs;
      EXPECT_EQ(contents(dst_ / "a.sfc"), "SFC of jw_cad(c)dataa") << jobs;
      EXPECT_EQ(contents(dst_ / "b.sfc"), "old b") << jobs;
      EXPECT_EQ(contents(dst_ / "c.sfc"), "SFC of jw_cad(c)datac") << jobs;
      EXPECT_EQ(entries(dst_), 3u) << jobs;
    }
  }
  // The file unit: the one file fails with the message.
  pipelines_.jwcToSfc = [](const fs::path&, const fs::path&, Reporter&, FileRecord&,
                           StagedFiles*) -> bool { throw std::bad_alloc(); };
  ConversionRequest request;
  request.unit = Unit::kFile;
  request.sourceFolder = src_;
  request.sourceFile = "b.jwc";
  request.destFolder = dst_;
  request.destFile = "b.sfc";
  EXPECT_EQ(run(request).failed, 1u);
  EXPECT_EQ(listener_.events,
            (Events{"progress 0", "progress 3", msgLine("b.jwc", msg::kOutOfMemory),
                    "done b.jwc failed", "progress 10", kFinal, "progress 0"}));
  EXPECT_EQ(contents(dst_ / "b.sfc"), "old b");
}

// Threads the system will not start leave their work to those it does, down to the calling
// thread alone: the run gives the events and files of a run on every thread it asked for.
TEST_F(DriverTest, FolderRunConvertsOnTheThreadsThatStart) {
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(10 + i);
    put((i < 3 ? "slow" : "f") + n + ".jwc", i % 4 == 1 ? "junk" : std::string(kMagic) + n);
  }
  ASSERT_FALSE(writeFileAtomically(dst_ / "f15.sfc", "old"));
  const std::optional<std::vector<WorkItem>> items = planConversion(folderRequest(), listener_);
  ASSERT_TRUE(items);
  const auto runWith = [&](unsigned jobs, const ThreadStarter* threads) {
    listener_.events.clear();
    const RunResult result = FolderRun(*items, Direction::kJwcToSfc, Unit::kFolder,
                                       pipelines_.jwcToSfc, listener_, nullptr, threads)
                                 .run(jobs);
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dst_)) {
      files[e.path().filename().string()] = contents(e.path());
    }
    return std::make_tuple(result.failed, listener_.events, files);
  };
  const auto serial = runWith(1, nullptr);
  EXPECT_EQ(std::get<0>(serial), 3u);
  // Four converters and four flushers asked for: none started; one converter; the converters
  // but no flusher; all but two flushers.
  for (const std::size_t allowed : {0u, 1u, 4u, 6u}) {
    fs::remove_all(dst_);
    fs::create_directories(dst_);
    ASSERT_FALSE(writeFileAtomically(dst_ / "f15.sfc", "old"));
    const test::RefusingThreadStarter threads(allowed);
    EXPECT_EQ(runWith(4, &threads), serial) << allowed;
    EXPECT_EQ(threads.started(), allowed);
    EXPECT_GT(threads.refused(), 0u);
  }
}

// A file whose output cannot be put in place when the run commits keeps the file that was there
// and is counted as failed, with the output and the reason; the others are put in place, and no
// temporary file is left behind.
TEST_F(DriverTest, AFileWhoseCommitFailsIsReportedAsFailed) {
  using Step = test::FaultyCommitCalls::Step;
  struct Row {
    Direction direction;
    Step step;
    std::string_view message;
  };
  // The message depends on the direction and not on the step that failed: a failed rename is
  // reported differently for SFC and JWC outputs.
  const Row rows[] = {
      {Direction::kJwcToSfc, Step::kRename, msg::kFileOpenError},
      {Direction::kJwcToSfc, Step::kSyncFile, msg::kFileOpenError},
      {Direction::kSfcToJwc, Step::kRename, msg::kCannotOpenFile},
  };
  const std::string ioError = std::make_error_code(std::errc::io_error).message();
  for (const Row& row : rows) {
    for (unsigned jobs : {1u, 4u}) {
      // Both folders are made anew for each round, since the extensions change with the direction
      // and the entry count at the end must cover this round only.
      fs::remove_all(src_);
      fs::remove_all(dst_);
      fs::create_directories(src_);
      fs::create_directories(dst_);
      const std::string in(sourceExtension(row.direction));
      const std::string out(outputExtension(row.direction));
      for (const char* name : {"a", "b", "c"}) put(name + in, std::string(kMagic) + name);
      ASSERT_FALSE(writeFileAtomically(dst_ / ("b" + out), "old b"));
      ConversionRequest request = folderRequest(row.direction);
      request.jobs = jobs;
      // The second file's: renames come in file order, flushes as the files are done.
      test::FaultyCommitCalls calls(row.step == Step::kRename ? Step::kRename : Step::kNone, 1);
      // With several jobs the order of flushes is not fixed, so the flush to fail is picked by the
      // bytes written, which are those of file b, and not by its number.
      if (row.step == Step::kSyncFile) calls.failFlushOf("SFC of jw_cad(c)datab");
      calls.watch(dst_ / ("b" + out), "old b", "SFC of jw_cad(c)datab");
      const RunResult result = run(request, calls);
      EXPECT_EQ(result.failed, 1u) << jobs;
      const std::string failure =
          msgLine("b" + in, (dst_ / ("b" + out)).string() + ": " + std::string(row.message) + " (" +
                                ioError + ")");
      // Looks for the lines anywhere among the events, so the test does not pin down where a
      // commit failure is reported.
      EXPECT_NE(std::find(listener_.events.begin(), listener_.events.end(), failure),
                listener_.events.end())
          << failure;
      EXPECT_NE(
          std::find(listener_.events.begin(), listener_.events.end(), "done b" + in + " failed"),
          listener_.events.end());
      EXPECT_EQ(contents(dst_ / ("a" + out)), "SFC of jw_cad(c)dataa");
      EXPECT_EQ(contents(dst_ / ("b" + out)), "old b");
      EXPECT_EQ(contents(dst_ / ("c" + out)), "SFC of jw_cad(c)datac");
      // The three are the new a, the old b and the new c; a temporary file left from b would make
      // a fourth.
      EXPECT_EQ(entries(dst_), 3u);
    }
  }
}

// A pipeline that throws ends the run at its file: the outputs before it are in place, its own
// and those after it are not, and none of their temporary files is left.
TEST_F(DriverTest, OutputsFromTheFileThatThrewOnAreNotPutInPlace) {
  for (const char* name : {"a.jwc", "b.jwc", "c.jwc"}) put(name, kMagic);
  pipelines_.jwcToSfc = [](const fs::path& in, const fs::path& out, Reporter& r, FileRecord& record,
                           StagedFiles* staging) -> bool {
    // The output of b.jwc is produced first and the exception thrown afterwards, so there is a
    // finished output that the run has to discard.
    const bool converted = fakeJwcToSfc(in, out, r, record, staging);
    if (in.filename() == "b.jwc") throw std::runtime_error("out of memory");
    return converted;
  };
  for (unsigned jobs : {1u, 3u}) {
    fs::remove_all(dst_);
    fs::create_directories(dst_);
    for (const char* name : {"b.sfc", "c.sfc"}) {
      // Old files for b and c make it visible if their new outputs were put in place after all;
      // a.sfc does not exist beforehand.
      ASSERT_FALSE(writeFileAtomically(dst_ / name, "old"));
    }
    ConversionRequest request = folderRequest();
    request.jobs = jobs;
    test::FaultyCommitCalls calls;
    EXPECT_THROW(run(request, calls), std::runtime_error);
    EXPECT_EQ(contents(dst_ / "a.sfc"), "SFC of jw_cad(c)data") << jobs;
    EXPECT_EQ(contents(dst_ / "b.sfc"), "old") << jobs;
    EXPECT_EQ(contents(dst_ / "c.sfc"), "old") << jobs;
    EXPECT_EQ(entries(dst_), 3u) << jobs;
  }
}

// The files finished ahead of the commit hold a descriptor each, and so do the old files their
// renames replaced until they are let go of; a folder of many more files than the process may
// open still converts whole, also over old outputs and with descriptors open before the run.
TEST_F(DriverTest, FolderOfMoreFilesThanDescriptorsConverts) {
  if (!test::forksChildren()) GTEST_SKIP() << "no limit of open files to run under";
  constexpr int kFiles = 150;
  for (int i = 0; i < kFiles; ++i) put("f" + std::to_string(1000 + i) + ".jwc", kMagic);
  // clang-format off
  const struct { bool oldOutputs; int openBefore; } cases[] = {
      {false, 0},
      {true,  0},
      {true,  16},
  };
  // clang-format on
  for (const auto& c : cases) {
    fs::remove_all(dst_);
    fs::create_directories(dst_);
    for (int i = 0; c.oldOutputs && i < kFiles; ++i) {
      ASSERT_FALSE(writeFileAtomically(dst_ / ("f" + std::to_string(1000 + i) + ".sfc"), "old"));
    }
    EXPECT_TRUE(test::runInChild([&] {
      if (!test::limitOpenFiles(48) || !test::openSpareDescriptors(c.openBefore)) return false;
      ConversionRequest request = folderRequest();
      request.jobs = 8;
      test::FaultyCommitCalls calls;
      const RunResult result = run(request, calls);
      return result.failed == 0 && calls.calls(test::FaultyCommitCalls::Step::kRename) == kFiles;
    })) << c.oldOutputs
        << ' ' << c.openBefore;
    EXPECT_EQ(entries(dst_), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(contents(dst_ / "f1000.sfc"), "SFC of " + std::string(kMagic));
  }
}

}  // namespace
}  // namespace plovik::app
