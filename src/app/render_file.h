// The picture of a drawing file as it is delivered, for `plovik render` and the preview.
#pragma once

#include <filesystem>
#include <optional>

#include "app/config.h"
#include "app/png_painter.h"
#include "common/note.h"
#include "common/reporter.h"
#include "render/scene.h"
#include "render/scene_builder.h"
#include "render/svg_writer.h"

namespace plovik::app {

/// How a picture colours a JWC drawing's pens: as its SFC file delivers them, or as its CAD
/// program shows them; and the rest of what a scene is built with.
using PenColours = render::PenColours;
using SceneOptions = render::SceneOptions;

/// The scene of `source` as it is delivered: an SXF file of either form (`fileKindOf`) as the
/// JWC drawing its automatic conversion (with `config`'s `otherColourPen`) writes, converted in
/// memory and drawn the same way; any other file as a JWC drawing, as the SFC file that the
/// automatic conversion with `config`'s mapping writes shows it. Nothing is written. The SXF
/// reading's lines and notes go to `notes`.
///
/// Nothing when the file cannot be read, having reported the reader's message once, or when the
/// drawing has no paper scale ("ファイルが壊れています。").
[[nodiscard]] std::optional<render::Scene> sceneOfFile(const std::filesystem::path& source,
                                                       const ProgramConfig& config,
                                                       Reporter& reporter, NoteSink& notes,
                                                       const render::SceneOptions& options = {});

/// Draws `source` (as `sceneOfFile` with `scene`) into the SVG file `output`, whole or not at
/// all. False after a failure, reported once: the reader's, or "ファイルオープンエラー。" when
/// the file cannot be written.
[[nodiscard]] bool renderSvgFile(const std::filesystem::path& source,
                                 const std::filesystem::path& output, const ProgramConfig& config,
                                 const render::SvgOptions& svg, Reporter& reporter, NoteSink& notes,
                                 const render::SceneOptions& scene = {});

enum class PictureFormat { kSvg, kPng };

/// The format an output's name asks for: ".svg" or ".png" in any letter case; nothing for any
/// other extension.
std::optional<PictureFormat> pictureFormatOf(const std::filesystem::path& output);

/// Draws `source` (as `sceneOfFile` with `scene`) into `output`, whole or not at all: an SVG file,
/// `widthPx` wide (0 for its size on paper in millimetres), or a PNG file `widthPx` wide painted by
/// `paintPng`. False after a failure, reported once: the reader's, or "ファイルオープンエラー。"
/// with the output and the system's reason when the picture cannot be written (a PNG without a
/// painter: not supported).
[[nodiscard]] bool renderFile(const std::filesystem::path& source,
                              const std::filesystem::path& output, PictureFormat format,
                              int widthPx, const PngPainter& paintPng, const ProgramConfig& config,
                              Reporter& reporter, NoteSink& notes,
                              const render::SceneOptions& scene = {});

}  // namespace plovik::app
