// Building the scene of a JWC drawing as its SFC file shows it.
#pragma once

#include <optional>

#include "common/reporter.h"
#include "convert/jwc2sfc/settings.h"
#include "jwc/drawing.h"
#include "render/scene.h"

namespace plovik::render {

/// The colours a JWC drawing's elements are drawn in.
enum class PenColours {
  kSfc,  ///< those of the SXF colours the mapping gives their pens: the drawing as delivered
  kCad,  ///< the screen colours of the pens in the CAD program the drawing was made with
};

struct SceneOptions {
  /// Items on layers the drawing hides are left out, unless this is set (a viewer that lets the
  /// user show them again keeps them and starts with those layers off).
  bool keepHiddenLayers = false;
  PenColours colours = PenColours::kSfc;
};

/// The auxiliary line on the screen of the CAD program: a pink of its own, whatever its pen.
inline constexpr sxf::Rgb kAuxiliaryLineRgb{255, 105, 180};

/// The screen colour of JWC pen `pen` on the white sheet: pens 1 to 6 cyan, white (drawn black,
/// as on a light background), green, yellow, magenta and blue, the SXF colours the SFC to JWC
/// colour rule gives their pens; pens outside 1 to 6 as pen 1, as the mapping takes them.
sxf::Rgb cadPenRgb(int pen);

/// Whether `drawing` shows layer `layer` (0..255): neither the layer's state byte nor its
/// group's is 0, the state of a hidden layer.
bool layerShown(const jwc::JwcDrawing& drawing, std::size_t layer);

/// The scene of the elements in `drawing`'s read lists, as the SFC file that the automatic
/// conversion with `settings` writes shows them: coordinates scaled to paper millimetres by the
/// paper's long side; colours, widths and dash patterns of the SXF colours, widths and line types
/// the pens and line types map to (the auxiliary line with its own pattern); texts sized by the
/// drawing's text kinds and coloured by their pens. With `PenColours::kCad` every element takes
/// its pen's `cadPenRgb` instead, and the auxiliary line `kAuxiliaryLineRgb`; widths and dash
/// patterns stay the mapping's. What the conversion leaves out (lines and texts of no extent,
/// curves without a radius) is not in the scene; an ellipse without height is the line the
/// conversion writes for it.
///
/// Nothing when the drawing has no usable paper scale, having reported "ファイルが壊れています。"
/// as the conversion does.
[[nodiscard]] std::optional<Scene> buildScene(const jwc::JwcDrawing& drawing,
                                              const jwc2sfc::JwcToSfcSettings& settings,
                                              Reporter& reporter, const SceneOptions& options = {});

}  // namespace plovik::render
