// The drawing's new state, its tables of paper sizes and angles, and the records' byte form.
#include "jwc/drawing.h"

#include <cmath>

#include "common/sjis.h"
#include "common/tolerance.h"
#include "jwc/little_endian.h"

namespace plovik::jwc {

namespace {

// Starts from all zeros and overwrites only the listed slots: index 10 becomes 100, index 11 stays
// 0. As the result initialises a constexpr table, an index beyond the array stops the build.
constexpr std::array<double, kHeaderValueCount> makeNewHeaderValues() {
  std::array<double, kHeaderValueCount> v{};
  struct Entry {
    std::size_t index;
    double value;
  };
  // clang-format off
  constexpr Entry entries[] = {
      {6, 3},     {7, 2},      {8, 1},     {9, 1},     {10, 100},  {13, 2},   {14, 1},
      {15, 5},    {16, 5},     {17, 5},    {18, 10},   {23, 1},    {24, 2},   {25, 3},
      {26, 5},    {27, 5},     {31, 518},  {34, 0.5},  {36, 3},    {37, 15},  {38, 1},
      {39, 1},    {43, 1},     {53, 1000}, {54, 1000}, {55, 100},  {56, 200}, {57, 300},
      {58, 500},  {61, 1},     {80, 36},   {81, -23.45}, {84, -1}, {85, 215},
  };
  // clang-format on
  for (const Entry& e : entries) v[e.index] = e.value;
  return v;
}

constexpr std::array<double, kHeaderValueCount> kNewHeaderValues = makeNewHeaderValues();

// clang-format off
constexpr std::array<JwcTextKind, kTextKindCount> kNewTextKinds = {{
    // pen, width, height, spacing
    {0, 20, 20, 0},   {1, 20, 20, 0},   {1, 25, 25, 0},   {2, 30, 30, 5},
    {2, 40, 40, 5},   {3, 50, 50, 5},   {3, 60, 60, 10},  {4, 70, 70, 10},
    {4, 80, 80, 10},  {5, 90, 90, 10},  {5, 100, 100, 10},
}};
// clang-format on

constexpr std::uint16_t kPoolOffsetMask = 0xFFFF;

}  // namespace

// The two pool marks are set here only; `resetDrawing` leaves them as they are, so a reused
// drawing keeps its earlier marks.
JwcDrawing::JwcDrawing() : poolStart("0000:0000"), poolEnd("0000:0000") {
  resetDrawing();
}

void JwcDrawing::resetDrawing() {
  headerValues = kNewHeaderValues;
  tableA.fill(0);
  tableB.fill(0);
  tableC.fill(0);
  textKinds = kNewTextKinds;
  groupScalesOld.fill(100);
  groupScales.fill(100.0f);
  groupFlagsA.fill(1);
  layerFlagsA.fill(1);
  groupFlagsB.fill(1);
  layerFlagsB.fill(1);
  for (std::size_t g = 0; g < kLayerGroupCount; ++g) {
    // Steps of 16: group 0 gets 0, group 3 gets 48. A byte holds this up to group 15, which gets
    // 240.
    groupLayer[g] = static_cast<std::uint8_t>(g * 16);
  }
  for (auto& name : layerNames) name.fill('\0');
  trailer.fill(0);

  // Emptied, not freed: the next file usually needs about as much again.
  textPool.clear();
  readLines.clear();
  readArcs.clear();
  readTexts.clear();
  readPoints.clear();
  writeLines.clear();
  writeArcs.clear();
  writeTexts.clear();
  writePoints.clear();
}

// The write lists, header values and names stay. Views obtained from `poolText` dangle afterwards,
// and later calls to it return an empty view.
void JwcDrawing::releaseReadLists() {
  // Swapped with empty ones so that the memory goes back, not just the elements.
  std::string().swap(textPool);
  std::vector<JwcLine>().swap(readLines);
  std::vector<JwcArc>().swap(readArcs);
  std::vector<JwcText>().swap(readTexts);
  std::vector<JwcPoint>().swap(readPoints);
}

std::string_view JwcDrawing::poolText(const JwcText& text) const {
  // Only the low 16 bits select the position: 0x00010005 reads from byte 5. The record itself
  // keeps all 32 bits.
  const std::size_t offset = text.textOffset & kPoolOffsetMask;
  // `substr` throws for a position past the end, so a bad offset or an empty pool ends here with
  // an empty view.
  if (offset >= textPool.size()) return {};
  return sjis::untilNul(std::string_view(textPool).substr(offset));
}

std::string_view JwcDrawing::layerName(std::size_t layer) const {
  if (layer >= kLayerCount) return {};
  const auto& field = layerNames[layer];
  // The view is bounded by the field's size, so a name filling the whole field needs no NUL. It
  // points into `layerNames` and changes with it.
  return sjis::untilNul(std::string_view(field.data(), field.size()));
}

const std::array<double, kHeaderValueCount>& newDrawingHeaderValues() {
  return kNewHeaderValues;
}

const std::array<JwcTextKind, kTextKindCount>& newDrawingTextKinds() {
  return kNewTextKinds;
}

const PaperSize& paperSize(int paperCode) {
  for (const PaperSize& paper : kPaperSizes) {
    if (paper.code == paperCode) return paper;
  }
  // An unknown code falls back to the first entry, so callers get a usable size but cannot tell
  // that the code was not found.
  return kPaperSizes.front();
}

std::uint32_t normalizedAngleUnits(std::uint32_t angleField) {
  // Files hold negative angles and angles of more than a turn in the same field.
  const auto signedUnits = static_cast<std::int64_t>(static_cast<std::int32_t>(angleField));
  // The remainder takes the sign of the dividend, so a negative angle needs one turn added:
  // 0xFFFFFFFF is read as -1 and ends as `kFullTurnUnits - 1`. The result is at least 0 and below
  // a full turn.
  std::int64_t units = signedUnits % static_cast<std::int64_t>(kFullTurnUnits);
  if (units < 0) units += kFullTurnUnits;
  return static_cast<std::uint32_t>(units);
}

double angleDeg(std::uint32_t angleField) {
  return static_cast<double>(normalizedAngleUnits(angleField)) / kAngleUnitsPerDegree;
}

bool isFullTurn(const JwcArc& arc) {
  // Equal ends mean the whole curve, also when they differ by whole turns, such as 0 and
  // `kFullTurnUnits`. An arc of zero length therefore cannot be told from a full one.
  return normalizedAngleUnits(arc.startAngle) == normalizedAngleUnits(arc.endAngle);
}

// Finds the range of the cosine over the sweep. Its extremes lie at the two ends, unless the sweep
// passes 0 (cosine 1) or the half turn (cosine -1). From 300 to 60 degrees both ends give 0.5 and
// the sweep passes 0, so the span is 0.5 to 1. A full curve keeps the defaults of `AxisSpan`.
AxisSpan flatEllipseSpan(const JwcArc& arc, bool full) {
  AxisSpan span;
  if (full) return span;
  constexpr std::uint32_t kHalf = kFullTurnUnits / 2;
  const std::uint32_t s = normalizedAngleUnits(arc.startAngle);
  const std::uint32_t e = normalizedAngleUnits(arc.endAngle);
  // Whether `angle` lies on the counter-clockwise sweep from s to e.
  const auto inSweep = [s, e](std::uint32_t angle) {
    // Both angles are measured from `s`, so a sweep across 0 needs no special case. Adding a turn
    // first keeps the unsigned subtraction from wrapping; this relies on `s` being below one turn.
    return (angle + kFullTurnUnits - s) % kFullTurnUnits <=
           (e + kFullTurnUnits - s) % kFullTurnUnits;
  };
  const double cs = std::cos(static_cast<double>(s) / kAngleUnitsPerDegree * kDegToRad);
  const double ce = std::cos(static_cast<double>(e) / kAngleUnitsPerDegree * kDegToRad);
  span.lo = inSweep(kHalf) ? -1.0 : std::fmin(cs, ce);
  span.hi = inSweep(0) ? 1.0 : std::fmax(cs, ce);
  return span;
}

// Reads 22 bytes without a length check; the caller must have them all available.
JwcLine decodeLine(const char* p) {
  JwcLine l;
  l.x1 = le::getF32(p);
  l.y1 = le::getF32(p + 4);
  l.x2 = le::getF32(p + 8);
  l.y2 = le::getF32(p + 12);
  l.lineType = le::getU8(p + 16);
  l.pen = le::getU8(p + 17);
  l.layer = le::getU8(p + 18);
  l.reserved1 = le::getU8(p + 19);
  l.reserved2 = le::getU16(p + 20);
  return l;
}

// Reads 32 bytes. The 32-bit angles start at offset 14, off their natural alignment, so the fields
// are fetched one by one instead of copying the struct.
JwcArc decodeArc(const char* p) {
  JwcArc a;
  a.cx = le::getF32(p);
  a.cy = le::getF32(p + 4);
  a.radius = le::getF32(p + 8);
  a.flatness = le::getU16(p + 12);
  a.startAngle = le::getU32(p + 14);
  a.endAngle = le::getU32(p + 18);
  a.tiltAngle = le::getU32(p + 22);
  a.lineType = le::getU8(p + 26);
  a.pen = le::getU8(p + 27);
  a.layer = le::getU8(p + 28);
  a.reserved = {le::getU8(p + 29), le::getU8(p + 30), le::getU8(p + 31)};
  return a;
}

// Reads 24 bytes. The offset is taken over whole; `poolText` does the masking.
JwcText decodeText(const char* p) {
  JwcText t;
  t.x1 = le::getF32(p);
  t.y1 = le::getF32(p + 4);
  t.x2 = le::getF32(p + 8);
  t.y2 = le::getF32(p + 12);
  t.textOffset = le::getU32(p + 16);
  t.kind = le::getU8(p + 20);
  t.layer = le::getU8(p + 21);
  t.flags = le::getU16(p + 22);
  return t;
}

// Reads 12 bytes. Here the layer comes before the pen, the reverse of lines and arcs.
JwcPoint decodePoint(const char* p) {
  JwcPoint pt;
  pt.x = le::getF32(p);
  pt.y = le::getF32(p + 4);
  pt.layer = le::getU8(p + 8);
  pt.pen = le::getU8(p + 9);
  pt.flags = le::getU8(p + 10);
  pt.reserved = le::getU8(p + 11);
  return pt;
}

// Mirrors `decodeLine` offset for offset, so a change to one must be made in both. Fills 22 bytes
// at `p`.
void encodeLine(const JwcLine& l, char* p) {
  le::putF32(p, l.x1);
  le::putF32(p + 4, l.y1);
  le::putF32(p + 8, l.x2);
  le::putF32(p + 12, l.y2);
  le::putU8(p + 16, l.lineType);
  le::putU8(p + 17, l.pen);
  le::putU8(p + 18, l.layer);
  le::putU8(p + 19, l.reserved1);
  le::putU16(p + 20, l.reserved2);
}

void encodeArc(const JwcArc& a, char* p) {
  le::putF32(p, a.cx);
  le::putF32(p + 4, a.cy);
  le::putF32(p + 8, a.radius);
  le::putU16(p + 12, a.flatness);
  le::putU32(p + 14, a.startAngle);
  le::putU32(p + 18, a.endAngle);
  le::putU32(p + 22, a.tiltAngle);
  le::putU8(p + 26, a.lineType);
  le::putU8(p + 27, a.pen);
  le::putU8(p + 28, a.layer);
  // The reserved bytes go back as they were read, so decoding and encoding an arc does not lose
  // them.
  le::putU8(p + 29, a.reserved[0]);
  le::putU8(p + 30, a.reserved[1]);
  le::putU8(p + 31, a.reserved[2]);
}

void encodeText(const JwcText& t, char* p) {
  le::putF32(p, t.x1);
  le::putF32(p + 4, t.y1);
  le::putF32(p + 8, t.x2);
  le::putF32(p + 12, t.y2);
  le::putU32(p + 16, t.textOffset);
  le::putU8(p + 20, t.kind);
  le::putU8(p + 21, t.layer);
  le::putU16(p + 22, t.flags);
}

// Fills 12 bytes, with the layer before the pen as in `decodePoint`.
void encodePoint(const JwcPoint& pt, char* p) {
  le::putF32(p, pt.x);
  le::putF32(p + 4, pt.y);
  le::putU8(p + 8, pt.layer);
  le::putU8(p + 9, pt.pen);
  le::putU8(p + 10, pt.flags);
  le::putU8(p + 11, pt.reserved);
}

}  // namespace plovik::jwc
