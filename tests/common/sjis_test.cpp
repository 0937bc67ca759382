#include "common/sjis.h"

#include <gtest/gtest.h>

namespace plovik::sjis {
namespace {

// "補助線" in code page 932; 助 has the trail byte 0x95, 線 0xFC, and 表 (0x95 0x5C) ends in '\'.
constexpr std::string_view kHojosen = "\x95\xE2\x8F\x95\x90\xFC";
constexpr std::string_view kHyo = "\x95\x5C";

TEST(SjisTest, CountsDoubleByteCharactersOnce) {
  struct Row {
    std::string_view text;
    std::size_t chars;
  };
  // clang-format off
  const Row rows[] = {
      {"", 0},
      {"abc", 3},
      {kHojosen, 3},
      {"A\x95\x5C" "B", 3},            // trail byte 0x5C is not a backslash
      {"\x81\x40", 1},                 // ideographic space
      {"\xE0\x40\xFC\xFC", 2},         // lead bytes at both ends of the upper range
      {"\xA0\xDF", 2},                 // 0xA0 and half-width katakana are single bytes
      {"ab\x95", 3},                   // a lead byte at the end counts alone
  };
  // clang-format on
  for (const Row& row : rows) EXPECT_EQ(countChars(row.text), row.chars) << row.text;
}

TEST(SjisTest, FindsWordsOnlyOnCharacterBoundaries) {
  EXPECT_EQ(findWord(std::string("ab") + std::string(kHojosen), kHojosen), 2u);
  EXPECT_TRUE(containsWord(kHojosen, "\x90\xFC"));  // 線 alone
  // "\x8F\x95" would match bytes 1..2 of 補助 ("\x95\xE2\x8F\x95"): 0xE2 0x8F straddles characters.
  EXPECT_FALSE(containsWord("\x95\xE2\x8F\x40", "\xE2\x8F"));
  // '\' found inside 表 must not count: 0x5C there is a trail byte.
  EXPECT_FALSE(containsWord(kHyo, "\\"));
  EXPECT_TRUE(containsWord(std::string(kHyo) + "\\", "\\"));
  EXPECT_EQ(findWord("abc", ""), 0u);
  EXPECT_EQ(findWord("ab", "abc"), std::string_view::npos);
}

TEST(SjisTest, CutsWithoutSplittingACharacter) {
  const std::string text = std::string("a") + std::string(kHojosen);  // 7 bytes
  EXPECT_EQ(cutToBytes(text, 10), text);
  EXPECT_EQ(cutToBytes(text, 7), text);
  EXPECT_EQ(cutToBytes(text, 6), text.substr(0, 5));
  EXPECT_EQ(cutToBytes(text, 5), text.substr(0, 5));
  EXPECT_EQ(cutToBytes(text, 2), "a");
  EXPECT_EQ(cutToBytes(text, 0), "");
}

TEST(SjisTest, ConvertsToUtf8ForDisplay) {
  EXPECT_EQ(toUtf8(kHojosen), "補助線");
  EXPECT_EQ(toUtf8(std::string("x") + std::string(kHyo)), "x表");
  EXPECT_EQ(toUtf8("\x81\x40"), "\u3000");
  // A damaged byte shows as U+FFFD and the rest still converts.
  EXPECT_EQ(toUtf8("a\x85\x40"
                   "b"),
            "a\uFFFD"
            "b");
  EXPECT_EQ(fromUtf8("補助線"), kHojosen);
}

TEST(SjisTest, UntilNulStopsAtTheFirstNul) {
  EXPECT_EQ(untilNul(std::string_view("AB\0CD", 5)), "AB");
  EXPECT_EQ(untilNul("ABCDEFGH"), "ABCDEFGH");
}

}  // namespace
}  // namespace plovik::sjis
