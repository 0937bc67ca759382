#include "sxf/number_format.h"

#include <gtest/gtest.h>

#include <string>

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
    std::string f6, g15;
    appendF6(f6, c.value);
    appendG15(g15, c.value);
    EXPECT_EQ(f6, c.f6) << c.value;
    EXPECT_EQ(g15, c.g15) << c.value;
  }
}

}  // namespace
}  // namespace plovik::sxf
