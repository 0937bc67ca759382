// The generated drawing of the render benchmarks.
#include "generate_jwc.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "jwc/drawing.h"
#include "jwc/writer.h"

namespace plovik::bench {

namespace {

// The row of the i-th element of a grid of perRow elements a row.
float rowOf(std::size_t i, std::size_t perRow) {
  // The division is done on whole numbers before the conversion, so a row is a step and not a
  // slope: with 1000 a row, element 1999 is in row 1, not 1.999.
  const std::size_t row = i / perRow;
  return static_cast<float>(row);
}

}  // namespace

bool writeLargeJwc(const std::filesystem::path& path, std::size_t elements) {
  constexpr std::uint32_t kDeg = jwc::kAngleUnitsPerDegree;
  // Points take what the rounded-down shares leave, so the four counts add up to `elements`
  // exactly: 10^6 gives 800 000 lines, 100 000 arcs, 50 000 texts and 50 000 points, and 15 gives
  // 12, 1, 0 and 2.
  const std::size_t lines = elements * 8 / 10, arcs = elements / 10, texts = elements / 20;
  const std::size_t points = elements - lines - arcs - texts;
  jwc::JwcDrawing d;
  d.title = "bench";
  d.headerValues[jwc::kPaperCodeIndex] = 0;
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 1189 * 10;  // 1:10 on A0
  d.writeLines.reserve(lines);
  for (std::size_t i = 0; i < lines; ++i) {
    // Lines start 11 apart and are 9.5 long, so neighbours in a row leave a gap of 1.5.
    const float x = static_cast<float>(i % 1000) * 11.0f, y = rowOf(i, 1000) * 8.0f;
    d.writeLines.push_back(
        {x, y, x + 9.5f, y + static_cast<float>(i % 7), static_cast<std::uint8_t>(1 + i % 9),
         static_cast<std::uint8_t>(1 + i % 6), static_cast<std::uint8_t>(i % 256), 0, 0});
  }
  d.writeArcs.reserve(arcs);
  for (std::size_t i = 0; i < arcs; ++i) {
    jwc::JwcArc a;
    a.cx = static_cast<float>(i % 300) * 37.0f;
    a.cy = rowOf(i, 300) * 23.0f;
    a.radius = 3.0f + static_cast<float>(i % 9);
    // Every third arc is flattened, and every even one ends where it starts; the two cycles
    // together give all four shapes. Odd arcs never get equal angles, because i and 7i agree
    // modulo 360 only when i is a multiple of 60.
    a.flatness = i % 3 == 0 ? static_cast<std::uint16_t>(4000 + i % 5000) : jwc::kCircleFlatness;
    a.startAngle = static_cast<std::uint32_t>(i % 360) * kDeg;
    a.endAngle = i % 2 == 0 ? a.startAngle : static_cast<std::uint32_t>((i * 7) % 360) * kDeg;
    a.tiltAngle = static_cast<std::uint32_t>(i % 90) * kDeg;
    a.lineType = static_cast<std::uint8_t>(1 + i % 9);
    a.pen = static_cast<std::uint8_t>(1 + i % 6);
    a.layer = static_cast<std::uint8_t>(i % 256);
    d.writeArcs.push_back(a);
  }
  d.writeTexts.reserve(texts);
  for (std::size_t i = 0; i < texts; ++i) {
    jwc::JwcTextNode t;
    t.x1 = static_cast<float>(i % 200) * 55.0f;
    t.y1 = rowOf(i, 200) * 40.0f;
    t.x2 = t.x1 + 30.0f;
    t.y2 = t.y1 + static_cast<float>(i % 3);
    t.kind = static_cast<std::uint8_t>(1 + i % 10);
    t.layer = static_cast<std::uint8_t>(i % 256);
    t.flags = i % 17 == 0 ? jwc::kVerticalTextFlag : 0;
    d.writeTexts.push_back(std::move(t));  // its string is put in below
  }
  for (std::size_t i = 0; i < points; ++i) {
    d.writePoints.push_back({static_cast<float>(i % 500) * 20.0f, rowOf(i, 500) * 15.0f,
                             static_cast<std::uint8_t>(i % 256),
                             static_cast<std::uint8_t>(1 + i % 6), 0, 0});
  }
  // The pool holds at most 64 KB, so the texts share 5 000 strings by offset, as the format
  // allows.
  std::string pool;
  std::vector<std::uint32_t> offsets;
  // The size is tested before a string is added, so the last one may pass 60 000 by a few bytes.
  // The pool still stays under 65 536, which the four hex digits of its end address need.
  for (int k = 0; pool.size() < 60'000; ++k) {
    offsets.push_back(static_cast<std::uint32_t>(pool.size()));
    pool += k % 2 == 0 ? "\x95\x94\x89\xae" : "W";  // 部屋
    pool += std::to_string(k);
    pool += '\0';
  }
  d.headerValues[jwc::kLineCountIndex] = static_cast<double>(lines);
  d.headerValues[jwc::kArcCountIndex] = static_cast<double>(arcs);
  d.headerValues[jwc::kTextCountIndex] = static_cast<double>(texts);
  d.headerValues[jwc::kPointCountIndex] = static_cast<double>(points);
  char end[16];
  std::snprintf(end, sizeof end, "0000:%04x", static_cast<unsigned>(pool.size()));
  d.poolStart = "0000:0000";
  d.poolEnd = end;
  std::string bytes = jwc::serializeJwc(d);
  // The writer left one NUL per empty text where the pool goes: the shared pool goes there and
  // every text points at one of its strings.
  const std::size_t tail =
      jwc::kLayerCount * jwc::kLayerNameSize + jwc::kTrailerSize + points * jwc::kPointRecordSize;
  // Both positions are counted back from the end of the bytes, so they must be taken before the
  // pool goes in. The text records lie ahead of the pool, so `textsAt` still holds after the
  // replacement.
  const std::size_t poolAt = bytes.size() - tail - texts;
  const std::size_t textsAt = poolAt - texts * jwc::kTextRecordSize;
  bytes.replace(poolAt, texts, pool);
  for (std::size_t i = 0; i < texts; ++i) {
    const std::uint32_t offset = offsets[i % offsets.size()];
    // The offset is stored low byte first: 0x0102 becomes 02 01 00 00.
    char* field = bytes.data() + textsAt + i * jwc::kTextRecordSize + 16;
    for (int b = 0; b < 4; ++b) field[b] = static_cast<char>((offset >> (8 * b)) & 0xff);
  }
  // The atomic write returns a value that is true on failure, hence the negation.
  return !writeFileAtomically(path, bytes);
}

}  // namespace plovik::bench
namespace {}  // namespace
