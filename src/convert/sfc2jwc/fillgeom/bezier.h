// Cubic Bézier chains drawn as short lines.
#pragma once

#include <span>

#include "convert/sfc2jwc/fillgeom/sink.h"

namespace plovik::sfc2jwc::fillgeom {

/// Each cubic segment of a chain is drawn as this many lines.
inline constexpr int kBezierLinesPerSegment = 7;

/// Draws the chain of cubic segments (P0, P1, P2, P3), (P3, P4, P5, P6), … (control points left
/// over after the last whole segment are not used). Every control point is first turned by
/// `angleRad` about the origin, scaled by `factor` and moved to `centre`. The points at t = 0 and
/// t = 1 of a segment are its end control points themselves.
void drawBezierChain(Point centre, double angleRad, double factor, std::span<const Point> controls,
                     GeometrySink& sink);

}  // namespace plovik::sfc2jwc::fillgeom
