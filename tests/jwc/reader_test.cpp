#include "jwc/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "fixture.h"
#include "support/endless_pipe.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"

namespace plovik::jwc {
namespace {

using testing::JwcFileBuilder;
using testing::lineBytes;
using testing::pointBytes;
using testing::readExact;
using testing::textBytes;

// Both ends share `x`, so a test can tell from `x1` alone which record landed where in a list. The
// y values run from 0 to 1 and the line type is 1; layer and the remaining fields stay 0.
JwcLine lineAt(float x, std::uint8_t pen = 1) {
  return JwcLine{x, 0, x, 1, 1, pen, 0, 0, 0};
}

// Items 1..count of a header block, item i holding i; items 1 to 4 hold 0 as they are the
// element counts of block 2.
std::string items(int count) {
  // `items(6)` gives "0,0,0,0,5,6". The zeros keep the file consistent without any element bytes,
  // and since every later item equals its own position, a value stored under the wrong index shows
  // at once.
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "," : "") + std::to_string(i <= 4 ? 0 : i);
  return text;
}

// Puts something recognisable in nearly every section, so that one section of the wrong length
// would shift all that follow it and fail the later checks.
TEST(JwcReaderTest, ReadsTheWritersLayoutInFileOrderNewestFirst) {
  JwcFileBuilder f;
  f.title = "\x95\xBD\x96\xCA";  // 平面
  // The four counts are lines, arcs, texts and points: three lines, no arcs, one text and one
  // point, matching the bytes appended below.
  f.block2 = "3,0,1,1";
  // The pool length is the difference of the two offsets, 4 - 0 = 4, which is "abc" with its NUL.
  f.block4 = "0000:0000,0000:0004,0";
  f.lines = lineBytes(lineAt(1)) + lineBytes(lineAt(2)) + lineBytes(lineAt(3));
  f.texts = textBytes(JwcText{5, 6, 7, 8, 0, 2, 3, 0x20});
  f.pool = std::string("abc\0", 4);
  f.points = pointBytes(JwcPoint{1, 2, 3, 4, 0x40, 0});
  // Names take 8 bytes each, so byte 8 begins the name of layer 1. It fills its field without a
  // NUL, and `layerName` has to stop at the eighth byte.
  f.layerNames.replace(8, 8, "ABCDEFGH");
  f.trailer[255] = 'Z';
  JwcDrawing d;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, f.build(), r), 1);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(d.oldLayout, 0);
  EXPECT_EQ(d.title, "\x95\xBD\x96\xCA");
  ASSERT_EQ(d.readLines.size(), 3u);
  // Walked from the head (the back), the lines come out C, B, A.
  EXPECT_EQ(d.readLines.back().x1, 3);
  EXPECT_EQ(d.readLines.front().x1, 1);
  ASSERT_EQ(d.readTexts.size(), 1u);
  EXPECT_EQ(d.poolText(d.readTexts[0]), "abc");
  EXPECT_EQ(d.readTexts[0].flags, kVerticalTextFlag);
  EXPECT_EQ(d.readPoints.at(0), (JwcPoint{1, 2, 3, 4, 0x40, 0}));
  EXPECT_EQ(d.layerName(1), "ABCDEFGH");
  EXPECT_EQ(d.trailer[255], 'Z');
}

// The old layout is 32 bytes shorter because its 16 group scales are 16-bit integers instead of
// 4-byte floats: 16 * 2 = 32 bytes against 64. Everything behind the scales therefore moves from
// its place in the new layout, and the elements begin at 2389 instead of 2421.
TEST(JwcReaderTest, OldLayoutStartsElementsAt2389AndReadsIntegerScales) {
  JwcFileBuilder f;
  f.layoutLetter = 'e';
  f.block2 = "1";
  // The string starts behind the four 200-byte blocks, so each file position is written as that
  // position minus 800. The scale 50 fits in the low byte and the high byte stays zero.
  std::string tables(2389 - 800, '\0');
  tables[1797 - 800] = 50;       // first group scale, 16-bit
  tables[1829 - 800] = 7;        // groupFlagsA[0]
  tables[2373 - 800 + 15] = 99;  // groupLayer[15]
  f.fixedTables = tables;
  f.lines = lineBytes(lineAt(42));
  JwcDrawing d;
  // Preset to a value no file gives it, so the check below can tell "left alone" from "set to
  // zero".
  d.groupScales[0] = 12.5f;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, f.build(), r), 1);
  EXPECT_EQ(d.oldLayout, 1);
  EXPECT_EQ(d.groupScalesOld[0], 50);
  EXPECT_EQ(d.groupScales[0], 12.5f);  // not touched in the old layout
  EXPECT_EQ(d.groupFlagsA[0], 7);
  EXPECT_EQ(d.groupLayer[15], 99);
  ASSERT_EQ(d.readLines.size(), 1u);
  EXPECT_EQ(d.readLines[0].x1, 42);
}

