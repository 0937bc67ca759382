// Number text for SFC output, with std::to_chars into the caller's buffer.
#include "sxf/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sxf/powers_of_ten.h"

namespace plovik::sxf {

namespace {

// Appends `value` in fixed point with `decimals` decimals; returns the number of bytes written.
std::size_t appendFixed(std::string& out, double value, int decimals) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) {
    out += '0';
    return 1;
  }
  const auto n = static_cast<std::size_t>(res.ptr - buf);
  out.append(buf, n);
  return n;
}

// Digits before the point of a fixed-point text (sign excluded).
std::size_t integerDigits(const std::string& out, std::size_t start) {
  std::size_t p = start;
  if (p < out.size() && out[p] == '-') ++p;
  std::size_t d = 0;
  while (p < out.size() && out[p] != '.') ++p, ++d;
  return d;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` decimal digits of v (v < 10^count), zero-padded, ending just before `end`.
inline char* paddedDigits(char* end, std::uint32_t v, int count) {
  for (; count >= 2; count -= 2) {
    const std::uint32_t pair = (v % 100) * 2;
    v /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (count > 0) *--end = static_cast<char>('0' + v);
  return end;
}

// The decimal digits of v without leading zeros, ending just before `end`.
inline char* plainDigits(char* end, std::uint64_t v) {
  while (v >= 100000000) {
    end = paddedDigits(end, static_cast<std::uint32_t>(v % 100000000), 8);
    v /= 100000000;
  }
  auto w = static_cast<std::uint32_t>(v);
  while (w >= 100) {
    const std::uint32_t pair = (w % 100) * 2;
    w /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (w >= 10) {
    *--end = kDigitPairs[w * 2 + 1];
    *--end = kDigitPairs[w * 2];
  } else {
    *--end = static_cast<char>('0' + w);
  }
  return end;
}

// Writes m / 10^decimals with exactly `decimals` decimals backwards, ending just before `end`;
// returns where it begins (at most 22 bytes before `end`). The divisions are by constants.
template <int kDecimals>
char* scaledFixed(char* end, bool negative, std::uint64_t m) {
  char* p = end;
  if constexpr (kDecimals > 0) {
    constexpr std::uint64_t kScale = kPow10<std::uint64_t>[kDecimals];
    const std::uint64_t fraction = m % kScale;
    m /= kScale;
    if constexpr (kDecimals > 8) {
      p = paddedDigits(p, static_cast<std::uint32_t>(fraction % 100000000), 8);
      p = paddedDigits(p, static_cast<std::uint32_t>(fraction / 100000000), kDecimals - 8);
    } else {
      p = paddedDigits(p, static_cast<std::uint32_t>(fraction), kDecimals);
    }
    *--p = '.';
  }
  p = plainDigits(p, m);
  if (negative) *--p = '-';
  return p;
}

// The length of the text scaledText writes.
std::size_t textLength(bool negative, std::uint64_t m, int decimals) {
  const std::uint64_t whole = m / kPow10<std::uint64_t>[static_cast<std::size_t>(decimals)];
  std::size_t digits = 1;
  while (digits < 20 && whole >= kPow10<std::uint64_t>[digits]) ++digits;
  return (negative ? 1 : 0) + digits + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
}

char* scaledText(char* end, bool negative, std::uint64_t m, int decimals) {
  switch (decimals) {
    case 0:
      return scaledFixed<0>(end, negative, m);
    case 1:
      return scaledFixed<1>(end, negative, m);
    case 2:
      return scaledFixed<2>(end, negative, m);
    case 3:
      return scaledFixed<3>(end, negative, m);
    case 4:
      return scaledFixed<4>(end, negative, m);
    case 5:
      return scaledFixed<5>(end, negative, m);
    case 6:
      return scaledFixed<6>(end, negative, m);
    case 7:
      return scaledFixed<7>(end, negative, m);
    case 8:
      return scaledFixed<8>(end, negative, m);
    case 9:
      return scaledFixed<9>(end, negative, m);
    case 10:
      return scaledFixed<10>(end, negative, m);
    case 11:
      return scaledFixed<11>(end, negative, m);
    case 12:
      return scaledFixed<12>(end, negative, m);
    case 13:
      return scaledFixed<13>(end, negative, m);
    default:
      return scaledFixed<14>(end, negative, m);
  }
}

void appendScaled(std::string& out, bool negative, std::uint64_t m, int decimals) {
  char buf[32];
  char* end = buf + sizeof buf;
  const char* p = scaledText(end, negative, m, decimals);
  out.append(p, static_cast<std::size_t>(end - p));
}

__extension__ typedef unsigned __int128 Wide;

// round(magnitude × 10^decimals) of the exact binary value, ties to even: what printf's "%.*f"
// and to_chars fixed give, without their general machinery. For magnitude < 2^63 / 10^decimals
// and decimals ≤ 14 (the mantissa times 5^14 stays below 2^86).
std::uint64_t scaledExactly(double magnitude, int decimals) {
  static constexpr std::uint64_t kPow5[] = {1,       5,        25,        125,        625,
                                            3125,    15625,    78125,     390625,     1953125,
                                            9765625, 48828125, 244140625, 1220703125, 6103515625};
  // magnitude = mantissa × 2^exponent with an integer mantissa of at most 53 bits.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  if (mantissa == 0) return 0;
  const int exponent = (biased != 0 ? biased : 1) - 1075;
  int shift = exponent + decimals;  // 10^d = 5^d × 2^d
  const std::uint64_t five = kPow5[decimals];
  const Wide product = static_cast<Wide>(mantissa) * five;
  if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
  shift = -shift;
  if (shift >= 100) return 0;  // below 2^-14 of a unit: rounds to zero
  const Wide whole = product >> shift;
  const Wide rest = product - (whole << shift);
  const Wide half = static_cast<Wide>(1) << (shift - 1);
  auto q = static_cast<std::uint64_t>(whole);
  if (rest > half || (rest == half && (q & 1u) != 0)) ++q;
  return q;
}

// The digits of G15 for a finite value below 1e15 in magnitude: m / 10^decimals. False for
// larger values, which take the general path.
bool g15Scaled(double& value, std::uint64_t& m, int& decimals) {
  if (!std::isfinite(value)) value = 0.0;
  // The smallest positive value shown is 1e-14, so a positive scale never reads back as zero
  // (and writing what was read gives the same text again).
  if (value > 0.0 && value < 1e-14) value = 1e-14;
  const double magnitude = std::fabs(value);
  decimals = 14;
  if (magnitude >= 1.0) {
    int digits = 1;  // integer digits, by exact comparison with the powers of ten
    while (digits < 16 && magnitude >= kPow10<double>[static_cast<std::size_t>(digits)]) ++digits;
    decimals = digits >= 15 ? 0 : 15 - digits;
  }
  if (magnitude >= 1e15) return false;
  m = scaledExactly(magnitude, decimals);
  // Rounding can carry into a new integer digit (9.99…9 becomes 10.0…0): one decimal less.
  if (m >= 1000000000000000ull && decimals > 0 && magnitude >= 1.0) {
    --decimals;
    m = scaledExactly(magnitude, decimals);
  }
  return true;
}

}  // namespace

void appendInt(std::string& out, std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

void appendF6(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0.0;
  // Drawing coordinates: the value in millionths fits an integer.
  if (std::fabs(value) < 1e12) {
    const std::uint64_t m = scaledExactly(std::fabs(value), 6);
    char buf[32];
    char* end = buf + sizeof buf;
    const char* p = scaledFixed<6>(end, value < 0.0 && m != 0, m);
    out.append(p, static_cast<std::size_t>(end - p));
    return;
  }
  const std::size_t start = out.size();
  appendFixed(out, value, 6);
  // A tiny negative value rounds to "-0.000000", which strict readers and real files never show.
  if (out.compare(start, std::string::npos, "-0.000000") == 0) out.erase(start, 1);
}

void appendG15(std::string& out, double value) {
  std::uint64_t m = 0;
  int decimals = 0;
  if (g15Scaled(value, m, decimals)) {
    appendScaled(out, value < 0.0 && m != 0, m, decimals);
    return;
  }
  const double magnitude = std::fabs(value);
  const std::size_t start = out.size();
  appendFixed(out, value, decimals);
  // Rounding can carry into a new integer digit (9.99…9 becomes 10.0…0): one decimal less then.
  const std::size_t digitsNow = integerDigits(out, start);
  const bool belowOne =
      digitsNow == 1 && (out[start] == '0' || out[start + 1] == '0') && magnitude < 1.0;
  if (!belowOne && decimals > 0 && static_cast<int>(digitsNow) + decimals > 15) {
    out.resize(start);
    appendFixed(out, value, decimals - 1);
  }
  if (out.compare(start, 2, "-0") == 0 &&
      out.find_first_not_of("-0.", start) == std::string::npos) {
    out.erase(start, 1);
  }
}

namespace {

char* putLead(char* p, char lead) {
  if (lead != 0) *p++ = lead;
  return p;
}

// The general forms, for values the fast paths do not take.
template <typename Append>
char* viaString(char* p, double value, Append&& append) {
  std::string text;
  append(text, value);
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

}  // namespace

char* writeInt(char* p, char lead, std::int64_t value) {
  p = putLead(p, lead);
  return std::to_chars(p, p + 24, value).ptr;
}

char* writeF6(char* p, char lead, double value) {
  p = putLead(p, lead);
  if (std::isfinite(value) && std::fabs(value) < 1e12) {
    const std::uint64_t m = scaledExactly(std::fabs(value), 6);
    const bool negative = value < 0.0 && m != 0;
    // Placed where it ends, so the digits go straight to their place.
    char* end = p + textLength(negative, m, 6);
    scaledFixed<6>(end, negative, m);
    return end;
  }
  return viaString(p, value, [](std::string& out, double v) { appendF6(out, v); });
}

char* writeQuotedInt(char* p, char lead, std::int64_t value) {
  p = putLead(p, lead);
  *p++ = '\'';
  p = std::to_chars(p, p + 24, value).ptr;
  *p++ = '\'';
  return p;
}

char* writeQuotedF6(char* p, char lead, double value) {
  p = putLead(p, lead);
  *p++ = '\'';
  p = writeF6(p, 0, value);
  *p++ = '\'';
  return p;
}

char* writeQuotedG15(char* p, char lead, double value) {
  p = putLead(p, lead);
  *p++ = '\'';
  std::uint64_t m = 0;
  int decimals = 0;
  double v = value;
  if (g15Scaled(v, m, decimals)) {
    const bool negative = v < 0.0 && m != 0;
    p += textLength(negative, m, decimals);
    scaledText(p, negative, m, decimals);
  } else {
    p = viaString(p, value, [](std::string& out, double x) { appendG15(out, x); });
  }
  *p++ = '\'';
  return p;
}

}  // namespace plovik::sxf
