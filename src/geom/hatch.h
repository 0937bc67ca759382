// Fill boundaries, their crossings with hatch lines, and the line families of user hatchings and
// single-colour fills.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geom/sink.h"

namespace plovik::geom {

/// Arcs are divided into chords of this arc length (sheet millimetres, before any placement
/// scale); the step in degrees is 360 · kChordStepFactor / radius.
inline constexpr double kChordStepFactor = 0.31830988619288864;
/// A single-colour fill becomes dense hatching at this angle (degrees) and spacing.
inline constexpr double kSolidFillAngleDeg = 25.0;
inline constexpr double kSolidFillSpacing = 2.0;
/// A user hatching has at most this many patterns; any further ones are not drawn.
inline constexpr int kMaxHatchPatterns = 4;

/// Bounds on the work of one fill, so no file can make a conversion run without end.
/// A fill of more lines (hatch lines, or tile rows over all tiles) is skipped.
inline constexpr std::int64_t kMaxFillLines = 1'000'000;
/// A fill whose lines would be tested against its segments more often than this is skipped;
/// the same amount again is available to the retries of lines with an odd crossing count.
inline constexpr std::int64_t kMaxFillWork = 500'000'000;
/// A hatch line with an odd crossing count is moved and tried again at most this often; it then
/// yields nothing.
inline constexpr int kMaxOddRetries = 1000;
/// A boundary of more segments than this is not kept; its fill is skipped.
inline constexpr std::size_t kMaxBoundarySegments = 1'000'000;
/// What intersecting one line with a boundary costs beyond its segment tests (finding the line,
/// sorting and pairing its crossings), in segment tests.
inline constexpr std::int64_t kLineTestCost = 8;

/// The work the fills of a drawing may still take, in segment tests: intersecting a hatch line or
/// tile row with a boundary of n segments takes n + kLineTestCost, a line tried again with an odd
/// count as much again. Once a fill asks for more than is left it is spent.
class WorkBudget {
 public:
  explicit WorkBudget(std::int64_t tests) : left_(tests) {}
  /// Takes `tests`; false, taking nothing and leaving the budget spent, when fewer are left.
  [[nodiscard]] bool take(std::int64_t tests) {
    if (tests > left_) {
      spend();
      return false;
    }
    left_ -= tests;
    return true;
  }
  /// Leaves nothing.
  void spend() {
    left_ = 0;
    spent_ = true;
  }
  std::int64_t left() const { return left_; }
  bool spent() const { return spent_; }

 private:
  std::int64_t left_;
  bool spent_ = false;
};

/// What became of a fill. Only `kTooLarge` is worth telling the user about; the others are
/// ordinary outcomes of the file's data.
enum class FillStatus {
  kDrawn,            ///< drawn (possibly nothing, when no line meets the area)
  kNoBoundary,       ///< the boundary has no segment: nothing drawn
  kTooLarge,         ///< more than kMaxFillLines lines or kMaxFillWork tests: nothing drawn
  kUnknownSymbol,    ///< a tile fill of no known symbol: nothing drawn
  kParallelVectors,  ///< a tile fill whose two lattice vectors have the same slope
  kEndlessTileWalk,  ///< a tile fill whose lattice vectors never leave the area
  kWorkSpent,        ///< the work budget ran out while drawing: the rest of the fill left out
};

/// The boundary of the fill being drawn: its outer curve's segments, then its islands'. It grows
/// as needed up to its limit (at most kMaxBoundarySegments) and past that marks itself
/// overflowed.
class SegmentStore {
 public:
  /// Empties the store and sets its limit for the next boundary.
  void clear(std::size_t limit = kMaxBoundarySegments) {
    segments_.clear();
    overflowed_ = false;
    limit_ = std::min(limit, kMaxBoundarySegments);
  }
  void add(const Segment& segment) {
    if (segments_.size() >= limit_) {
      overflowed_ = true;
      return;
    }
    segments_.push_back(segment);
  }
  /// Whether `more` segments still fit below the limit.
  bool fits(std::size_t more) const { return more <= limit_ - segments_.size(); }
  /// Marks the store overflowed, as adding past its limit does: for a boundary whose next part
  /// is not added at all.
  void overflow() { overflowed_ = true; }
  std::span<const Segment> segments() const { return segments_; }
  bool empty() const { return segments_.empty(); }
  bool overflowed() const { return overflowed_; }
  std::size_t limit() const { return limit_; }

 private:
  std::vector<Segment> segments_;
  bool overflowed_ = false;
  std::size_t limit_ = kMaxBoundarySegments;
};

/// Appends the chords of one member arc, circle or ellipse of a boundary curve: from the start
/// angle in steps of about 2.0 of arc length, then a last chord ending exactly at the end angle.
/// A clockwise arc is walked from its end angle; a full curve (both angles 0) spans 360°.
/// A boundary is gathered by appending, curve by curve, each member line as one segment and each
/// member arc through this function.
void appendArcChords(const ArcGeometry& arc, SegmentStore& store);

struct BoundingBox {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
};

/// The box over all segment end points (values that are not numbers are passed over).
BoundingBox boundingBox(std::span<const Segment> segments);

/// The points where the line through `through` with direction (c, s) (cos and sin of its angle)
/// meets the segments, both segment ends included, sorted by ascending x. Parallel and very short
/// segments (|c·dy − s·dx| ≤ kGeomTolerance) give none. `out` is cleared first.
void crossings(Point through, double c, double s, std::span<const Segment> segments,
               std::vector<Point>& out);

/// One family of parallel hatch lines: angle in degrees, spacing between lines, and the point one
/// of the lines runs through.
struct HatchFamily {
  double angleDeg = 0.0;
  double spacing = 0.0;
  Point reference;
};

/// Draws one family over the area: the lines at offsets k·spacing from the reference point that
/// cross the bounding box, each intersected with the boundary and paired even-odd; a line with an
/// odd count is moved up by 0.0001 and tried again. A spacing of 0 or less draws nothing.
/// Coordinates are those of the boundary. Every intersection, retries included, is taken from
/// `budget` when it is not null; once it is spent the lines left are not drawn (kWorkSpent).
[[nodiscard]] FillStatus hatchLineFamily(const HatchFamily& family, const BoundingBox& box,
                                         std::span<const Segment> boundary, GeometrySink& sink,
                                         WorkBudget* budget = nullptr);

/// Draws a user hatching: each of its first kMaxHatchPatterns patterns in order, announced by
/// `sink.beginPattern(i)`. Patterns with a spacing of 0 or less are passed over. The limits count
/// the lines of all patterns together; a fill over them draws nothing. `budget` as above.
[[nodiscard]] FillStatus drawUserHatching(std::span<const HatchFamily> patterns,
                                          const SegmentStore& boundary, GeometrySink& sink,
                                          WorkBudget* budget = nullptr);

/// Draws a single-colour fill as hatching at 25° and spacing 2.0, starting from the corner
/// (maxX, minY) of the bounding box. `budget` as above.
[[nodiscard]] FillStatus drawSolidFill(const SegmentStore& boundary, GeometrySink& sink,
                                       WorkBudget* budget = nullptr);

}  // namespace plovik::geom