// Each case expects exactly one message, so the order of the reader's checks shows: a wrong magic
// is named as such even with a good version letter, and the version is judged only once the magic
// fits. The 12-byte case is one byte short of the 13-byte magic, the 799-byte case one short of
// the four header blocks.
TEST(JwcReaderTest, RefusesWhatIsNoJwcDrawing) {
  JwcFileBuilder wrongMagic;
  wrongMagic.magic = "jw_cad(c)datA";
  JwcFileBuilder oldVersion;
  oldVersion.versionLetter = 'l';
  // clang-format off
  const struct { const char* name; std::string bytes; std::string_view message; } cases[] = {
      {"empty", "", msg::kNotJwcData},
      {"magic cut short", "jw_cad(c)dat", msg::kNotJwcData},
      {"wrong magic with 'm'", wrongMagic.build(), msg::kNotJwcData},
      {"version letter", oldVersion.build(), msg::kVersionTooOld},
      {"header cut short", JwcFileBuilder().build().substr(0, 799), msg::kDamagedFile},
  };
  // clang-format on
  for (const auto& c : cases) {
    JwcDrawing d;
    RecordingReporter r;
    EXPECT_EQ(readExact(d, c.bytes, r), 0) << c.name;
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(c.message)}) << c.name;
  }
}

// Each block is tried at its limit and one item beyond it: 32 items for block 2, 28 for block 3
// and 24 for block 4, where the two pool pointers count as items. At the limit the file must still
// read without a message.
TEST(JwcReaderTest, RefusesHeaderBlocksWithTooManyItems) {
  // clang-format off
  const struct { int block; int count; std::string_view message; } cases[] = {
      {2, 32, {}}, {2, 33, msg::kHeader2Error},
      {3, 28, {}}, {3, 29, msg::kHeader3Error},
      {4, 24, {}}, {4, 25, msg::kHeader4Error},
  };
  // clang-format on
  for (const auto& c : cases) {
    JwcFileBuilder f;
    std::string text = items(c.count);
    if (c.block == 2) f.block2 = text;
    if (c.block == 3) f.block3 = text;
    if (c.block == 4) {
      // The pointers are items 1 and 2, so the numbers begin with item 3 and again hold their own
      // position.
      f.block4 = "0000:0000,0000:0000";
      for (int i = 3; i <= c.count; ++i) f.block4 += "," + std::to_string(i);
    }
    JwcDrawing d;
    RecordingReporter r;
    const int expected = c.message.empty() ? 1 : 0;
    EXPECT_EQ(readExact(d, f.build(), r), expected) << c.block << "/" << c.count;
    if (expected == 1) {
      EXPECT_TRUE(r.messages.empty());
      // Item n of block 2 goes to index n, of block 3 to 33 + n and of block 4 to 62 + n. The last
      // allowed items thus land at 32, 33 + 28 = 61 and 62 + 24 = 86.
      const std::size_t last = c.block == 2 ? 32 : c.block == 3 ? 61 : 86;
      EXPECT_EQ(d.headerValues[last], c.count);
    } else {
      EXPECT_EQ(r.messages, std::vector<std::string>{std::string(c.message)});
    }
  }
}

TEST(JwcReaderTest, ItemsParseLikeAtofAndCommasBehindTheNulAreNotSeen) {
  JwcFileBuilder f;
  // The explicit length of 34 keeps the four commas behind the NUL, which a plain C string would
  // lose. Item 6, "-2.5e1x", gives -25 because parsing stops at the "x"; the empty item 7 and
  // "abc" both give 0.
  f.block2 = std::string(" 0 ,0,0,0,+5,-2.5e1x,,abc,1.5\0,,,,", 34);
  f.block3 = std::string(200, '9');  // no NUL: all 200 bytes, one item
  // With "7,8" in front, item 35 is an 8 followed by 197 nines, nearly 9e197. No NUL ends the
  // text, so the reader has to stop at the block's end by itself; the bound of 8e196 allows for
  // one digit less.
  f.block3.replace(0, 3, "7,8");
  JwcDrawing d;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, f.build(), r), 1);
  EXPECT_EQ(d.headerValues[5], 5);
  EXPECT_EQ(d.headerValues[6], -25);
  EXPECT_EQ(d.headerValues[7], 0);
  EXPECT_EQ(d.headerValues[8], 0);
  EXPECT_EQ(d.headerValues[9], 1.5);
  EXPECT_EQ(d.headerValues[10], 100);  // not in the block: the new-drawing value
  EXPECT_EQ(d.headerValues[34], 7);
  EXPECT_GT(d.headerValues[35], 8e196);
}

