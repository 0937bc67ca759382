// Folders of their own for tests that write files.
#include "support/temp_dir.h"

#include <random>
#include <string>
#include <system_error>

namespace plovik::test {
namespace {

namespace fs = std::filesystem;

// The running test's name in characters safe in a file name ("Suite.Case/0" -> "Suite.Case_0").
std::string testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "test";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return name;
}

}  // namespace

TempDir::TempDir() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    ADD_FAILURE() << "no temporary folder: " << ec.message();
    return;
  }
  // A name nobody else takes: created exclusively, a taken one is a retry with another.
  std::random_device random;
  const std::string stem = "plovik-" + testName() + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / (stem + std::to_string(random() % 1000000000u));
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
    if (ec) break;
  }
  ADD_FAILURE() << "cannot create a folder like " << (base / stem) << ": " << ec.message();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // A folder the test took the write permission from would keep its files.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::error_code entryEc;
    if (!it->is_symlink(entryEc) && it->is_directory(entryEc)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entryEc);
    }
  }
  fs::remove_all(path_, ec);
}

fs::path scratchDir(std::string_view name) {
  static const TempDir processDir;
  fs::path dir = processDir.path() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  EXPECT_FALSE(ec) << "cannot create " << dir << ": " << ec.message();
  return dir;
}

}  // namespace plovik::test
