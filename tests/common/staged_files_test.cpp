// Staged files committed together: in place only once committed, a failed step failing only its
// files, replaced files held until released.
#include "common/staged_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "common/atomic_file.h"
#include "output_folder_test.h"
#include "support/faulty_commit.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

using test::kTemporaryKinds;

using Step = test::FaultyCommitCalls::Step;

// Three outputs staged, one group each: "a" and "b" replace old files, "c" is new.
class StagedCommitTest : public test::OutputFolderTest {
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
  for (TemporaryFile kind : kTemporaryKinds) {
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
  for (TemporaryFile kind : kTemporaryKinds) {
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
  for (TemporaryFile kind : kTemporaryKinds) {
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
  for (TemporaryFile kind : kTemporaryKinds) {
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

// A run's staged and replaced files may hold what the process's limit leaves above the
// descriptors it holds already (the standard streams, a toolkit's, those a caller left open),
// less a few kept for what opens meanwhile.
TEST(StagedFileLimitTest, LeavesOutTheDescriptorsOpenAlready) {
  // clang-format off
  const struct { std::size_t limit, open, files; } cases[] = {
      {32,      3,   32 - 3 - kDescriptorsKept},
      {32,      20,  32 - 20 - kDescriptorsKept},
      {32,      30,  1},   // the run still goes on, one file at a time
      {32,      40,  1},
      {1 << 20, 100, 512},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(stagedFileLimit(c.limit, c.open), c.files) << c.limit << ' ' << c.open;
  }

  // The process's own figures, under a limit of its own.
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(2);
    const std::size_t before = stagedFileLimit();
    for (int i = 0; i < 10; ++i) {
      if (::dup(0) < 0) ::_exit(3);
    }
    const std::size_t after = stagedFileLimit();
    ::_exit(before == 64 - openDescriptors(64) + 10 - kDescriptorsKept && after == before - 10 ? 0
                                                                                               : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace plovik
