// Clothoid points by the Fresnel integrals, and their chords.
#include "geom/clothoid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace plovik::geom {
namespace {

// The power series loses about e^(πt²/2) / √(πt²) of its sixteen digits to cancellation, some
// 10⁻¹⁵ at this bound; beyond it the continued fraction of erfc converges in a few dozen steps.
constexpr double kSeriesLimit = 1.8;
// Past this the spiral has wound so close to its limit point (within 1/(πt)) that its phase
// πt²/2 is no longer a number of any precision.
constexpr double kLimitPointFrom = 1e8;
// Lengths and parameters beyond the range a file may hold.
constexpr double kMaxMagnitude = 1e15;
// The chords are laid out for this share of the tolerance, leaving room for the step from the
// sagitta estimate κh²/8 to the true deviation.
constexpr double kToleranceShare = 0.9;

// 1/k and 1/(2k + 1) for the terms of the series, so that it multiplies instead of dividing.
struct SeriesFactors {
  std::array<double, 64> inverse{};     // 1 / (k + 1)
  std::array<double, 64> inverseOdd{};  // 1 / (2k + 1)
};
constexpr SeriesFactors kSeries = [] {
  SeriesFactors f;
  for (std::size_t k = 0; k < f.inverse.size(); ++k) {
    f.inverse[k] = 1.0 / static_cast<double>(k + 1);
    f.inverseOdd[k] = 1.0 / static_cast<double>(2 * k + 1);
  }
  return f;
}();

Point fresnelSeries(double t) {
  // C(t) = t Σ (−1)ⁿ x²ⁿ / ((2n)! (4n + 1)), S(t) = t Σ (−1)ⁿ x²ⁿ⁺¹ / ((2n + 1)! (4n + 3)) with
  // x = πt²/2: the terms xᵏ/k! taken in pairs, the even one to C and the odd one to S, the sign
  // turning from pair to pair. Below the series limit x is under 5.1, and the terms fall below
  // 10⁻¹⁷ of the sums long before the factors run out.
  const double x = std::numbers::pi * t * t / 2.0;
  double term = 1.0;  // xᵏ / k!
  double c = 0.0, s = 0.0, sign = 1.0;
  for (std::size_t k = 0; k + 1 < kSeries.inverse.size(); k += 2) {
    const double even = term * kSeries.inverseOdd[k];
    term *= x * kSeries.inverse[k];
    const double odd = term * kSeries.inverseOdd[k + 1];
    term *= x * kSeries.inverse[k + 1];
    c += sign * even;
    s += sign * odd;
    sign = -sign;
    if (odd < 1e-17 && static_cast<double>(k) > x) break;
  }
  return {t * c, t * s};
}

Point fresnelContinuedFraction(double t) {
  // C(t) + i S(t) = (1 + i)/2 · erf(z) with z = (√π/2)(1 − i)t, and for Re z > 0
  // erfc(z) = e^(−z²) / (√π · F), F = z + (1/2)/(z + (2/2)/(z + (3/2)/(z + …))), evaluated by the
  // modified Lentz method. Here e^(−z²) = e^(iπt²/2), of modulus 1.
  using Complex = std::complex<double>;
  constexpr double kTiny = 1e-300;
  const double sqrtPi = std::sqrt(std::numbers::pi);
  const Complex z = Complex(1.0, -1.0) * (sqrtPi / 2.0 * t);
  Complex f = z, c = z, d = 0.0;
  for (int k = 1; k < 1000; ++k) {
    const double a = k / 2.0;
    d = z + a * d;
    if (std::abs(d) < kTiny) d = kTiny;
    c = z + a / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const Complex delta = c * d;
    f *= delta;
    if (std::abs(delta - 1.0) < 1e-16) break;
  }
  const double x = std::numbers::pi * t * t / 2.0;
  const Complex erfc = Complex(std::cos(x), std::sin(x)) / (sqrtPi * f);
  const Complex cs = Complex(0.5, 0.5) * (1.0 - erfc);
  return {cs.real(), cs.imag()};
}

// sign(v)·|v|^(3/2) and its inverse sign(w)·|w|^(2/3).
double signedPowThreeHalves(double v) {
  const double a = std::fabs(v);
  return std::copysign(a * std::sqrt(a), v);
}
double signedPowTwoThirds(double w) {
  return std::copysign(std::cbrt(w * w), w);
}

// Points of one clothoid, its turn's cosine and sine taken once.
class ClothoidPoints {
 public:
  explicit ClothoidPoints(const Clothoid& c)
      : c_(c),
        scale_(c.parameter * std::sqrt(std::numbers::pi)),
        cos_(std::cos(c.angleRad)),
        sin_(std::sin(c.angleRad)) {}

