#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
  const fs::path out = dir_ / "a.jwc";
  ASSERT_FALSE(writeFileAtomically(out, std::string_view("one\0two", 7)));
  EXPECT_EQ(contents(out), std::string("one\0two", 7));
  ASSERT_FALSE(writeFileAtomically(out, "x"));
  EXPECT_EQ(contents(out), "x");
  EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  const fs::path out = dir_ / "a.sfc";
  ASSERT_FALSE(writeFileAtomically(out, "old"));
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_FALSE(writeFileAtomically(out, "new"));
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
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

}  // namespace
}  // namespace plovik
