// The value rules of SFC fields that a strict reader holds a file to, in one place for the
// writer, which refuses what breaks them, and the check, which reports it.
#pragma once

#include <cmath>

#include "common/tolerance.h"
#include "sxf/records.h"

namespace plovik::sxf {

/// Positive quantities (radii, sizes, scales, spacings) are at least this.
inline constexpr double kMinPositive = 5e-15;
/// Every real lies strictly within ± this.
inline constexpr double kMaxMagnitude = 1e15;

inline bool isInRange(double v) {
  return std::isfinite(v) && std::fabs(v) < kMaxMagnitude;
}
inline bool isPositive(double v) {
  return v >= kMinPositive && v < kMaxMagnitude;
}
inline bool isNotNegative(double v) {
  return v >= 0.0 && v < kMaxMagnitude;
}
/// An angle of 0 … 360 degrees; a value a hair above 360, as 15 digits round it, counts as 360.
inline bool isAngle(double v) {
  return v >= 0.0 && v <= 360.0 + 1e-12;
}
inline bool isSlant(double v) {
  return v >= -85.0 && v <= 85.0;
}

/// A terminator draws nothing (in/out flag 0), or has a shape 1 … 11 and a positive size; its
/// flag is 0, 1 or 2.
inline bool terminatorValid(const SXFterminator& t) {
  if (t.code2 < 0 || t.code2 > 2) return false;
  return t.code2 == 0 || (t.code1 >= 1 && t.code1 <= 11 && isPositive(t.size));
}

/// A dimension text that is shown (flag 1) has a size and place a reader can draw; one that is
/// not (flag 0) may hold anything. Its font is checked against the table apart.
inline bool dimTextValid(const SXFdim_text& t) {
  if (t.textFlag != 1) return t.textFlag == 0;
  return isPositive(t.height) && isPositive(t.width) && isNotNegative(t.spacing) &&
         isAngle(t.angle) && isSlant(t.slant) && t.basePoint >= 1 && t.basePoint <= 9 &&
         t.direction >= 1 && t.direction <= 2;
}

/// Arcs need two ends apart, within the angle tolerance.
inline bool sweepValid(double startDeg, double endDeg) {
  return std::fabs(startDeg - endDeg) >= kGeomTolerance;
}

/// A clothoid needs a drawn part.
inline bool clothoidDrawn(const SXFclothoid_rec& r) {
  return std::fabs(r.endLength - r.startLength) >= kGeomTolerance;
}

}  // namespace plovik::sxf
