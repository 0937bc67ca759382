/*
 * Checks how the installation folder is chosen from PLOVIK_DIR, XDG_CONFIG_HOME and HOME, what
 * appears on disk on the way, and which message a refusal leaves. The fixture hands findInstallDir
 * a lookup over a map in place of the process's variables, and gathers the messages in one
 * recording reporter, so a test sets the map, calls find and looks at result, messages and folders
 * together. The last test alone reads the real environment.
 */
#include "app/install_dir.h"

#include <gtest/gtest.h>

#include <map>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

using test::TempDirTest;

namespace fs = std::filesystem;

class InstallDirTest : public TempDirTest {
 protected:
  // A name absent from env_ gives nullopt, while an entry with an empty value gives an empty
  // string, so unset and empty can be tested apart. Messages stay in reporter_ from one call to
  // the next.
  std::optional<fs::path> find(InstallDirMode mode = InstallDirMode::kCreate) {
    auto env = [this](std::string_view name) -> std::optional<std::string> {
      auto it = env_.find(std::string(name));
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
    return findInstallDir(env, reporter_, mode);
  }
  std::vector<std::string> only(std::string_view m) { return {std::string(m)}; }
  std::map<std::string, std::string> env_;
  RecordingReporter reporter_;
};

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

TEST_F(InstallDirTest, DefaultFolderIsCreatedOnFirstStart) {
  // clang-format off
  const struct { std::map<std::string, std::string> env; fs::path expected; } rows[] = {
      {{{"HOME", (dir_ / "h1").string()}},                               dir_ / "h1/.config/plovik"},
      {{{"HOME", (dir_ / "h2").string()}, {"XDG_CONFIG_HOME", (dir_ / "x").string()}},
                                                                         dir_ / "x/plovik"},
      // Empty variables count as unset; a relative XDG_CONFIG_HOME is not used.
      {{{"PLOVIK_DIR", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", (dir_ / "h3").string()}},
                                                                         dir_ / "h3/.config/plovik"},
      {{{"XDG_CONFIG_HOME", "rel"}, {"HOME", (dir_ / "h4").string()}},   dir_ / "h4/.config/plovik"},
  };
  // clang-format on
  for (const auto& r : rows) {
    env_ = r.env;
    EXPECT_EQ(find(), r.expected);
    EXPECT_TRUE(fs::is_directory(r.expected)) << r.expected;
    EXPECT_EQ(find(), r.expected);  // and found again on the next start
  }
  EXPECT_TRUE(reporter_.messages.empty());
  // A relative path would have been created under the working directory of the test, not under
  // dir_.
  EXPECT_FALSE(fs::exists("rel"));
}

TEST_F(InstallDirTest, LookUpNamesTheDefaultFolderWithoutCreatingIt) {
  env_ = {{"HOME", (dir_ / "h").string()}};
  EXPECT_EQ(find(InstallDirMode::kLookUp), dir_ / "h/.config/plovik");
  EXPECT_FALSE(fs::exists(dir_ / "h"));
  // The look-up above left no message, so the one expected below comes from this refusal.
  env_ = {{"PLOVIK_DIR", (dir_ / "missing").string()}};
  EXPECT_FALSE(find(InstallDirMode::kLookUp).has_value());
  EXPECT_EQ(reporter_.messages, only(msg::kCannotSetCurrentDir));
}

TEST_F(InstallDirTest, FolderThatCannotBeCreatedAsksForReinstallation) {
  ASSERT_FALSE(writeFileAtomically(dir_ / "file", "x"));
  // A regular file stands where the parent folder should be, so the folder below it cannot be
  // made.
  env_ = {{"XDG_CONFIG_HOME", (dir_ / "file").string()}};
  EXPECT_FALSE(find().has_value());
  // With no variable set there is no place to derive a default from, which gives the same message
  // a second time.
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
