// Number text for SFC output, with std::to_chars into the caller's buffer.
#include "sxf/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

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

// Writes m / 10^decimals with exactly `decimals` decimals (m ≥ 0).
void appendScaled(std::string& out, bool negative, std::uint64_t m, int decimals) {
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  for (int d = 0; d < decimals; ++d) {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

void appendInt(std::string& out, std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

void appendF6(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0.0;
  // Drawing coordinates: the value in millionths fits an integer exactly.
  if (std::fabs(value) < 1e9) {
    const auto m = static_cast<std::uint64_t>(std::llround(std::fabs(value) * 1e6));
    appendScaled(out, value < 0.0 && m != 0, m, 6);
    return;
  }
  const std::size_t start = out.size();
  appendFixed(out, value, 6);
  // A tiny negative value rounds to "-0.000000", which strict readers and real files never show.
  if (out.compare(start, std::string::npos, "-0.000000") == 0) out.erase(start, 1);
}

void appendG15(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0.0;
  if (value == 0.0) {
    out += "0.00000000000000";
    return;
  }
  // The smallest positive value shown is 1e-14, so a positive scale never reads back as zero
  // (and writing what was read gives the same text again).
  if (value > 0.0 && value < 1e-14) value = 1e-14;
  const double magnitude = std::fabs(value);
  int decimals = 14;
  if (magnitude >= 1.0) {
    const int digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    decimals = digits >= 15 ? 0 : 15 - digits;
  }
  if (magnitude < 1e15) {
    auto m = static_cast<std::uint64_t>(std::llround(magnitude * kPow10[decimals]));
    // Rounding can carry into a new integer digit (9.99…9 becomes 10.0…0): one decimal less.
    if (m >= 1000000000000000ull && decimals > 0 && magnitude >= 1.0) {
      --decimals;
      m = static_cast<std::uint64_t>(std::llround(magnitude * kPow10[decimals]));
    }
    appendScaled(out, value < 0.0 && m != 0, m, decimals);
    return;
  }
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

}  // namespace plovik::sxf
