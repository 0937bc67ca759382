// Where the parts of a JWC file lie: the header text blocks, the fixed tables after them and the
// start of the element sections, shared by the reader and the writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "jwc/drawing.h"

namespace plovik::jwc {

/// The text every JWC file begins with.
inline constexpr std::string_view kMagic = "jw_cad(c)data";

/// Four header text blocks of 200 bytes open the file.
inline constexpr std::size_t kBlockSize = 200;
inline constexpr std::size_t kHeaderEnd = 4 * kBlockSize;

/// Bytes of header block 1.
inline constexpr std::size_t kLayoutLetterPos = 22;   ///< 'f' for the new layout
inline constexpr std::size_t kVersionLetterPos = 24;  ///< 'm', the version that is read
inline constexpr std::size_t kTitlePos = 40;          ///< `title`, kTitleSize bytes
inline constexpr char kNewLayoutLetter = 'f';
inline constexpr char kVersionLetter = 'm';

/// One of header blocks 2 to 4: its number from 0, the `headerValues` index of its first item
/// and the most items it may hold.
struct HeaderBlock {
  std::size_t block = 0;
  std::size_t firstIndex = 0;
  std::size_t maxItems = 0;

  constexpr std::size_t lastIndex() const { return firstIndex + maxItems - 1; }
};
inline constexpr HeaderBlock kHeaderBlock2{1, 1, 32};
inline constexpr HeaderBlock kHeaderBlock3{2, 34, 28};
/// Its first two items are the pool pointers, `poolStart` and `poolEnd`.
inline constexpr HeaderBlock kHeaderBlock4{3, 63, 24};

/// The fixed tables after the header blocks, in file order: `tableA` and `tableB` (32-bit
/// values), `tableC` (bytes), then the text kinds as four columns of 16-bit values, one value per
/// kind, in the order of kTextKindColumns.
inline constexpr std::size_t kTableAPos = kHeaderEnd;
inline constexpr std::size_t kTableBPos = kTableAPos + 4 * kTableSize;
inline constexpr std::size_t kTableCPos = kTableBPos + 4 * kTableSize;
inline constexpr std::size_t kTextKindsPos = kTableCPos + kTableSize;
inline constexpr std::size_t kTextKindColumnSize = 2 * kTextKindCount;
inline constexpr std::array<std::int16_t JwcTextKind::*, 4> kTextKindColumns = {
    &JwcTextKind::pen, &JwcTextKind::width, &JwcTextKind::height, &JwcTextKind::spacing};

/// The layer-group scales follow: `groupScales` (floats) in the new layout, `groupScalesOld`
/// (16-bit values) in the old one.
inline constexpr std::size_t kScalesPos =
    kTextKindsPos + kTextKindColumns.size() * kTextKindColumnSize;
static_assert(kScalesPos == 1797);
constexpr std::size_t scalesSize(bool oldLayout) {
  return (oldLayout ? 2 : 4) * kLayerGroupCount;
}

/// The flag and group blocks after the scales, at offsets from their start.
inline constexpr std::size_t kGroupFlagsAOffset = 0;
inline constexpr std::size_t kLayerFlagsAOffset = kGroupFlagsAOffset + kLayerGroupCount;
inline constexpr std::size_t kGroupFlagsBOffset = kLayerFlagsAOffset + kLayerCount;
inline constexpr std::size_t kLayerFlagsBOffset = kGroupFlagsBOffset + kLayerGroupCount;
inline constexpr std::size_t kGroupLayerOffset = kLayerFlagsBOffset + kLayerCount;
inline constexpr std::size_t kFlagsAndGroupsSize = kGroupLayerOffset + kLayerGroupCount;

/// Where the element sections begin: lines, arcs, texts, the text pool, points, then the layer
/// names and the trailer.
constexpr std::size_t elementsPos(bool oldLayout) {
  return kScalesPos + scalesSize(oldLayout) + kFlagsAndGroupsSize;
}
static_assert(elementsPos(false) == 2421 && elementsPos(true) == 2389);
inline constexpr std::size_t kLayerNamesSize = kLayerCount * kLayerNameSize;

}  // namespace plovik::jwc
