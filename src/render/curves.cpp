// Curve points, flattening, boxes and affine images of scene curves.
#include "render/curves.h"

#include <algorithm>
#include <cmath>

#include "common/tolerance.h"

namespace plovik::render {

namespace {

constexpr std::size_t kMaxChordsPerCurve = 4096;

// Whether the curve passes parameter `tDeg`.
bool inSweep(const SceneCurve& c, double tDeg) {
  double d = std::fmod(tDeg - c.startDeg, 360.0);
  if (d < 0) d += 360.0;
  return d <= c.sweepDeg;
}

}  // namespace

PointMm curvePoint(const SceneCurve& c, double tDeg) {
  const double t = tDeg * kDegToRad;
  const double r = c.rotationDeg * kDegToRad;
  const double px = c.radiusX * std::cos(t);
  const double py = c.radiusY * std::sin(t);
  return {c.centre.x + px * std::cos(r) - py * std::sin(r),
          c.centre.y + px * std::sin(r) + py * std::cos(r)};
}

void flattenCurve(const SceneCurve& c, double toleranceMm, std::vector<PointMm>& out) {
  // A chord of angle a on radius R strays R (1 - cos(a / 2)) from the arc.
  const double radius = std::fmax(std::fabs(c.radiusX), std::fabs(c.radiusY));
  double step = 360.0 / kMaxChordsPerCurve;
  if (toleranceMm >= radius) {
    step = 360.0;
  } else if (toleranceMm > 0) {
    step = 2.0 * std::acos(1.0 - toleranceMm / radius) * kRadToDeg;
  }
  const double sweep = std::clamp(c.sweepDeg, 0.0, 360.0);
  double chords = std::ceil(sweep / std::fmax(step, 1e-9));
  if (!(chords >= 1)) chords = 1;
  // A whole curve needs a few chords to be a shape at all.
  if (sweep >= 360.0) chords = std::fmax(chords, 8);
  const auto n = static_cast<std::size_t>(std::fmin(chords, kMaxChordsPerCurve));
  for (std::size_t i = 0; i <= n; ++i) {
    out.push_back(
        curvePoint(c, c.startDeg + sweep * static_cast<double>(i) / static_cast<double>(n)));
  }
}

BoxMm curveBox(const SceneCurve& c) {
  BoxMm box;
  const double r = c.rotationDeg * kDegToRad;
  // Parameters where x, then y, is at an extreme.
  const double tx = std::atan2(-c.radiusY * std::sin(r), c.radiusX * std::cos(r)) * kRadToDeg;
  const double ty = std::atan2(c.radiusY * std::cos(r), c.radiusX * std::sin(r)) * kRadToDeg;
  for (const double t : {tx, tx + 180.0, ty, ty + 180.0}) {
    if (c.sweepDeg >= 360.0 || inSweep(c, t)) box.add(curvePoint(c, t));
  }
  box.add(curvePoint(c, c.startDeg));
  box.add(curvePoint(c, c.startDeg + std::fmin(c.sweepDeg, 360.0)));
  return box;
}

SceneCurve transformCurve(const SceneCurve& c, const Affine& m) {
  const double r = c.rotationDeg * kDegToRad;
  // The images of the two semi-axes are conjugate semi-diameters of the image; the parameter
  // shift t0 turns them into its principal axes.
  const PointMm u{m.xx * c.radiusX * std::cos(r) + m.xy * c.radiusX * std::sin(r),
                  m.yx * c.radiusX * std::cos(r) + m.yy * c.radiusX * std::sin(r)};
  const PointMm v{-m.xx * c.radiusY * std::sin(r) + m.xy * c.radiusY * std::cos(r),
                  -m.yx * c.radiusY * std::sin(r) + m.yy * c.radiusY * std::cos(r)};
  const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y, uv = u.x * v.x + u.y * v.y;
  const double t0 = 0.5 * std::atan2(2 * uv, uu - vv);
  const double ct = std::cos(t0), st = std::sin(t0);
  const PointMm a{u.x * ct + v.x * st, u.y * ct + v.y * st};
  const PointMm b{-u.x * st + v.x * ct, -u.y * st + v.y * ct};
  SceneCurve out;
  out.centre = m(c.centre);
  out.radiusX = std::hypot(a.x, a.y);
  out.radiusY = std::hypot(b.x, b.y);
  out.rotationDeg = std::atan2(a.y, a.x) * kRadToDeg;
  out.sweepDeg = c.sweepDeg;
  const double t0Deg = t0 * kRadToDeg;
  // Mirrored, the minor axis points the other way round and the parameter runs backwards.
  const bool mirrored = a.x * b.y - a.y * b.x < 0;
  out.startDeg = mirrored ? t0Deg - c.startDeg - c.sweepDeg : c.startDeg - t0Deg;
  if (out.sweepDeg >= 360.0) out.startDeg = 0;
  if (std::fabs(out.radiusX - out.radiusY) <= 1e-12 * std::fmax(out.radiusX, 1.0)) {
    out.radiusY = out.radiusX;
    out.startDeg += out.rotationDeg;
    out.rotationDeg = 0;
  }
  out.startDeg = std::fmod(out.startDeg, 360.0);
  if (out.startDeg < 0) out.startDeg += 360.0;
  return out;
}

}  // namespace plovik::render
