// A sink that keeps what the geometry draws, and the shapes the tests build boundaries from.
#pragma once

#include <cmath>
#include <vector>

#include "geom/hatch.h"
#include "geom/sink.h"

namespace plovik::geom::testing {

struct RecordingSink final : GeometrySink {
  struct Piece {
    Segment segment;
    int pattern = -1;
  };
  std::vector<Piece> pieces;
  std::vector<ArcGeometry> arcs;
  int currentPattern = -1;

  void line(double x1, double y1, double x2, double y2) override {
    pieces.push_back({{x1, y1, x2, y2}, currentPattern});
  }
  void arc(const ArcGeometry& a) override { arcs.push_back(a); }
  void beginPattern(int index) override { currentPattern = index; }

  std::vector<Segment> lines() const {
    std::vector<Segment> out;
    for (const Piece& p : pieces) out.push_back(p.segment);
    return out;
  }
};

/// The closed polygon through the points, one segment per side.
inline void addPolygon(SegmentStore& store, const std::vector<Point>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    store.add({a.x, a.y, b.x, b.y});
  }
}

/// The axis-parallel square (or rectangle), counter-clockwise from its lower left corner.
inline void addRectangle(SegmentStore& store, double x0, double y0, double x1, double y1) {
  addPolygon(store, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline double distanceToSegment(Point p, const Segment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - s.x1) * dx + (p.y - s.y1) * dy) / len2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (s.x1 + t * dx), p.y - (s.y1 + t * dy));
}

inline double distanceToBoundary(Point p, const SegmentStore& store) {
  double best = HUGE_VAL;
  for (const Segment& s : store.segments()) best = std::min(best, distanceToSegment(p, s));
  return best;
}

inline double length(const Segment& s) {
  return std::hypot(s.x2 - s.x1, s.y2 - s.y1);
}

}  // namespace plovik::geom::testing
