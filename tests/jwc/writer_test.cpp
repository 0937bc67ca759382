#include "jwc/writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/file_reader.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "fixture.h"
#include "jwc/file_layout.h"
#include "jwc/reader.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"

namespace plovik::jwc {
namespace {

using testing::readExact;

// `block` counts from 0, so 3 means the file's fourth header block. Without a NUL, `find` gives
// `npos` and the whole 200 bytes come back.
std::string blockText(const std::string& file, std::size_t block) {
  const std::string b = file.substr(block * 200, 200);
  return b.substr(0, b.find('\0'));
}

// A block as the writer lays it out: the text, one NUL, spaces, a line feed at byte 199.
void expectBlock(const std::string& file, std::size_t block, const std::string& text) {
  std::string expected(200, ' ');
  expected.replace(0, text.size(), text);
  // The text may be at most 198 bytes long: with 199 the line feed set next would replace this
  // NUL.
  expected[text.size()] = '\0';
  expected[199] = '\n';
  EXPECT_EQ(file.substr(block * 200, 200), expected) << "block " << block + 1;
}

// An empty drawing is all fixed parts: 2421 bytes of header and tables, 2048 of layer names and
// 256 of trailer make 4725.
TEST(JwcWriterTest, EmptyNewDrawingByteForByte) {
  JwcDrawing d;
  d.title = "TITLE";
  const std::string file = serializeJwc(d);
  ASSERT_EQ(file.size(), 4725u);

  // The layout letter "f" stands at byte 22 and the version letter "m" at byte 24, where the
  // reader looks for them. The title field is filled up with NULs to 64 bytes, the rest of the
  // block with spaces.
  std::string block1(200, ' ');
  block1.replace(0, 40, "jw_cad(c)data.......a.f.m...............");
  block1.replace(40, 64, std::string("TITLE") + std::string(59, '\0'));
  block1[199] = '\n';
  EXPECT_EQ(file.substr(0, 200), block1);
  // Whether an item is written as an integer or a real depends on its index, not its value: items
  // 15 and 16 read "5." and item 17 right after them reads "5".
  expectBlock(file, 1, "0,0,0,0,0,3,2,1,1,100,0,0,2,1,5.,5.,5,10,0,0,0,0,1,2,3,5,5,0.,0.,0,518,0");
  expectBlock(file, 2,
              "0.5,0.,3.,15.,1,1,0,0,0,1,0.,0.,0.,0.,0.,0.,0,0,0,1000.,1000.,100.,200.,300.,500.,"
              "0,0.,1.");
  expectBlock(file, 3, "0000:0000,0000:0000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,215,0");

  // The fixed tables: text kinds at 1709, scales at 1797, flags, group layers up to 2421.
  EXPECT_EQ(file.substr(1709 + 2 * 3, 2), std::string("\x02\x00", 2));   // pen of kind 3
  // The text kinds are stored column by column, 11 values of 16 bits each, so a column takes 22
  // bytes: pens from 1709, widths from 1731. Low bytes come first, hence 0x64 0x00 for 100.
  EXPECT_EQ(file.substr(1731 + 2 * 10, 2), std::string("\x64\x00", 2));  // width of kind 10
  EXPECT_EQ(file.substr(1775 + 2 * 6, 2), std::string("\x0A\x00", 2));   // spacing of kind 6
  EXPECT_EQ(file.substr(1797, 4), std::string("\x00\x00\xC8\x42", 4));   // 100.0f
  EXPECT_EQ(file.substr(1861, 16), std::string(16, '\x01'));
  EXPECT_EQ(file.substr(2149, 256), std::string(256, '\x01'));
  // Group 15 has 240, which is 15 * 16. The cast is needed because a signed `char` would make this
  // byte negative.
  EXPECT_EQ(static_cast<unsigned char>(file[2405 + 15]), 240);
  EXPECT_EQ(file.substr(2421), std::string(2048 + 256, '\0'));
}

// Indexes 80 and 14 take the integer form and are cut toward zero, 36.6 to 36 and -7.9 to -7.
// Indexes 15, 16 and 81 take the real form with five significant digits, a bare point and a
// three-digit exponent, so 123456 becomes "1.2346e+005".
TEST(JwcWriterTest, HeaderValuesTakeTheFormOfTheirIndex) {
  JwcDrawing d;
  d.headerValues[80] = 36.6;
  d.headerValues[81] = -23.45;
  d.headerValues[15] = 0.05;
  d.headerValues[16] = 123456;
  d.headerValues[14] = -7.9;
  const std::string file = serializeJwc(d);
  EXPECT_NE(blockText(file, 3).find(",36,-23.45,"), std::string::npos);
  EXPECT_NE(blockText(file, 1).find(",-7,5.e-002,1.2346e+005,"), std::string::npos);
}

TEST(JwcWriterTest, TextsGetRunningPoolOffsetsInListOrder) {
  JwcDrawing d;
  JwcTextNode ab, c;
  ab.text = "AB";
  ab.kind = 3;
  ab.flags = kVerticalTextFlag;
  c.text = "C";
  // writeTexts order from the head: AB first, so AB is at the back.
  d.writeTexts = {c, ab};
  // The list does not fill in the header, so the count and the pool's end are set here: "AB" and
  // "C" with their NULs take 3 + 2 = 5 bytes.
  d.headerValues[kTextCountIndex] = 2;
  d.poolEnd = "0000:0005";
  const std::string file = serializeJwc(d);
  // With no lines and arcs the text records start right at 2421, 24 bytes each, and the pool
  // follows at 2421 + 48.
  const JwcText first = decodeText(file.data() + 2421);
  const JwcText second = decodeText(file.data() + 2421 + 24);
  EXPECT_EQ(first.textOffset, 0u);
  EXPECT_EQ(first.kind, 3);
  EXPECT_EQ(first.flags, kVerticalTextFlag);
  EXPECT_EQ(second.textOffset, 3u);
  EXPECT_EQ(file.substr(2421 + 48, 5), std::string("AB\0C\0", 5));
  EXPECT_EQ(file.size(), 4725u + 48 + 5);
}

// A title of 64 bytes fills the field with no NUL, and the byte behind it is already the block's
// space. The second title has 65 bytes; a plain cut at 64 would leave the lead byte 0x95 alone at
// the end, so the whole character goes and a NUL takes byte 63.
TEST(JwcWriterTest, TitleFillsItsFieldAndIsCutOnACharacterBoundary) {
  JwcDrawing d;
  d.title = std::string(64, 'T');
  EXPECT_EQ(serializeJwc(d).substr(40, 65), std::string(64, 'T') + " ");
  d.title = std::string(63, 'T') + "\x95\xBD";  // a double-byte character across byte 64
  EXPECT_EQ(serializeJwc(d).substr(40, 64), std::string(63, 'T') + '\0');
}

TEST(JwcWriterTest, ItemsThatDoNotFitAreLeftOutWholeAndTheBlockIsNotOverrun) {
  JwcDrawing d;
  // Each value takes its longest forms: 11 characters as an integer held at the 32-bit minimum, 12
  // as a real. A block of 32 such items is far beyond 198 bytes, so the later ones have to be
  // dropped.
  for (double& v : d.headerValues) v = -1.23456789e300;
  // The counts must stay 0, or the reader would refuse the file at the end of this test for its
  // negative counts.
  d.headerValues[1] = d.headerValues[2] = d.headerValues[3] = d.headerValues[4] = 0;
  const std::string file = serializeJwc(d);
  ASSERT_EQ(file.size(), 4725u);
  for (std::size_t block = 1; block <= 3; ++block) {
    const std::string raw = file.substr(block * 200, 200);
    EXPECT_EQ(raw[199], '\n');
    ASSERT_NE(raw.find('\0'), std::string::npos);
    const std::string text = blockText(file, block);
    EXPECT_LE(text.size(), 198u);
    // Every item written is whole: it is one of the two text forms of the value.
    std::size_t start = block == 3 ? 20 : 0;
    // Walks the text comma by comma. In the last header block it starts at 20, behind
    // "0000:0000,0000:0000,", as the pointers are no numbers. After the last item `start` passes
    // the end and the loop stops.
    while (start < text.size()) {
      std::size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      const std::string item = text.substr(start, comma - start);
      EXPECT_TRUE(item == "-2147483648" || item == "-1.2346e+300" || item == "0") << item;
      start = comma + 1;
    }
  }
  JwcDrawing back;
  RecordingReporter r;
  EXPECT_EQ(readExact(back, file, r), 1);
  EXPECT_EQ(back.headerValues[5], -2147483648.0);
}

// A drawing with something different in every member and every field.
JwcDrawing richDrawing() {
  JwcDrawing d;
  d.title = "\x8C\x9A\x95\xA8 plan";
  // Fractions and both signs make the two text forms differ: index 14 is 14 * 1.37 - 40.5 =
  // -21.32, written as -21. The four element counts get their real values further down.
  for (std::size_t i = 1; i < kHeaderValueCount; ++i) d.headerValues[i] = i * 1.37 - 40.5;
  for (std::size_t i = 0; i < kTableSize; ++i) {
    d.tableA[i] = static_cast<std::int32_t>(i * 100003) - 5000000;
    d.tableB[i] = -static_cast<std::int32_t>(i);
    d.tableC[i] = static_cast<std::uint8_t>(i * 7);
  }
  for (std::size_t k = 0; k < kTextKindCount; ++k) {
    // Zero, positive and negative numbers, and 300, which needs both bytes of its 16-bit field.
    d.textKinds[k] = {static_cast<std::int16_t>(k), static_cast<std::int16_t>(k * 11),
                      static_cast<std::int16_t>(-static_cast<int>(k)), 300};
  }
  for (std::size_t g = 0; g < kLayerGroupCount; ++g) {
    d.groupScales[g] = 0.25f * static_cast<float>(g + 1);
    d.groupFlagsA[g] = static_cast<std::uint8_t>(g);
    d.groupFlagsB[g] = static_cast<std::uint8_t>(g + 100);
    d.groupLayer[g] = static_cast<std::uint8_t>(255 - g);
  }
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    d.layerFlagsA[l] = static_cast<std::uint8_t>(l);
    // The XOR changes every index, so the two layer flag tables differ in each entry and a mix-up
    // between them would show.
    d.layerFlagsB[l] = static_cast<std::uint8_t>(l ^ 0x55);
  }
  // A name of one double-byte character followed by NULs, and below it one that fills all 8 bytes,
  // in the first and the last layer.
  std::memcpy(d.layerNames[0].data(), "\x95\xC7", 2);
  std::memcpy(d.layerNames[255].data(), "12345678", 8);
  for (std::size_t i = 0; i < kTrailerSize; ++i) d.trailer[i] = static_cast<std::uint8_t>(i);