  // With u = L·v and L = A√π the tangent angle u²/(2A²) becomes πv²/2: the point is L times the
  // Fresnel integrals at s / L.
  Point at(double s) const {
    const Point f = fresnelIntegrals(s / scale_);
    const double lx = scale_ * f.x;
    const double ly = (c_.clockwise ? -scale_ : scale_) * f.y;
    return {c_.origin.x + lx * cos_ - ly * sin_, c_.origin.y + lx * sin_ + ly * cos_};
  }

 private:
  const Clothoid& c_;
  double scale_, cos_, sin_;
};

}  // namespace

Point fresnelIntegrals(double t) {
  if (std::isnan(t)) return {t, t};
  const double a = std::fabs(t);
  Point p = a <= kSeriesLimit     ? fresnelSeries(a)
            : a < kLimitPointFrom ? fresnelContinuedFraction(a)
                                  : Point{0.5, 0.5};
  if (t < 0) p = {-p.x, -p.y};
  return p;
}

bool isDrawable(const Clothoid& c) {
  const auto within = [](double v) { return std::isfinite(v) && std::fabs(v) < kMaxMagnitude; };
  return within(c.origin.x) && within(c.origin.y) && within(c.angleRad) && within(c.startLength) &&
         within(c.endLength) && c.parameter > 0.0 && within(c.parameter);
}

Point clothoidPoint(const Clothoid& c, double s) {
  return ClothoidPoints(c).at(s);
}

double clothoidTangent(const Clothoid& c, double s) {
  const double turn = s * s / (2.0 * c.parameter * c.parameter);
  return c.clockwise ? c.angleRad - turn : c.angleRad + turn;
}

std::size_t clothoidChordCount(const Clothoid& c, double tolerance) {
  if (!isDrawable(c) || c.startLength == c.endLength) return 0;
  // With w = sign(s)·|s|^(3/2) a chord spanning Δw strays at most about Δw² / (8A²), wherever it
  // lies on the spiral: a chord of length h ending at arc length s strays s·h² / (8A²), and
  // s·h² ≤ Δw² (equality at the origin). Chords of equal Δw therefore share the error evenly.
  const double w0 = signedPowThreeHalves(c.startLength);
  const double w1 = signedPowThreeHalves(c.endLength);
  const double spacing = c.parameter * std::sqrt(8.0 * kToleranceShare * tolerance);
  const double wanted = std::ceil(std::fabs(w1 - w0) / spacing);
  if (!std::isfinite(wanted)) return kMaxClothoidChords;
  return wanted < 1.0
             ? 1
             : static_cast<std::size_t>(std::min(wanted, static_cast<double>(kMaxClothoidChords)));
}

void clothoidChordPoints(const Clothoid& c, double tolerance, std::vector<Point>& points) {
  const std::size_t chords = clothoidChordCount(c, tolerance);
  if (chords == 0) return;
  const double w0 = signedPowThreeHalves(c.startLength);
  const double w1 = signedPowThreeHalves(c.endLength);
  points.reserve(points.size() + chords + 1);
  const ClothoidPoints curve(c);
  points.push_back(curve.at(c.startLength));
  const double step = (w1 - w0) / static_cast<double>(chords);
  for (std::size_t k = 1; k < chords; ++k) {
    points.push_back(curve.at(signedPowTwoThirds(w0 + step * static_cast<double>(k))));
  }
  points.push_back(curve.at(c.endLength));
}

}  // namespace plovik::geom
