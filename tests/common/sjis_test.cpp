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

// Code page 932 both ways as the C library of Linux converts it, byte for byte, on every system:
// single bytes without a character, lone and broken lead bytes, undefined pairs, the NEC and IBM
// extensions and the user area, and the characters that are written as a kindred one.
TEST(SjisTest, ConvertsEveryByteSequenceAlikeOnEverySystem) {
  struct Row {
    std::string_view from, to;
  };
  // clang-format off
  const Row toUtf8Rows[] = {
      {"\x80", "\xEF\xBF\xBD"},
      {"\xA0", "\xEF\xBF\xBD"},
      {"\xFD", "\xEF\xBF\xBD"},
      {"\xFE", "\xEF\xBF\xBD"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\x81", "\xEF\xBF\xBD"},
      {"\x61\x81", "\x61\xEF\xBF\xBD"},
      {"\x81\x20", "\xEF\xBF\xBD"},
      {"\x81\x7F", "\xEF\xBF\xBD"},
      {"\x81\x40", "\xE3\x80\x80"},
      {"\x85\x40", "\xEF\xBF\xBD"},
      {"\xEB\x40", "\xEF\xBF\xBD"},
      {"\xF0\x40", "\xEE\x80\x80"},
      {"\xF9\xFC", "\xEE\x9D\x97"},
      {"\x87\x40", "\xE2\x91\xA0"},
      {"\xFA\x40", "\xE2\x85\xB0"},
      {"\xED\x40", "\xE7\xBA\x8A"},
      {"\x81\x60", "\xEF\xBD\x9E"},
      {"\x81\x5F", "\xEF\xBC\xBC"},
      {"\x81\x7C", "\xEF\xBC\x8D"},
      {"\x81\x91", "\xEF\xBF\xA0"},
      {"\x81\xCA", "\xEF\xBF\xA2"},
      {"\xA1\xDF", "\xEF\xBD\xA1\xEF\xBE\x9F"},
      {"\x5C\x7E", "\x5C\x7E"},
      {"\x82\xA0", "\xE3\x81\x82"},
      {"\x88\x9F", "\xE4\xBA\x9C"},
      {"\xEA\xA4", "\xE7\x86\x99"},
      {"\xEA\xA5", "\xEF\xBF\xBD"},
      {"\x81\xAD", "\xEF\xBF\xBD"},
      {"\x84\xBF", "\xEF\xBF\xBD"},
      {"\x87\x9D", "\xEF\xBF\xBD"},
      {"\xEE\xEF", "\xE2\x85\xB0"},
      {"\xEE\xFC", "\xEF\xBC\x82"},
      {"\xFC\x4B", "\xE9\xBB\x91"},
      {"\xFC\x4C", "\xEF\xBF\xBD"},
  };
  const Row fromUtf8Rows[] = {
      {"\xE3\x80\x9C", "\x81\x60"},
      {"\xEF\xBD\x9E", "\x81\x60"},
      {"\xC2\xA5", "\x5C"},
      {"\xE2\x80\xBE", "\x7E"},
      {"\xE2\x88\x92", "\x81\x7C"},
      {"\xEF\xBC\x8D", "\x81\x7C"},
      {"\xC2\xA2", "\x81\x91"},
      {"\xC2\xAC", "\x81\xCA"},
      {"\xE2\x80\x96", "\x81\x61"},
      {"\xE2\x88\xA5", "\x81\x61"},
      {"\xF0\x9F\x98\x80", "\x3F"},
      {"\xE2\x91\xA0", "\x87\x40"},
      {"\xEE\x80\x80", "\xF0\x40"},
      {"\xFF", "\x3F"},
      {"\xC3", "\x3F"},
      {"\xE3\x81", "\x3F"},
      {"\xE9\x85\x8D\xE7\xBD\xAE\xE5\x9B\xB3", "\x94\x7A\x92\x75\x90\x7D"},
      {"\xEF\xBD\xB1", "\xB1"},
      {"\xC2\x80", "\x3F"},
      {"\xE2\x84\x96", "\x87\x82"},
      {"\xE2\x85\xB0", "\xFA\x40"},
      {"\xC2\xA3", "\x81\x92"},
      {"\xC2\xA0", "\x3F"},
      {"\xEF\xA3\xB0", "\x3F"},
      {"\xEF\xA3\xB3", "\x3F"},
      {"\xC2\x81", "\x3F"},
      {"\xE2\x80\x94", "\x81\x5C"},
      {"\xE2\x80\x95", "\x81\x5C"},
      {"\xEF\xBF\xA0", "\x81\x91"},
      {"\xEF\xBF\xA2", "\x81\xCA"},
      {"\xEF\xBF\xA4", "\xFA\x55"},
  };
  // clang-format on
  for (const Row& row : toUtf8Rows) EXPECT_EQ(toUtf8(row.from), row.to) << row.from;
  for (const Row& row : fromUtf8Rows) EXPECT_EQ(fromUtf8(row.from), row.to) << row.from;
}

TEST(SjisTest, UntilNulStopsAtTheFirstNul) {
  EXPECT_EQ(untilNul(std::string_view("AB\0CD", 5)), "AB");
  EXPECT_EQ(untilNul("ABCDEFGH"), "ABCDEFGH");
}

}  // namespace
}  // namespace plovik::sjis
