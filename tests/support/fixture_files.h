// The files of a fixture folder, for tests that replay each of them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plovik::test {

/// The names of the regular files in `folder`, sorted; empty when it cannot be listed.
std::vector<std::string> fileNamesIn(const std::filesystem::path& folder);

/// A file name as a test name: its stem with every character GoogleTest refuses made '_'.
std::string testNameOf(const std::string& fileName);

}  // namespace plovik::test
