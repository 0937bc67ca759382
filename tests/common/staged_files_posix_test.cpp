// Staged files on POSIX systems: the files renamed over held until released, and the staging
// window sized from the descriptors the process may still open.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "common/atomic_file.h"
#include "common/staged_files.h"
#include "staged_commit_test.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

using Step = test::FaultyCommitCalls::Step;

using test::StagedCommitTest;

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
