// The PNG painter of the program: the seam by which the picture of a scene is painted with a
// toolkit that the core never includes.
#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

#include "render/scene.h"

namespace plovik::app {

/// Writes the picture of `scene`, `widthPx` wide, as a PNG file, whole or not at all; the error
/// when it could not be painted, encoded or written.
using PngPainter = std::function<std::error_code(const render::Scene& scene,
                                                 const std::filesystem::path& path, int widthPx)>;

/// The PNG painter this program is linked with; null in a build without one. A program that
/// asks for it links one definition: the Qt scene painter's (the target plovik_qt_paint, which
/// paints on the offscreen platform when the program has no Qt application of its own) or
/// png_painter_none.cpp (the target plovik_app_no_png).
PngPainter linkedPngPainter();

}  // namespace plovik::app
