// The in-memory JWC drawing: its header, its element records and their byte form in the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/large_allocator.h"

namespace plovik::jwc {

// Byte sizes of the records as the file holds them.
inline constexpr std::size_t kLineRecordSize = 22;
inline constexpr std::size_t kArcRecordSize = 32;
inline constexpr std::size_t kTextRecordSize = 24;
inline constexpr std::size_t kPointRecordSize = 12;

/// Angles of arcs are counted in 1/65536 degree.
inline constexpr std::uint32_t kAngleUnitsPerDegree = 65536;
inline constexpr std::uint32_t kFullTurnUnits = 360 * kAngleUnitsPerDegree;

/// Flatness of a circle or circular arc (minor/major axis ratio times 10000).
inline constexpr std::uint16_t kCircleFlatness = 10000;

/// Bit of `JwcText::flags` that marks vertical text.
inline constexpr std::uint16_t kVerticalTextFlag = 0x20;
/// Bit of `JwcPoint::flags` that marks a real point of a dimension line.
inline constexpr std::uint8_t kDimensionPointFlag = 0x40;

/// A line (22 bytes in the file). Coordinates in drawing units.
struct JwcLine {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint8_t lineType = 0;  ///< 1..9, 9 being the auxiliary line
  std::uint8_t pen = 0;
  std::uint8_t layer = 0;  ///< index into `JwcDrawing::layerNames`
  std::uint8_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  bool operator==(const JwcLine&) const = default;
};

/// A circle, arc, ellipse or elliptic arc (32 bytes in the file).
struct JwcArc {
  float cx = 0, cy = 0;
  float radius = 0;  ///< of the major axis for an ellipse
  std::uint16_t flatness = kCircleFlatness;
  // Angles in 1/65536 degree, kept as the 32 bits read; files hold signed values and values
  // beyond a full turn too, so interpret them with `angleDeg`.
  std::uint32_t startAngle = 0;
  std::uint32_t endAngle = 0;
  std::uint32_t tiltAngle = 0;
  std::uint8_t lineType = 0;
  std::uint8_t pen = 0;
  std::uint8_t layer = 0;
  std::array<std::uint8_t, 3> reserved{};
  bool operator==(const JwcArc&) const = default;
};

/// A text as the file holds it (24 bytes); its string lies in the drawing's text pool.
struct JwcText {
  float x1 = 0, y1 = 0;          ///< insertion point
  float x2 = 0, y2 = 0;          ///< end of the text line; the writing direction runs from 1 to 2
  std::uint32_t textOffset = 0;  ///< byte offset into the pool; only the low 16 bits count
  std::uint8_t kind = 0;         ///< text kind 0..10
  std::uint8_t layer = 0;
  std::uint16_t flags = 0;  ///< `kVerticalTextFlag`; other bits carried
  bool operator==(const JwcText&) const = default;
};

/// A point (12 bytes in the file).
struct JwcPoint {
  float x = 0, y = 0;
  std::uint8_t layer = 0;
  std::uint8_t pen = 0;
  std::uint8_t flags = 0;  ///< `kDimensionPointFlag`
  std::uint8_t reserved = 0;
  bool operator==(const JwcPoint&) const = default;
};

/// A text to be written: the fields of `JwcText` with its own string in place of the pool offset,
/// followed by the attributes the drawing assembly works with. The writer turns `text` into a
/// pool offset.
struct JwcTextNode {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string text;       ///< Shift_JIS bytes, without a terminating NUL
  std::uint8_t kind = 0;  ///< holds the SXF colour code until the assembly sets the text kind
  std::uint8_t layer = 0;
  std::uint16_t flags = 0;