// A count is parsed as a number and cut toward zero: "2.9" asks for two lines and "-0.5" for none
// rather than being refused as negative. "1.#x" gives 1, since it only resembles the non-finite
// forms refused further down.
TEST(JwcReaderTest, CountsAreTruncated) {
  // clang-format off
  const struct { const char* count; std::size_t lines; } cases[] = {
      {"2.9", 2}, {"0", 0}, {"-0.5", 0}, {"", 0}, {"1e0", 1}, {"abc", 0}, {"1.#x", 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    JwcFileBuilder f;
    f.block2 = std::string(c.count) + ",0,0,0";
    f.lines = lineBytes(lineAt(1)) + lineBytes(lineAt(2));
    // Keeps just the records the count should announce, as the layer names must follow the last
    // record directly.
    f.lines.resize(c.lines * kLineRecordSize);
    JwcDrawing d;
    RecordingReporter r;
    ASSERT_EQ(readExact(d, f.build(), r), 1) << c.count;
    EXPECT_EQ(d.readLines.size(), c.lines) << c.count;
  }
}

// The offsets are hexadecimal: 001a is 26, the length of the pool given here.
TEST(JwcReaderTest, PoolSizeFromThePointers) {
  JwcFileBuilder f;
  f.block4 = "0000:0000,0000:001a";
  f.pool = std::string(26, 'p');
  JwcDrawing d;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, f.build(), r), 1);
  EXPECT_EQ(d.textPoolSize(), 26u);
  EXPECT_EQ(d.poolStart, "0000:0000");
  EXPECT_EQ(d.poolEnd, "0000:001a");
}

TEST(JwcReaderTest, ParsePoolOffset) {
  // clang-format off
  const struct { std::string_view pointer; int offset; } cases[] = {
      {"0000:0000", 0},     {"0000:001a", 26},   {"0000:ffff", 65535},  {"ABCD:00FF", 255},
      {"0000:7fff", 32767}, {"0:10ea", 0x10ea},  {"0:1a", 26},          {"0000:12345", 0x1234},
      {"0000:00zz", 0},     {"0000:", 0},        {"", 0},               {"0000:-1", 0},
      {"00000001a", 0x1a},  // no colon: read where the nine-character form has its offset
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(parsePoolOffset(c.pointer), c.offset) << c.pointer;
  // clang-format off
  const struct { std::string_view pointer; int segment; } segments[] = {
      {"6097:0128", 0x6097}, {"0:10ea", 0}, {"0001:0000", 1}, {"ffff:0000", 0xffff},
      {"12345:0000", 0x1234}, {"zz:0000", 0}, {"", 0}, {"00000001a", 0},
  };
  // clang-format on
  for (const auto& c : segments) EXPECT_EQ(parsePoolSegment(c.pointer), c.segment) << c.pointer;
}

// The pool pointers are the pool's far pointers in the memory of the program that wrote the
// file, both in the one segment that held the pool ("6097:0000,6097:0128"): the size is the
// distance between their offsets, whatever the segment. Pointers in two segments give no size
// all writers agree on, so such a file is refused, not read with its texts cut from a pool of
// the wrong size.
TEST(JwcReaderTest, PoolPointersNameOneSegment) {
  // A 65,536-byte pool whose end pointer counts the segment as 64 KB: two texts, the second's
  // string in the pool's last bytes, then a point and named layers.
  JwcFileBuilder wide;
  wide.block2 = "0,0,2,1";
  wide.block4 = "0000:0000,0001:0000";
  JwcText first, last;
  last.textOffset = 0xfffa;
  wide.texts = textBytes(first) + textBytes(last);
  wide.pool = std::string(0x10000, 'p');
  wide.pool.replace(0, 4, std::string("abc\0", 4));
  wide.pool.replace(0xfffa, 6, std::string("wxyz\0\0", 6));
  wide.points = pointBytes(JwcPoint{1, 2, 3, 4, 0x40, 0});
  wide.layerNames.replace(0, 8, "GROUND01");
  {
    JwcDrawing d;
    d.textPool = "old";
    RecordingReporter r;
    EXPECT_EQ(readExact(d, wide.build(), r), 0);
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(msg::kDamagedFile)});
    EXPECT_EQ(d.textPool, "old");
  }

  // clang-format off
  const struct { std::string_view start, end; int size; } cases[] = {
      {"6097:0000", "6097:0128", 0x128},  // as the DOS program writes them
      {"4000:0010", "4000:0015", 5},
      {"0:0000",    "0000:0004", 4},      // one segment, written shorter
      {"0000:0000", "0001:0000", -1},
      {"6097:0000", "6098:0008", -1},
      {"0001:0000", "0000:0004", -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    JwcFileBuilder f;
    f.block4 = std::string(c.start) + "," + std::string(c.end);
    f.pool = std::string(c.size < 0 ? 4 : static_cast<std::size_t>(c.size), '\0');
    JwcDrawing d;
    RecordingReporter r;
    EXPECT_EQ(readExact(d, f.build(), r), c.size < 0 ? 0 : 1) << c.start << "," << c.end;
    if (c.size >= 0) {
      EXPECT_EQ(d.textPoolSize(), static_cast<std::size_t>(c.size)) << c.start << "," << c.end;
    }
  }
}

