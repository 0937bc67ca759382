// What a file is taken for by its name: a JWC drawing, an SFC file or neither.
#pragma once

#include <filesystem>

namespace plovik::app {

enum class FileKind { kJwc, kSfc, kOther };

/// By the extension of `path`'s file name (as `path::extension` gives it, so ".jwc" alone is no
/// extension), in any letter case: ".jwc" a JWC drawing, ".sfc" an SFC file, anything else other.
FileKind fileKindOf(const std::filesystem::path& path);

}  // namespace plovik::app
