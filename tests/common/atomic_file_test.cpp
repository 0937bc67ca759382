// Atomic output: whole files or none, pieces that appear only on commit.
#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output_folder_test.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

using AtomicFileTest = test::OutputFolderTest;
using test::kTemporaryKinds;

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
  for (TemporaryFile kind : kTemporaryKinds) {
    const fs::path out = dir_ / "a.jwc";
    ASSERT_FALSE(writeFileAtomically(out, std::string_view("one\0two", 7), kind));
    EXPECT_EQ(contents(out), std::string("one\0two", 7));
    ASSERT_FALSE(writeFileAtomically(out, "x", kind));
    EXPECT_EQ(contents(out), "x");
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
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

}  // namespace
}  // namespace plovik
