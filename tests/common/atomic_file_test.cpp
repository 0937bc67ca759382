#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace plovik {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("plovik-atomic-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string contents(const fs::path& p) {
    std::string out;
    std::error_code ec;
    readWholeFile(p, out, ec);
    return out;
  }
  std::size_t entries() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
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

}  // namespace
}  // namespace plovik
