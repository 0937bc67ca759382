// The scene as an SVG document: plain text, paper millimetres as user units.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "render/scene.h"

namespace plovik::render {

/// The font families texts name, Japanese fonts first.
inline constexpr std::string_view kFontFamilies = "IPAPGothic, 'Noto Sans CJK JP', sans-serif";

struct SvgOptions {
  /// The picture's width in pixels; 0 gives it its size on paper in millimetres.
  int widthPx = 0;
};

/// Writes the SVG document of `scene` piece by piece to `sink` (each piece a few hundred
/// kilobytes at most): the sheet as a white rectangle, then every item in drawing order, runs of
/// items of one style and layer in a group whose `data-layer` names the layer. Lines are
/// `line`, circles `circle`, ellipses `ellipse`, arcs and elliptic arcs `path`, texts `text`
/// and points `use` of one dot.
void writeSvg(const Scene& scene, const SvgOptions& options,
              const std::function<void(std::string_view)>& sink);

/// The whole document in memory.
std::string svgDocument(const Scene& scene, const SvgOptions& options = {});

/// Writes the document to `path`, whole or not at all; the error when it could not be written.
[[nodiscard]] std::error_code writeSvgFile(const Scene& scene, const std::filesystem::path& path,
                                           const SvgOptions& options = {});

}  // namespace plovik::render
