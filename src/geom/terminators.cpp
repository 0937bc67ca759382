// The symbols at the ends of dimension lines, labels and balloons.
#include "geom/terminators.h"

#include <array>
#include <cmath>

#include "geom/bezier.h"

namespace plovik::geom {

namespace {

constexpr double kArrowLength = 7.5;
constexpr double kArrowHalfWidth = 1.25;
constexpr double kCircleRadius = 1.25;
// The short arrowhead drawn for a `code2` other than 1 and 2.
constexpr double kShortArrowLength = 1.2;
constexpr double kShortArrowHalfWidth = 1.77;
constexpr double kSquareCornerDistance = 1.7678;
constexpr double kTickHalf = 1.77;
// Half the opening angle of the arrowhead, atan2(1.25, 7.5).
constexpr double kArrowHalfAngle = 0.16514867741462683;

// clang-format off
constexpr std::array<Point, 7> kIntegralControls = {{
    {-1.77, -1.77}, {-0.6, -1.77}, {0, -1.2}, {0, 0}, {0, 1.2}, {0.6, 1.77}, {1.77, 1.77},
}};
// clang-format on

// The point at distance `along` in direction `theta` from c and `left` to its left.
Point offsetPoint(Point c, double theta, double along, double left) {
  const double ct = std::cos(theta);
  const double st = std::sin(theta);
  return {c.x + along * ct - left * st, c.y + along * st + left * ct};
}

void lineBetween(GeometrySink& sink, Point a, Point b) {
  sendLine(sink, a.x, a.y, b.x, b.y);
}

}  // namespace

void drawTerminator(const Terminator& terminator, double frameScaleX, double frameScaleY,
                    GeometrySink& sink) {
  if (terminator.code2 == 0) return;
  const Point c{frameScaleX * terminator.x, frameScaleY * terminator.y};
  const double s = terminator.size;
  const double a = terminator.angleRad;
  switch (terminator.code1) {
    case 1:
    case 6:
    case 11: {
      double along = kShortArrowLength * s;
      double half = kShortArrowHalfWidth * s;
      if (terminator.code2 == 1 || terminator.code2 == 2) {
        along = (terminator.code2 == 1 ? kArrowLength : -kArrowLength) * s;
        half = kArrowHalfWidth * s;
      }
      const Point left = offsetPoint(c, a, along, half);
      const Point right = offsetPoint(c, a, along, -half);
      lineBetween(sink, c, left);
      lineBetween(sink, c, right);
      lineBetween(sink, left, right);
      return;
    }
    case 2:
    case 5: {
      std::array<Point, 4> corners;
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const double phi = a + (45.0 + 90.0 * static_cast<double>(i)) * kDegToRad;
        corners[i] = offsetPoint(c, phi, kSquareCornerDistance * s, 0.0);
      }
      for (std::size_t i = 0; i < corners.size(); ++i) {
        lineBetween(sink, corners[i], corners[(i + 1) % corners.size()]);
      }
      return;
    }
    case 3:
    case 4:
    case 7: {
      ArcGeometry circle;
      circle.cx = c.x;
      circle.cy = c.y;
      circle.radius = kCircleRadius * s * frameScaleX;
      sink.arc(circle);
      return;
    }
    case 8: {
      std::array<Point, kIntegralControls.size()> controls;
      for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i] = {kIntegralControls[i].x * s, kIntegralControls[i].y * s};
      }
      drawBezierChain(c, a, 1.0, controls, sink);
      return;
    }
    case 9: {
      // Any `code2` but 2 points the open arrowhead along the line, as 1 does.
      const double first = terminator.code2 == 2 ? a + kPi : a;
      const double second = first - 2.0 * kArrowHalfAngle;
      lineBetween(sink, c, offsetPoint(c, first, kArrowLength * s, kArrowHalfWidth * s));
      lineBetween(sink, c, offsetPoint(c, second, kArrowLength * s, kArrowHalfWidth * s));
      return;
    }
    case 10: {
      // The tick always rises at 45° in the frame, whatever the line's direction.
      const double d = kTickHalf * s;
      lineBetween(sink, {c.x - d, c.y - d}, {c.x + d, c.y + d});
      return;
    }
    default:
      return;
  }
}

}  // namespace plovik::geom
