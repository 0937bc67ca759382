// Paths resolved through links and other spellings, and compared as a file system compares them.
#include "common/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/utf8_path.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using SameFileTest = test::TempDirTest;

TEST_F(SameFileTest, LinksAndSpellingsLeadToTheFileTheyName) {
  if (!test::linksOffered()) GTEST_SKIP() << "no links to follow here";
  ASSERT_FALSE(writeFileAtomically(dir_ / "a.jwc", "drawing"));
  fs::create_directory(dir_ / "sub");
  fs::create_symlink("../a.jwc", dir_ / "sub" / "up");  // relative to where the link lies
  fs::create_symlink("sub/up", dir_ / "chain");         // a link to a link
  fs::create_symlink("new.sfc", dir_ / "dangling");     // a target not written yet
  fs::create_symlink("loop", dir_ / "loop");            // round in circles
  fs::create_directory_symlink("sub", dir_ / "folder");
  // clang-format off
  const struct { fs::path path; fs::path resolved; } cases[] = {
      {dir_ / "a.jwc",             dir_ / "a.jwc"},
      {dir_ / "sub" / ".." / "a.jwc",      dir_ / "a.jwc"},
      {dir_ / "." / "sub" / "up",          dir_ / "a.jwc"},
      {dir_ / "chain",             dir_ / "a.jwc"},
      {dir_ / "dangling",          dir_ / "new.sfc"},
      {dir_ / "folder" / "x.sfc",      dir_ / "sub" / "x.sfc"},
      {dir_ / "folder" / ".." / "a.jwc",   dir_ / "a.jwc"},
      {dir_ / "loop",              dir_ / "loop"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(resolvedPath(c.path),
              fs::weakly_canonical(dir_) / c.resolved.lexically_relative(dir_))
        << c.path;
  }
  EXPECT_TRUE(isSameFile(dir_ / "chain", dir_ / "a.jwc"));
  EXPECT_TRUE(isSameFile(dir_ / "dangling", dir_ / "sub" / ".." / "new.sfc"));
  EXPECT_FALSE(isSameFile(dir_ / "a.jwc", dir_ / "a.sfc"));
}

// A platform whose file systems ignore letter case passes a comparison of its own.
TEST_F(SameFileTest, ComparisonOfPlacesIsThePlatformsToChoose) {
  const SamePlace ignoringCase = [](const fs::path& a, const fs::path& b) {
    return equalsIgnoringAsciiCase(utf8Of(a), utf8Of(b));
  };
  EXPECT_FALSE(isSameFile(dir_ / "A.SFC", dir_ / "a.sfc", samePlaceExactly));
  EXPECT_TRUE(isSameFile(dir_ / "A.SFC", dir_ / "a.sfc", ignoringCase));
}

}  // namespace
}  // namespace plovik
