// Whether two paths lead to the same file, once links and other spellings are undone.
#pragma once

#include <filesystem>

#include "common/platform.h"

namespace plovik {

/// Whether two resolved paths name the same place. File systems that tell letter case apart
/// compare them byte for byte; those of Windows ignore case (`platform::samePlace`).
using SamePlace = bool (*)(const std::filesystem::path& a, const std::filesystem::path& b);

/// Byte for byte, as the file systems of Linux compare names.
bool samePlaceExactly(const std::filesystem::path& a, const std::filesystem::path& b);

/// `path` made absolute, with "." and ".." undone and every link followed, its last part's too:
/// a link whose target does not exist yet leads to that target, where a write through it would
/// land. Links that go round in circles are followed only so far.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

/// Whether writing one of the paths could replace the file the other names: both name an
/// existing file (a hard link to it included), or both resolve to the same place, which need not
/// exist yet.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b,
                SamePlace samePlace = platform::samePlace);

}  // namespace plovik
