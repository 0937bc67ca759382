// The elements taken from one SFC file, decomposed into plain records, until expansion.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/hatch.h"
#include "sxf/large_allocator.h"

namespace plovik::sfc2jwc {

/// A list of the store's records. Large lists lie in huge pages where the system offers them,
/// which fills them with a page fault per 2 MB rather than per 4 KB.
template <typename T>
using RecordList = sxf::LargeVector<T>;

/// The members of a definition or a composite curve in one record list: the records at positions
/// `stop` up to but not including `first`. A list only grows at its back, so a definition notes
/// the list's size when it begins (`stop`) and when it ends (`first`); its members are walked
/// from `first - 1` down to `stop`, newest first. `first == stop` means none.
struct ElementRange {
  std::uint32_t first = 0;
  std::uint32_t stop = 0;

  bool empty() const { return first <= stop; }
  std::uint32_t size() const { return empty() ? 0 : first - stop; }
};

/// A slice of one of the store's pools (text bytes, names, island ids).
struct PoolRef {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

/// The low byte of an attribute, as the JWC records keep it.
inline std::uint8_t lowByte(std::int32_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

// Coordinates, lengths and angles below are those of the SFC file: sheet millimetres and degrees,
// unscaled. Pens, line types and layers are already JWC values unless a field says otherwise.

struct ImportedLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint8_t lineType = 0, pen = 0, layer = 0;
};

struct ImportedArc {
  double cx = 0, cy = 0;
  double radius = 0;  ///< the major radius of an ellipse
  double ratio = 1;   ///< minor over major radius; 1 for circles and circular arcs
  double startAngle = 0, endAngle = 0;  ///< both 0 for a full circle or ellipse
  double rotation = 0;                  ///< 0 for circles and circular arcs
  std::uint8_t lineType = 0, pen = 0, layer = 0;
  std::uint8_t clockwise = 0;  ///< the SXF direction flag as read: 1 clockwise
};

/// A clothoid, drawn as chords when its definition is expanded: their number follows the scale it
/// is placed at.
struct ImportedClothoid {
  double originX = 0, originY = 0;        ///< the spiral's origin, where its curvature is 0
  double parameter = 0;                   ///< A: the curvature at arc length s is s / A²
  double angle = 0;                       ///< tangent at the origin, degrees
  double startLength = 0, endLength = 0;  ///< arc lengths from the origin of the part drawn
  std::uint8_t lineType = 0, pen = 0, layer = 0;
  std::uint8_t clockwise = 0;  ///< the SXF direction flag as read: 1 turns clockwise
};

struct ImportedText {
  double x = 0, y = 0;  ///< already moved to the corner named by `anchor`
  double angle = 0;
  double height = 0, width = 0;  ///< extents of the whole string
  double spacing = 0;
  std::int32_t anchor = 1;     ///< 1 horizontal text (lower left), 7 vertical text (upper left)
  std::int32_t direction = 1;  ///< 1 horizontal, 2 vertical
  PoolRef text;                ///< Shift_JIS bytes in the store's text pool
  std::uint8_t colour = 0;     ///< the SXF colour code, unmapped: text kinds follow colour and size
  std::uint8_t layer = 0;
};

struct ImportedMarker {
  double x = 0, y = 0;
  std::int32_t code = 0;  ///< the SXF marker code
  double angle = 0;
  double size = 0;  ///< the SXF scale
  std::uint8_t pen = 0, layer = 0;
};

struct ImportedTerminator {
  std::int32_t code1 = 0, code2 = 0;
  double angleRad = 0;  ///< direction of the terminator, radians
  double x = 0, y = 0;
  double size = 0;
  std::int32_t lineType = 0, pen = 0, layer = 0;
};

struct ImportedHatching {
  std::int32_t layer = 0;
  std::int32_t patternCount = 0;  ///< 1 to 4
  std::array<std::int32_t, geom::kMaxHatchPatterns> pen{};
  std::array<std::int32_t, geom::kMaxHatchPatterns> lineType{};
  std::array<std::int32_t, geom::kMaxHatchPatterns> width{};  ///< the SXF width code, unmapped
  std::array<double, geom::kMaxHatchPatterns> startX{};
  std::array<double, geom::kMaxHatchPatterns> startY{};
  std::array<double, geom::kMaxHatchPatterns> spacing{};
  std::array<double, geom::kMaxHatchPatterns> angle{};
  std::int32_t outerCurveId = 0;
  PoolRef islandIds;  ///< `islandIds.length` is the island count
};

struct ImportedExternalHatch {
  std::int32_t layer = 0;
  std::int32_t outerCurveId = 0;
  PoolRef islandIds;
};

struct ImportedSolidFill {
  std::int32_t layer = 0;
  std::uint8_t pen = 0;  ///< the JWC pen of the fill's SXF colour
  std::int32_t outerCurveId = 0;
  PoolRef islandIds;
};

struct ImportedTileFill {
  std::int32_t layer = 0;
  PoolRef name;
  std::uint8_t pen = 0;  ///< the JWC pen of the fill's SXF colour
  double patternX = 0, patternY = 0;
  double vector1 = 0, vector1Angle = 0, vector2 = 0, vector2Angle = 0;
  double scaleX = 0, scaleY = 0, angle = 0;
  std::int32_t outerCurveId = 0;
  PoolRef islandIds;
};

struct FigurePlacement {
  std::uint8_t layer = 0;  ///< 0 for the sheet placement
  PoolRef name;
  double x = 0, y = 0, angle = 0, ratioX = 1, ratioY = 1;
};

/// The ranges of a definition, in the order the expansion visits most of them (clothoids after
/// the arcs).
struct DefinitionRanges {
  ElementRange lines, arcs, texts, markers, terminators, hatchings, externalHatches, solidFills,
      tileFills, placements, clothoids;
};

struct FigureDefinition {
  PoolRef name;
  std::int32_t figureKind = 0;  ///< 0 for the sheet
  DefinitionRanges ranges;
};

struct ImportedCurve {
  std::int32_t id = 0;                 ///< the id fills refer to
  std::uint8_t pen = 0, lineType = 0;  ///< JWC values of the curve's colour and line type
  std::uint8_t width = 0;              ///< the SXF width code, unmapped
  std::uint8_t visible = 0;            ///< the display flag as read
  ElementRange lines, arcs, clothoids;
};

/// Features of one keyword that draw nothing: `drawable` when they would show on paper had we a
/// way to draw them (external symbols and hatches, tiles of unknown symbols, members a composite
/// curve cannot hold, features of unknown keywords), not for data that has no drawing of its own
/// (the title-block attributes).
struct NotDrawnFeatures {
  std::string keyword;  ///< the record keyword, or the file's keyword when it is unknown
  std::size_t count = 0;
  bool drawable = true;
  bool operator==(const NotDrawnFeatures&) const = default;
};

/// The record lists.
enum class StoreList {
  kLines,
  kArcs,
  kTexts,
  kMarkers,
  kTerminators,
  kHatchings,
  kExternalHatches,
  kSolidFills,
  kTileFills,
  kPlacements,
  kDefinitions,
  kCurves,
  kClothoids,
};

inline constexpr std::size_t kStoreListCount = 13;

/// The sizes of every list at one moment; a definition or curve takes one when it begins and
/// turns it into ranges when it ends.
struct StoreMark {
  std::array<std::uint32_t, kStoreListCount> heads{};
};

/// How much every list and pool holds at one moment, to make room from.
struct StoreSizes {
  std::array<std::size_t, kStoreListCount + 2> counts{};  // the lists, then the two pools

