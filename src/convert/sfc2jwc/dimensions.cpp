// Dimensions, labels and balloons into store records.
#include "convert/sfc2jwc/dimensions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/text_anchor.h"

namespace plovik::sfc2jwc {
namespace {

// Half of π as the stored drawings had it: the decimal constant, not kPi / 2 recomputed.
constexpr double kHalfPi = 1.57079632675;

// Direction in radians from the first point to the second, between -π and π. Swapping the points
// turns it by half a circle, and two equal points give 0 instead of failing.
double dir(double x1, double y1, double x2, double y2) {
  return std::atan2(y2 - y1, x2 - x1);
}

void line(ImportedElementStore& store, double x1, double y1, double x2, double y2,
          const DimensionAttributes& attr) {
  store.addLine(ImportedLine{x1, y1, x2, y2, attr.lineType, attr.pen, attr.layer});
}

void extensionLine(ImportedElementStore& store, const sxf::SXFextension_line& ext,
                   const DimensionAttributes& attr) {
  // Only flag 1 means the extension line is present; for any other value its coordinates are not
  // drawn.
  if (ext.flag == 1) line(store, ext.startX, ext.startY, ext.endX, ext.endY, attr);
}

// The terminator takes its line type, pen and layer from the dimension as a whole. The angle is in
// radians and is passed on without being brought back into one turn, so it may exceed π.
void terminator(ImportedElementStore& store, std::int32_t code1, std::int32_t code2, double x,
                double y, double size, double angleRad, const DimensionAttributes& attr) {
  ImportedTerminator t;
  t.code1 = code1;
  t.code2 = code2;
  t.angleRad = angleRad;
  t.x = x;
  t.y = y;
  t.size = size;
  t.lineType = attr.lineType;
  t.pen = attr.pen;
  t.layer = attr.layer;
  store.addTerminator(t);
}

// Unpacks a dimension's terminator block. The block supplies codes, place and size, but the angle
// has to come from the caller, who derives it from the dimension's geometry.
void terminator(ImportedElementStore& store, const sxf::SXFterminator& block, double angleRad,
                const DimensionAttributes& attr) {
  terminator(store, block.code1, block.code2, block.x, block.y, block.size, angleRad, attr);
}

// Text is handed over with the attribute's colour, where lines, arcs and terminators use its pen.
// The assembly later looks up the text's style by that colour code, so passing the pen here would
// break the match.
void text(ImportedElementStore& store, const sxf::SXFdim_text& part,
          const DimensionAttributes& attr) {
  if (part.textFlag != 1) return;
  SxfTextFields fields;
  fields.text = part.text;
  fields.x = part.textX;
  fields.y = part.textY;
  fields.height = part.height;
  fields.width = part.width;
  fields.spacing = part.spacing;
  fields.angle = part.angle;
  fields.basePoint = part.basePoint;
  fields.direction = part.direction;
  addSxfText(store, fields, attr.colour, attr.layer);
}

// The coordinates come as two separate lists. Taking the shorter length keeps every index valid in
// both when their sizes differ.
std::size_t vertexCount(const std::vector<double>& xs, const std::vector<double>& ys) {
  return std::min(xs.size(), ys.size());
}

// The leader of a label or balloon; returns whether it has a first segment to point along.
bool leader(ImportedElementStore& store, const std::vector<double>& xs,
            const std::vector<double>& ys, const DimensionAttributes& attr) {
  const std::size_t n = vertexCount(xs, ys);
  // A single vertex has no direction, so nothing is drawn. A true result guarantees that vertices
  // 0 and 1 exist, which the callers rely on when they read them.
  if (n < 2) return false;
  // n vertices give n - 1 segments: three vertices draw 0 to 1 and 1 to 2.
  for (std::size_t i = 0; i + 1 < n; ++i) line(store, xs[i], ys[i], xs[i + 1], ys[i + 1], attr);
  return true;
}

}  // namespace

void addLinearDimension(ImportedElementStore& store, const sxf::SXFlinear_dim_rec& dim,
                        const DimensionAttributes& attr) {
  line(store, dim.x1, dim.y1, dim.x2, dim.y2, attr);
  extensionLine(store, dim.extension1, attr);
  extensionLine(store, dim.extension2, attr);
  // The terminators take their angles from the dimension line, not from their own positions: a
  // line from (0, 0) to (10, 0) gives 0 for the first and π for the second, so the two are
  // opposed.
  const double a = dir(dim.x1, dim.y1, dim.x2, dim.y2);
  terminator(store, dim.terminator1, a, attr);
  terminator(store, dim.terminator2, a + kPi, attr);
  text(store, dim.textPart, attr);
}

namespace {

// The direction of the terminator of an angular or arc-length dimension: square to its extension
// line when there is one, from the line's own coordinates; otherwise along the dimension arc's
// tangent at the terminator, taken counter-clockwise, at the terminator's point (or, for a point
// at the centre, at the arc's own end `endDeg`). The second terminator points the other way.
double arcTerminatorDirection(const sxf::SXFextension_line& ext, const sxf::SXFterminator& t,
                              double cx, double cy, double endDeg, bool second) {
  // With no extension line, a centre at (0, 0) and a terminator at (5, 0), the radius direction is
  // 0, so the first terminator gets π/2 and a second one there would get 3π/2.
  double tangent = 0;
  if (ext.flag == 1) {
    // The extension line's start and end order matters: reversing it would turn the terminator
    // round.
    tangent = dir(ext.startX, ext.startY, ext.endX, ext.endY) + kHalfPi;
  } else {
    // At the centre the radius has no length and its direction would come out as 0 wherever the
    // arc ends, so the arc's own end angle is used instead. Both coordinates must be within the
    // tolerance; being close in one of them is not enough.
    const bool atCentre =
        std::fabs(t.x - cx) < kGeomTolerance && std::fabs(t.y - cy) < kGeomTolerance;
    // `endDeg` is in degrees and is converted, while `dir` already returns radians.
    tangent = (atCentre ? endDeg * kDegToRad : dir(cx, cy, t.x, t.y)) + kHalfPi;
  }
  return second ? tangent + kPi : tangent;
}

// Angular and arc-length records are different types with the same member names, so one template
// serves both. A member used here must exist in each of them.
template <typename Dimension>
void addArcDimension(ImportedElementStore& store, const Dimension& dim,
                     const DimensionAttributes& attr) {
  ImportedArc arc;
  arc.cx = dim.centerX;
  arc.cy = dim.centerY;
  arc.radius = dim.radius;
  // A ratio of 1 makes the arc circular. The angles below are passed in the record's own degrees,
  // unlike those of the terminators.
  arc.ratio = 1.0;
  arc.startAngle = dim.angle1;
  arc.endAngle = dim.angle2;
  arc.lineType = attr.lineType;
  arc.pen = attr.pen;
  arc.layer = attr.layer;
  store.addArc(arc);
  extensionLine(store, dim.extension1, attr);
  extensionLine(store, dim.extension2, attr);
  // Each terminator is paired with the extension line and arc angle of its own end: the first with
  // `angle1`, the second with `angle2` and the half turn.
  terminator(store, dim.terminator1,
             arcTerminatorDirection(dim.extension1, dim.terminator1, dim.centerX, dim.centerY,
                                    dim.angle1, false),
             attr);
  terminator(store, dim.terminator2,
             arcTerminatorDirection(dim.extension2, dim.terminator2, dim.centerX, dim.centerY,
                                    dim.angle2, true),
             attr);
  text(store, dim.textPart, attr);
}

}  // namespace

void addAngularDimension(ImportedElementStore& store, const sxf::SXFangular_dim_rec& dim,
                         const DimensionAttributes& attr) {
  addArcDimension(store, dim, attr);
}

void addCurveDimension(ImportedElementStore& store, const sxf::SXFcurve_dim_rec& dim,
                       const DimensionAttributes& attr) {
  addArcDimension(store, dim, attr);
}

void addRadiusDimension(ImportedElementStore& store, const sxf::SXFradius_dim_rec& dim,
                        const DimensionAttributes& attr) {
  line(store, dim.x1, dim.y1, dim.x2, dim.y2, attr);
  // The one terminator points from the line's second point back to its first: for (0, 0) to (10,
  // 0) its angle is π. Where it sits comes from its own block.
  terminator(store, dim.terminator, dir(dim.x1, dim.y1, dim.x2, dim.y2) + kPi, attr);
  text(store, dim.textPart, attr);
}

void addDiameterDimension(ImportedElementStore& store, const sxf::SXFdiameter_dim_rec& dim,
                          const DimensionAttributes& attr) {
  line(store, dim.x1, dim.y1, dim.x2, dim.y2, attr);
  // Same opposed pair as in a linear dimension, but without extension lines.
  const double a = dir(dim.x1, dim.y1, dim.x2, dim.y2);
  terminator(store, dim.terminator1, a, attr);
  terminator(store, dim.terminator2, a + kPi, attr);
  text(store, dim.textPart, attr);
}

void addLabel(ImportedElementStore& store, const sxf::SXFlabel_rec& label,
              const DimensionAttributes& attr) {
  // The terminator sits on the leader's first vertex and takes the direction towards the second.
  // Without a segment it is left out, and the text is still added.
  if (leader(store, label.xs, label.ys, attr)) {
    terminator(store, label.code, 1, label.xs[0], label.ys[0], label.size,
               dir(label.xs[0], label.ys[0], label.xs[1], label.ys[1]), attr);
  }
  text(store, label.textPart, attr);
}

// The leader is stored first, then the circle, the terminator and the text. The circle and text
// don't depend on the leader, so a balloon with fewer than two leader vertices still gets both.
void addBalloon(ImportedElementStore& store, const sxf::SXFballoon_rec& balloon,
                const DimensionAttributes& attr) {
  const bool hasLeader = leader(store, balloon.xs, balloon.ys, attr);
  ImportedArc circle;
  circle.cx = balloon.centerX;
  circle.cy = balloon.centerY;
  circle.radius = balloon.radius;
  // Only centre, radius and ratio are set; the start and end angles keep the defaults of
  // `ImportedArc`.
  circle.ratio = 1.0;
  circle.lineType = attr.lineType;
  circle.pen = attr.pen;
  circle.layer = attr.layer;
  store.addArc(circle);
  // Guards the reads of vertex 1 below, which exists only when the leader had a segment.
  if (hasLeader) {
    terminator(store, balloon.code, 1, balloon.xs[0], balloon.ys[0], balloon.size,
               dir(balloon.xs[0], balloon.ys[0], balloon.xs[1], balloon.ys[1]), attr);
  }
  text(store, balloon.textPart, attr);
}

}  // namespace plovik::sfc2jwc
