// The symbols at the ends of dimension lines, labels and balloons: arrowheads, squares, circles,
// ticks and the integral-like curve.
#pragma once

#include <cstdint>

#include "geom/sink.h"

namespace plovik::geom {

/// The geometric fields of a stored terminator: the symbol kind `code1` (1 to 11), `code2` (0 no
/// symbol, 1 along `angleRad`, 2 the opposite way), the direction of the dimension line at this
/// end in radians, the end point in definition coordinates and the symbol's scale.
struct Terminator {
  std::int32_t code1 = 0;
  std::int32_t code2 = 0;
  double angleRad = 0.0;
  double x = 0.0;
  double y = 0.0;
  double size = 0.0;
};

/// Draws a terminator placed under a frame with the scales `frameScaleX` and `frameScaleY`.
/// The symbol keeps its size under the placement's scales and only its position follows them, so
/// the output is in the frame's coordinates with the scales taken out: the caller emits each line
/// and arc under the frame (originX, originY, angleDeg, 1, 1) of the placement, which also turns
/// the symbol with the placement. Only a circle's radius follows `frameScaleX`.
/// `code2` 0 and `code1` outside 1 to 11 draw nothing.
void drawTerminator(const Terminator& terminator, double frameScaleX, double frameScaleY,
                    GeometrySink& sink);

}  // namespace plovik::geom
