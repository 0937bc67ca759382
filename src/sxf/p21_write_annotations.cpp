// Members that are no curves: texts (their placement moved by the row of the base point, as the
// SXF library writes them), point markers and external symbols, placements of figures, and the
// fills of areas bounded by composite curves.
#include <charconv>
#include <cmath>
#include <numbers>

#include "sxf/feature_arguments.h"
#include "sxf/p21_feature_writer.h"
#include "sxf/p21_map.h"
#include "sxf/parser.h"

namespace plovik::sxf {

namespace {

using writer_detail::normaliseAngle;

// A symbol's occurrence: marker, external symbol, terminator.
P21Ref symbolOccurrence(P21Emitter& e, P21Ref style, P21Ref item) {
  const P21Ref r = e.beginComplex();
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  e.emptyPartial("ANNOTATION_SYMBOL_OCCURRENCE");
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  representationItem(e, " ");
  styledItem(e, style, item);
  e.closeComplex();
  return r;
}

P21Ref nullStyle(P21Emitter& e) {
  const P21Ref r = e.begin("PRESENTATION_STYLE_ASSIGNMENT");
  e.text("(NULL_STYLE(.NULL.))");
  e.close();
  return r;
}

P21Ref externalSource(P21Emitter& e) {
  const P21Ref r = e.begin("EXTERNAL_SOURCE");
  e.text("IDENTIFIER('scadec')");
  e.close();
  return r;
}

std::int32_t intOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::int32_t v = 0;
  (void)std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

double realOf(std::string_view text) {
  double v = 0;
  bool empty = false;
  return parseReal(text, v, empty) ? v : 0.0;
}

}  // namespace

P21Ref P21FeatureWriter::text(P21Emitter& e, const SXFdim_text& t, int colour,
                              std::string_view name, bool& ownForm) {
  static constexpr std::string_view kRows[] = {"baseline", "middleline", "topline"};
  static constexpr std::string_view kColumns[] = {"left", "centre", "right"};
  const int base = t.basePoint >= 1 && t.basePoint <= 9 ? t.basePoint - 1 : 0;
  const int row = base / 3, column = base % 3;
  const double angle = normaliseAngle(t.angle) * kRadPerDeg;
  const double c = std::cos(angle), s = std::sin(angle);
  // The SXF library's placement stands off the base point along the text's own y axis: half the
  // height up from the bottom row, half down from the middle one, the height down from the top.
  const double shift = row == 0 ? t.height / 2 : row == 1 ? -t.height / 2 : -t.height;
  const P21Ref extent = e.begin("PLANAR_EXTENT");
  e.text("' ',");
  e.f6(t.width);
  e.comma();
  e.f6(t.height);
  e.close();
  const P21Ref dir = direction15(e, c, s);
  const P21Ref at = point(e, t.textX - shift * s, t.textY + shift * c);
  const P21Ref placement = axis(e, at, dir);
  const P21Ref literal = e.begin("TEXT_LITERAL_WITH_EXTENT");
  std::string sxfName(kP21SxfPrefix);
  sxfName += kRows[row];
  sxfName += ' ';
  sxfName += kColumns[column];
  (void)e.string(sxfName);
  e.comma();
  (void)e.string(t.text);
  e.comma();
  e.ref(placement);
  e.text(",'baseline ");
  e.text(kColumns[column]);
  // Vertical text runs downwards.
  if (t.direction == 2) ownForm = true;
  e.text(t.direction == 2 ? "',.DOWN.," : "',.RIGHT.,");
  e.ref(t_.font(t.font));
  e.comma();
  e.ref(extent);
  e.close();
  const P21Ref font = e.begin("TEXT_STYLE_FOR_DEFINED_FONT");
  e.ref(t_.colour(colour));
  e.close();
  const P21Ref style = e.beginComplex();
  e.partial("TEXT_STYLE(' ',");
  e.ref(font);
  e.endPartial();
  e.partial("TEXT_STYLE_WITH_BOX_CHARACTERISTICS((BOX_HEIGHT(");
  e.f6(t.height);
  e.text("),BOX_WIDTH(");
  e.f6(0.8 * t.height);
  e.text("),BOX_SLANT_ANGLE(");
  e.g15(t.slant * kRadPerDeg);
  e.text("),BOX_ROTATE_ANGLE(");
  e.g15(angle);
  e.text("))");
  e.endPartial();
  e.partial("TEXT_STYLE_WITH_SPACING(LENGTH_MEASURE(");
  e.f6(t.spacing);
  e.text(")");
  e.endPartial();
  e.closeComplex();
  const P21Ref assignment = psa(e, style);
  const P21Ref r = e.beginComplex();
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  e.emptyPartial("ANNOTATION_TEXT_OCCURRENCE");
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  representationItem(e, name);
  styledItem(e, assignment, literal);
  e.closeComplex();
  return r;
}

P21Ref P21FeatureWriter::symbolTarget(P21Emitter& e, double x, double y, double dx, double dy,
                                      double sx, double sy, bool) {
  const P21Ref dir = direction15(e, dx, dy);
  const P21Ref at = point(e, x, y);
  const P21Ref ax = axis(e, at, dir);
  const P21Ref r = e.begin("SYMBOL_TARGET");
  e.text("' ',");
  e.ref(ax);
  e.comma();
  e.g15(sx);
  e.comma();
  e.g15(sy);
  e.close();
  return r;
}

P21Ref P21FeatureWriter::symbolStyle(P21Emitter& e, int colour) {
  const P21Ref sc = e.begin("SYMBOL_COLOUR");
  e.ref(t_.colour(colour));
  e.close();
  const P21Ref ss = e.begin("SYMBOL_STYLE");
  e.text("' ',");
  e.ref(sc);
  e.close();
  return psa(e, ss);
}

P21Written P21FeatureWriter::marker(P21Emitter& e, const SXFmarker_rec& r) {
  const double a = normaliseAngle(r.angle) * kRadPerDeg;
  const P21Ref target = symbolTarget(e, r.x, r.y, std::cos(a), std::sin(a), r.scale, r.scale, true);
  const P21Ref def = e.begin("PRE_DEFINED_POINT_MARKER_SYMBOL");
  const std::size_t code =
      r.markerCode >= 1 && r.markerCode <= 7 ? static_cast<std::size_t>(r.markerCode) - 1 : 2;
  (void)e.string(kP21MarkerNames[code]);
  e.close();
  const P21Ref defined = e.begin("DEFINED_SYMBOL");
  e.text("' ',");
  e.ref(def);
  e.comma();
  e.ref(target);
  e.close();
  const P21Ref style = symbolStyle(e, r.colour);
  P21Written w;
  w.item = symbolOccurrence(e, style, defined);
  w.onLayer[0] = w.item;
  w.layer = r.layer;
  return w;
}

P21Written P21FeatureWriter::externalSymbol(P21Emitter& e, const SXFraw_rec& r) {
  P21Written w;
  if (r.args.size() != 8) {
    w.refused = true;
    return w;
  }
  const double a = normaliseAngle(realOf(r.args[6].text)) * kRadPerDeg;
  const double scale = realOf(r.args[7].text);
  const P21Ref target = symbolTarget(e, realOf(r.args[4].text), realOf(r.args[5].text), std::cos(a),
                                     std::sin(a), scale, scale, true);
  const P21Ref source = externalSource(e);
  const P21Ref def = e.begin("EXTERNALLY_DEFINED_SYMBOL");
  e.text("IDENTIFIER(");
  (void)e.string(r.args[3].text);
  e.text("),");
  e.ref(source);
  e.close();
  const P21Ref defined = e.begin("DEFINED_SYMBOL");
  e.text("' ',");
  e.ref(def);
  e.comma();
  e.ref(target);
  e.close();
  // A symbol of its own colour has no style.
  const P21Ref style =
      intOf(r.args[1].text) == 0 ? nullStyle(e) : symbolStyle(e, intOf(r.args[2].text));
  w.item = symbolOccurrence(e, style, defined);
  w.onLayer[0] = w.item;
  w.layer = intOf(r.args[0].text);
  return w;
}

P21Written P21FeatureWriter::placement(P21Emitter& e, const SXFsfig_locate_rec& r) {
  P21Written w;
  const auto it = t_.figures.find(r.name);
  if (it == t_.figures.end()) {
    // A figure not written before it: there is no map to place.
    w.refused = true;
    return w;
  }
  const double a = normaliseAngle(r.angle) * kRadPerDeg;
  const P21Ref target =
      symbolTarget(e, r.x, r.y, std::cos(a), std::sin(a), r.ratioX, r.ratioY, true);
  const P21Ref mapped = e.beginComplex();
  e.emptyPartial("ANNOTATION_SYMBOL");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  e.partial("MAPPED_ITEM(");
  e.ref(it->second.map);
  e.comma();
  e.ref(target);
  e.endPartial();
  representationItem(e, " ");
  e.closeComplex();
  const P21Ref style = nullStyle(e);
  w.item = e.beginComplex();
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  e.emptyPartial("ANNOTATION_SUBFIGURE_OCCURRENCE");
  e.emptyPartial("ANNOTATION_SYMBOL_OCCURRENCE");
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  representationItem(e, std::string(p21FigurePrefix(it->second.kind)) + r.name);
  styledItem(e, style, mapped);
  e.closeComplex();
  w.onLayer[0] = w.item;
  w.layer = r.layer;
  w.dummyLayer = r.layer == 0;
  return w;
}

P21Ref P21FeatureWriter::fillArea(P21Emitter& e, std::int32_t outer, std::int32_t islands,
                                  const std::vector<std::int32_t>& ids) {
  const P21Ref r = e.begin("ANNOTATION_FILL_AREA");
  e.text("' ',(");
  e.ref(t_.curve(outer));
  for (std::int32_t k = 0; k < islands && static_cast<std::size_t>(k) < ids.size(); ++k) {
    e.comma();
    e.ref(t_.curve(ids[static_cast<std::size_t>(k)]));
  }
  e.text(")");
  e.close();
  return r;
}

P21Written P21FeatureWriter::fill(P21Emitter& e, const SXFfeature& f) {
  P21Written w;
  P21Ref target, area, fillStyle;
  auto inside = [&](std::int32_t outer) {
    const geom::Point p = outer > 0 && static_cast<std::size_t>(outer) <= t_.insidePoints.size()
                              ? t_.insidePoints[static_cast<std::size_t>(outer) - 1]
                              : geom::Point{0, 0};
    return point(e, p.x, p.y);
  };
  auto style = [&](std::initializer_list<P21Ref> styles) {
    const P21Ref fas = e.begin("FILL_AREA_STYLE");
    e.text("' ',(");
    bool first = true;
    for (const P21Ref s : styles) {
      if (!first) e.comma();
      first = false;
      e.ref(s);
    }
    e.text(")");
    e.close();
    return fas;
  };
  if (const auto* external = std::get_if<SXFexternal_hatch_rec>(&f)) {
    target = inside(external->outerCurveId);
    area = fillArea(e, external->outerCurveId, external->islandCount, external->islandCurveIds);
    const P21Ref source = externalSource(e);
    const P21Ref hatch = e.begin("EXTERNALLY_DEFINED_HATCH_STYLE");
    e.text("IDENTIFIER(");
    (void)e.string(external->name);
    e.text("),");
    e.ref(source);
    e.text(",' '");
    e.close();
    fillStyle = style({hatch});
    w.layer = external->layer;
  } else if (const auto* solid = std::get_if<SXFfill_colour_rec>(&f)) {
    target = inside(solid->outerCurveId);
    area = fillArea(e, solid->outerCurveId, solid->islandCount, solid->islandCurveIds);
    const P21Ref colour = e.begin("FILL_AREA_STYLE_COLOUR");
    e.text("' ',");
    e.ref(t_.colour(solid->colour));
    e.close();
    fillStyle = style({colour});
    w.layer = solid->layer;
  } else if (const auto* lines = std::get_if<SXFhatching_rec>(&f)) {
    area = fillArea(e, lines->outerCurveId, lines->islandCount, lines->islandCurveIds);
    std::vector<P21Ref> patterns;
    const auto n = static_cast<std::size_t>(std::clamp(lines->patternCount, 0, kMaxHatchPatterns));
    for (std::size_t k = 0; k < n; ++k) {
      const double a = normaliseAngle(lines->angle[k]) * kRadPerDeg;
      const P21Ref start = point(e, lines->startX[k], lines->startY[k]);
      if (k == 0) target = start;
      // The lines follow one another across their own direction.
      const P21Ref dir =
          direction15(e, std::cos(a + std::numbers::pi / 2), std::sin(a + std::numbers::pi / 2));
      const P21Ref vec = e.begin("VECTOR");
      e.text("' ',");
      e.ref(dir);
      e.comma();
      e.f6(lines->spacing[k]);
      e.close();
      const P21Ref repeat = e.begin("ONE_DIRECTION_REPEAT_FACTOR");
      e.text("' ',");
      e.ref(vec);
      e.close();
      SXFattr head;
      head.colour = lines->colour[k], head.lineType = lines->lineType[k],
      head.lineWidth = lines->lineWidth[k];
      const P21Ref cs = curveStyle(e, head);
      const P21Ref hatching = e.begin("FILL_AREA_STYLE_HATCHING");
      e.text("' ',");
      e.ref(cs);
      e.comma();
      e.ref(repeat);
      e.comma();
      e.ref(start);
      e.comma();
      e.ref(start);
      e.comma();
      e.g15(a);
      e.close();
      patterns.push_back(hatching);
    }
    // The SXF library lists the patterns last first.
    fillStyle = e.begin("FILL_AREA_STYLE");
    e.text("' ',(");
    for (std::size_t k = patterns.size(); k-- > 0;) {
      e.ref(patterns[k]);
      if (k > 0) e.comma();
    }
    e.text(")");
    e.close();
    w.layer = lines->layer;
  } else if (const auto* tiled = std::get_if<SXFtiles_rec>(&f)) {
    area = fillArea(e, tiled->outerCurveId, tiled->islandCount, tiled->islandCurveIds);
    const double base = normaliseAngle(tiled->baseAngle) * kRadPerDeg;
    const P21Ref tileTarget = symbolTarget(e, tiled->patternX, tiled->patternY, std::cos(base),
                                           std::sin(base), tiled->scaleX, tiled->scaleY, true);
    const P21Ref source = externalSource(e);
    const P21Ref def = e.begin("EXTERNALLY_DEFINED_SYMBOL");
    e.text("IDENTIFIER(");
    (void)e.string(tiled->name);
    e.text("),");
    e.ref(source);
    e.close();
    const P21Ref defined = e.begin("DEFINED_SYMBOL");
    e.text("' ',");
    e.ref(def);
    e.comma();
    e.ref(tileTarget);
    e.close();
    const P21Ref symbol = symbolOccurrence(e, symbolStyle(e, tiled->colour), defined);
    const P21Ref tile = e.begin("FILL_AREA_STYLE_TILE_SYMBOL_WITH_STYLE");
    e.text("' ',");
    e.ref(symbol);
    e.close();
    P21Ref vectors[2];
    const double lengths[2] = {tiled->vector1, tiled->vector2};
    const double angles[2] = {tiled->vector1Angle, tiled->vector2Angle};
    for (int k = 0; k < 2; ++k) {
      const double a = normaliseAngle(angles[k]) * kRadPerDeg;
      const P21Ref dir = direction15(e, std::cos(a), std::sin(a));
      vectors[k] = e.begin("VECTOR");
      e.text("' ',");
      e.ref(dir);
      e.comma();
      e.f6(lengths[k]);
      e.close();
    }
    const P21Ref repeat = e.begin("TWO_DIRECTION_REPEAT_FACTOR");
    e.text("' ',");
    e.ref(vectors[0]);
    e.comma();
    e.ref(vectors[1]);
    e.close();
    const P21Ref tiles = e.begin("FILL_AREA_STYLE_TILES");
    e.text("' ',");
    e.ref(repeat);
    e.text(",(");
    e.ref(tile);
    e.text("),1.000000");
    e.close();
    fillStyle = style({tiles});
    target = point(e, tiled->patternX, tiled->patternY);
    w.layer = tiled->layer;
  } else {
    w.refused = true;
    return w;
  }
  const P21Ref assignment = psa(e, fillStyle);
  w.item = e.beginComplex();
  e.partial("ANNOTATION_FILL_AREA_OCCURRENCE(");
  e.ref(target);
  e.endPartial();
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  representationItem(e, " ");
  styledItem(e, assignment, area);
  e.closeComplex();
  w.onLayer[0] = w.item;
  return w;
}

P21Written P21FeatureWriter::write(const SXFfeature& f, P21Emitter& e) {
  if (const auto* r = std::get_if<SXFline_rec>(&f)) {
    return plainCurve(e, *r, trimmedLine(e, r->startX, r->startY, r->endX, r->endY));
  }
  if (const auto* r = std::get_if<SXFpolyline_rec>(&f)) {
    return plainCurve(e, *r, polylineOf(e, r->xs, r->ys, r->pointCount));
  }
  if (const auto* r = std::get_if<SXFcircle_rec>(&f)) {
    return plainCurve(e, *r, circleOf(e, r->centerX, r->centerY, r->radius));
  }
  if (const auto* r = std::get_if<SXFarc_rec>(&f)) {
    return plainCurve(
        e, *r,
        arcOf(e, r->centerX, r->centerY, r->radius, r->direction, r->startAngle, r->endAngle));
  }
  if (const auto* r = std::get_if<SXFellipse_rec>(&f)) {
    return plainCurve(e, *r,
                      ellipseOf(e, r->centerX, r->centerY, r->radiusX, r->radiusY, r->rotation));
  }
  if (const auto* r = std::get_if<SXFellipse_arc_rec>(&f)) {
    return plainCurve(e, *r, ellipseArcOf(e, *r));
  }
  if (const auto* r = std::get_if<SXFspline_rec>(&f)) {
    P21Written w = plainCurve(e, *r, splineOf(e, *r, false));
    w.ownForm = true;
    return w;
  }
  if (const auto* r = std::get_if<SXFclothoid_rec>(&f)) {
    P21Written w = plainCurve(e, *r, clothoidOf(e, *r));
    w.ownForm = true;
    return w;
  }
  if (const auto* r = std::get_if<SXFtext_rec>(&f)) {
    SXFdim_text t;
    t.textFlag = 1;
    t.font = r->font;
    t.text = r->text;
    t.textX = r->textX, t.textY = r->textY, t.height = r->height, t.width = r->width;
    t.spacing = r->spacing, t.angle = r->angle, t.slant = r->slant;
    t.basePoint = r->basePoint, t.direction = r->direction;
    P21Written w;
    w.item = text(e, t, r->colour, " ", w.ownForm);
    w.onLayer[0] = w.item;
    w.layer = r->layer;
    return w;
  }
  if (const auto* r = std::get_if<SXFmarker_rec>(&f)) return marker(e, *r);
  if (const auto* r = std::get_if<SXFsfig_locate_rec>(&f)) return placement(e, *r);
  if (std::holds_alternative<SXFlinear_dim_rec>(f) ||
      std::holds_alternative<SXFangular_dim_rec>(f) ||
      std::holds_alternative<SXFcurve_dim_rec>(f) || std::holds_alternative<SXFradius_dim_rec>(f) ||
      std::holds_alternative<SXFdiameter_dim_rec>(f)) {
    return dimension(e, f);
  }
  if (std::holds_alternative<SXFlabel_rec>(f) || std::holds_alternative<SXFballoon_rec>(f)) {
    return leader(e, f);
  }
  if (const auto* r = std::get_if<SXFraw_rec>(&f)) {
    if (r->keyword == "EXTERNALLY_DEFINED_SYMBOL") return externalSymbol(e, *r);
    P21Written w;
    w.refused = true;
    return w;
  }
  return fill(e, f);
}

}  // namespace plovik::sxf
