#include "convert/sfc2jwc/st2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace plovik::sfc2jwc {
namespace {

namespace fs = std::filesystem;

class St2FileTest : public test::TempDirTest {
 protected:
  // Values that differ from their neighbours and reach both ends of their ranges.
  static void filled(SfcToJwcSettings& s, ColourRowPens& rows) {
    // One running counter feeds the arrays, so that neighbours differ and a shifted position shows
    // up. The 25 style kinds span -1 to 9 and leave v at 25, the ten text kinds take it to 35, the
    // 16 row pens span -1 to 5 and the 16 line types 0 to 9.
    std::int32_t v = 0;
    for (auto& k : s.textStyleKind) k = v++ % 11 - 1;
    s.otherTextKind = 7;
    for (auto& k : s.jwcTextKinds) {
      k = JwcTextKindSetting{100 + v, 200 + v, v, v % 10};
      ++v;
    }
    for (auto& r : rows) r = v++ % 7 - 1;
    for (auto& t : s.lineTypeMap) t = v++ % 10;
    // Replaces the 134 that the loop gave the last kind, so the largest accepted width is covered
    // too.
    s.jwcTextKinds[9].width = 32767;
  }

  void writeBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the caller can
    // read the file at once. Binary mode keeps a byte of value 10 from becoming two bytes on
    // Windows.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  }
};

TEST_F(St2FileTest, RoundTripRestoresEveryValue) {
  SfcToJwcSettings written;
  ColourRowPens writtenRows{};
  filled(written, writtenRows);
  ASSERT_TRUE(writeSt2File(dir_ / "a.st2", written, writtenRows));
  // 98 values of 4 bytes each, with no header.
  EXPECT_EQ(fs::file_size(dir_ / "a.st2"), 392u);

  SfcToJwcSettings read;
  // These two fields are set before the read so that the last checks can tell an untouched field
  // from one reset to its default.
  read.otherColourPen = 4;
  read.colourWidthUse[5] = ColourWidthUse{9, 2};
  ColourRowPens readRows{};
  EXPECT_EQ(readSt2File(dir_ / "a.st2", read, readRows), SettingsReadStatus::kRead);
  EXPECT_EQ(read.textStyleKind, written.textStyleKind);
  EXPECT_EQ(read.otherTextKind, written.otherTextKind);
  EXPECT_EQ(read.jwcTextKinds, written.jwcTextKinds);
  EXPECT_EQ(readRows, writtenRows);
  EXPECT_EQ(read.lineTypeMap, written.lineTypeMap);
  EXPECT_EQ(read.otherColourPen, 4);  // not part of the file
  EXPECT_EQ(read.colourWidthUse[5], (ColourWidthUse{9, 2}));
}

TEST_F(St2FileTest, ValuesLieInFileOrderLittleEndian) {
  SfcToJwcSettings s;
  ColourRowPens rows{};
  s.textStyleKind[0] = 0x01020304;
  s.otherTextKind = -1;
  s.jwcTextKinds[0].width = 30;
  s.jwcTextKinds[9].pen = 6;
  rows[0] = 5;
  s.lineTypeMap[15] = 7;
  const std::string bytes = encodeSt2(s, rows);
  // Must stop the test on a mismatch, because the offsets below would run past a shorter string.
  ASSERT_EQ(bytes.size(), kSt2FileSize);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(bytes.substr(25 * 4, 4), std::string("\xff\xff\xff\xff", 4));  // position 26
  // Position p starts at byte (p - 1) * 4, here 104. Finding 30 in that first byte also shows that
  // the lowest byte comes first.
  EXPECT_EQ(bytes[26 * 4], 30);                                            // position 27
  EXPECT_EQ(bytes[65 * 4], 6);                                             // position 66
  EXPECT_EQ(bytes[66 * 4], 5);                                             // position 67
  EXPECT_EQ(bytes[97 * 4], 7);                                             // position 98
}

// A file cut short, or holding a value no dialog stores, changes nothing: taking part of it
// would mix two settings, and a value out of range would reach the tables' arithmetic.
TEST_F(St2FileTest, ShortOrOutOfRangeFileChangesNothing) {
  SfcToJwcSettings full;
  ColourRowPens fullRows{};
  filled(full, fullRows);
  const std::string bytes = encodeSt2(full, fullRows);
  // Positions count from 1, so position 27 replaces bytes 104 to 107. The cast to unsigned gives a
  // negative number its two's complement bits: -2 is stored as FE FF FF FF. The rest stays valid,
  // leaving one fault per altered file.
  auto withValue = [&bytes](std::size_t position, std::int32_t value) {
    std::string b = bytes;
    for (std::size_t i = 0; i < 4; ++i) {
      b[(position - 1) * 4 + i] =
          static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return b;
  };
  // clang-format off
  const struct { const char* what; std::string file; } cases[] = {
      {"cut in value 27",       bytes.substr(0, 26 * 4 + 2)},
      {"cut before the last",   bytes.substr(0, 97 * 4)},
      {"style kind 10",         withValue(1, 10)},
      {"style kind -2",         withValue(25, -2)},
      {"other kind 10",         withValue(26, 10)},
      {"text width -1",         withValue(27, -1)},
      {"text height 32768",     withValue(28, 32768)},
      {"text spacing minimum",  withValue(29, -2147483647 - 1)},
      {"text pen 10",           withValue(30, 10)},
      {"text pen -1",           withValue(66, -1)},
      {"colour row 6",          withValue(67, 6)},
      {"colour row maximum",    withValue(82, 0x7FFFFFFF)},
      {"line type 10",          withValue(83, 10)},
      {"line type -1",          withValue(98, -1)},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Opening the stream truncates the file, so a short case keeps no tail from the case before
    // it.
    writeBytes(dir_ / "bad.st2", c.file);
    SfcToJwcSettings s;
    // The marks differ from what the file holds: width 123 against 125, and row pen 2 against -1.
    // A reader that stored values while still checking would be caught by the line type cases,
    // whose fault comes after both.
    s.jwcTextKinds[0].width = 123;
    s.lineTypeMap = kDefaultLineTypeMap;
    ColourRowPens rows{};
    rows.fill(2);
    EXPECT_EQ(readSt2File(dir_ / "bad.st2", s, rows), SettingsReadStatus::kDamaged) << c.what;
    EXPECT_EQ(s.textStyleKind, SfcToJwcSettings{}.textStyleKind) << c.what;
    EXPECT_EQ(s.jwcTextKinds[0].width, 123) << c.what;
    EXPECT_EQ(s.lineTypeMap, kDefaultLineTypeMap) << c.what;
    EXPECT_EQ(rows[0], 2) << c.what;
  }
}

// Every value the dialogs store is taken: -1 for lists left without a selection, the auxiliary
// line's 9 that a conversion leaves in the line types, sizes up to what a text kind holds.
TEST_F(St2FileTest, ValuesTheDialogsStoreAreTaken) {
  SfcToJwcSettings s;
  ColourRowPens rows{};
  s.textStyleKind.fill(-1);
  s.textStyleKind[0] = 9;
  s.otherTextKind = -1;
  s.jwcTextKinds[0] = JwcTextKindSetting{32767, 0, 32767, 9};
  rows.fill(-1);
  rows[0] = 5;
  s.lineTypeMap.fill(9);
  s.lineTypeMap[1] = 0;
  ASSERT_TRUE(writeSt2File(dir_ / "edges.st2", s, rows));
  SfcToJwcSettings read;
  ColourRowPens readRows{};
  ASSERT_EQ(readSt2File(dir_ / "edges.st2", read, readRows), SettingsReadStatus::kRead);
  // Comparing the encodings covers all 98 values at once, including those the test never set.
  EXPECT_EQ(encodeSt2(read, readRows), encodeSt2(s, rows));
}

// Found by running the sanitizer build on hostile settings files: every value 0x7FFFFFFF.
TEST_F(St2FileTest, RegressionEveryValueAtTheIntegerMaximumIsDamaged) {
  SfcToJwcSettings s;
  ColourRowPens rows{};
  EXPECT_EQ(
      readSt2File(fs::path(PLOVIK_FIXTURES_DIR) / "regress" / "settings" / "all-max.st2", s, rows),
      SettingsReadStatus::kDamaged);
  EXPECT_EQ(rows, ColourRowPens{});
}

TEST_F(St2FileTest, MissingFileChangesNothing) {
  SfcToJwcSettings s;
  s.otherTextKind = 3;
  ColourRowPens rows{};
  EXPECT_EQ(readSt2File(dir_ / "none.st2", s, rows), SettingsReadStatus::kCannotOpen);
  // A directory exists as a path but holds no readable settings, so it must give the same status
  // as an absent file.
  EXPECT_EQ(readSt2File(dir_, s, rows), SettingsReadStatus::kCannotOpen);
  EXPECT_EQ(s.otherTextKind, 3);
}

TEST_F(St2FileTest, LongerFileIsReadUpToItsNinetyEighthValue) {
  SfcToJwcSettings full;
  ColourRowPens fullRows{};
  filled(full, fullRows);
  // Eight extra bytes make the file 400 long. The line types are the last 16 values, so their
  // match below shows that the read got to the end of the known part.
  writeBytes(dir_ / "long.st2", encodeSt2(full, fullRows) + "trailing");
  SfcToJwcSettings s;
  ColourRowPens rows{};
  EXPECT_EQ(readSt2File(dir_ / "long.st2", s, rows), SettingsReadStatus::kRead);
  EXPECT_EQ(s.lineTypeMap, full.lineTypeMap);
}

TEST_F(St2FileTest, UnwritableDestinationLeavesNoFile) {
  SfcToJwcSettings s;
  ColourRowPens rows{};
  // The parent directories are absent, and the writer must fail without creating them.
  EXPECT_FALSE(writeSt2File(dir_ / "no" / "such" / "a.st2", s, rows));
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

}  // namespace
}  // namespace plovik::sfc2jwc
