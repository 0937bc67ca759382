// How every picture shows the sheet: the part of the paper it frames and the colours of table,
// paper and edge.
#pragma once

#include "render/scene.h"

namespace plovik::render {

/// The part of the paper a picture of `scene` shows: the sheet and everything drawn, with a
/// margin of `kPictureMarginMm`.
BoxMm pictureFrame(const Scene& scene);
inline constexpr double kPictureMarginMm = 5;

/// How every picture shows the sheet: white on a grey table, with a grey edge.
inline constexpr sxf::Rgb kTableRgb{232, 232, 232};
inline constexpr sxf::Rgb kPaperRgb{255, 255, 255};
inline constexpr sxf::Rgb kPaperEdgeRgb{128, 128, 128};
inline constexpr double kPaperEdgeMm = 0.35;

/// The colour an item of an SFC file is drawn in on the white sheet: white, the colour of lines
/// on a dark screen, is drawn black, as it prints.
constexpr sxf::Rgb onSheet(sxf::Rgb colour) {
  const bool white = colour.red == 255 && colour.green == 255 && colour.blue == 255;
  return white ? sxf::Rgb{} : colour;
}

}  // namespace plovik::render
