// Frame composition, point mapping and the images of directions and ellipses.
#include "convert/sfc2jwc/frame.h"

#include <cmath>

namespace plovik::sfc2jwc {
namespace {

// A cosine or sine this small is the trace of the angle constants (cos 90° is 4.5e-11 under
// kDegToRad, sin π 9e-11 with kPi), not a direction off the axis.
constexpr double kAxisTrace = 1e-9;

struct Linear {
  double m00, m01, m10, m11;
};

Linear turn(double deg) {
  const double c = std::cos(deg * kDegToRad);
  const double s = std::sin(deg * kDegToRad);
  return {c, -s, s, c};
}

Linear operator*(const Linear& a, const Linear& b) {
  return {a.m00 * b.m00 + a.m01 * b.m10, a.m00 * b.m01 + a.m01 * b.m11,
          a.m10 * b.m00 + a.m11 * b.m10, a.m10 * b.m01 + a.m11 * b.m11};
}

Linear scale(double sx, double sy) {
  return {sx, 0, 0, sy};
}

// M = R(turnDeg) · S(scaleX, scaleY) · R(preTurnDeg), the scales with |scaleY| ≤ scaleX; a
// mirroring map gets a negative scaleY.
struct Decomposed {
  double turnDeg, scaleX, scaleY, preTurnDeg;
};

Decomposed decompose(const Linear& m) {
  const double e = (m.m00 + m.m11) / 2, f = (m.m00 - m.m11) / 2;
  const double g = (m.m10 + m.m01) / 2, h = (m.m10 - m.m01) / 2;
  const double q = std::hypot(e, h), r = std::hypot(f, g);
  const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
  return {(a2 + a1) / 2 / kDegToRad, q + r, q - r, (a2 - a1) / 2 / kDegToRad};
}

// The frame's linear map: turn, scales, turn before them.
Linear linearOf(const PlacementFrame& f) {
  return turn(f.angleDeg) * scale(f.scaleX, f.scaleY) * turn(f.preTurnDeg);
}

}  // namespace

namespace {

// Most frames are not turned; their cosine and sine need no call. (A turn of −0 keeps the sine
// −0 that the call gives it.)
void cosSin(double angleDeg, double& c, double& s) {
  if (angleDeg == 0.0 && !std::signbit(angleDeg)) {
    c = 1.0;
    s = 0.0;
    return;
  }
  const double a = angleDeg * kDegToRad;
  c = std::cos(a);
  s = std::sin(a);
}

}  // namespace

PlacementFrame composeFrame(const PlacementFrame& parent, double x, double y, double angleDeg,
                            double ratioX, double ratioY) {
  double c = 1.0, s = 0.0;
  cosSin(parent.angleDeg, c, s);
  if (parent.preTurnDeg != 0) {
    const double p = parent.preTurnDeg * kDegToRad;
    const double tx = x * std::cos(p) - y * std::sin(p);
    y = x * std::sin(p) + y * std::cos(p);
    x = tx;
  }
  const double sx = parent.scaleX * x;
  const double sy = parent.scaleY * y;
  PlacementFrame frame;
  frame.originX = parent.originX + c * sx - s * sy;
  frame.originY = parent.originY + s * sx + c * sy;
  // R(a)·S(sx, sy)·R(b)·R(angle)·S(rx, ry): the placement's turn passes the parent's scales only
  // when they are equal, or when nothing is left to turn.
  const double inner = parent.preTurnDeg + angleDeg;
  if (parent.scaleX == parent.scaleY) {
    frame.angleDeg = parent.angleDeg + angleDeg + parent.preTurnDeg;
    frame.scaleX = parent.scaleX * ratioX;
    frame.scaleY = parent.scaleY * ratioY;
  } else if (inner == 0) {
    frame.angleDeg = parent.angleDeg;
    frame.scaleX = parent.scaleX * ratioX;
    frame.scaleY = parent.scaleY * ratioY;
  } else if (ratioX == ratioY) {
    frame.angleDeg = parent.angleDeg;
    frame.scaleX = parent.scaleX * ratioX;
    frame.scaleY = parent.scaleY * ratioY;
    frame.preTurnDeg = inner;
  } else {
    const Decomposed d = decompose(turn(parent.angleDeg) * scale(parent.scaleX, parent.scaleY) *
                                   turn(inner) * scale(ratioX, ratioY));
    frame.angleDeg = d.turnDeg;
    frame.scaleX = d.scaleX;
    frame.scaleY = d.scaleY;
    frame.preTurnDeg = d.preTurnDeg;
    if (frame.scaleX == frame.scaleY) {
      frame.angleDeg += frame.preTurnDeg;
      frame.preTurnDeg = 0;
    }
  }
  return frame;
}

FrameMapper::FrameMapper(const PlacementFrame& frame)
    : frame_(frame),
      shapeKept_(frame.keepsShape()),
      preTurned_(frame.preTurnDeg != 0),
      preCos_(preTurned_ ? std::cos(frame.preTurnDeg * kDegToRad) : 1.0),
      preSin_(preTurned_ ? std::sin(frame.preTurnDeg * kDegToRad) : 0.0) {
  cosSin(frame.angleDeg, cos_, sin_);
}

DirectionImage imageOfDirection(const PlacementFrame& frame, double directionDeg) {
  if (frame.keepsShape()) return {0.0, frame.scaleX, frame.scaleY};
  // The direction in the axes of the scales.
  const double phi = (directionDeg + frame.preTurnDeg) * kDegToRad;
  const double cu = std::cos(phi);
  const double su = std::sin(phi);
  if (std::fabs(su) < kAxisTrace) return {frame.preTurnDeg, frame.scaleX, frame.scaleY};
  if (std::fabs(cu) < kAxisTrace) return {frame.preTurnDeg, frame.scaleY, frame.scaleX};
  const double vx = frame.scaleX * cu;
  const double vy = frame.scaleY * su;
  // The angle from u = (cu, su) to v = S·u.
  const double bend = std::atan2(cu * vy - su * vx, cu * vx + su * vy);
  const double along = std::hypot(vx, vy);
  return {frame.preTurnDeg + bend / kDegToRad, along, frame.scaleX * frame.scaleY / along};
}

EllipseImage imageOfEllipse(const PlacementFrame& frame, double radius, double ratio,
                            double rotationDeg) {
  const Decomposed d =
      decompose(linearOf(frame) * turn(rotationDeg) * scale(radius, radius * ratio));
  EllipseImage image;
  image.radius = d.scaleX;
  image.ratio = d.scaleX != 0 ? std::fabs(d.scaleY) / d.scaleX : 1.0;
  image.rotationDeg = d.turnDeg;
  image.mirrored = d.scaleY < 0;
  image.shiftDeg = image.mirrored ? -d.preTurnDeg : d.preTurnDeg;
  return image;
}

}  // namespace plovik::sfc2jwc
