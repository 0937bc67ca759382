#include "common/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace plovik {
namespace {

TEST(AsciiTest, FoldsOnlyAsciiLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(asciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(asciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
}

TEST(AsciiTest, ComparesIgnoringCase) {
  // "ＡＢ" in Shift_JIS is 0x82 0x60, 0x82 0x61 and "ａｂ" 0x82 0x81, 0x82 0x82: full-width
  // letters never fold. The folding goes by bytes, so the trail byte 0x61 ('a') meets 'A'.
  constexpr std::string_view kSjisAb = "\x82\x60\x82\x61";
  constexpr std::string_view kSjisAbWithA = "\x82\x60\x82\x41";
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // clang-format off
  const Case cases[] = {
      {"DATA;",   "data;",      true},
      {".Jwc",    ".jWC",       true},
      {"",        "",           true},
      {".sfc",    ".sfcx",      false},
      {"[",       "{",          false},   // 0x5B and 0x7B are no letters
      {kSjisAb,   "\x82\x80\x82\x81", false},
      {kSjisAb,   kSjisAbWithA, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(equalsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(AsciiTest, PrefixesAndSuffixes) {
  EXPECT_TRUE(startsWithIgnoringAsciiCase("1.#QNAN", "1.#qnan"));
  EXPECT_TRUE(startsWithIgnoringAsciiCase("INFINITY", "inf"));
  EXPECT_FALSE(startsWithIgnoringAsciiCase("in", "inf"));
  EXPECT_TRUE(endsWithIgnoringAsciiCase("plan.tar.JWC", ".jwc"));
  EXPECT_TRUE(endsWithIgnoringAsciiCase(".jwc", ".JWC"));
  EXPECT_FALSE(endsWithIgnoringAsciiCase("jwc", ".jwc"));
  EXPECT_FALSE(endsWithIgnoringAsciiCase("plan.jwc ", ".jwc"));
}

}  // namespace
}  // namespace plovik
