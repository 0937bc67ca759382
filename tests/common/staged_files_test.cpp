// Staged files committed together: in place only once committed, a failed step failing only its
// files.
#include "common/staged_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "common/atomic_file.h"
#include "staged_commit_test.h"
#include "support/faulty_commit.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

using test::kTemporaryKinds;

using Step = test::FaultyCommitCalls::Step;
using test::StagedCommitTest;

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
      // A system that flushes each file on its own (Windows) fails the first file alone.
      const bool flushedAlone =
          row.step == Step::kSyncFileSystem && calls.calls(Step::kSyncFileSystem) > 1;
      for (std::size_t i = 0; i < 3; ++i) {
        const bool failed = row.failed[i] && !noFault && !(flushedAlone && i > 0);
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

}  // namespace
}  // namespace plovik
