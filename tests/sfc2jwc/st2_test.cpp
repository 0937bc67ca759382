#include "convert/sfc2jwc/st2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace plovik::sfc2jwc {
namespace {

namespace fs = std::filesystem;

class St2FileTest : public test::TempDirTest {
 protected:
  static void filled(SfcToJwcSettings& s, ColourRowPens& rows) {
    std::int32_t v = -3;
    for (auto& k : s.textStyleKind) k = v++;
    s.otherTextKind = 7;
    for (auto& k : s.jwcTextKinds) k = JwcTextKindSetting{v++, v++, v++, v++};
    for (auto& r : rows) r = v++;
    for (auto& t : s.lineTypeMap) t = v++;
    s.jwcTextKinds[9].width = -2147483647 - 1;
  }

  void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  }
};

TEST_F(St2FileTest, RoundTripRestoresEveryValue) {
  SfcToJwcSettings written;
  ColourRowPens writtenRows{};
  filled(written, writtenRows);
  ASSERT_TRUE(writeSt2File(dir_ / "a.st2", written, writtenRows));
  EXPECT_EQ(fs::file_size(dir_ / "a.st2"), 392u);

  SfcToJwcSettings read;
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
  ASSERT_EQ(bytes.size(), kSt2FileSize);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(bytes.substr(25 * 4, 4), std::string("\xff\xff\xff\xff", 4));  // position 26
  EXPECT_EQ(bytes[26 * 4], 30);                                            // position 27
  EXPECT_EQ(bytes[65 * 4], 6);                                             // position 66
  EXPECT_EQ(bytes[66 * 4], 5);                                             // position 67
  EXPECT_EQ(bytes[97 * 4], 7);                                             // position 98
}

TEST_F(St2FileTest, ShortFileChangesOnlyTheValuesBeforeItsEnd) {
  SfcToJwcSettings full;
  ColourRowPens fullRows{};
  filled(full, fullRows);
  // 26 whole values and half of the 27th.
  writeBytes(dir_ / "short.st2", encodeSt2(full, fullRows).substr(0, 26 * 4 + 2));

  SfcToJwcSettings s;
  s.jwcTextKinds[0].width = 123;
  s.lineTypeMap = kDefaultLineTypeMap;
  ColourRowPens rows{};
  rows.fill(2);
  EXPECT_EQ(readSt2File(dir_ / "short.st2", s, rows), SettingsReadStatus::kDamaged);
  EXPECT_EQ(s.textStyleKind, full.textStyleKind);
  EXPECT_EQ(s.otherTextKind, full.otherTextKind);
  EXPECT_EQ(s.jwcTextKinds[0].width, 123);
  EXPECT_EQ(s.lineTypeMap, kDefaultLineTypeMap);
  EXPECT_EQ(rows[15], 2);
}

TEST_F(St2FileTest, MissingFileChangesNothing) {
  SfcToJwcSettings s;
  s.otherTextKind = 3;
  ColourRowPens rows{};
  EXPECT_EQ(readSt2File(dir_ / "none.st2", s, rows), SettingsReadStatus::kCannotOpen);
  EXPECT_EQ(readSt2File(dir_, s, rows), SettingsReadStatus::kCannotOpen);
  EXPECT_EQ(s.otherTextKind, 3);
}

TEST_F(St2FileTest, LongerFileIsReadUpToItsNinetyEighthValue) {
  SfcToJwcSettings full;
  ColourRowPens fullRows{};
  filled(full, fullRows);
  writeBytes(dir_ / "long.st2", encodeSt2(full, fullRows) + "trailing");
  SfcToJwcSettings s;
  ColourRowPens rows{};
  EXPECT_EQ(readSt2File(dir_ / "long.st2", s, rows), SettingsReadStatus::kRead);
  EXPECT_EQ(s.lineTypeMap, full.lineTypeMap);
}

TEST_F(St2FileTest, UnwritableDestinationLeavesNoFile) {
  SfcToJwcSettings s;
  ColourRowPens rows{};
  EXPECT_FALSE(writeSt2File(dir_ / "no" / "such" / "a.st2", s, rows));
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

}  // namespace
}  // namespace plovik::sfc2jwc
