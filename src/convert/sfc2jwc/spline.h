// The lines a spline is drawn with: its control points as a chain of cubic Bézier pieces.
#pragma once

#include <span>
#include <vector>

namespace plovik::sfc2jwc {

/// The lines a spline of control points `xs`, `ys` is drawn with, appended to `out` as
/// (x1, y1, x2, y2) quadruples: the points are brought to 3k + 1 by splitting the last
/// segments, then each cubic Bézier piece of four points gives the seven chords between its
/// `geom::bezierSegmentPoints`. A spline of fewer than four points is drawn as its control
/// polygon.
void splineSegments(std::span<const double> xs, std::span<const double> ys,
                    std::vector<double>& out);

}  // namespace plovik::sfc2jwc
