// Locale-independent number text: the C runtime's atof rules, _itoa and _gcvt(…, 5, …) forms.
#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace plovik::numtext {

namespace {

constexpr bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The magnitude of an unsigned number text [first, last) that no double holds, as strtod gives
// it: infinity on overflow, zero on underflow. Which one follows from the sign of the decimal
// magnitude: integer digits (or leading fraction zeros) plus the written exponent.
double outOfRangeMagnitude(const char* first, const char* last) {
  long magnitude = 0;
  const char* p = first;
  while (p < last && *p == '0') ++p;
  if (p < last && isDigit(*p)) {
    while (p < last && isDigit(*p)) ++p, ++magnitude;
  }
  if (p < last && *p == '.') {
    ++p;
    if (magnitude == 0) {
      while (p < last && *p == '0') ++p, --magnitude;
    }
    while (p < last && isDigit(*p)) ++p;
  }
  if (p < last && (*p == 'e' || *p == 'E')) {
    long written = 0;
    ++p;
    bool negativeExponent = p < last && *p == '-';
    if (p < last && (*p == '+' || *p == '-')) ++p;
    for (; p < last && written < 100000; ++p) written = written * 10 + (*p - '0');
    magnitude += negativeExponent ? -written : written;
  }
  return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

double parseAtof(std::string_view text, std::size_t* used) {
  std::size_t pos = 0;
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t mantissaStart = pos;
  std::size_t digits = 0;
  while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) {
    if (used) *used = 0;
    return 0.0;
  }
  std::size_t end = pos;
  // An exponent counts only when at least one digit follows its optional sign.
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t e = pos + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && isDigit(text[e])) {
      while (e < text.size() && isDigit(text[e])) ++e;
      end = e;
    }
  }
  // from_chars refuses a leading '+' and a bare leading point is fine; the sign is applied here.
  double value = 0.0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + end;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    value = outOfRangeMagnitude(first, last);
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  (void)ptr;
  if (used) *used = end;
  return negative ? -value : value;
}

std::int32_t truncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void appendInteger(std::string& out, double value) {
  char buf[16];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, truncateToInt32(value));
  (void)ec;
  out.append(buf, static_cast<std::size_t>(ptr - buf));
}

std::string formatInteger(double value) {
  std::string out;
  appendInteger(out, value);
  return out;
}

void appendGcvt5(std::string& out, double value) {
  constexpr int kDigits = 5;
  if (!std::isfinite(value) || value == 0.0) {
    out += "0.";
    return;
  }
  // The value's exact decimal expansion (far more digits than a tie can hide behind), then the
  // runtime's rounding: half up on the decimal digits, which may carry into a new leading digit.
  // The runtime chooses between plain and exponent notation on the magnitude before rounding, so
  // 99999.5 comes out plain as "100000." and 0.0999995 in exponent form as "1.e-001".
  char buf[96];
  auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 60);
  (void)res.ec;
  // buf holds "d.ddd…de±XX".
  char digits[kDigits + 1];
  digits[0] = buf[0];
  for (int i = 1; i < kDigits; ++i) digits[i] = buf[i + 1];
  const char* exponentPart = buf;
  while (*exponentPart != 'e') ++exponentPart;
  int exponent = 0;
  std::from_chars(exponentPart + 1 + (exponentPart[1] == '+' ? 1 : 0), res.ptr, exponent);
  const bool plain = exponent >= -1 && exponent < kDigits;
  if (buf[kDigits + 1] >= '5') {
    int i = kDigits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  int used = kDigits;
  while (used > 1 && digits[used - 1] == '0') --used;

  if (value < 0) out += '-';
  if (plain) {
    if (exponent < 0) {
      out += "0.";
      out.append(digits, static_cast<std::size_t>(used));
    } else {
      const int intDigits = exponent + 1;
      for (int i = 0; i < intDigits; ++i) out += i < used ? digits[i] : '0';
      out += '.';
      if (used > intDigits)
        out.append(digits + intDigits, static_cast<std::size_t>(used - intDigits));
    }
    return;
  }
  out += digits[0];
  out += '.';
  out.append(digits + 1, static_cast<std::size_t>(used - 1));
  out += 'e';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  out += static_cast<char>('0' + magnitude / 100);
  out += static_cast<char>('0' + magnitude / 10 % 10);
  out += static_cast<char>('0' + magnitude % 10);
}

std::string formatGcvt5(double value) {
  std::string out;
  appendGcvt5(out, value);
  return out;
}

}  // namespace plovik::numtext
