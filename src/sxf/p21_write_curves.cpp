// Curves as the SXF library writes them: points, directions and placements, styles, trimmed
// lines and circles, polylines, conics; and in forms of ours or of AP202 where it shows none:
// ellipses, splines as Bézier curves, clothoids as polylines that carry their values.
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "geom/clothoid.h"
#include "sxf/feature_arguments.h"
#include "sxf/p21_feature_writer.h"
#include "sxf/p21_map.h"

namespace plovik::sxf {

namespace {

using writer_detail::normaliseAngle;

// A point or direction of two reals written as F6.
P21Ref pairF6(P21Emitter& e, std::string_view entity, double x, double y) {
  const P21Ref r = e.begin(entity);
  e.text("' ',(");
  e.f6(x);
  e.comma();
  e.f6(y);
  e.text(")");
  e.close();
  return r;
}

void parameterTrim(P21Emitter& e, double deg) {
  e.text("(PARAMETER_VALUE(");
  e.g15(normaliseAngle(deg) * kRadPerDeg);
  e.text("))");
}

}  // namespace

P21Ref P21FeatureWriter::point(P21Emitter& e, double x, double y) {
  return pairF6(e, "CARTESIAN_POINT", x, y);
}

P21Ref P21FeatureWriter::direction6(P21Emitter& e, double x, double y) {
  return pairF6(e, "DIRECTION", x, y);
}

P21Ref P21FeatureWriter::direction15(P21Emitter& e, double x, double y) {
  const P21Ref r = e.begin("DIRECTION");
  e.text("' ',(");
  e.component(x);
  e.comma();
  e.component(y);
  e.text(")");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::axis(P21Emitter& e, P21Ref location, P21Ref direction) {
  const P21Ref r = e.begin("AXIS2_PLACEMENT_2D");
  e.text("' ',");
  e.ref(location);
  e.comma();
  e.ref(direction);
  e.close();
  return r;
}

P21Ref P21FeatureWriter::curveStyle(P21Emitter& e, const SXFattr& head) {
  const P21Ref r = e.begin("CURVE_STYLE");
  e.text("' ',");
  e.ref(t_.lineType(head.lineType));
  e.comma();
  e.ref(t_.width(head.lineWidth));
  e.comma();
  e.ref(t_.colour(head.colour));
  e.close();
  return r;
}

P21Ref P21FeatureWriter::psa(P21Emitter& e, P21Ref style) {
  const P21Ref r = e.begin("PRESENTATION_STYLE_ASSIGNMENT");
  e.text("(");
  e.ref(style);
  e.text(")");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::trimmedLine(P21Emitter& e, double x1, double y1, double x2, double y2) {
  // The end point comes first, as the SXF library writes it; the start is the line's own point
  // and its first trim.
  const P21Ref end = point(e, x2, y2);
  const P21Ref start = point(e, x1, y1);
  const P21Ref dir = direction6(e, x2 - x1, y2 - y1);
  const P21Ref vec = e.begin("VECTOR");
  e.text("' ',");
  e.ref(dir);
  e.text(",1.000000");
  e.close();
  const P21Ref line = e.begin("LINE");
  e.text("' ',");
  e.ref(start);
  e.comma();
  e.ref(vec);
  e.close();
  const P21Ref r = e.begin("TRIMMED_CURVE");
  e.text("' ',");
  e.ref(line);
  e.text(",(");
  e.ref(start);
  e.text("),(");
  e.ref(end);
  e.text("),.T.,.CARTESIAN.");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::polylineOf(P21Emitter& e, const std::vector<double>& xs,
                                    const std::vector<double>& ys, std::int32_t n,
                                    std::string_view name) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  std::vector<P21Ref> points(count);
  for (std::size_t k = 0; k < count && k < xs.size() && k < ys.size(); ++k) {
    points[k] = point(e, xs[k], ys[k]);
  }
  const P21Ref r = e.begin("POLYLINE");
  if (name == " ") {
    e.text("' '");
  } else {
    (void)e.string(name);
  }
  e.text(",(");
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) e.comma();
    e.ref(points[k]);
  }
  e.text(")");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::circleOf(P21Emitter& e, double cx, double cy, double radius) {
  const P21Ref centre = point(e, cx, cy);
  const P21Ref ax = axis(e, centre, {});
  const P21Ref r = e.begin("CIRCLE");
  e.text("' ',");
  e.ref(ax);
  e.comma();
  e.f6(radius);
  e.close();
  return r;
}

P21Ref P21FeatureWriter::arcOf(P21Emitter& e, double cx, double cy, double radius, int direction,
                               double startDeg, double endDeg) {
  const P21Ref circle = circleOf(e, cx, cy, radius);
  // A clockwise arc runs against the circle's sense, its angles as they are.
  const P21Ref r = e.begin("TRIMMED_CURVE");
  e.text("' ',");
  e.ref(circle);
  e.comma();
  parameterTrim(e, startDeg);
  e.comma();
  parameterTrim(e, endDeg);
  e.text(direction == 1 ? ",.F.,.PARAMETER." : ",.T.,.PARAMETER.");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::ellipseOf(P21Emitter& e, double cx, double cy, double rx, double ry,
                                   double rotationDeg) {
  const double a = normaliseAngle(rotationDeg) * kRadPerDeg;
  const P21Ref dir = direction15(e, std::cos(a), std::sin(a));
  const P21Ref centre = point(e, cx, cy);
  const P21Ref ax = axis(e, centre, dir);
  const P21Ref r = e.begin("ELLIPSE");
  e.text("' ',");
  e.ref(ax);
  e.comma();
  e.f6(rx);
  e.comma();
  e.f6(ry);
  e.close();
  return r;
}

P21Ref P21FeatureWriter::ellipseArcOf(P21Emitter& e, const SXFellipse_arc_rec& rec) {
  const P21Ref ellipse =
      ellipseOf(e, rec.centerX, rec.centerY, rec.radiusX, rec.radiusY, rec.rotation);
  // The angles are the ellipse's own parameters, from its turned axes.
  const P21Ref r = e.begin("TRIMMED_CURVE");
  e.text("' ',");
  e.ref(ellipse);
  e.comma();
  parameterTrim(e, rec.startAngle);
  e.comma();
  parameterTrim(e, rec.endAngle);
  e.text(rec.direction == 1 ? ",.F.,.PARAMETER." : ",.T.,.PARAMETER.");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::splineOf(P21Emitter& e, const SXFspline_rec& rec, bool asOne) {
  const auto n = static_cast<std::size_t>(std::max(rec.pointCount, 0));
  std::vector<P21Ref> points(n);
  for (std::size_t k = 0; k < n && k < rec.xs.size() && k < rec.ys.size(); ++k) {
    points[k] = point(e, rec.xs[k], rec.ys[k]);
  }
  // Flag 0 is a closed spline.
  const std::string_view closed = rec.splineFlag == 0 ? ".T." : ".F.";
  auto bezier = [&](std::size_t from, std::size_t to) {
    const P21Ref r = e.begin("BEZIER_CURVE");
    e.text("' ',3,(");
    for (std::size_t k = from; k < to; ++k) {
      if (k > from) e.comma();
      e.ref(points[k]);
    }
    e.text("),.UNSPECIFIED.,");
    e.text(closed);
    e.text(",.U.");
    e.close();
    return r;
  };
  // A chain of cubic pieces (3k + 1 points) is a composite curve of one Bézier curve each; any
  // other count, and a member of a composite curve, one Bézier curve of all the points.
  if (asOne || n <= 4 || n % 3 != 1) return bezier(0, n);
  std::vector<P21Ref> segments;
  for (std::size_t k = 0; k + 3 < n; k += 3) {
    const P21Ref piece = bezier(k, k + 4);
    const P21Ref seg = e.begin("COMPOSITE_CURVE_SEGMENT");
    e.text(".CONTINUOUS.,.T.,");
    e.ref(piece);
    e.close();
    segments.push_back(seg);
  }
  const P21Ref r = e.begin("COMPOSITE_CURVE");
  e.text("' ',(");
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (k > 0) e.comma();
    e.ref(segments[k]);
  }
  e.text("),.F.");
  e.close();
  return r;
}

P21Ref P21FeatureWriter::clothoidOf(P21Emitter& e, const SXFclothoid_rec& rec) {
  // AP202 has no clothoid: a polyline along it, its values in the polyline's name.
  geom::Clothoid c;
  c.origin = {rec.baseX, rec.baseY};
  c.parameter = rec.parameter;
  c.angleRad = normaliseAngle(rec.angle) * kRadPerDeg;
  c.clockwise = rec.direction == 1;
  c.startLength = rec.startLength;
  c.endLength = rec.endLength;
  std::vector<geom::Point> chord;
  geom::clothoidChordPoints(c, std::max(1e-6, 1e-4 * std::fabs(rec.parameter)), chord);
  if (chord.size() < 2) chord.assign(2, geom::Point{rec.baseX, rec.baseY});
  std::vector<double> xs(chord.size()), ys(chord.size());
  for (std::size_t k = 0; k < chord.size(); ++k) xs[k] = chord[k].x, ys[k] = chord[k].y;
  std::string name(kP21ClothoidName);
  for (const double v : {rec.baseX, rec.baseY, rec.parameter}) {
    name += ' ';
    appendF6(name, v);
  }
  name += rec.direction == 1 ? " 1 " : " 0 ";
  appendG15(name, normaliseAngle(rec.angle));
  for (const double v : {rec.startLength, rec.endLength}) {
    name += ' ';
    appendF6(name, v);
  }
  return polylineOf(e, xs, ys, static_cast<std::int32_t>(xs.size()), name);
}

P21Ref P21FeatureWriter::curveOccurrence(P21Emitter& e, std::string_view role,
                                         std::string_view name, P21Ref style, P21Ref item) {
  const P21Ref r = e.beginComplex();
  e.emptyPartial("ANNOTATION_CURVE_OCCURRENCE");
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  if (role == "DIMENSION_CURVE") e.emptyPartial(role);
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  if (role == "LEADER_CURVE" || role == "PROJECTION_CURVE") e.emptyPartial(role);
  e.partial("REPRESENTATION_ITEM(");
  (void)e.string(name);
  e.endPartial();
  e.partial("STYLED_ITEM((");
  e.ref(style);
  e.text("),");
  e.ref(item);
  e.endPartial();
  e.closeComplex();
  return r;
}

P21Written P21FeatureWriter::plainCurve(P21Emitter& e, const SXFattr& head, P21Ref geometry) {
  const P21Ref style = curveStyle(e, head);
  const P21Ref assignment = psa(e, style);
  P21Written w;
  w.item = curveOccurrence(e, {}, " ", assignment, geometry);
  w.onLayer[0] = w.item;
  w.layer = head.layer;
  return w;
}

P21Ref P21FeatureWriter::memberCurve(const SXFfeature& f, P21Emitter& e, bool& ownForm) {
  ownForm = false;
  if (const auto* r = std::get_if<SXFpolyline_rec>(&f)) {
    return polylineOf(e, r->xs, r->ys, r->pointCount);
  }
  if (const auto* r = std::get_if<SXFarc_rec>(&f)) {
    return arcOf(e, r->centerX, r->centerY, r->radius, r->direction, r->startAngle, r->endAngle);
  }
  if (const auto* r = std::get_if<SXFellipse_arc_rec>(&f)) return ellipseArcOf(e, *r);
  if (const auto* r = std::get_if<SXFspline_rec>(&f)) {
    ownForm = true;
    return splineOf(e, *r, true);
  }
  if (const auto* r = std::get_if<SXFclothoid_rec>(&f)) {
    ownForm = true;
    return clothoidOf(e, *r);
  }
  if (const auto* r = std::get_if<SXFline_rec>(&f)) {
    return trimmedLine(e, r->startX, r->startY, r->endX, r->endY);
  }
  return {};
}

}  // namespace plovik::sxf
