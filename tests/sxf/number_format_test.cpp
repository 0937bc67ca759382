/*
 * Checks the two number forms used in SFC text: six decimals for lengths and about fifteen digits
 * for angles. A table fixes chosen results, then a large pseudo-random sample is compared with
 * reference strings built from std::to_chars. The append functions are tested against those
 * references, and the buffer-writing functions against the append functions, so an error in the
 * appended text is reported at its source.
 */
#include "sxf/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace plovik::sxf {
namespace {

struct NumberCase {
  double value;
  const char* f6;
  const char* g15;
};

TEST(SxfNumberFormatTest, LengthsSixDecimalsAnglesFifteenDigits) {
  // clang-format off
  const NumberCase cases[] = {
      {0.0,              "0.000000",          "0.00000000000000"},
      {180.0,            "180.000000",        "180.000000000000"},
      {1.0,              "1.000000",          "1.00000000000000"},
      {0.05,             "0.050000",          "0.05000000000000"},
      {0.26666666666666, "0.266667",          "0.26666666666666"},
      {44.9999999999995, "45.000000",         "44.9999999999995"},
      {5e-15,            "0.000000",          "0.00000000000001"},
      {1e-14,            "0.000000",          "0.00000000000001"},
      {-29441611.044738, "-29441611.044738",  "-29441611.0447380"},
      {-1e-9,            "0.000000",          "-0.00000000100000"},
      {9.999999999999999,"10.000000",         "10.0000000000000"},
      {347.417777777778, "347.417778",        "347.417777777778"},
  };
  // clang-format on
  for (const NumberCase& c : cases) {
    // The table shows where the two forms part. A value that rounds to zero loses its sign, so
    // -1e-9 gives 0.000000 with six decimals but keeps the minus in the longer form.
    std::string f6, g15;
    appendF6(f6, c.value);
    appendG15(g15, c.value);
    EXPECT_EQ(f6, c.f6) << c.value;
    EXPECT_EQ(g15, c.g15) << c.value;
  }
}

// What printf would write: to_chars of the exact binary value, with a zero never signed.
std::string fixedReference(double value, int decimals) {
  // The longest text asked for has a sign, 12 integer digits, a point and 20 decimals, which fits
  // in 64 bytes.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text(buf, res.ptr);
  // Only zeros are left after the sign, as in -0.000000 for -1e-9, so the minus goes.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Fifteen significant digits in fixed point, from to_chars' own rounding to 15 digits.
std::string g15Reference(double value) {
  // Below one the leading zero counts as a digit, which leaves 14 decimals: 0.05 becomes
  // 0.05000000000000.
  if (std::fabs(value) < 1.0) return fixedReference(value, 14);
  char buf[64];
  // Rounding happens before the point is placed, so a carry moves the exponent: 9.999999999999999
  // becomes 1.00000000000000e+01 and ends as 10.0000000000000.
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string sci(buf, res.ptr);  // d.dddddddddddddde+XX
  const int exponent = std::stoi(sci.substr(sci.find('e') + 1));
  std::string digits = sci.substr(0, 1) + sci.substr(2, 14);
  std::string text = value < 0 ? "-" : "";
  // For 347.417777777778 the exponent is 2, so three digits go before the point and twelve after
  // it. The exponent must not exceed 14, because only 15 digits exist.
  text += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
  if (exponent < 14) text += "." + digits.substr(static_cast<std::size_t>(exponent) + 1);
  return text;
}

// Coordinates as drawings hold them: single-precision values (many end in an exact half of the
// sixth decimal), values near such ties, and doubles of every size the fast paths cover.
std::vector<double> sampleValues() {
  // The fixed seed repeats the samples from run to run, but the standard leaves the distributions'
  // algorithms open, so another library may draw other values.
  std::mt19937_64 random(20240101);
  std::vector<double> values = {0.0078125,      100.0078125, -2.5e-7,
                                4.5e-7,         5e-7,        1.5e-6,
                                999999.9999995, 1e12 - 0.5,  0.49999999999999994};
  std::uniform_real_distribution<double> exponent(-9.0, 11.9);
  std::uniform_int_distribution<std::int64_t> ticks(-4'000'000'000, 4'000'000'000);
  for (int k = 0; k < 40'000; ++k) {
    const double sign = (k & 1) ? -1.0 : 1.0;
    const double v = sign * std::pow(10.0, exponent(random));
    values.push_back(v);
    values.push_back(static_cast<double>(static_cast<float>(v)));
    // With ticks 3 this is 0.0000035. Most such values have no exact double, so they land just
    // above or below the tie.
    const double tie = (static_cast<double>(ticks(random)) + 0.5) / 1e6;
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    // An odd numerator gives an exact tie in binary, such as 1/128 = 0.0078125.
    values.push_back(static_cast<double>(ticks(random)) / 128.0);
  }
  return values;
}

TEST(SxfNumberFormatTest, WritesIntoABufferWhatItAppends) {
  // Values beyond the fast paths, at the size limit of the buffer.
  for (double v : {-1.7976931348623157e308, 1e300, 123456789012345.0, 9.5e14, -1e15}) {
    // The largest double has 309 integer digits, and the buffer must also hold the sign, the
    // separator, the apostrophes and the decimals.
    char buf[kNumberRoom];
    std::string f6, g15;
    appendF6(f6, v);
    appendG15(g15, v);
    EXPECT_EQ(std::string(buf, writeF6(buf, ',', v)), "," + f6);
    // A separator of 0 writes no separator at all.
    EXPECT_EQ(std::string(buf, writeQuotedF6(buf, 0, v)), "'" + f6 + "'");
    EXPECT_EQ(std::string(buf, writeQuotedG15(buf, ',', v)), ",'" + g15 + "'");
  }
  char buf[kNumberRoom];
  // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so plain negation would
  // overflow.
  EXPECT_EQ(std::string(buf, writeQuotedInt(buf, ',', INT64_MIN)), ",'-9223372036854775808'");
  EXPECT_EQ(std::string(buf, writeInt(buf, 0, 17)), "17");
}

TEST(SxfNumberFormatTest, DigitsAreThoseOfExactDecimalRounding) {
  int f6Wrong = 0, g15Wrong = 0;
  for (const double v : sampleValues()) {
    std::string f6, g15;
    appendF6(f6, v);
    // The counter limits the output to nine reports. Later mismatches are silent, but the test has
    // failed by then.
    if (f6 != fixedReference(v, 6) && ++f6Wrong < 10) {
      ADD_FAILURE() << "F6 of " << fixedReference(v, 20) << ": " << f6;
    }
    char buf[kNumberRoom];
    std::string quoted(buf, writeQuotedF6(buf, ',', v));
    if (quoted != ",'" + f6 + "'" && ++f6Wrong < 10) ADD_FAILURE() << quoted;
    // From 1e15 on the reference would run out of digits, and tiny values follow the table above
    // instead, where 5e-15 gives 0.00000000000001.
    if (std::fabs(v) <= 1e-14 || std::fabs(v) >= 1e15) continue;
    appendG15(g15, v);
    if (g15 != g15Reference(v) && ++g15Wrong < 10) {
      ADD_FAILURE() << "G15 of " << fixedReference(v, 20) << ": " << g15;
    }
    quoted.assign(buf, writeQuotedG15(buf, 0, v));
    if (quoted != "'" + g15 + "'" && ++g15Wrong < 10) ADD_FAILURE() << quoted;
  }
}

}  // namespace
}  // namespace plovik::sxf
