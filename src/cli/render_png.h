// The PNG of a scene for `plovik render`, in a build with Qt.
#pragma once

#include <filesystem>
#include <system_error>

#include "render/scene.h"

namespace plovik::cli {

/// Whether this build can write PNG pictures.
bool canWritePng();

/// Writes the picture of `scene`, `widthPx` wide, as a PNG file, whole or not at all.
[[nodiscard]] std::error_code writePng(const render::Scene& scene,
                                       const std::filesystem::path& path, int widthPx);

}  // namespace plovik::cli