// These pointers are shorter than the usual nine characters, so fixed columns would miss them and
// the items behind them. Splitting at the commas still puts 7 and 8, items 3 and 4, at indexes 65
// and 66.
TEST(JwcReaderTest, ShortPoolPointersAreReadByItem) {
  JwcFileBuilder f;
  f.block2 = "0,0,1,0";
  f.block4 = "0:0000,0:0004,7,8";
  f.texts = textBytes(JwcText{});
  f.pool = std::string("xyz\0", 4);
  JwcDrawing d;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, f.build(), r), 1);
  EXPECT_EQ(d.poolStart, "0:0000");
  EXPECT_EQ(d.poolEnd, "0:0004");
  EXPECT_EQ(d.textPoolSize(), 4u);
  EXPECT_EQ(d.poolText(d.readTexts.at(0)), "xyz");
  EXPECT_EQ(d.headerValues[65], 7);
  EXPECT_EQ(d.headerValues[66], 8);
}

// Reads two files into the same drawing. The first sets values the second one does not mention,
// and these must go back to the new-drawing values instead of surviving from the earlier file.
TEST(JwcReaderTest, MissingHeaderItemsTakeNewDrawingValuesNotThePreviousFiles) {
  JwcFileBuilder first;
  first.block2 = items(31) + ",1";
  // Item 31 would hold 31; replacing it with 1000 makes it differ from the value 518 expected
  // after the second read. The ",1" appended above supplies the comma that the search text ends
  // with.
  first.block2.replace(first.block2.rfind(",31,"), 4, ",1000,");
  first.block3 = "9,9,9";
  first.block4 = "0000:0000,0000:0000,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,-7";
  JwcDrawing d;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, first.build(), r), 1);
  ASSERT_EQ(d.headerValues[31], 1000);
  ASSERT_EQ(d.headerValues[86], -7);

  // A file of the DOS era: block 2 stops at item 30, blocks 3 and 4 are short too.
  JwcFileBuilder dos;
  dos.block2 = items(30);
  dos.block3 = "1";
  dos.block4 = "0000:0000,0000:0000";
  ASSERT_EQ(readExact(d, dos.build(), r), 1);
  EXPECT_EQ(d.headerValues[31], 518);
  EXPECT_EQ(d.headerValues[32], 0);
  EXPECT_EQ(d.headerValues[35], 0);
  EXPECT_EQ(d.headerValues[36], 3);
  EXPECT_EQ(d.headerValues[65], 0);
  EXPECT_EQ(d.headerValues[80], 36);
  EXPECT_EQ(d.headerValues[86], 0);
  EXPECT_TRUE(r.messages.empty());
}

