#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sxf/p21_strings.h"

namespace plovik::sxf {
namespace {

struct DecodeCase {
  std::string_view raw;
  std::string_view sjis;
  std::uint8_t quirks;
};

TEST(P21StringsTest, DecodesEveryEscapeIntoShiftJis) {
  // clang-format off
  const DecodeCase cases[] = {
      {"plain", "plain", 0},
      {"it''s", "it's", 0},
      {"C:\\\\dir", "C:\\dir", 0},
      // ＭＳ ゴシック as the SXF library writes it.
      {"\\X2\\FF2DFF33\\X0\\ \\X2\\30B430B730C330AF\\X0\\",
       "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0},
      {"\\x2\\FF2D\\x0\\", "\x82\x6c", 0},                        // taken in lower case too
      {"\\X\\D7", "\x81\x7e", 0},                                   // ×, ISO 8859-1 D7
      {"\\S\\W", "\x81\x7e", 0},                                    // W + 128 = D7
      {"\\PA\\\\S\\W", "\x81\x7e", 0},
      {"\\PE\\\\S\\P", "\x84\x70", 0},                           // а, ISO 8859-5 D0
      {"\\PG\\\\S\\a", "\x83\xbf", 0},                           // α, ISO 8859-7 E1
      {"\\PC\\\\S\\%", "?", kP21NoCp932},                         // 8859-3 A5 is undefined
      {"\\X4\\00006F22\\X0\\", "\x8a\xbf", 0},                      // 漢 in eight digits
      {"\\X2\\D83DDE42\\X0\\", "?", kP21NoCp932},                   // a surrogate pair, no CP932
      {"a\\N\\b\\F\\c", "abc", 0},
      {"two\r\nlines", "twolines", 0},
      {"\x95\x5c", "\x95\x5c", kP21RawBytes},                       // 表 as Shift_JIS bytes
      {"\\X2\\FF71\\X0\\", "\xb1", 0},                              // half-width ｱ
      {"back\\slash", "back\\slash", kP21BadEscape},
      {"\\X2\\4E00", "\x88\xea", kP21BadEscape},                    // 一 without its \X0\.
  };
  // clang-format on
  for (const DecodeCase& c : cases) {
    std::string out;
    EXPECT_EQ(decodeP21String(c.raw, out), c.quirks) << c.raw;
    EXPECT_EQ(out, c.sjis) << c.raw;
  }
}

TEST(P21StringsTest, WritesAsTheSxfLibraryDoes) {
  // clang-format off
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "''"},
      {"D13 @200", "'D13 @200'"},
      {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
       "'\\X2\\FF2DFF33\\X0\\ \\X2\\30B430B730C330AF\\X0\\'"},
      {"(\x83\xd0" "ck=160kg/cm )", "'(\\X2\\03C3\\X0\\ck=160kg/cm )'"},
      {"it's", "'it''s'"},
      {"\x90\xa1\x96\x40\x95\x5c", "'\\X2\\5BF86CD58868\\X0\\'"},  // 寸法表, trail byte 5C
      {"\\", "'\\\\'"},
      {"\xb1\xb2", "'\\X2\\FF71FF72\\X0\\'"},
      {"a\tb", "'a\\X2\\0009\\X0\\b'"},
  };
  // clang-format on
  for (const auto& [sjis, p21] : cases) {
    std::string out;
    EXPECT_TRUE(appendP21String(out, sjis)) << p21;
    EXPECT_EQ(out, p21);
    // And back again.
    std::string back;
    EXPECT_EQ(decodeP21String(out.substr(1, out.size() - 2), back), 0) << p21;
    EXPECT_EQ(back, sjis);
  }
  std::string out;
  EXPECT_FALSE(appendP21String(out, "\x85\x40"));  // no character of code page 932
  EXPECT_EQ(out, "'?'");
}

}  // namespace
}  // namespace plovik::sxf
