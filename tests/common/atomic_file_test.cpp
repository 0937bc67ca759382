#include "common/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/faulty_commit.h"
#include "support/temp_dir.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public test::TempDirTest {
 protected:
  // A file that cannot be read reads as no bytes.
  std::string contents(const fs::path& p) {
    std::string out;
    std::error_code ec;
    return readWholeFile(p, out, ec) ? out : std::string();
  }
  std::size_t entries() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
};

// Both ways of making the temporary file: unnamed where the file system offers it, and named,
// as on file systems that do not.
constexpr TemporaryFile kKinds[] = {TemporaryFile::kUnnamedWhereOffered, TemporaryFile::kNamed};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
  for (TemporaryFile kind : kKinds) {
    const fs::path out = dir_ / "a.jwc";
    ASSERT_FALSE(writeFileAtomically(out, std::string_view("one\0two", 7), kind));
    EXPECT_EQ(contents(out), std::string("one\0two", 7));
    ASSERT_FALSE(writeFileAtomically(out, "x", kind));
    EXPECT_EQ(contents(out), "x");
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
  }
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  for (TemporaryFile kind : kKinds) {
    const fs::path out = dir_ / "a.sfc";
    ASSERT_FALSE(writeFileAtomically(out, "old", kind));
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(writeFileAtomically(out, "new", kind));
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::remove(out);
  }
}

