// The files of a fixture folder.
#include "support/fixture_files.h"

#include <algorithm>
#include <system_error>

namespace plovik::test {

// Lists a folder's regular files in an order that does not depend on the file system, and reduces
// file names to letters, digits and underscores.
std::vector<std::string> fileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string testNameOf(const std::string& fileName) {
  std::string name = std::filesystem::path(fileName).stem().string();
  // Works byte by byte, so a two-byte UTF-8 character gives two underscores; "a-b.sfc" and
  // "a_b.sfc" both become "a_b".
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) c = '_';
  }
  return name;
}

}  // namespace plovik::test
