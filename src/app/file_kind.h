// What a file is taken for by its name: a JWC drawing, an SXF file in one of its two forms (SFC
// or P21), or neither.
#pragma once

#include <filesystem>

namespace plovik::app {

enum class FileKind { kJwc, kSfc, kP21, kOther };

/// By the extension of `path`'s file name (as `path::extension` gives it, so ".jwc" alone is no
/// extension), in any letter case: ".jwc" a JWC drawing, ".sfc" an SFC file, ".p21" a P21 file,
/// anything else other.
FileKind fileKindOf(const std::filesystem::path& path);

/// Whether a kind is an SXF file of either form: what the SXF reader reads.
constexpr bool isSxf(FileKind kind) {
  return kind == FileKind::kSfc || kind == FileKind::kP21;
}

}  // namespace plovik::app