  StoreSizes& operator+=(const StoreSizes& other) {
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += other.counts[i];
    return *this;
  }
  /// Each count `factor` times, rounded up.
  StoreSizes scaled(double factor) const {
    StoreSizes s;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      s.counts[i] = static_cast<std::size_t>(std::ceil(static_cast<double>(counts[i]) * factor));
    }
    return s;
  }
};

/// The sheet is stored as a definition of this one-byte name, placed once, last.
inline constexpr std::string_view kSheetName = "\xFE";

/// Everything read from one SFC file. Each list is a vector appended at its back and walked from
/// the back, newest first; a record's strings and island ids live in pools owned by the store.
/// Read by the expansion, never changed by it.
class ImportedElementStore {
 public:
  void addLine(const ImportedLine& line) { lines_.push_back(line); }
  void addArc(const ImportedArc& arc) { arcs_.push_back(arc); }
  void addClothoid(const ImportedClothoid& clothoid) { clothoids_.push_back(clothoid); }
  /// `record.text` is ignored; `text` is copied into the pool.
  void addText(ImportedText record, std::string_view text);
  void addMarker(const ImportedMarker& marker) { markers_.push_back(marker); }
  void addTerminator(const ImportedTerminator& terminator) { terminators_.push_back(terminator); }
  /// Each fill's `islandIds` is ignored; `islandIds` is copied into the pool.
  void addHatching(ImportedHatching record, std::span<const std::int32_t> islandIds);
  void addExternalHatch(ImportedExternalHatch record, std::span<const std::int32_t> islandIds);
  void addSolidFill(ImportedSolidFill record, std::span<const std::int32_t> islandIds);
  /// `name` is cut to 256 bytes.
  void addTileFill(ImportedTileFill record, std::string_view name,
                   std::span<const std::int32_t> islandIds);
  /// `name` is cut to 256 bytes.
  void addPlacement(std::uint8_t layer, std::string_view name, double x, double y, double angle,
                    double ratioX, double ratioY);
  /// `name` is cut to 256 bytes.
  void addDefinition(std::string_view name, std::int32_t figureKind,
                     const DefinitionRanges& ranges);
  void addCurve(std::int32_t id, std::uint8_t pen, std::uint8_t lineType, std::uint8_t width,
                std::uint8_t visible, ElementRange lines, ElementRange arcs,
                ElementRange clothoids = {});