TEST_F(AtomicFileTest, FailureLeavesTheDestinationUntouched) {
  // A destination that is a folder cannot be replaced.
  fs::create_directories(dir_ / "folder");
  EXPECT_TRUE(writeFileAtomically(dir_ / "folder", "data"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  // A folder that does not exist.
  EXPECT_TRUE(writeFileAtomically(dir_ / "missing" / "a.jwc", "data"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, ReadsWholeFilesAndReportsMissingOnes) {
  std::string out = "stale";
  std::error_code ec;
  EXPECT_FALSE(readWholeFile(dir_ / "none", out, ec));
  EXPECT_TRUE(ec);
  EXPECT_TRUE(out.empty());
  const std::string big(1 << 20, 'q');
  ASSERT_FALSE(writeFileAtomically(dir_ / "big", big));
  EXPECT_TRUE(readWholeFile(dir_ / "big", out, ec));
  EXPECT_EQ(out, big);
}

TEST_F(AtomicFileTest, FileBytesHoldWhatTheFileHolds) {
  FileBytes bytes;
  std::error_code ec;
  EXPECT_FALSE(readWholeFile(dir_ / "none", bytes, ec));
  EXPECT_TRUE(ec);
  EXPECT_EQ(bytes.size(), 0u);
  EXPECT_FALSE(readWholeFile(dir_, bytes, ec));  // a folder
  // Small files and files large enough for the page-mapped buffer.
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{9} << 20}) {
    std::string text(size, '\0');
    for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>('a' + k % 23);
    ASSERT_FALSE(writeFileAtomically(dir_ / "f", text));
    ASSERT_TRUE(readWholeFile(dir_ / "f", bytes, ec));
    EXPECT_EQ(bytes.view(), text) << size;
    FileBytes moved = std::move(bytes);
    EXPECT_EQ(moved.size(), size);
  }
}

TEST_F(AtomicFileTest, PiecesAppearOnlyOnCommit) {
  const fs::path out = dir_ / "a.sfc";
  ASSERT_FALSE(writeFileAtomically(out, "old"));
  {
    AtomicFileWriter writer(out);
    ASSERT_FALSE(writer.open());
    ASSERT_FALSE(writer.append("first "));
    ASSERT_FALSE(writer.append(std::string(9 << 20, 'z')));
    EXPECT_EQ(contents(out), "old");
  }  // given up: the old file stays, the temporary file goes
  EXPECT_EQ(contents(out), "old");
  EXPECT_EQ(entries(), 1u);
  AtomicFileWriter writer(out);
  ASSERT_FALSE(writer.open());
  ASSERT_FALSE(writer.append("new "));
  ASSERT_FALSE(writer.append("file"));
  ASSERT_FALSE(writer.commit());
  EXPECT_EQ(contents(out), "new file");
  EXPECT_EQ(entries(), 1u);
  AtomicFileWriter intoFolder(dir_);
  EXPECT_TRUE(intoFolder.open());
  EXPECT_TRUE(intoFolder.append("x"));  // the first error sticks
  EXPECT_TRUE(intoFolder.commit());
}

// A writer killed halfway: in a child process, write a few megabytes and end without a chance to
// clean up. Returns whether the child's temporary file was unnamed.
bool killedWriter(const fs::path& destination, TemporaryFile kind) {
  int report[2];
  if (::pipe(report) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    AtomicFileWriter writer(destination, kind);
    const bool opened = !writer.open() && !writer.append(std::string(3 << 20, 'k'));
    const char unnamed = opened && writer.unnamed() ? 'u' : 'n';
    if (::write(report[1], &unnamed, 1) != 1) ::_exit(1);
    ::raise(SIGKILL);
  }
  ::close(report[1]);
  char unnamed = 0;
  const bool got = ::read(report[0], &unnamed, 1) == 1;
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(got && WIFSIGNALED(status));
  return unnamed == 'u';
}

// A killed conversion used to leave its hidden temporary file for ever. An unnamed one leaves
// nothing; a named one is recognised and removed by the next run in the folder.
TEST_F(AtomicFileTest, WriterKilledWhileWritingLeavesNothingBehind) {
  const fs::path out = dir_ / "a.sfc";
  ASSERT_FALSE(writeFileAtomically(out, "old"));
  bool unnamedHere = false;
  {
    AtomicFileWriter probe(dir_ / "probe");
    ASSERT_FALSE(probe.open());
    unnamedHere = probe.unnamed();
  }
  if (unnamedHere) {
    EXPECT_TRUE(killedWriter(out, TemporaryFile::kUnnamedWhereOffered));
    EXPECT_EQ(entries(), 1u);
  }
  EXPECT_FALSE(killedWriter(out, TemporaryFile::kNamed));
  EXPECT_EQ(entries(), 2u);
  EXPECT_EQ(removeStaleTemporaries(dir_), 1u);
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(contents(out), "old");
}

// Only the files of writers that have ended are removed: not those being written now, not one
// that a writer elsewhere holds locked, and no other file of the folder.
TEST_F(AtomicFileTest, StaleTemporariesAreThoseOfEndedWriters) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string endedName = ".plovik-" + std::to_string(ended) + "-1-2-0.tmp";
  ASSERT_FALSE(writeFileAtomically(dir_ / endedName, "abandoned"));
  ASSERT_FALSE(writeFileAtomically(dir_ / ".plovik-1-1-2-0.tmp", "pid 1 runs"));
  ASSERT_FALSE(writeFileAtomically(dir_ / ".plovik-x-1.tmp", "not one of ours"));
  ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "a drawing"));
  AtomicFileWriter writing(dir_ / "b.sfc", TemporaryFile::kNamed);
  ASSERT_FALSE(writing.open());

  const int held = ::open((dir_ / endedName).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(removeStaleTemporaries(dir_), 0u);
  ::close(held);
  EXPECT_EQ(removeStaleTemporaries(dir_), 1u);
  EXPECT_FALSE(fs::exists(dir_ / endedName));
  EXPECT_EQ(entries(), 4u);
  ASSERT_FALSE(writing.append("b"));
  ASSERT_FALSE(writing.commit());
  EXPECT_EQ(contents(dir_ / "b.sfc"), "b");
  EXPECT_EQ(removeStaleTemporaries(dir_ / "missing"), 0u);
}

using Step = test::FaultyCommitCalls::Step;

