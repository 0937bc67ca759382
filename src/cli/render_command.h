// `plovik render SOURCE [-o OUT.svg|OUT.png] [--width PIXELS]`: a picture of a drawing as it is
// delivered.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/install_dir.h"
#include "app/render_file.h"

namespace plovik::cli {

struct RenderOptions {
  std::filesystem::path source;
  std::optional<std::filesystem::path> output;  ///< -o; default beside the source, ".svg"
  std::optional<int> widthPx;                   ///< --width
  /// --colours: "sfc" (a JWC drawing's pens in the SXF colours they are delivered in) or "cad"
  /// (in their screen colours in the CAD program).
  app::PenColours colours = app::PenColours::kSfc;
};

/// The widths --width accepts, and the PNG's width without it.
inline constexpr int kMinRenderWidth = 16;
inline constexpr int kMaxRenderWidth = 16384;
inline constexpr int kDefaultPngWidth = 2000;

/// Draws the source with the automatic mapping of "PLOVIK.CFG" (or the defaults), in the colours
/// `options.colours` chooses, into an SVG or,
/// in a build with Qt, a PNG file, chosen by the output's extension. Messages as
/// "plovik: FILE: MESSAGE" on `err`; the SFC reading's lines and notes on `out`. Returns 0 when
/// the picture was written, 1 when the source could not be drawn or the picture not written, 2
/// on a usage error.
[[nodiscard]] int runRender(const RenderOptions& options, const app::Environment& environment,
                            std::ostream& out, std::ostream& err);

}  // namespace plovik::cli
