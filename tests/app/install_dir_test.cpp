// Finding the install directory: PLOVIK_DIR, the per-user folder, and what refuses them.
#include "app/install_dir.h"

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "install_dir_test.h"
#include "support/system_calls.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;

using test::InstallDirTest;

TEST_F(InstallDirTest, PlovikDirWinsWhenItIsAFolder) {
  env_ = {{"PLOVIK_DIR", dir_.string()}, {"HOME", (dir_ / "home").string()}};
  EXPECT_EQ(find(), dir_);
  EXPECT_TRUE(reporter_.messages.empty());
  EXPECT_FALSE(fs::exists(dir_ / "home"));
}

TEST_F(InstallDirTest, PlovikDirThatIsNoFolderIsRefusedAndNotCreated) {
  // A false result means no error here, for the function returns an error value and not a success
  // flag.
  ASSERT_FALSE(writeFileAtomically(dir_ / "file", "x"));
  for (const fs::path& p : {dir_ / "missing", dir_ / "file"}) {
    // Without this the second pass would compare two messages with one.
    reporter_.messages.clear();
    // HOME is a good folder, so an empty result shows that a bad PLOVIK_DIR ends the search and
    // does not fall back to the default.
    env_ = {{"PLOVIK_DIR", p.string()}, {"HOME", dir_.string()}};
    EXPECT_FALSE(find().has_value()) << p;
    EXPECT_EQ(reporter_.messages, only(msg::kCannotSetCurrentDir)) << p;
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(InstallDirTest, FolderThatCannotBeCreatedAsksForReinstallation) {
  ASSERT_FALSE(writeFileAtomically(dir_ / "file", "x"));
  env_ = {{test::perUserFolder(dir_ / "file").first, (dir_ / "file").string()}};
  EXPECT_FALSE(find().has_value());
  env_ = {};
  EXPECT_FALSE(find().has_value());
  EXPECT_EQ(reporter_.messages,
            (std::vector<std::string>{std::string(msg::kReinstall), std::string(msg::kReinstall)}));
}

TEST(ProcessEnvironmentTest, ReadsTheRealEnvironment) {
  const Environment env = processEnvironment();
  EXPECT_TRUE(env("PATH").has_value());
  EXPECT_FALSE(env("PLOVIK_TEST_SURELY_UNSET_VARIABLE").has_value());
}

}  // namespace
}  // namespace plovik::app