  double angleDeg = 0;         ///< text angle, whole degrees
  double charHeight = 0;       ///< 0.1 mm
  double charWidth = 0;        ///< 0.1 mm
  double charSpacing = 0;      ///< 0.1 mm
  std::int32_t direction = 1;  ///< 1 horizontal writing, any other value vertical
  std::int32_t charCount = 0;  ///< characters, a double-byte character counting once
  std::int32_t cellCount = 0;  ///< full-width cells: byte length / 2, truncated
  std::int32_t anchor = 0;     ///< anchor code of the imported text, carried
};

/// A text kind: pen and nominal sizes in 0.1 mm on paper.
struct JwcTextKind {
  std::int16_t pen = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t spacing = 0;
  bool operator==(const JwcTextKind&) const = default;
};

inline constexpr std::size_t kHeaderValueCount = 87;  ///< indexes 1..32, 34..61, 63..86
inline constexpr std::size_t kTextKindCount = 11;     ///< kinds 0..10
inline constexpr std::size_t kLayerGroupCount = 16;
inline constexpr std::size_t kLayerCount = 256;
inline constexpr std::size_t kLayerNameSize = 8;
inline constexpr std::size_t kTitleSize = 64;
inline constexpr std::size_t kPoolPointerSize = 9;  ///< "ssss:oooo"
inline constexpr std::size_t kTableSize = 101;
inline constexpr std::size_t kTrailerSize = 256;

/// Header value indexes the program interprets.
inline constexpr std::size_t kLineCountIndex = 1;
inline constexpr std::size_t kArcCountIndex = 2;
inline constexpr std::size_t kTextCountIndex = 3;
inline constexpr std::size_t kPointCountIndex = 4;
inline constexpr std::size_t kPaperCodeIndex = 12;
inline constexpr std::size_t kPaperLongSideUnitsIndex = 31;  ///< long side in drawing units

/// One JWC drawing: the header of the file and its element lists.
///
/// Element lists are std::vectors that are appended to and walked from the BACK: the back of a
/// vector is the head of the list. So `readLines.back()` is the last line of the file, and a
/// consumer that handles "from the head" iterates `rbegin()`..`rend()`. Producers of the write
/// lists `push_back` each new element; the writer writes from the back, so the file holds the
/// elements in the reverse order of their insertion.
struct JwcDrawing {
  JwcDrawing();

  int oldLayout = 0;  ///< set by the reader: 1 for the old layout (16-bit group scales)
  int paperCode = 0;  ///< paper of a drawing assembled from an SFC file
  std::string title;  ///< Shift_JIS, at most 64 bytes, no NUL

  std::array<double, kHeaderValueCount> headerValues{};  ///< index 0, 33 and 62 unused
  std::string poolStart;  ///< text pool pointers, "ssss:oooo" (hexadecimal segment:offset)
  std::string poolEnd;

  std::array<std::int32_t, kTableSize> tableA{};
  std::array<std::int32_t, kTableSize> tableB{};
  std::array<std::uint8_t, kTableSize> tableC{};
  std::array<JwcTextKind, kTextKindCount> textKinds{};
  std::array<std::int16_t, kLayerGroupCount> groupScalesOld{};
  std::array<float, kLayerGroupCount> groupScales{};
  std::array<std::uint8_t, kLayerGroupCount> groupFlagsA{};
  std::array<std::uint8_t, kLayerCount> layerFlagsA{};
  std::array<std::uint8_t, kLayerGroupCount> groupFlagsB{};
  std::array<std::uint8_t, kLayerCount> layerFlagsB{};
  std::array<std::uint8_t, kLayerGroupCount> groupLayer{};
  std::array<std::array<char, kLayerNameSize>, kLayerCount> layerNames{};  ///< NUL-padded
  std::array<std::uint8_t, kTrailerSize> trailer{};

  /// Strings of the read texts, each ended by a NUL, one after the other.
  std::string textPool;

  // Read lists (filled by the reader), back = head = last record of the file.
  std::vector<JwcLine> readLines;
  std::vector<JwcArc> readArcs;
  std::vector<JwcText> readTexts;
  std::vector<JwcPoint> readPoints;

