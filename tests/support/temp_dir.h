// Folders of their own for tests that write files, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace plovik::test {

/// A new folder below the system's temporary folder, made exclusively so that test processes
/// running side by side (several builds, ctest -j) never share one; its name starts with
/// "plovik-" and the running test's name. The destructor removes it with everything in it, folders
/// the test made read-only included. A folder that cannot be made fails the running test and
/// leaves `path()` empty.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// A test fixture with a fresh folder `dir_`, there from construction to destruction, so a
/// fixture's own SetUp may use it without calling this one's.
class TempDirTest : public ::testing::Test {
 protected:
  TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
};

/// An empty folder `name` (emptied when it exists) inside a folder of the process's own that is
/// removed when the process ends; for tests written without a fixture.
std::filesystem::path scratchDir(std::string_view name);

}  // namespace plovik::test