  d.writeLines = {{1.5f, -2, 3, 4, 1, 2, 3, 0, 0},
                  {5, 6, 7, 8, 9, 6, 255, 0, 0},
                  {-1e7f, 1e-7f, 0, 0, 5, 1, 16, 0, 0}};
  JwcArc circle;
  circle.cx = 10;
  circle.radius = 5;
  // Angles count 1/65536 degree, so `90u << 16` is 90 degrees, and 0xFFFF0000 is -1 degree when
  // taken as signed.
  JwcArc ellipse{1, 2, 3, 5000, 0xFFFF0000u, 90u << 16, 30u << 16, 2, 4, 17, {0, 0, 0}};
  d.writeArcs = {circle, ellipse};
  JwcTextNode a, b, c;
  a.text = "\x95\xBD\x96\xCA\x90\x7D";  // 平面図
  a.x1 = 1;
  a.x2 = 20;
  a.kind = 5;
  a.layer = 1;
  b.text = "";
  b.kind = 10;
  c.text = "\x8F\x63\x8F\x91\x82\xAB";  // 縦書き
  c.flags = kVerticalTextFlag;
  d.writeTexts = {a, b, c};
  d.writePoints = {{1, 2, 3, 4, 0, 0}, {-5, 6, 0, 1, kDimensionPointFlag, 0}};

