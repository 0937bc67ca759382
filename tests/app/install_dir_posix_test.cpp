// The per-user folder of the install directory on POSIX systems: XDG_CONFIG_HOME, else HOME.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/install_dir.h"
#include "common/messages.h"
#include "install_dir_test.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::InstallDirTest;

TEST_F(InstallDirTest, DefaultFolderIsCreatedOnFirstStart) {
  // clang-format off
  const struct { std::map<std::string, std::string> env; fs::path expected; } rows[] = {
      {{{"HOME", (dir_ / "h1").string()}},                               dir_ / "h1" / ".config" / "plovik"},
      {{{"HOME", (dir_ / "h2").string()}, {"XDG_CONFIG_HOME", (dir_ / "x").string()}},
                                                                         dir_ / "x" / "plovik"},
      // Empty variables count as unset; a relative XDG_CONFIG_HOME is not used.
      {{{"PLOVIK_DIR", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", (dir_ / "h3").string()}},
                                                                         dir_ / "h3" / ".config" / "plovik"},
      {{{"XDG_CONFIG_HOME", "rel"}, {"HOME", (dir_ / "h4").string()}},   dir_ / "h4" / ".config" / "plovik"},
  };
  // clang-format on
  for (const auto& r : rows) {
    env_ = r.env;
    EXPECT_EQ(find(), r.expected);
    EXPECT_TRUE(fs::is_directory(r.expected)) << r.expected;
    EXPECT_EQ(find(), r.expected);  // and found again on the next start
  }
  EXPECT_TRUE(reporter_.messages.empty());
  EXPECT_FALSE(fs::exists("rel"));
}

TEST_F(InstallDirTest, LookUpNamesTheDefaultFolderWithoutCreatingIt) {
  env_ = {{"HOME", (dir_ / "h").string()}};
  EXPECT_EQ(find(InstallDirMode::kLookUp), dir_ / "h" / ".config" / "plovik");
  EXPECT_FALSE(fs::exists(dir_ / "h"));
  env_ = {{"PLOVIK_DIR", (dir_ / "missing").string()}};
  EXPECT_FALSE(find(InstallDirMode::kLookUp).has_value());
  EXPECT_EQ(reporter_.messages, only(msg::kCannotSetCurrentDir));
}

}  // namespace
}  // namespace plovik::app