// Every case must be refused before anything is stored, so that a failed read leaves the drawing
// as it was. The cases cut the file inside one section after another, or keep its bytes and change
// only the counts or pool pointers.
TEST(JwcReaderTest, RefusesFilesWhoseCountsOrPoolRunPastTheEnd) {
  JwcFileBuilder good;
  good.block2 = "1,0,1,1";
  good.block4 = "0000:0000,0000:0002";
  good.lines = lineBytes(lineAt(9));
  good.texts = textBytes(JwcText{});
  good.pool = std::string("a\0", 2);
  good.points = pointBytes(JwcPoint{});
  const std::string whole = good.build();
  // The layer names, 256 * 8 = 2048 bytes, and the 256-byte trailer close the file, so counting
  // back from the end finds where the names start.
  const std::size_t layerNamesPos = whole.size() - 2048 - 256;

  // Only the count text changes, the element bytes stay. Twenty lines of 22 bytes, for instance,
  // ask for 19 * 22 = 418 bytes more than there are, which is more than the whole trailer could
  // give.
  auto withBlock2 = [&](const char* block2) {
    JwcFileBuilder f = good;
    f.block2 = block2;
    return f.build();
  };
  auto withBlock4 = [&](const char* block4) {
    JwcFileBuilder f = good;
    f.block4 = block4;
    return f.build();
  };
  // clang-format off
  const struct { const char* name; std::string bytes; } cases[] = {
      {"ends in the lines", whole.substr(0, 2421 + 10)},
      {"ends in the pool", whole.substr(0, 2421 + 22 + 24 + 1)},
      {"ends in the points", whole.substr(0, 2421 + 22 + 24 + 2 + 6)},
      {"ends in the layer names", whole.substr(0, layerNamesPos + 2047)},
      {"ends before the tables", whole.substr(0, 1000)},
      {"negative line count", withBlock2("-1,0,1,1")},
      {"negative point count", withBlock2("1,0,1,-3")},
      {"absurd arc count", withBlock2("1,2000000000,1,1")},
      {"count beyond 32 bits", withBlock2("1e300,0,1,1")},
      {"count beyond a double", withBlock2("1e400,0,1,1")},
      // Non-finite counts as C runtimes write them; read as numbers they would give 0 or 1.
      {"line count nan", withBlock2("nan,0,1,1")},
      {"arc count inf", withBlock2("1,inf,1,1")},
      {"text count -INF", withBlock2("1,0,-INF,1")},
      {"point count NaN(1)", withBlock2("1,0,1, +NaN(1)")},
      {"line count 1.#INF", withBlock2("1.#INF,0,1,1")},
      {"arc count -1.#IND", withBlock2("1,-1.#IND,1,1")},
      {"point count 1.#QNAN", withBlock2("1,0,1,1.#QNAN")},
      {"too many lines", withBlock2("20,0,1,1")},
      {"negative pool size", withBlock4("0000:0002,0000:0000")},
      {"pool beyond the file", withBlock4("0000:0000,0000:ffff")},
  };
  // clang-format on
  for (const auto& c : cases) {
    JwcDrawing d;
    // Old contents in several members, checked after the refusal to show that none of them was
    // cleared or partly overwritten.
    d.readLines = {lineAt(77)};
    d.readTexts = {JwcText{}};
    d.textPool = "old";
    d.tableA[0] = 5;
    RecordingReporter r;
    EXPECT_EQ(readExact(d, c.bytes, r), 0) << c.name;
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(msg::kDamagedFile)}) << c.name;
    EXPECT_EQ(d.readLines, std::vector<JwcLine>{lineAt(77)}) << c.name;
    EXPECT_EQ(d.readTexts.size(), 1u) << c.name;
    EXPECT_EQ(d.textPool, "old") << c.name;
    EXPECT_EQ(d.tableA[0], 5) << c.name;
  }

  // A file cut short in its final block, which nothing interprets, is still read.
  JwcDrawing d;
  RecordingReporter r;
  // Leaves 156 of the trailer's 256 bytes, so index 200 lies in the part the file no longer holds
  // and has to read as zero.
  ASSERT_EQ(readExact(d, whole.substr(0, whole.size() - 100), r), 1);
  EXPECT_EQ(d.readLines.size(), 1u);
  EXPECT_EQ(d.trailer[200], 0);
}

// Text offsets come from the file and may point anywhere. 0x9000 lies behind the 5-byte pool and
// gives an empty text; offset 3 finds "cd" with no NUL behind it, so the pool's end has to end the
// text.
TEST(JwcReaderTest, TextOffsetsOutsideThePoolReadEmpty) {
  JwcFileBuilder f;
  f.block2 = "0,0,3,0";
  f.block4 = "0000:0000,0000:0005";
  JwcText inside, outside, unterminated;
  inside.textOffset = 0x00010000;  // upper half ignored: offset 0
  outside.textOffset = 0x9000;
  unterminated.textOffset = 3;
  f.texts = textBytes(inside) + textBytes(outside) + textBytes(unterminated);
  f.pool = std::string("ab\0cd", 5);
  JwcDrawing d;
  RecordingReporter r;
  ASSERT_EQ(readExact(d, f.build(), r), 1);
  ASSERT_EQ(d.readTexts.size(), 3u);
  EXPECT_EQ(d.poolText(d.readTexts[0]), "ab");
  EXPECT_EQ(d.poolText(d.readTexts[1]), "");
  EXPECT_EQ(d.poolText(d.readTexts[2]), "cd");
}