// Three outputs staged, one group each: "a" and "b" replace old files, "c" is new.
class StagedCommitTest : public AtomicFileTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "old a"));
    ASSERT_FALSE(writeFileAtomically(dir_ / "b.sfc", "old b"));
  }
  void stage(TemporaryFile kind) {
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_FALSE(writeFileAtomically(dir_ / kNames[i], kNew[i], kind, &groups_[i]));
    }
  }
  std::vector<CommitFailure> commit(Durability durability, test::FaultyCommitCalls& calls,
                                    ReplacedFiles* replaced = nullptr) {
    for (std::size_t i = 0; i < 3; ++i) calls.watch(dir_ / kNames[i], kOld[i], kNew[i]);
    StagedFiles* const groups[] = {&groups_[0], &groups_[1], &groups_[2]};
    return commitStagedFiles(groups, durability, calls, replaced);
  }
  static constexpr const char* kNames[] = {"a.sfc", "b.sfc", "c.sfc"};
  static constexpr const char* kOld[] = {"old a", "old b", ""};
  static constexpr const char* kNew[] = {"new a", "new b", "new c"};
  StagedFiles groups_[3];
};

TEST_F(StagedCommitTest, StagedFilesAreInPlaceOnlyOnceCommitted) {
  for (TemporaryFile kind : kKinds) {
    stage(kind);
    EXPECT_EQ(contents(dir_ / "a.sfc"), "old a");
    EXPECT_FALSE(fs::exists(dir_ / "c.sfc"));
    test::FaultyCommitCalls calls;
    for (const CommitFailure& failure : commit(Durability::kSyncEachFile, calls)) {
      EXPECT_FALSE(failure) << failure.destination;
    }
    EXPECT_EQ(calls.calls(Step::kSyncFile), 3);
    EXPECT_EQ(calls.calls(Step::kRename), 3);
    EXPECT_TRUE(calls.flushedBeforeRenaming());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(contents(dir_ / kNames[i]), kNew[i]);
    EXPECT_EQ(entries(), 3u);
    ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "old a"));
    ASSERT_FALSE(writeFileAtomically(dir_ / "b.sfc", "old b"));
    fs::remove(dir_ / "c.sfc");
  }
}

TEST_F(StagedCommitTest, StagedFilesGivenUpLeaveNothingBehind) {
  for (TemporaryFile kind : kKinds) {
    stage(kind);
    groups_[0].discard();
    { StagedFiles moved = std::move(groups_[1]); }
    groups_[2] = StagedFiles();
    EXPECT_EQ(contents(dir_ / "a.sfc"), "old a");
    EXPECT_EQ(contents(dir_ / "b.sfc"), "old b");
    EXPECT_EQ(entries(), 2u);
  }
}

// A step that fails: its files keep their old bytes and lose their temporary files, the others
// are put in place, and at no step does a destination hold anything but its old or its new
// bytes.
TEST_F(StagedCommitTest, AFailedStepFailsOnlyItsFiles) {
  struct Row {
    const char* what;
    Durability durability;
    Step step;
    int failAt;
    std::array<bool, 3> failed;
  };
  // clang-format off
  const Row rows[] = {
      {"flush of b",         Durability::kSyncEachFile,   Step::kSyncFile,       1, {false, true,  false}},
      {"flush of c",         Durability::kSyncEachFile,   Step::kSyncFile,       2, {false, false, true}},
      {"syncfs",             Durability::kSyncFileSystem, Step::kSyncFileSystem, 0, {true,  true,  true}},
      {"naming b",           Durability::kSyncFileSystem, Step::kLink,           1, {false, true,  false}},
      {"rename of a",        Durability::kSyncEachFile,   Step::kRename,         0, {true,  false, false}},
      {"rename of c",        Durability::kSyncFileSystem, Step::kRename,         2, {false, false, true}},
  };
  // clang-format on
  for (TemporaryFile kind : kKinds) {
    for (const Row& row : rows) {
      ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "old a"));
      ASSERT_FALSE(writeFileAtomically(dir_ / "b.sfc", "old b"));
      fs::remove(dir_ / "c.sfc");
      stage(kind);
      test::FaultyCommitCalls calls(row.step, row.failAt);
      const std::vector<CommitFailure> failures = commit(row.durability, calls);
      EXPECT_TRUE(calls.flushedBeforeRenaming()) << row.what;
      // Named temporary files need no naming step.
      const bool noFault = row.step == Step::kLink && calls.calls(Step::kLink) == 0;
      for (std::size_t i = 0; i < 3; ++i) {
        const bool failed = row.failed[i] && !noFault;
        EXPECT_EQ(static_cast<bool>(failures[i]), failed) << row.what << " " << kNames[i];
        if (failed) {
          EXPECT_EQ(failures[i].destination, dir_ / kNames[i]) << row.what;
        }
        EXPECT_EQ(contents(dir_ / kNames[i]), failed ? kOld[i] : kNew[i]) << row.what;
        EXPECT_TRUE(groups_[i].empty());
      }
      std::size_t expected = 0;
      for (std::size_t i = 0; i < 3; ++i) expected += fs::exists(dir_ / kNames[i]) ? 1 : 0;
      EXPECT_EQ(entries(), expected) << row.what << ": a temporary file was left behind";
    }
  }
}

