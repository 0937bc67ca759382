// Atomic output on POSIX systems: the permission bits kept, and what a killed writer leaves for
// the next run to remove.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "common/atomic_file.h"
#include "output_folder_test.h"
#include "support/system_calls.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

using AtomicFileTest = test::OutputFolderTest;
using test::kTemporaryKinds;

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  for (TemporaryFile kind : kTemporaryKinds) {
    const fs::path out = dir_ / "a.sfc";
    ASSERT_FALSE(writeFileAtomically(out, "old", kind));
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(writeFileAtomically(out, "new", kind));
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::remove(out);
  }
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

// A killed conversion must not leave its hidden temporary file for ever: an unnamed one leaves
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
  const platform::ProcessId ended = test::endedProcess();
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

}  // namespace
}  // namespace plovik
