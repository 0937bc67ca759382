/*
 * Checks the .st1 file that keeps the values of a manual run: 61 little-endian 32-bit integers,
 * 244 bytes. encodeSt1 lays the values out, writeSt1File stores them and readSt1File takes them
 * back. Reading is all or nothing: a short file or a value out of its range is reported as
 * damaged, and the caller's object stays as it was. The tests therefore use two sets of values,
 * one that shows positions and one that the reader accepts.
 */
#include "convert/jwc2sfc/st1.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/atomic_file.h"
#include "support/temp_dir.h"

namespace plovik::jwc2sfc {
namespace {

namespace fs = std::filesystem;

// Every value distinct and its position recognisable: value = position (1-based) * 1000 + 7,
// negated at odd positions so the sign bit is exercised.
ManualRunValues numbered() {
  // The first values are -1007, 2007 and -3007. Most lie outside the ranges the reader accepts, so
  // this set suits the layout, not a round trip.
  ManualRunValues v;
  std::int32_t n = 0;
  auto next = [&n] {
    ++n;
    return (n % 2 ? -1 : 1) * (n * 1000 + 7);
  };
  // The groups are filled in file order, or a value would no longer tell its position: 6 + 1 + 8 +
  // 6 + 4 * 10 = 61.
  for (auto& x : v.penColour) x = next();
  v.dimPointColour = next();
  for (auto& x : v.lineType) x = next();
  for (auto& x : v.penWidth) x = next();
  for (auto& x : v.textWidth) x = next();
  for (auto& x : v.textHeight) x = next();
  for (auto& x : v.textSpacing) x = next();
  for (auto& x : v.textColour) x = next();
  return v;
}

// Values a dialog can store, each group reaching both ends of its range.
ManualRunValues storable() {
  ManualRunValues v;
  // Colours go from -1 to 15, line types from -1 to 14 and widths from -1 to 8; one step further
  // is refused in ValueOutOfItsRangeIsRefused.
  v.penColour = {-1, 0, 15, 3, 4, 5};
  v.dimPointColour = 14;
  v.lineType = {-1, 0, 14, 1, 2, 3, 4, 5};
  v.penWidth = {-1, 0, 8, 1, 2, 3};
  for (std::int32_t k = 0; k < 10; ++k) {
    v.textWidth[k] = 20 + k;
    v.textHeight[k] = 30 + k;
    v.textSpacing[k] = k;
    v.textColour[k] = k - 1;
  }
  // Replaces the 39 from the loop by the largest height accepted; 32768 is refused.
  v.textHeight[9] = 32767;
  v.textColour[9] = 15;
  return v;
}

// Reads the value at a 1-based position, low byte first, without using the decoder under test. The
// cast to unsigned char keeps a byte such as 0xFC from being sign-extended over the higher bits.
// Bytes 11 FC FF FF give 0xFFFFFC11, which is -1007.
std::int32_t valueAt(const std::string& bytes, std::size_t position) {
  std::uint32_t bits = 0;
  for (unsigned i = 0; i < 4; ++i) {
    bits |= std::uint32_t{static_cast<unsigned char>(bytes[(position - 1) * 4 + i])} << (8 * i);
  }
  return static_cast<std::int32_t>(bits);
}

TEST(St1Test, LayoutIs61LittleEndianValuesInDialogOrder) {
  const ManualRunValues v = numbered();
  const std::string bytes = encodeSt1(v);
  ASSERT_EQ(bytes.size(), 244u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x11\xfc\xff\xff", 4));  // -1007
  // clang-format off
  const struct { std::size_t position; std::int32_t value; } rows[] = {
      {1, v.penColour[0]}, {6, v.penColour[5]}, {7, v.dimPointColour}, {8, v.lineType[0]},
      {15, v.lineType[7]}, {16, v.penWidth[0]}, {21, v.penWidth[5]}, {22, v.textWidth[0]},
      {31, v.textWidth[9]}, {32, v.textHeight[0]}, {42, v.textSpacing[0]},
      {52, v.textColour[0]}, {61, v.textColour[9]},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(valueAt(bytes, r.position), r.value) << r.position;
}

using St1FileTest = test::TempDirTest;

// Needs storable(), since the reader checks ranges as well as the size.
TEST_F(St1FileTest, WrittenFileReadsBackEveryValue) {
  const fs::path file = dir_ / "plan.st1";
  ASSERT_TRUE(writeSt1File(file, storable()));
  EXPECT_EQ(fs::file_size(file), 244u);
  ManualRunValues back;
  ASSERT_EQ(readSt1File(file, back), SettingsReadStatus::kRead);
  EXPECT_EQ(back, storable());
}

// A value no dialog stores makes the file damaged; nothing of it is taken.
TEST_F(St1FileTest, ValueOutOfItsRangeIsRefused) {
  // clang-format off
  const struct { const char* what; std::size_t position; std::int32_t value; } cases[] = {
      {"pen colour 16",       1, 16},
      {"pen colour -2",       6, -2},
      {"dimension colour 16", 7, 16},
      {"line type 15",        8, 15},
      {"line type -2",        15, -2},
      {"width 9",             16, 9},
      {"width maximum",       21, 0x7FFFFFFF},
      {"text width -1",       22, -1},
      {"text height 32768",   32, 32768},
      {"text spacing minimum", 42, -2147483647 - 1},
      {"text colour 16",      61, 16},
  };
  // clang-format on
  const std::string good = encodeSt1(storable());
  // Each case starts again from the accepted bytes and changes one value, so that value alone can
  // cause the refusal.
  for (const auto& c : cases) {
    std::string bytes = good;
    for (unsigned i = 0; i < 4; ++i) {
      bytes[(c.position - 1) * 4 + i] =
          static_cast<char>((static_cast<std::uint32_t>(c.value) >> (8 * i)) & 0xFFu);
    }
    ASSERT_EQ(valueAt(bytes, c.position), c.value) << c.what;
    ASSERT_FALSE(writeFileAtomically(dir_ / "bad.st1", bytes));
    ManualRunValues v;
    // A mark to see whether anything was taken: the file holds 14 here, so a partly applied read
    // would replace the 3.
    v.dimPointColour = 3;
    EXPECT_EQ(readSt1File(dir_ / "bad.st1", v), SettingsReadStatus::kDamaged) << c.what;
    EXPECT_EQ(v, ManualRunValues{.dimPointColour = 3}) << c.what;
  }
}

// A short file is refused as a whole: a half-read file would mix two settings.
TEST_F(St1FileTest, ShortOrMissingFileLeavesTheValuesAlone) {
  const std::string full = encodeSt1(numbered());
  ManualRunValues kept;
  kept.dimPointColour = 3;
  // Empty, one whole value, and one byte less than the full 244.
  for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{243}}) {
    const fs::path file = dir_ / "short.st1";
    ASSERT_FALSE(writeFileAtomically(file, std::string_view(full).substr(0, size)));
    ManualRunValues v = kept;
    EXPECT_EQ(readSt1File(file, v), SettingsReadStatus::kDamaged) << size;
    EXPECT_EQ(v, kept) << size;
  }
  ManualRunValues v = kept;
  EXPECT_EQ(readSt1File(dir_ / "none.st1", v), SettingsReadStatus::kCannotOpen);
  // A directory counts as a file that cannot be opened, not as a damaged one.
  EXPECT_EQ(readSt1File(dir_, v), SettingsReadStatus::kCannotOpen);
  EXPECT_EQ(v, kept);
}

TEST_F(St1FileTest, UnwritableDestinationLeavesNoFile) {
  EXPECT_FALSE(writeSt1File(dir_ / "no" / "such" / "plan.st1", numbered()));
  // Even the first missing folder must not appear: writing does not create the folders of its
  // path.
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

TEST_F(St1FileTest, BytesAfterTheLastValueAreIgnored) {
  const fs::path file = dir_ / "long.st1";
  // 244 bytes and 8 more: the size is a minimum, not an exact match.
  ASSERT_FALSE(writeFileAtomically(file, encodeSt1(storable()) + "trailing"));
  ManualRunValues v;
  ASSERT_EQ(readSt1File(file, v), SettingsReadStatus::kRead);
  EXPECT_EQ(v, storable());
}

}  // namespace
}  // namespace plovik::jwc2sfc