// The old files that a commit renames over stay whole, with no name left, for as long as they are
// held; a rename that fails holds nothing, since its destination keeps its name.
TEST_F(StagedCommitTest, ReplacedFilesStayHeldUntilReleased) {
  for (const int failRenameAt : {-1, 0}) {
    ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "old a"));
    fs::remove(dir_ / "c.sfc");
    stage(TemporaryFile::kUnnamedWhereOffered);
    test::FaultyCommitCalls calls(failRenameAt < 0 ? Step::kNone : Step::kRename, 0);
    ReplacedFiles replaced;
    const std::vector<CommitFailure> failures = commit(Durability::kSyncEachFile, calls, &replaced);
    EXPECT_EQ(static_cast<bool>(failures[0]), failRenameAt == 0);
    // "c" was new: nothing to hold for it.
    ASSERT_EQ(replaced.size(), failRenameAt == 0 ? 1u : 2u);
    EXPECT_EQ(contents(dir_ / "a.sfc"), failRenameAt == 0 ? "old a" : "new a");
    EXPECT_EQ(contents(dir_ / "b.sfc"), "new b");
    for (const int fd : replaced.descriptors()) {
      struct stat held {};
      ASSERT_EQ(::fstat(fd, &held), 0);
      EXPECT_EQ(held.st_nlink, 0u) << "holds a file that is still named";
      EXPECT_EQ(held.st_size, 5) << "holds something other than the old file";
    }
    ReplacedFiles moved = std::move(replaced);
    EXPECT_EQ(moved.size(), failRenameAt == 0 ? 1u : 2u);
    moved.release();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(entries(), 3u);
  }
}

// Files flushed ahead of the commit are not flushed again; one whose flush failed is gone and
// its group's failure, and the others are put in place.
TEST_F(StagedCommitTest, FlushesAheadOfTheCommitCount) {
  for (TemporaryFile kind : kKinds) {
    ASSERT_FALSE(writeFileAtomically(dir_ / "b.sfc", "old b"));
    fs::remove(dir_ / "c.sfc");
    stage(kind);
    test::FaultyCommitCalls calls;
    calls.failFlushOf("new b");
    for (StagedFiles& group : groups_) group.flush(calls);
    EXPECT_EQ(calls.calls(Step::kSyncFile), 3);
    const std::vector<CommitFailure> failures = commit(Durability::kSyncEachFile, calls);
    EXPECT_EQ(calls.calls(Step::kSyncFile), 3);
    EXPECT_FALSE(failures[0]);
    EXPECT_EQ(failures[1].destination, dir_ / "b.sfc");
    EXPECT_EQ(failures[1].error, std::errc::io_error);
    EXPECT_FALSE(failures[2]);
    EXPECT_EQ(contents(dir_ / "a.sfc"), "new a");
    EXPECT_EQ(contents(dir_ / "b.sfc"), "old b");
    EXPECT_EQ(contents(dir_ / "c.sfc"), "new c");
    EXPECT_EQ(entries(), 3u);
  }
}

}  // namespace
}  // namespace plovik
