/*
 * Feeds Shift_JIS strings to makeWritable and compares the text it gives and the three flags it
 * returns with a table. Each row is run twice, with line ends repaired and with them kept, so one
 * input shows where the two modes part. The expected results differ between the modes just where a
 * line end or a lone lead byte is involved.
 */
#include "sxf/writable.h"

#include <gtest/gtest.h>

#include <string>

namespace plovik::sxf {
namespace {

// Each row: the input, what each mode makes of it and reports.
TEST(SxfWritableTest, RepairsWhatWouldEndOrBreakTheString) {
  struct Row {
    const char* what;
    std::string in;
    std::string repaired;  // LineEnds::kRepair
    // Flags in the order line ends, spaced, cut.
    WritableChanges repairs;
    std::string kept;  // LineEnds::kKeep
    WritableChanges keeps;
  };
  const std::string hyo = "\x95\x5c";  // 表, whose trail byte is a backslash
  std::string as128;                   // 128 times あ, 256 bytes
  for (int i = 0; i < 128; ++i) as128 += "\x82\xa0";
  // The a and 127 whole characters make 255 bytes; the 128th would need bytes 256 and 257, so the
  // result stays one short of the 256 allowed.
  const std::string cutAs = "a" + as128.substr(0, 254);  // あ would end at byte 257
  // clang-format off
  const Row rows[] = {
      {"plain text", "ab c", "ab c", {}, "ab c", {}},
      {"backslash before an apostrophe", "C:\\'x'", "C:\\ 'x'", {false, true, false},
       "C:\\ 'x'", {false, true, false}},
      {"trail byte 5C before an apostrophe", hyo + "'", hyo + "'", {}, hyo + "'", {}},
      {"line ends", "a\r\nb", "a  b", {true, false, false}, "a\r\nb", {}},
      {"lead byte before a line end", "a\x82\nb", "a b", {true, false, false}, "a\x82\nb", {}},
      {"lead byte at the end", "ab\x95", "ab", {true, false, false}, "ab\x95", {}},
      {"spaced, then cut", std::string(255, 'b') + "\\'", std::string(255, 'b') + "\\",
       {false, true, true}, std::string(255, 'b') + "\\", {false, true, true}},
      {"cut between characters", "a" + as128, cutAs, {false, false, true}, cutAs,
       {false, false, true}},
  };
  // clang-format on
  for (const Row& row : rows) {
    // Not empty, so that a result added to the old text instead of replacing it fails.
    std::string out = "left over";
    const WritableChanges repairs = makeWritable(row.in, out, LineEnds::kRepair);
    EXPECT_EQ(out, row.repaired) << row.what;
    EXPECT_EQ(repairs.lineEnds, row.repairs.lineEnds) << row.what;
    EXPECT_EQ(repairs.spaced, row.repairs.spaced) << row.what;
    EXPECT_EQ(repairs.cut, row.repairs.cut) << row.what;
    const WritableChanges keeps = makeWritable(row.in, out, LineEnds::kKeep);
    EXPECT_EQ(out, row.kept) << row.what;
    EXPECT_EQ(keeps.lineEnds, row.keeps.lineEnds) << row.what;
    EXPECT_EQ(keeps.spaced, row.keeps.spaced) << row.what;
    EXPECT_EQ(keeps.cut, row.keeps.cut) << row.what;
  }
}

}  // namespace
}  // namespace plovik::sxf
