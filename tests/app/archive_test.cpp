#include "app/archive.h"

#include <gtest/gtest.h>

#include <string>

namespace plovik::app {
namespace {

TEST(ArchiveTest, StringLengthTakesOneThreeOrSevenBytes) {
  // clang-format off
  const struct { std::size_t length; std::string prefix; } rows[] = {
      {0,      std::string("\x00", 1)},
      {1,      "\x01"},
      {254,    "\xfe"},
      {255,    std::string("\xff\xff\x00", 3)},
      {300,    std::string("\xff\x2c\x01", 3)},
      {65533,  std::string("\xff\xfd\xff", 3)},
      {65534,  std::string("\xff\xff\xff\xfe\xff\x00\x00", 7)},
      {70000,  std::string("\xff\xff\xff\x70\x11\x01\x00", 7)},
  };
  // clang-format on
  for (const auto& r : rows) {
    const std::string text(r.length, 'q');
    std::string out;
    appendArchiveString(out, text);
    EXPECT_EQ(out, r.prefix + text) << r.length;
    ArchiveReader in(out);
    std::string back;
    ASSERT_TRUE(in.readString(back)) << r.length;
    EXPECT_EQ(back, text);
    EXPECT_EQ(in.remaining(), 0u);
  }
}

TEST(ArchiveTest, ReadsTheShortFormsAnyWriterMayHaveUsed) {
  // A 16-bit length of 65534 is no writer's choice but reads as what it says; a 32-bit length
  // may hold a small value.
  std::string bytes("\xff\xfe\xff", 3);
  bytes.append(65534, 'a');
  bytes.append(std::string("\xff\xff\xff\x02\x00\x00\x00", 7) + "bc");
  ArchiveReader in(bytes);
  std::string s;
  ASSERT_TRUE(in.readString(s));
  EXPECT_EQ(s.size(), 65534u);
  ASSERT_TRUE(in.readString(s));
  EXPECT_EQ(s, "bc");
}

TEST(ArchiveTest, ReadsPastTheEndFailWithoutConsuming) {
  // clang-format off
  const std::string damaged[] = {
      "",                                        // no length at all
      std::string("\x05") + "abcd",              // one byte missing
      "\xff",                                    // 16-bit length cut
      std::string("\xff\x2c", 2),
      std::string("\xff\x2c\x01", 3) + "xyz",    // 300 announced, 3 there
      std::string("\xff\xff\xff\x01\x00", 5),    // 32-bit length cut
      std::string("\xff\xff\xff\xff\xff\xff\xff", 7),  // 4 GiB announced: no allocation
  };
  // clang-format on
  for (const std::string& bytes : damaged) {
    ArchiveReader in(bytes);
    std::string s = "kept";
    EXPECT_FALSE(in.readString(s)) << bytes.size();
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(in.position(), 0u);
  }
  ArchiveReader in(std::string_view("\x01", 1));
  std::uint16_t v = 7;
  EXPECT_FALSE(in.readUint16(v));
  EXPECT_EQ(v, 7);
}

TEST(ArchiveTest, Uint16IsLittleEndian) {
  std::string out;
  appendUint16(out, 1060);
  appendUint16(out, 0xffff);
  EXPECT_EQ(out, std::string("\x24\x04\xff\xff", 4));
  ArchiveReader in(out);
  std::uint16_t a = 0, b = 0;
  ASSERT_TRUE(in.readUint16(a) && in.readUint16(b));
  EXPECT_EQ(a, 1060);
  EXPECT_EQ(b, 0xffff);
}

}  // namespace
}  // namespace plovik::app
