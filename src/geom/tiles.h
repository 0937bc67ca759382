// Tiled fills of the two built-in hatch symbols: the symbols' rows, the lattice walk over the
// area, and the clipping of each row against the boundary.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "geom/hatch.h"
#include "geom/sink.h"

namespace plovik::geom {

/// One line of a tile symbol, in symbol units, with its direction in degrees.
struct TileRow {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  double directionDeg = 0.0;
};

/// The rows of "sxf_hatch_style_7_symbol" (a brick bond) or "sxf_hatch_style_8_symbol"; empty for
/// any other name, whose fill is not drawn at all (its boundary neither gathered nor drawn).
std::span<const TileRow> tileSymbolRows(std::string_view name);

/// The placement of the symbol in a tiled fill: angles in degrees; vector lengths, scales and the
/// pattern origin in sheet millimetres of the definition.
struct TileFill {
  double patternX = 0.0;
  double patternY = 0.0;
  double vector1 = 0.0;
  double vector1Angle = 0.0;
  double vector2 = 0.0;
  double vector2Angle = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double angle = 0.0;
};

/// Meeting point of the line through `a` with slope `ma` and the line through `b` with slope
/// `mb` (the slopes must differ).
Point intersectSlopes(Point a, double ma, Point b, double mb);

/// Moves `a` by whole steps `d` to the last step at or before `b` (a step of at most the
/// tolerance leaves `a` as it is).
double snapToLattice(double a, double b, double d);

/// Clips the pair of crossings (a, b) to the box of the row segment (r1, r2). Returns false when
/// they do not overlap by more than the tolerance; otherwise `piece` runs along the box's diagonal
/// that has the row segment's sense (rising, or falling when x and y change oppositely).
[[nodiscard]] bool overlap(Point r1, Point r2, Point a, Point b, Segment& piece);

/// The lattice walk of one fill: first tile origin, the corner past which it stops, and the two
/// lattice vectors.
struct TileWalk {
  Point start;
  Point limit;
  Point u1;
  Point u2;
};

/// Plans the walk over the bounding box; nothing when the two vectors have the same slope.
[[nodiscard]] std::optional<TileWalk> planTileWalk(const TileFill& fill, const BoundingBox& box);

/// The tile origins of the walk in order: along u1 until past the limit in x, then the next row
/// from start.x + u2.x (every row starts there), until past the limit in y. Returns false, with
/// the first `maxTiles` origins, when the walk has more.
[[nodiscard]] bool tileOrigins(const TileWalk& walk, std::size_t maxTiles, std::vector<Point>& out);

/// Draws the pattern of a tiled fill over its boundary with the given symbol rows (from
/// tileSymbolRows). The boundary must already be gathered. Pieces are in the boundary's
/// coordinates. The walk (one test per tile) and every row's intersection are taken from `budget`
/// when it is not null; once it is spent the tiles left are not drawn (kWorkSpent).
[[nodiscard]] FillStatus drawTileFill(std::span<const TileRow> rows, const TileFill& fill,
                                      const SegmentStore& boundary, GeometrySink& sink,
                                      WorkBudget* budget = nullptr);

}  // namespace plovik::geom
