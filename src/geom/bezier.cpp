// Cubic Bézier chains drawn as short lines.
#include "geom/bezier.h"

#include <cmath>
#include <cstddef>

namespace plovik::geom {

std::array<Point, kBezierLinesPerSegment + 1> bezierSegmentPoints(Point a, Point b, Point c,
                                                                  Point d) {
  std::array<Point, kBezierLinesPerSegment + 1> points;
  points.front() = a;
  for (int k = 1; k < kBezierLinesPerSegment; ++k) {
    const double t = static_cast<double>(k) * kBezierStep;
    const double u = 1.0 - t;
    const double wa = u * u * u;
    const double wb = 3.0 * t * u * u;
    const double wc = 3.0 * t * t * u;
    const double wd = t * t * t;
    points[static_cast<std::size_t>(k)] = {wa * a.x + wb * b.x + wc * c.x + wd * d.x,
                                           wa * a.y + wb * b.y + wc * c.y + wd * d.y};
  }
  points.back() = d;
  return points;
}

void drawBezierChain(Point centre, double angleRad, double factor, std::span<const Point> controls,
                     GeometrySink& sink) {
  const double c = std::cos(angleRad);
  const double s = std::sin(angleRad);
  const auto place = [&](Point p) {
    return Point{centre.x + factor * (p.x * c - p.y * s), centre.y + factor * (p.x * s + p.y * c)};
  };
  for (std::size_t first = 0; first + 3 < controls.size(); first += 3) {
    const auto points = bezierSegmentPoints(place(controls[first]), place(controls[first + 1]),
                                            place(controls[first + 2]), place(controls[first + 3]));
    for (std::size_t i = 1; i < points.size(); ++i) {
      sendLine(sink, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
  }
}

}  // namespace plovik::geom
