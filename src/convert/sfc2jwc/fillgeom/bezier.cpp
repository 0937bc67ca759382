// Cubic Bézier chains drawn as short lines.
#include "convert/sfc2jwc/fillgeom/bezier.h"

#include <cmath>

namespace plovik::sfc2jwc::fillgeom {

void drawBezierChain(Point centre, double angleRad, double factor, std::span<const Point> controls,
                     GeometrySink& sink) {
  const double c = std::cos(angleRad);
  const double s = std::sin(angleRad);
  const auto place = [&](Point p) {
    return Point{centre.x + factor * (p.x * c - p.y * s), centre.y + factor * (p.x * s + p.y * c)};
  };
  for (std::size_t first = 0; first + 3 < controls.size(); first += 3) {
    const Point pa = place(controls[first]);
    const Point pb = place(controls[first + 1]);
    const Point pc = place(controls[first + 2]);
    const Point pd = place(controls[first + 3]);
    Point previous = pa;
    for (int i = 1; i <= kBezierLinesPerSegment; ++i) {
      Point next = pd;
      if (i < kBezierLinesPerSegment) {
        const double t = static_cast<double>(i) / kBezierLinesPerSegment;
        const double u = 1.0 - t;
        const double wa = u * u * u;
        const double wb = 3.0 * t * u * u;
        const double wc = 3.0 * t * t * u;
        const double wd = t * t * t;
        next = {wa * pa.x + wb * pb.x + wc * pc.x + wd * pd.x,
                wa * pa.y + wb * pb.y + wc * pc.y + wd * pd.y};
      }
      sendLine(sink, previous.x, previous.y, next.x, next.y);
      previous = next;
    }
  }
}

}  // namespace plovik::sfc2jwc::fillgeom