  // Each text takes its bytes and a NUL: 7 + 1 + 7 = 15, so `poolEnd` becomes "0000:000f".
  std::size_t pool = 0;
  for (const JwcTextNode& t : d.writeTexts) pool += t.text.size() + 1;
  d.headerValues[kLineCountIndex] = static_cast<double>(d.writeLines.size());
  d.headerValues[kArcCountIndex] = static_cast<double>(d.writeArcs.size());
  d.headerValues[kTextCountIndex] = static_cast<double>(d.writeTexts.size());
  d.headerValues[kPointCountIndex] = static_cast<double>(d.writePoints.size());
  char pointer[10];
  std::snprintf(pointer, sizeof pointer, "0000:%04zx", pool);
  d.poolStart = "0000:0000";
  d.poolEnd = pointer;
  return d;
}

// Accepts a vector with any allocator and returns one with the default allocator.
template <typename T, typename A>
std::vector<T> reversed(const std::vector<T, A>& v) {
  return std::vector<T>(v.rbegin(), v.rend());
}

TEST(JwcWriterTest, RoundTripGivesBackHeaderInItsTextFormAndEveryElementInOrder) {
  const JwcDrawing d = richDrawing();
  JwcDrawing back;
  RecordingReporter r;
  ASSERT_EQ(readExact(back, serializeJwc(d), r), 1);
  EXPECT_TRUE(r.messages.empty());

  EXPECT_EQ(back.title, d.title);
  EXPECT_EQ(back.oldLayout, 0);
  EXPECT_EQ(back.poolStart, d.poolStart);
  EXPECT_EQ(back.poolEnd, d.poolEnd);
  for (std::size_t i = 1; i < kHeaderValueCount; ++i) {
    // These indexes have no number in the file: block 2 fills 1 to 32, block 3 fills 34 to 61, and
    // the places 63 and 64 of block 4 are the pool pointers.
    if (i == 33 || i == 62 || i == 63 || i == 64) continue;
    const std::string integer = numtext::formatInteger(d.headerValues[i]);
    const std::string real = numtext::formatGcvt5(d.headerValues[i]);
    const double v = back.headerValues[i];
    // The file keeps only the text of a value, so a real comes back rounded to five digits. Which
    // form an index takes is not asked here; the checks on indexes 15 and 14 below pin down one of
    // each.
    EXPECT_TRUE(v == numtext::parseAtof(integer) || v == numtext::parseAtof(real)) << i;
    // ...and it writes again as the same text.
    EXPECT_TRUE(numtext::formatInteger(v) == integer || numtext::formatGcvt5(v) == real) << i;
  }
  EXPECT_EQ(back.headerValues[15], numtext::parseAtof(numtext::formatGcvt5(d.headerValues[15])));
  EXPECT_EQ(back.headerValues[14], -21);
  EXPECT_EQ(back.tableA, d.tableA);
  EXPECT_EQ(back.tableB, d.tableB);
  EXPECT_EQ(back.tableC, d.tableC);
  EXPECT_EQ(back.textKinds, d.textKinds);
  EXPECT_EQ(back.groupScales, d.groupScales);
  EXPECT_EQ(back.groupFlagsA, d.groupFlagsA);
  EXPECT_EQ(back.layerFlagsA, d.layerFlagsA);
  EXPECT_EQ(back.groupFlagsB, d.groupFlagsB);
  EXPECT_EQ(back.layerFlagsB, d.layerFlagsB);
  EXPECT_EQ(back.groupLayer, d.groupLayer);
  EXPECT_EQ(back.layerNames, d.layerNames);
  EXPECT_EQ(back.trailer, d.trailer);

  // The file holds each write list from its head (its back); the reader makes the last record
  // of the file the head of its read list. So the read lists are the write lists reversed.
  EXPECT_EQ(back.readLines, reversed(d.writeLines));
  EXPECT_EQ(back.readArcs, reversed(d.writeArcs));
  EXPECT_EQ(back.readPoints, reversed(d.writePoints));
  ASSERT_EQ(back.readTexts.size(), d.writeTexts.size());
  for (std::size_t i = 0; i < d.writeTexts.size(); ++i) {
    const JwcTextNode& node = d.writeTexts[d.writeTexts.size() - 1 - i];
    const JwcText& text = back.readTexts[i];
    EXPECT_EQ(back.poolText(text), node.text);
    EXPECT_EQ(text.x1, node.x1);
    EXPECT_EQ(text.x2, node.x2);
    EXPECT_EQ(text.kind, node.kind);
    EXPECT_EQ(text.layer, node.layer);
    EXPECT_EQ(text.flags, node.flags);
  }
}

// More records and a longer pool than one piece of the writer holds, written on several threads:
// each section holds its list from the back, as the record encoders give it, and the file is
// that of one thread.
TEST(JwcWriterTest, LargeDrawingWrittenInPiecesOnSeveralThreads) {
  JwcDrawing d = richDrawing();
  for (std::uint32_t i = 0; i < 500000; ++i) {
    const auto f = static_cast<float>(i);
    d.writeLines.push_back({f, -f, f * 0.5f, 1, static_cast<std::uint8_t>(i % 9), 2, 3, 0, 0});
  }
  for (std::uint32_t i = 0; i < 300000; ++i) {
    JwcTextNode t;
    t.text = std::string(1 + i % 60, static_cast<char>('A' + i % 26));
    t.x1 = static_cast<float>(i);
    t.kind = static_cast<std::uint8_t>(i % 10);
    d.writeTexts.push_back(t);
  }
  d.headerValues[kLineCountIndex] = static_cast<double>(d.writeLines.size());
  d.headerValues[kTextCountIndex] = static_cast<double>(d.writeTexts.size());
  // The pool grows past what four hexadecimal digits can tell, so the largest offset is put here.
  // This file is compared as bytes and not read back.
  d.poolEnd = "0000:ffff";

  std::string expected;
  // Encodes a list from its back, one record at a time. The string grows first and the pointer is
  // taken afterwards, because growing may move the buffer.
  auto records = [&expected](const auto& list, std::size_t size, auto encode) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      expected.resize(expected.size() + size);
      encode(*it, expected.data() + expected.size() - size);
    }
  };
  records(d.writeLines, kLineRecordSize, encodeLine);
  records(d.writeArcs, kArcRecordSize, encodeArc);
  std::uint32_t offset = 0;
  records(d.writeTexts, kTextRecordSize, [&offset](const JwcTextNode& node, char* p) {
    JwcText text;
    text.x1 = node.x1, text.y1 = node.y1, text.x2 = node.x2, text.y2 = node.y2;
    text.textOffset = offset;
    text.kind = node.kind, text.layer = node.layer, text.flags = node.flags;
    encodeText(text, p);
    offset += static_cast<std::uint32_t>(node.text.size() + 1);
  });
  // Makes sure the pool is longer than 8 MB. Every 60 added texts take 1830 bytes and 60 NULs, so
  // 300000 of them take 5000 * 1890 = 9450000 bytes.
  ASSERT_GT(offset, std::size_t{8} << 20);
  for (auto it = d.writeTexts.rbegin(); it != d.writeTexts.rend(); ++it) {
    expected += it->text;
    expected += '\0';
  }
  records(d.writePoints, kPointRecordSize, encodePoint);
  for (const auto& name : d.layerNames) expected.append(name.data(), name.size());
  expected.append(reinterpret_cast<const char*>(d.trailer.data()), d.trailer.size());

  const std::string file = serializeJwc(d, 3);
  ASSERT_EQ(file.size(), elementsPos(false) + expected.size());
  // Compared inside `EXPECT_TRUE`, so that a mismatch does not print strings of many megabytes.
  EXPECT_TRUE(file.compare(elementsPos(false), std::string::npos, expected) == 0);
  // The number of threads must not change a single byte.
  EXPECT_TRUE(file == serializeJwc(d, 1));
  RecordingReporter r;
  const std::filesystem::path path = test::scratchDir("jwc_pieces") / "large.jwc";
  ASSERT_EQ(writeJwcFile(d, path, r, 4), 1);
  std::string written;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(path, written, ec));
  EXPECT_TRUE(written == file);
}

using JwcWriterFileTest = test::TempDirTest;

TEST_F(JwcWriterFileTest, WritesAFileTheReaderReadsBack) {
  const JwcDrawing d = richDrawing();
  RecordingReporter r;
  const auto path = dir_ / "plan.jwc";
  ASSERT_EQ(writeJwcFile(d, path, r), 1);
  JwcDrawing back;
  ASSERT_EQ(readJwcFile(back, path, r), 1);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(back.readLines, reversed(d.writeLines));
}

TEST_F(JwcWriterFileTest, FailureToCreateIsReported) {
  JwcDrawing d;
  RecordingReporter r;
  EXPECT_EQ(writeJwcFile(d, dir_ / "missing" / "x.jwc", r), 0);
  EXPECT_EQ(r.messages, std::vector<std::string>{std::string(msg::kCannotOpenFile)});
  EXPECT_EQ(r.details, (std::vector<MessageDetail>{
                           {dir_ / "missing" / "x.jwc", test::reason(test::Failure::kNoFolder)}}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace plovik::jwc
