// Clothoids (the transition spirals of road alignments) on plain numbers: their points from the
// Fresnel integrals and the chords they are drawn with.
#pragma once

#include <cstddef>
#include <vector>

#include "geom/sink.h"

namespace plovik::geom {

/// The Fresnel integrals C(t) = ∫₀ᵗ cos(πu²/2) du (as `x`) and S(t) = ∫₀ᵗ sin(πu²/2) du (as `y`).
/// Both are odd in t and tend to 1/2 as t grows.
Point fresnelIntegrals(double t);

/// A clothoid: the spiral whose curvature grows in proportion to the arc length from its origin,
/// κ(s) = s / A². Its origin lies at `origin` with the tangent along `angleRad`; it turns
/// counter-clockwise, or clockwise when `clockwise` is set. The part drawn runs from arc length
/// `startLength` to `endLength`, both measured from the origin (negative lengths lie on the
/// spiral's other branch, through the origin).
struct Clothoid {
  Point origin;
  double parameter = 0.0;  ///< A, in the units of the coordinates
  double angleRad = 0.0;
  bool clockwise = false;
  double startLength = 0.0;
  double endLength = 0.0;
};

/// Whether a clothoid can be drawn: a positive, finite parameter and finite values.
bool isDrawable(const Clothoid& clothoid);

/// The point at arc length `s` from the origin.
Point clothoidPoint(const Clothoid& clothoid, double s);

/// The tangent direction at arc length `s` (radians): the origin's turned by ±s² / (2A²).
double clothoidTangent(const Clothoid& clothoid, double s);

/// The most chords one clothoid is drawn with, so a spiral of absurd length cannot flood the
/// drawing.
inline constexpr std::size_t kMaxClothoidChords = 4096;

/// The number of chords clothoidChordPoints draws the clothoid with (0 when it draws none).
std::size_t clothoidChordCount(const Clothoid& clothoid, double tolerance);

/// Appends to `points` the ends of the chords that draw the clothoid from its start length to its
/// end length: the first point at the start, the last at the end, each chord straying less than
/// `tolerance` (units of the coordinates) from the curve. The chords are spaced so that their
/// error is even along the spiral, whose curvature grows with the arc length (a chord of length h
/// where the curvature is κ strays about κh²/8), and there are at most kMaxClothoidChords of them.
/// A clothoid that is not drawable, or whose lengths are equal, adds nothing.
void clothoidChordPoints(const Clothoid& clothoid, double tolerance, std::vector<Point>& points);

}  // namespace plovik::geom