  /// Appends the records of `part`, a store that holds records of features only (no definitions,
  /// curves or sheet), as if they had been added here in their order: their strings and island
  /// ids move to this store's pools, its features that drew nothing are counted here.
  void append(const ImportedElementStore& part);

  StoreSizes sizes() const;
  /// Room in every list and pool for `more` records beyond those it holds, so that they need not
  /// grow by doubling.
  void reserveMore(const StoreSizes& more);
  /// Room for `more` lines beyond those the line list holds: exactly that when it has to grow by
  /// more than it would double, so a polyline of millions of points is not copied while it grows
  /// nor given twice the room it needs; otherwise as it would grow anyway.
  void reserveLines(std::size_t more);

  /// Counts `count` features of `keyword` that draw nothing; the list keeps the order in which the
  /// keywords first came.
  void noteNotDrawn(std::string_view keyword, bool drawable, std::size_t count = 1);
  const std::vector<NotDrawnFeatures>& notDrawn() const { return notDrawn_; }
  /// Counts `count` features that would show on paper and draw nothing, of keywords the reader
  /// counted without keeping their names (past the number of unknown keywords it names).
  void noteUnnamedNotDrawn(std::size_t count) { unnamedNotDrawn_ += count; }
  /// The features that would show on paper and draw nothing: those of `notDrawn` marked drawable
  /// and the unnamed ones.
  std::size_t drawableNotDrawn() const;

  /// Stores the sheet: a definition named `kSheetName` of kind 0 with `ranges`, then its one
  /// placement at the origin with angle 0 and ratios 1, which becomes the first placement.
  void addSheet(const DefinitionRanges& ranges);

  /// The current head of a list: the position a range ending now has as `first`.
  std::uint32_t head(StoreList list) const;
  StoreMark mark() const;
  /// The ranges of a definition that began at `begin` and ends now.
  DefinitionRanges definitionRangesSince(const StoreMark& begin) const;
  ElementRange rangeSince(const StoreMark& begin, StoreList list) const;

