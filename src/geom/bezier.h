// Cubic Bézier chains drawn as short lines.
#pragma once

#include <array>
#include <span>

#include "geom/sink.h"

namespace plovik::geom {

/// Each cubic segment of a chain is drawn as this many lines, through its points at
/// t = k × kBezierStep for k = 0 … 7.
inline constexpr int kBezierLinesPerSegment = 7;
inline constexpr double kBezierStep = 1.0 / kBezierLinesPerSegment;

/// The points one cubic segment (a, b, c, d) is drawn through, in order: `a` itself, the curve
/// (1 − t)³·a + 3t(1 − t)²·b + 3t²(1 − t)·c + t³·d at t = k × kBezierStep for k = 1 … 6, and `d`
/// itself.
std::array<Point, kBezierLinesPerSegment + 1> bezierSegmentPoints(Point a, Point b, Point c,
                                                                  Point d);

/// Draws the chain of cubic segments (P0, P1, P2, P3), (P3, P4, P5, P6), … (control points left
/// over after the last whole segment are not used), each through its `bezierSegmentPoints`.
/// Every control point is first turned by `angleRad` about the origin, scaled by `factor` and
/// moved to `centre`.
void drawBezierChain(Point centre, double angleRad, double factor, std::span<const Point> controls,
                     GeometrySink& sink);

}  // namespace plovik::geom