  // Write lists (filled by the conversion), back = head = first record written. A large
  // conversion fills millions of records: they lie in huge pages where the system offers them.
  LargeVector<JwcLine> writeLines;
  LargeVector<JwcArc> writeArcs;
  LargeVector<JwcTextNode> writeTexts;
  LargeVector<JwcPoint> writePoints;

  std::size_t textPoolSize() const { return textPool.size(); }

  /// Elements in the four write lists together.
  std::size_t writeElementCount() const {
    return writeLines.size() + writeArcs.size() + writeTexts.size() + writePoints.size();
  }

  /// The new-drawing state of the header tables (header values, tables, text kinds, scales,
  /// flags, group layers, layer names, trailer); empties every list and the text pool. Leaves
  /// `title`, `paperCode`, `poolStart`, `poolEnd` and `oldLayout` alone.
  void resetDrawing();

  /// Frees the read lists and the text pool.
  void releaseReadLists();

  /// The string of a read text: the pool bytes from the low 16 bits of its offset up to the next
  /// NUL or the end of the pool. An offset outside the pool gives an empty string.
  std::string_view poolText(const JwcText& text) const;

  /// Name of a layer, up to its first NUL (8 bytes when it has none).
  std::string_view layerName(std::size_t layer) const;
};

/// The header values of a new drawing.
const std::array<double, kHeaderValueCount>& newDrawingHeaderValues();

/// The text kinds of a new drawing.
const std::array<JwcTextKind, kTextKindCount>& newDrawingTextKinds();

/// A paper of the paper code (`headerValues`[12]) with its sides in millimetres.
struct PaperSize {
  int code = 0;
  int longSideMm = 0;
  int shortSideMm = 0;
};

/// The papers both conversions know: A0..A4 (codes 0..4), 2A..5A (8..11), whose short side is
/// the long side of the next smaller size, and the full-size rolls of 10 m, 50 m and 100 m
/// (12..14), whose short side keeps the ratio 1 : √2 of the A series, rounded to whole mm.
// clang-format off
inline constexpr std::array<PaperSize, 12> kPaperSizes = {{
    {0, 1189, 841},    {1, 841, 594},      {2, 594, 420},       {3, 420, 297}, {4, 297, 210},
    {8, 1682, 1189},   {9, 2378, 1682},    {10, 3364, 2378},    {11, 4756, 3364},
    {12, 10000, 7071}, {13, 50000, 35355}, {14, 100000, 70711},
}};
// clang-format on

/// The paper of `paperCode`; any other code counts as A0.
const PaperSize& paperSize(int paperCode);

/// Long side of the paper of `paperCode` in millimetres (1189, A0, for a code of no paper).
inline int paperLongSideMm(int paperCode) {
  return paperSize(paperCode).longSideMm;
}

/// An angle field as a signed count of 1/65536 degree brought into [0, 360 x 65536).
std::uint32_t normalizedAngleUnits(std::uint32_t angleField);

/// An angle field in degrees, in [0, 360).
double angleDeg(std::uint32_t angleField);

/// True when an arc runs a full turn: its start and end angles are the same direction.
bool isFullTurn(const JwcArc& arc);

/// The part of the major axis a flat ellipse (one without height) covers, as multiples of its
/// major radius along its tilt: [-1, 1] when `full`, else what its sweep's ends reach.
struct AxisSpan {
  double lo = -1.0, hi = 1.0;
};
AxisSpan flatEllipseSpan(const JwcArc& arc, bool full);

// Little-endian byte form of the records. Each decoder reads and each encoder writes exactly the
// record's size at `bytes`.
JwcLine decodeLine(const char* bytes);
JwcArc decodeArc(const char* bytes);
JwcText decodeText(const char* bytes);
JwcPoint decodePoint(const char* bytes);
void encodeLine(const JwcLine& line, char* bytes);
void encodeArc(const JwcArc& arc, char* bytes);
void encodeText(const JwcText& text, char* bytes);
void encodePoint(const JwcPoint& point, char* bytes);

}  // namespace plovik::jwc