// A file that goes on far past its drawing (zeros up to 64 MB here) reads as its drawing, and so
// does one that comes through a pipe, whose size is not known beforehand and which here never
// ends: it is read as far as the header declares.
TEST(JwcReaderTest, FileReadsAsMuchAsItsHeaderDeclares) {
  JwcFileBuilder f;
  f.block2 = "2,0,0,0";
  f.lines = lineBytes(lineAt(1)) + lineBytes(lineAt(2));
  f.layerNames.replace(0, 4, "WALL");
  f.trailer[7] = 'T';
  const std::string bytes = f.build();
  const std::filesystem::path dir = test::scratchDir("jwc-reader-endless");

  const std::filesystem::path sparse = dir / "sparse.jwc";
  ASSERT_FALSE(writeFileAtomically(sparse, bytes));
  std::filesystem::resize_file(sparse, std::uintmax_t{64} << 20);
  const test::EndlessPipe endless(dir / "endless.jwc", bytes, std::string(4096, '\0'));
  const test::EndlessPipe ending(dir / "ending.jwc", bytes, "");

  for (const std::filesystem::path& file : {sparse, endless.path(), ending.path()}) {
    JwcDrawing d;
    RecordingReporter r;
    ASSERT_EQ(readJwcFile(d, file, r), 1) << file;
    EXPECT_TRUE(r.messages.empty()) << file;
    EXPECT_EQ(d.readLines, (std::vector<JwcLine>{lineAt(1), lineAt(2)})) << file;
    EXPECT_EQ(d.layerName(0), "WALL") << file;
    EXPECT_EQ(d.trailer[7], 'T') << file;
  }
}

// A pipe or a device is judged by its first bytes and never read past kMostUnsizedBytes: zeros
// are no drawing, a header that declares more is damaged, and a pipe that ends inside its
// drawing is cut short.
TEST(JwcReaderTest, PipesAndDevicesAreJudgedWithoutReadingThemForEver) {
  const std::filesystem::path dir = test::scratchDir("jwc-reader-unsized");
  JwcFileBuilder huge;
  // 50 million lines take more than a gigabyte.
  huge.block2 = "50000000,0,0,0";
  const std::string hugeHead = huge.build().substr(0, 2421);
  JwcFileBuilder cut;
  cut.block2 = "2,0,0,0";
  cut.lines = lineBytes(lineAt(1)) + lineBytes(lineAt(2));
  const std::string cutBytes = cut.build().substr(0, 2421 + 30);
  const test::EndlessPipe declaresMore(dir / "huge.jwc", hugeHead, std::string(4096, '\0'));
  const test::EndlessPipe endsEarly(dir / "cut.jwc", cutBytes, "");
  // clang-format off
  const struct { std::filesystem::path file; std::string_view message; } cases[] = {
      {test::zeroDevice(),   msg::kNotJwcData},
      {declaresMore.path(),  msg::kDamagedFile},
      {endsEarly.path(),     msg::kDamagedFile},
  };
  // clang-format on
  for (const auto& c : cases) {
    if (c.file.empty()) continue;  // no such device here
    JwcDrawing d;
    RecordingReporter r;
    EXPECT_EQ(readJwcFile(d, c.file, r), 0) << c.file;
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(c.message)}) << c.file;
  }
  EXPECT_LT(declaresMore.written(), std::size_t{1} << 20);
}

TEST(JwcReaderTest, FileThatCannotBeOpened) {
  JwcDrawing d;
  RecordingReporter r;
  EXPECT_EQ(readJwcFile(d, "/nonexistent/plovik/none.jwc", r), 0);
  EXPECT_EQ(r.messages, std::vector<std::string>{std::string(msg::kCannotOpenFile)});
  EXPECT_EQ(r.details, (std::vector<MessageDetail>{{{}, test::reason(test::Failure::kNoFolder)}}));
}

}  // namespace
}  // namespace plovik::jwc
