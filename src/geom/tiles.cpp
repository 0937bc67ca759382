// The lattice walk and row clipping of tiled fills.
#include "geom/tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace plovik::geom {

namespace {

// clang-format off
constexpr std::array<TileRow, 11> kTilePatternTable = {{
    {0, 0, 200, 0, 0},
    {200, 0, 200, 100, 90},
    {0, 100, 200, 100, 0},
    {100, 100, 100, 200, 90},
    {0, 0, 70.71, 70.71, 45},
    {141.421, 0, 0, 141.421, 135},
    {0, 141.421, 141.421, 282.843, 45},
    {282.843, 0, 70.71, 212.131, 135},
    {212.132, 70.71, 282.843, 141.421, 45},
    {212.132, 212.132, 141.421, 282.843, 135},
    {212.132, 212.132, 282.843, 282.843, 45},
}};
// clang-format on

constexpr std::string_view kStyle7Symbol = "sxf_hatch_style_7_symbol";
constexpr std::string_view kStyle8Symbol = "sxf_hatch_style_8_symbol";

// The slope used for a vertical lattice direction.
constexpr double kVerticalSlope = 1e15;
// A remainder above this snaps to the next whole step.
constexpr double kSnapAllowance = 0.999;

double slopeOf(double angleRad) {
  return std::fabs(std::cos(angleRad)) <= kGeomTolerance ? kVerticalSlope : std::tan(angleRad);
}

bool isFinite(Point p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

int senseOf(double v) {
  return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

}  // namespace

std::span<const TileRow> tileSymbolRows(std::string_view name) {
  const std::span<const TileRow> table(kTilePatternTable);
  if (name == kStyle7Symbol) return table.subspan(0, 4);
  if (name == kStyle8Symbol) return table.subspan(4, 7);
  return {};
}

Point intersectSlopes(Point a, double ma, Point b, double mb) {
  const double den = ma - mb;
  return {(a.x * ma - b.x * mb + b.y - a.y) / den,
          (b.y * ma - a.y * mb + (a.x - b.x) * ma * mb) / den};
}

double snapToLattice(double a, double b, double d) {
  if (!(std::fabs(d) > kGeomTolerance)) return a;
  double q = (a - b) / d;
  if (q > 0.0) q += kSnapAllowance;
  q = std::trunc(q);
  return a - q * d;
}

bool overlap(Point r1, Point r2, Point a, Point b, Segment& piece) {
  const double loX = std::max(std::min(r1.x, r2.x), std::min(a.x, b.x));
  const double hiX = std::min(std::max(r1.x, r2.x), std::max(a.x, b.x));
  const double loY = std::max(std::min(r1.y, r2.y), std::min(a.y, b.y));
  const double hiY = std::min(std::max(r1.y, r2.y), std::max(a.y, b.y));
  if (loX - hiX > kGeomTolerance || loY - hiY > kGeomTolerance) return false;
  const bool falling = senseOf(r2.x - r1.x) * senseOf(r2.y - r1.y) < 0;
  piece = falling ? Segment{loX, hiY, hiX, loY} : Segment{loX, loY, hiX, hiY};
  return true;
}

std::optional<TileWalk> planTileWalk(const TileFill& fill, const BoundingBox& box) {
  const double a1 = fill.vector1Angle * kDegToRad;
  const double a2 = fill.vector2Angle * kDegToRad;
  const Point u1{fill.vector1 * std::cos(a1), fill.vector1 * std::sin(a1)};
  const Point u2{fill.vector2 * std::cos(a2), fill.vector2 * std::sin(a2)};
  const double m1 = slopeOf(a1);
  const double m2 = slopeOf(a2);
  if (m1 == m2) return std::nullopt;
  const double xl = m1 > 0.0 ? box.maxX : box.minX;
  const double xu = m1 > 0.0 ? box.minX : box.maxX;
  const double yl = m2 > 0.0 ? box.maxY : box.minY;
  const double yu = m2 > 0.0 ? box.minY : box.maxY;
  const Point q1 = intersectSlopes({xl, box.minY}, m1, {box.minX, yl}, m2);
  const Point q2 = intersectSlopes({fill.patternX, fill.patternY}, m1, {box.minX, yl}, m2);
  const Point q3 = intersectSlopes({xu, box.maxY}, m1, {box.maxX, yu}, m2);
  // Each coordinate is snapped by its own component of the vector; for vectors off the axes the
  // tiles therefore leave the lattice the two vectors span.
  const double x0 = snapToLattice(fill.patternX, q2.x, u1.x);
  const double y0 = snapToLattice(fill.patternY, q2.y, u1.y);
  const Point start{snapToLattice(x0, q1.x, u2.x), snapToLattice(y0, q1.y, u2.y)};
  return TileWalk{start, q3, u1, u2};
}

bool tileOrigins(const TileWalk& walk, std::size_t maxTiles, std::vector<Point>& out) {
  out.clear();
  Point t = walk.start;
  if (t.x > walk.limit.x) return true;
  for (;;) {
    if (t.y > walk.limit.y) return true;
    if (out.size() >= maxTiles) return false;
    out.push_back(t);
    t.x += walk.u1.x;
    t.y += walk.u1.y;
    if (t.x > walk.limit.x) {
      // Every row starts at the same x, start.x + u2.x, not one more u2.x to the side.
      t.x = walk.start.x + walk.u2.x;
      t.y += walk.u2.y;
      if (t.x > walk.limit.x) return true;
    }
  }
}

FillStatus drawTileFill(std::span<const TileRow> rows, const TileFill& fill,
                        const SegmentStore& boundary, GeometrySink& sink, WorkBudget* budget) {
  if (rows.empty()) return FillStatus::kUnknownSymbol;
  if (boundary.overflowed()) return FillStatus::kTooLarge;
  if (boundary.empty()) return FillStatus::kNoBoundary;

  // The symbol turned by the fill's angle, then scaled; the row directions only turn.
  const double turn = fill.angle * kDegToRad;
  const double ct = std::cos(turn);
  const double st = std::sin(turn);
  std::vector<TileRow> placed(rows.begin(), rows.end());
  for (TileRow& row : placed) {
    const TileRow r = row;
    row.x1 = (r.x1 * ct - r.y1 * st) * fill.scaleX;
    row.y1 = (r.x1 * st + r.y1 * ct) * fill.scaleY;
    row.x2 = (r.x2 * ct - r.y2 * st) * fill.scaleX;
    row.y2 = (r.x2 * st + r.y2 * ct) * fill.scaleY;
  }
  std::vector<Point> directions;
  directions.reserve(placed.size());
  for (const TileRow& row : placed) {
    const double a = (row.directionDeg + fill.angle) * kDegToRad;
    directions.push_back({std::cos(a), std::sin(a)});
  }

  const std::span<const Segment> segments = boundary.segments();
  const BoundingBox box = boundingBox(segments);
  const std::optional<TileWalk> walk = planTileWalk(fill, box);
  if (!walk) return FillStatus::kParallelVectors;

  const auto rowCount = static_cast<std::int64_t>(placed.size());
  const auto segmentCount = static_cast<std::int64_t>(segments.size());
  const std::int64_t maxTiles =
      std::min(kMaxFillLines / rowCount, kMaxFillWork / (rowCount * segmentCount));
  std::vector<Point> origins;
  const bool ends = tileOrigins(*walk, static_cast<std::size_t>(maxTiles), origins);
  if (budget != nullptr && !budget->take(static_cast<std::int64_t>(origins.size()))) {
    return FillStatus::kWorkSpent;
  }
  if (!ends) {
    // A walk that cannot end (vector1 not to the right, vector2 not upward, values that are not
    // numbers) is no fault of size; one that merely runs long is.
    const bool canEnd = walk->u1.x > 0.0 && walk->u2.y > 0.0 && walk->u1.y >= 0.0 &&
                        isFinite(walk->start) && isFinite(walk->limit) && isFinite(walk->u2);
    return canEnd ? FillStatus::kTooLarge : FillStatus::kEndlessTileWalk;
  }

  std::vector<Point> found;
  const std::int64_t rowCost = segmentCount + kLineTestCost;
  for (const Point& origin : origins) {
    // An odd row is left out, and it lifts the rows after it in this tile.
    double shift = 0.0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (budget != nullptr && !budget->take(rowCost)) return FillStatus::kWorkSpent;
      const TileRow& row = placed[i];
      const Point r1{origin.x + row.x1, origin.y + row.y1};
      const Point r2{origin.x + row.x2, origin.y + row.y2};
      crossings({r1.x, r1.y + shift}, directions[i].x, directions[i].y, segments, found);
      if (found.size() % 2 != 0) {
        shift += kGeomTolerance;
        continue;
      }
      for (std::size_t j = 0; j + 1 < found.size(); j += 2) {
        Segment piece;
        if (overlap(r1, r2, found[j], found[j + 1], piece)) {
          sendLine(sink, piece.x1, piece.y1, piece.x2, piece.y2);
        }
      }
    }
  }
  return FillStatus::kDrawn;
}

}  // namespace plovik::geom