  const RecordList<ImportedLine>& lines() const { return lines_; }
  const RecordList<ImportedArc>& arcs() const { return arcs_; }
  const RecordList<ImportedClothoid>& clothoids() const { return clothoids_; }
  const RecordList<ImportedText>& texts() const { return texts_; }
  const RecordList<ImportedMarker>& markers() const { return markers_; }
  const RecordList<ImportedTerminator>& terminators() const { return terminators_; }
  const RecordList<ImportedHatching>& hatchings() const { return hatchings_; }
  const RecordList<ImportedExternalHatch>& externalHatches() const { return externalHatches_; }
  const RecordList<ImportedSolidFill>& solidFills() const { return solidFills_; }
  const RecordList<ImportedTileFill>& tileFills() const { return tileFills_; }
  const RecordList<FigurePlacement>& placements() const { return placements_; }
  const RecordList<FigureDefinition>& definitions() const { return definitions_; }
  const RecordList<ImportedCurve>& curves() const { return curves_; }

  std::string_view textOf(const ImportedText& text) const { return bytes(text.text); }
  std::string_view nameOf(const FigurePlacement& placement) const { return bytes(placement.name); }
  std::string_view nameOf(const FigureDefinition& definition) const {
    return bytes(definition.name);
  }
  std::string_view nameOf(const ImportedTileFill& fill) const { return bytes(fill.name); }
  std::span<const std::int32_t> islandIdsOf(PoolRef ids) const {
    return std::span<const std::int32_t>(islandIds_).subspan(ids.offset, ids.length);
  }

  /// The first placement, the one expansion starts from; null when there is none.
  const FigurePlacement* firstPlacement() const {
    return placements_.empty() ? nullptr : &placements_.back();
  }

  bool empty() const;
  /// Empties every list and pool and gives their memory back.
  void release();
  /// Empties every list and pool but keeps their memory for the next file.
  void clear();

 private:
  PoolRef addBytes(std::string_view bytes);
  PoolRef addIds(std::span<const std::int32_t> ids);
  std::string_view bytes(PoolRef ref) const {
    return std::string_view(bytes_).substr(ref.offset, ref.length);
  }

  RecordList<ImportedLine> lines_;
  RecordList<ImportedArc> arcs_;
  RecordList<ImportedClothoid> clothoids_;
  RecordList<ImportedText> texts_;
  RecordList<ImportedMarker> markers_;
  RecordList<ImportedTerminator> terminators_;
  RecordList<ImportedHatching> hatchings_;
  RecordList<ImportedExternalHatch> externalHatches_;
  RecordList<ImportedSolidFill> solidFills_;
  RecordList<ImportedTileFill> tileFills_;
  RecordList<FigurePlacement> placements_;
  RecordList<FigureDefinition> definitions_;
  RecordList<ImportedCurve> curves_;
  std::string bytes_;                   // texts and names, one after the other
  RecordList<std::int32_t> islandIds_;  // island ids of every fill, one fill after the other
  std::vector<NotDrawnFeatures> notDrawn_;
  std::size_t unnamedNotDrawn_ = 0;
};

/// A run of records walked from its last to its first, as the lists are walked from their head.
/// (A plain pair of reverse iterators: libstdc++ 12's views::reverse over a span does not build
/// with clang.)
template <typename T>
class NewestFirst {
 public:
  using iterator = std::reverse_iterator<const T*>;
  NewestFirst(const T* first, const T* last) : first_(first), last_(last) {}
  iterator begin() const { return iterator(last_); }
  iterator end() const { return iterator(first_); }
  std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
  bool empty() const { return first_ == last_; }

 private:
  const T* first_;
  const T* last_;
};

/// The members of `range` in `list`, newest first. Positions beyond the list are left out, so a
/// range never reads outside it.
template <typename T, typename A>
NewestFirst<T> membersOf(const std::vector<T, A>& list, ElementRange range) {
  const std::size_t first = std::min<std::size_t>(range.first, list.size());
  const std::size_t stop = std::min<std::size_t>(range.stop, first);
  return NewestFirst<T>(list.data() + stop, list.data() + first);
}

/// Every record of `list`, newest first.
template <typename T, typename A>
NewestFirst<T> newestFirst(const std::vector<T, A>& list) {
  return NewestFirst<T>(list.data(), list.data() + list.size());
}

}  // namespace plovik::sfc2jwc
