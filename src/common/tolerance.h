// The geometric tolerance and the angle factors both directions compute with.
#pragma once

namespace plovik {

/// π as every stored drawing was computed with, and the degree factors taken from it. kDegToRad
/// is slightly below π/180, so cos 90° is about 4.49e-11 and never exactly zero; fill crossings
/// are ordered by x and rely on that.
inline constexpr double kPi = 3.1415926535;
inline constexpr double kDegToRad = 0.017453292519444445;
inline constexpr double kRadToDeg = 57.29577951471995;

/// Lengths and coordinate differences below this count as zero (millimetres on the sheet); the
/// SFC files we write declare it as their length and angle tolerance too.
inline constexpr double kGeomTolerance = 0.0001;

}  // namespace plovik
