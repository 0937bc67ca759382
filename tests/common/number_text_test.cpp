#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plovik::numtext {
namespace {

TEST(NumberTextTest, ParsesLikeAtof) {
  struct Row {
    std::string_view text;
    double value;
    std::size_t used;
  };
  // clang-format off
  const Row rows[] = {
      {"", 0, 0},
      {"abc", 0, 0},
      {"  42", 42, 4},
      {"\t-23.45,", -23.45, 7},
      {"+5.", 5, 3},
      {".5", 0.5, 2},
      {"-.25x", -0.25, 4},
      {"1.2346e+005", 123460, 11},
      {"5.e-002", 0.05, 7},
      {"1e", 1, 1},                       // an exponent without digits is not used
      {"1e+", 1, 1},
      {"7E2 ", 700, 3},
      {"12 34", 12, 2},
      {"0000:001a", 0, 4},                // a pool pointer parses as its segment
      {".", 0, 0},
      {"-", 0, 0},
      {"1e400", std::numeric_limits<double>::infinity(), 5},
      {"1e-400", 0, 6},
  };
  // clang-format on
  for (const Row& row : rows) {
    std::size_t used = 99;
    EXPECT_EQ(parseAtof(row.text, &used), row.value) << row.text;
    EXPECT_EQ(used, row.used) << row.text;
  }
}

TEST(NumberTextTest, IntegerFormTruncatesTowardZero) {
  struct Row {
    double value;
    std::string_view text;
  };
  // clang-format off
  const Row rows[] = {
      {0, "0"}, {36.6, "36"}, {-36.6, "-36"}, {518, "518"}, {-0.9, "0"},
      {2147483647.0, "2147483647"}, {-2147483648.0, "-2147483648"},
      {1e12, "2147483647"}, {-1e12, "-2147483648"},                  // saturates
      {std::numeric_limits<double>::infinity(), "2147483647"},
      {std::nan(""), "0"},
  };
  // clang-format on
  for (const Row& row : rows) EXPECT_EQ(formatInteger(row.value), row.text) << row.value;
}

TEST(NumberTextTest, RealFormMatchesGcvtWithFiveDigits) {
  struct Row {
    double value;
    std::string_view text;
  };
  // clang-format off
  const Row rows[] = {
      {0, "0."}, {-0.0, "0."},
      {5, "5."}, {0.5, "0.5"}, {1000, "1000."}, {-23.45, "-23.45"},
      {0.05, "5.e-002"}, {123456, "1.2346e+005"},
      {100, "100."}, {36, "36."}, {15, "15."}, {0.1, "0.1"}, {-1, "-1."},
      {99999, "99999."}, {99999.4, "99999."},
      // The notation is chosen on the value before rounding; a carry adds a digit in place.
      {99999.5, "100000."},
      {-99999.5, "-100000."},
      {100000, "1.e+005"},
      {0.099995, "9.9995e-002"},          // five significant digits already: no carry
      {0.0999995, "1.e-001"},             // carries into the exponent form's leading digit
      {999995, "1.e+006"},
      {0.999996, "1."},
      {0.099994, "9.9994e-002"},
      {0.12345, "0.12345"}, {0.123456, "0.12346"},
      {1234.25, "1234.3"},                // an exact tie rounds half up
      {-1234.25, "-1234.3"},
      {3.14159265, "3.1416"},
      {1e-10, "1.e-010"}, {-2.5e300, "-2.5e+300"},
      {12345.6, "12346."},
  };
  // clang-format on
  for (const Row& row : rows) EXPECT_EQ(formatGcvt5(row.value), row.text) << row.value;
}

TEST(NumberTextTest, RealFormReadsBackWithinFiveDigits) {
  for (double v : {518.0, -23.45, 0.05, 123456.0, 0.099994, 7.77777e-7}) {
    const std::string text = formatGcvt5(v);
    EXPECT_NEAR(parseAtof(text), v, std::fabs(v) * 1e-4) << text;
  }
}

}  // namespace
}  // namespace plovik::numtext
