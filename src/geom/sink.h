// The plain values the fill and terminator geometry exchanges with its caller, and its output.
#pragma once

#include <cmath>

#include "common/tolerance.h"

namespace plovik::geom {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

/// One boundary segment or one drawn piece, in the coordinates of the figure definition.
struct Segment {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

/// A circle, ellipse or arc of one as the store holds it: angles in degrees, `radius` the major
/// radius, `ratio` minor over major (1 for circles), start and end both 0 for a full curve;
/// `clockwise` is true when the stored direction flag is 1.
struct ArcGeometry {
  double cx = 0.0;
  double cy = 0.0;
  double radius = 0.0;
  double ratio = 1.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double rotation = 0.0;
  bool clockwise = false;
};

/// Receives what a fill or a terminator draws. Attributes (line type, pen, layer) are the caller's:
/// it knows which fill or terminator it asked for. The coordinates are those stated by the
/// function that draws.
class GeometrySink {
 public:
  virtual ~GeometrySink() = default;
  virtual void line(double x1, double y1, double x2, double y2) = 0;
  virtual void arc(const ArcGeometry& arc) = 0;
  /// Called by a user hatching before the lines of its pattern `index` (0-based), so the caller
  /// can switch to that pattern's line type and pen.
  virtual void beginPattern(int index) { static_cast<void>(index); }
};

/// Passes a line on unless the element emitter would drop it anyway: shorter than the tolerance
/// in both axes, or with a coordinate that is not a number.
inline void sendLine(GeometrySink& sink, double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return;
  }
  if (std::fabs(x1 - x2) < kGeomTolerance && std::fabs(y1 - y2) < kGeomTolerance) return;
  sink.line(x1, y1, x2, y2);
}

}  // namespace plovik::geom
