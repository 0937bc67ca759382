// The C library's sine, cosine, tangent, arc tangent, hypotenuse and cube root, computed here the
// same way on every system, so that the builds for Linux and for Windows write the same bits.
// The runtimes' own differ in the last bit for some arguments (the MinGW runtime's sines take
// the x87 instructions on the whole argument, whose 66-bit π loses most digits near multiples
// of 90°: cos 90° came out wrong from its eighth digit), and a JWC file holds its numbers as
// binary doubles. Every step below is IEEE arithmetic in extended precision (x87 long double)
// and a square root, which give the same bits everywhere, rounded once to double at the end;
// the results are at least as exact as those of the C library of Linux.
//
// These definitions take the place of the C library's for the whole program: the linker takes a
// program's own definition of a name before a library's. No header is included here, so the
// definitions need not match the C library's declarations of them.

namespace {

using Extended = long double;

// π/2 in three parts, the first two of 32 bits, so that k times each is exact for |k| < 2^31.
constexpr Extended kHalfPi1 = 1.57079632673412561416626L;
constexpr Extended kHalfPi2 = 6.077100506303965976595549e-11L;
constexpr Extended kHalfPi3 = 2.022266248795950732376519e-21L;
constexpr Extended kTwoOverPi = 0.6366197723675813430763495L;
constexpr Extended kHalfPi = 1.570796326794896619231322L;
constexpr Extended kPi = 3.141592653589793238462643L;
// Past this the three parts no longer reduce exactly (such angles have no place in a drawing);
// the angle is then taken modulo 2π in extended precision, as the runtimes roughly do.
constexpr Extended kReducedUpTo = 1.0e9L;

// sin and cos of r in [-π/4, π/4]: their Taylor series, the terms past the 25th power being
// below the last bit of an extended number.
constexpr Extended kSinTerms[] = {
    -0.1666666666666666666666667L,    0.008333333333333333333333333L,
    -0.0001984126984126984126984127L, 0.000002755731922398589065255732L,
    -2.505210838544171877505211e-8L,  1.605904383682161459939238e-10L,
    -7.647163731819816475901132e-13L, 2.811457254345520763198946e-15L,
    -8.220635246624329716955981e-18L, 1.957294106339126123084757e-20L,
    -3.868170170630684037716912e-23L, 6.446950284384473396194853e-26L};
constexpr Extended kCosTerms[] = {-0.5L,
                                  0.04166666666666666666666667L,
                                  -0.001388888888888888888888889L,
                                  0.00002480158730158730158730159L,
                                  -0.0000002755731922398589065255732L,
                                  2.087675698786809897921009e-9L,
                                  -1.14707455977297247138517e-11L,
                                  4.779477332387385297438207e-14L,
                                  -1.561920696858622646221636e-16L,
                                  4.110317623312164858477991e-19L,
                                  -8.896791392450573286748897e-22L,
                                  1.611737571096118349048713e-24L};
constexpr int kTerms = sizeof kSinTerms / sizeof kSinTerms[0];

Extended sinKernel(Extended r) {
  const Extended r2 = r * r;
  Extended sum = kSinTerms[kTerms - 1];
  for (int i = kTerms - 2; i >= 0; --i) sum = sum * r2 + kSinTerms[i];
  return r + r * r2 * sum;
}

Extended cosKernel(Extended r) {
  const Extended r2 = r * r;
  Extended sum = kCosTerms[kTerms - 1];
  for (int i = kTerms - 2; i >= 0; --i) sum = sum * r2 + kCosTerms[i];
  return 1.0L + r2 * sum;
}

bool isFinite(double x) {
  return x - x == 0.0;
}

Extended absolute(Extended x) {
  return x < 0 ? -x : x;
}

// x = quadrant·π/2 + r with r in [-π/4, π/4] (a little past, for huge angles).
Extended reduce(double x, long long& quadrant) {
  Extended at = x;
  if (absolute(at) > kReducedUpTo) {
    const Extended turns = __builtin_truncl(at / (2 * kPi));
    at -= turns * 2 * kPi;
  }
  const Extended k = __builtin_nearbyintl(at * kTwoOverPi);
  quadrant = static_cast<long long>(k);
  return ((at - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// sin x, or cos x when `cosine`.
Extended sine(double x, bool cosine) {
  long long quadrant = 0;
  const Extended r = reduce(x, quadrant);
  const long long q = (quadrant + (cosine ? 1 : 0)) & 3;
  const Extended value = (q & 1) != 0 ? cosKernel(r) : sinKernel(r);
  return (q & 2) != 0 ? -value : value;
}

// atan t for t in [0, 1]: the angle halved three times (t / (1 + √(1 + t²)) halves it), which
// leaves t below tan(π/32), then its series to the 25th power.
Extended atanKernel(Extended t) {
  for (int i = 0; i < 3; ++i) t = t / (1.0L + __builtin_sqrtl(1.0L + t * t));
  constexpr Extended kTermsOfAtan[] = {
      -0.3333333333333333333333333L,  0.2L,
      -0.1428571428571428571428571L,  0.1111111111111111111111111L,
      -0.09090909090909090909090909L, 0.07692307692307692307692308L,
      -0.06666666666666666666666667L, 0.05882352941176470588235294L,
      -0.05263157894736842105263158L, 0.04761904761904761904761905L,
      -0.04347826086956521739130435L};
  constexpr int kCount = sizeof kTermsOfAtan / sizeof kTermsOfAtan[0];
  const Extended t2 = t * t;
  Extended sum = kTermsOfAtan[kCount - 1];
  for (int i = kCount - 2; i >= 0; --i) sum = sum * t2 + kTermsOfAtan[i];
  return 8 * (t + t * t2 * sum);
}

}  // namespace

extern "C" {

double sin(double x) {
  if (!isFinite(x)) return x - x;  // NaN for infinities and NaN
  return static_cast<double>(sine(x, false));
}

double cos(double x) {
  if (!isFinite(x)) return x - x;
  return static_cast<double>(sine(x, true));
}

// What the compiler makes of a sine and a cosine of the same angle.
void sincos(double x, double* sinOut, double* cosOut) {
  *sinOut = sin(x);
  *cosOut = cos(x);
}

double tan(double x) {
  if (!isFinite(x)) return x - x;
  return static_cast<double>(sine(x, false) / sine(x, true));
}

double atan2(double y, double x) {
  if (y != y || x != x) return x + y;
  const Extended ax = absolute(x), ay = absolute(y);
  Extended angle;
  if (ax == 0 && ay == 0) {
    angle = 0;
  } else if (ay <= ax) {
    angle = ax == ay ? kHalfPi / 2 : atanKernel(ay / ax);  // both infinite: 45°
  } else {
    angle = ay == ax ? kHalfPi / 2 : kHalfPi - atanKernel(ax / ay);
  }
  // The signs: x < 0 (or -0) takes the angle from π, y < 0 (or -0) negates it.
  const bool xNegative = x < 0 || (x == 0 && 1 / x < 0);
  const bool yNegative = y < 0 || (y == 0 && 1 / y < 0);
  if (xNegative) angle = kPi - angle;
  return static_cast<double>(yNegative ? -angle : angle);
}

double hypot(double x, double y) {
  const Extended ax = absolute(x), ay = absolute(y);
  // An infinite side gives infinity even beside a NaN.
  if (ax - ax != 0 && ax == ax) return static_cast<double>(ax);
  if (ay - ay != 0 && ay == ay) return static_cast<double>(ay);
  // Extended numbers reach far past doubles: the squares never overflow.
  return static_cast<double>(__builtin_sqrtl(ax * ax + ay * ay));
}

double cbrt(double x) {
  if (!isFinite(x) || x == 0) return x + x;
  const Extended a = absolute(x);
  // A first guess from the exponent, then Newton's steps, which double the digits each time.
  int exponent = 0;
  const Extended mantissa = __builtin_frexpl(a, &exponent);  // a = m · 2^e, m in [0.5, 1)
  int third = exponent / 3, rest = exponent % 3;
  if (rest < 0) {
    rest += 3;
    --third;
  }
  Extended m = mantissa;
  for (int i = 0; i < rest; ++i) m *= 2;  // a = m · 2^(3·third), m in [0.5, 4)
  Extended y = 0.7L + 0.3L * m;
  for (int i = 0; i < 8; ++i) y = y - (y * y * y - m) / (3 * y * y);
  y = __builtin_ldexpl(y, third);
  return static_cast<double>(x < 0 ? -y : y);
}

}  // extern "C"
