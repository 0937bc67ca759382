// Environment files: which lines give the text kinds, how their values are cut, and files that
// are missing, too large or no environment file at all.
#include "convert/sfc2jwc/jwf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/atomic_file.h"
#include "support/temp_dir.h"

namespace plovik::sfc2jwc {
namespace {

namespace fs = std::filesystem;

JwfValueTexts texts(std::initializer_list<const char*> given) {
  JwfValueTexts out;
  std::size_t i = 0;
  for (const char* t : given) out[i++] = t;
  return out;
}

TEST(JwfTest, ValueLinesGiveTenTextsAndStopAtTheFirstStrangeCharacter) {
  struct Case {
    const char* line;
    JwfValueTexts heights;
  };
  // clang-format off
  const Case cases[] = {
      {"MHIGH = 20 25 30 35 40 45 50 60 70 80", texts({"20", "25", "30", "35", "40", "45", "50", "60", "70", "80"})},
      // A decimal point ends the values: the rest are empty.
      {"MHIGH = 25 30.5 40",                    texts({"25", "30"})},
      // Tabs are blanks; no blank is needed after "=", any is allowed before it.
      {"MHIGH\t=\t1\t\t2 3",                    texts({"1", "2", "3"})},
      {"MHIGH=7",                               texts({"7"})},
      // More than ten values: the first ten.
      {"MHIGH = 1 2 3 4 5 6 7 8 9 10 11",       texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
      // A sign is no digit.
      {"MHIGH = 5 -6 7",                        texts({"5"})},
      // Text before the key does not matter; the first "=" after it does.
      {"  ; text sizes MHIGH == 4",             texts({})},
      {"MHIGH = 0012 99999999999999999999",     texts({"0012", "99999999999999999999"})},
  };
  // clang-format on
  for (const Case& c : cases) {
    const JwfTextKinds kinds = parseJwf(c.line);
    ASSERT_TRUE(kinds.heights) << c.line;
    EXPECT_EQ(*kinds.heights, c.heights) << c.line;
    EXPECT_FALSE(kinds.widths) << c.line;
    EXPECT_FALSE(kinds.spacings) << c.line;
    EXPECT_EQ(kinds.penCount, 0u) << c.line;
  }
}

TEST(JwfTest, AHashRightBeforeAValueKeyMutesItButNotThePens) {
  const JwfTextKinds kinds = parseJwf(
      "MWIDE = 20 25 30 35 40 45 50 60 70 80\n"
      "#MWIDE = 1 2 3\n"
      "# MDIST = 4 5\n"
      "#MPEN = 1 2 3 4 5 6 7 1 1 1\n");
  ASSERT_TRUE(kinds.widths);
  EXPECT_EQ((*kinds.widths)[0], "20");
  EXPECT_EQ((*kinds.widths)[9], "80");
  // A blank between "#" and the key does not mute it.
  ASSERT_TRUE(kinds.spacings);
  EXPECT_EQ(*kinds.spacings, texts({"4", "5"}));
  EXPECT_EQ(kinds.penCount, 10u);
  EXPECT_EQ(kinds.pens, (std::array<std::int32_t, 10>{1, 2, 3, 4, 5, 6, 7, 1, 1, 1}));
}

TEST(JwfTest, PenLinesTakeOneCharacterPerPen) {
  struct Case {
    const char* line;
    std::size_t count;
    std::array<std::int32_t, 10> pens;
  };
  // clang-format off
  const Case cases[] = {
      {"MPEN = 1 2 3 4 5 6 1 1 1 1",  10, {1, 2, 3, 4, 5, 6, 1, 1, 1, 1}},
      {"MPEN =123456",                 6, {1, 2, 3, 4, 5, 6}},
      // A character that is no digit is pen 0; it does not stop the pens after it.
      {"MPEN = 1 x 3 . 5",             5, {1, 0, 3, 0, 5}},
      {"MPEN = 12 3",                  3, {1, 2, 3}},
      // A double-byte character is one pen.
      {"MPEN = 1\x82\x50" "2",         3, {1, 0, 2}},
      {"MPEN =",                       0, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const JwfTextKinds kinds = parseJwf(c.line);
    EXPECT_EQ(kinds.penCount, c.count) << c.line;
    EXPECT_EQ(kinds.pens, c.pens) << c.line;
  }
}

TEST(JwfTest, TheLastLineOfAKeyCountsAndLinesWithoutTheirEqualsSignDoNot) {
  const JwfTextKinds kinds = parseJwf(
      "MPEN = 1 2 3 4 5 6 1 1 1 1\r\n"
      "MDIST = 1 1\r\n"
      "MPEN = 6 5\r\n"
      "MDIST 2 2\r\n"
      "MWIDE = 3 MHIGH = 4 MDIST = 5\r\n");
  EXPECT_EQ(kinds.penCount, 2u);
  EXPECT_EQ(kinds.pens, (std::array<std::int32_t, 10>{6, 5}));
  // Keys on one line each find the first "=" after themselves; "M" ends the values of MWIDE.
  EXPECT_EQ(*kinds.widths, texts({"3"}));
  EXPECT_EQ(*kinds.heights, texts({"4"}));
  EXPECT_EQ(*kinds.spacings, texts({"5"}));
}

TEST(JwfTest, LinesEndAtLineFeedsNulsAndCtrlZAndLongLinesAreReadInPieces) {
  // The CR of a CR LF is no pen; a NUL hides the rest of its line; Ctrl-Z ends the file.
  using namespace std::string_literals;
  JwfTextKinds kinds = parseJwf("MPEN = 1 2\r\nMWIDE = 5\0MHIGH = 6\nMDIST = 7\x1aMPEN = 9"s);
  EXPECT_EQ(kinds.penCount, 2u);
  EXPECT_EQ(*kinds.widths, texts({"5"}));
  EXPECT_FALSE(kinds.heights);
  EXPECT_EQ(*kinds.spacings, texts({"7"}));

  // A piece of 999 bytes ends after the "=": ten empty values; before it: no values at all.
  kinds = parseJwf(std::string(kJwfPieceBytes - 7, ' ') + "MWIDE =" + "8 9");
  EXPECT_EQ(*kinds.widths, texts({}));
  kinds = parseJwf(std::string(kJwfPieceBytes - 5, ' ') + "MWIDE" + " = 8 9");
  EXPECT_FALSE(kinds.widths);
  // The rest of a long line is read as a line of its own.
  kinds = parseJwf(std::string(kJwfPieceBytes - 7, ' ') + "MWIDE=8" + "9 MHIGH = 3");
  EXPECT_EQ(*kinds.widths, texts({"8"}));
  EXPECT_EQ(*kinds.heights, texts({"3"}));
}

TEST(JwfTest, KeysMatchOnCharacterBoundariesOnly) {
  // 0x83 0x4D is a double-byte character whose trail byte is "M": no "MHIGH" begins there.
  JwfTextKinds kinds = parseJwf("\x83MHIGH = 5");
  EXPECT_FALSE(kinds.heights);
  kinds = parseJwf("\x83\x4D MHIGH = 5");
  EXPECT_EQ(*kinds.heights, texts({"5"}));
}

TEST(JwfTest, FilesThatAreMissingTooLargeOrNoFilesGiveNothing) {
  test::TempDir dir;
  JwfTextKinds kinds;
  kinds.penCount = 3;
  EXPECT_EQ(readJwfFile(dir.path() / "missing.jwf", kinds), JwfReadStatus::kCannotOpen);
  EXPECT_EQ(kinds, JwfTextKinds{});
  EXPECT_EQ(readJwfFile(dir.path(), kinds), JwfReadStatus::kCannotOpen);
  EXPECT_EQ(readJwfFile("/dev/zero", kinds), JwfReadStatus::kCannotOpen);

  const fs::path large = dir.path() / "large.jwf";
  ASSERT_FALSE(writeFileAtomically(large, std::string(kMaxJwfFileBytes + 1, ' ') + "MPEN = 1"));
  EXPECT_EQ(readJwfFile(large, kinds), JwfReadStatus::kTooLarge);
  EXPECT_EQ(kinds, JwfTextKinds{});

  const fs::path good = dir.path() / "environment.jwf";
  ASSERT_FALSE(writeFileAtomically(good, "MPEN = 2 2\r\nMWIDE = 20 25\r\n"));
  EXPECT_EQ(readJwfFile(good, kinds), JwfReadStatus::kRead);
  EXPECT_EQ(kinds.penCount, 2u);
  EXPECT_EQ(*kinds.widths, texts({"20", "25"}));
}

}  // namespace
}  // namespace plovik::sfc2jwc
