// The members of figures and of the sheet that stand for plain features (curves, texts,
// symbols, placements), the members of composite curves, and the drawing attribute of the title
// block; with the store they are put into.
#include <cmath>
#include <string>

#include "common/messages.h"
#include "sxf/keywords.h"
#include "sxf/number_format.h"
#include "sxf/p21_map.h"
#include "sxf/p21_store_fields.h"
#include "sxf/record_fields.h"

namespace plovik::sxf {

namespace {

double angleOf(double x, double y) {
  return p21DirectionDegrees(x, y);
}

std::string intText(std::int64_t v) {
  std::string s;
  appendInt(s, v);
  return s;
}

}  // namespace

void P21Mapper::emitRaw(std::string_view keyword, const std::vector<SXFraw_arg>& args) {
  IndexedFeature f;
  f.valueStart = static_cast<std::uint32_t>(out_->values().size());
  f.stringStart = static_cast<std::uint32_t>(out_->strings().size());
  f.chunk = chunk_;
  f.keyword = static_cast<std::uint8_t>(keywordOfFeature(kRawVariant, keyword));
  p21_detail::StoreFields store(*out_);
  for (const SXFraw_arg& a : args) store.stringField(a.text);
  out_->features().push_back(f);
  ++(*counts_)[f.keyword];
}

bool P21Mapper::map(P21ElementKind kind, std::uint32_t position, IndexChunk& out,
                    std::uint16_t chunk, std::array<std::size_t, 34>& keywordCounts) {
  out_ = &out;
  chunk_ = chunk;
  counts_ = &keywordCounts;
  if (kind == P21ElementKind::kAttribute) return attribute(position);
  if (kind == P21ElementKind::kSegment) return segment(position);
  const P21Instance in = g_.at(position);
  if (!in) return false;
  if (in.has(P21Entity::kDraughtingCallout) || in.has(P21Entity::kLinearDimension) ||
      in.has(P21Entity::kAngularDimension) || in.has(P21Entity::kRadiusDimension) ||
      in.has(P21Entity::kDiameterDimension) || in.has(P21Entity::kCurveDimension) ||
      in.has(P21Entity::kLeaderDirectedCallout) || in.has(P21Entity::kStructuredDimensionCallout)) {
    return callout(in, position);
  }
  if (in.has(P21Entity::kAnnotationSubfigureOccurrence)) return placementFeature(in, position);
  if (in.has(P21Entity::kAnnotationFillAreaOccurrence)) return fillFeature(in, position);
  if (in.has(P21Entity::kAnnotationCurveOccurrence)) return curveFeature(in, position);
  if (in.has(P21Entity::kAnnotationTextOccurrence)) return textFeature(in, position);
  if (in.has(P21Entity::kAnnotationSymbolOccurrence)) return symbolFeature(in, position);
  return unexpected(in);
}

bool P21Mapper::curveFeature(const P21Instance& in, std::uint32_t position) {
  Occurrence occ;
  Style style;
  if (!occurrence(in, occ)) return false;
  if (occ.style != 0 && !curveStyle(occ.style, style)) return false;
  Curve c;
  if (!curve(occ.item, c)) return false;
  SXFattr head;
  head.layer = d_.layerOf(position);
  head.colour = style.colour;
  head.lineType = style.lineType;
  head.lineWidth = style.width;
  switch (c.kind) {
    case Curve::kLine: {
      SXFline_rec r;
      static_cast<SXFattr&>(r) = head;
      r.startX = c.points[0].x, r.startY = c.points[0].y;
      r.endX = c.points[1].x, r.endY = c.points[1].y;
      emit(r);
      return true;
    }
    case Curve::kPolyline:
      if (c.clothoid) {
        SXFclothoid_rec r = c.clothoidValues;
        static_cast<SXFattr&>(r) = head;
        emit(r);
        return true;
      }
      [[fallthrough]];
    case Curve::kSpline: {
      std::vector<double> xs(c.points.size()), ys(c.points.size());
      for (std::size_t k = 0; k < c.points.size(); ++k)
        xs[k] = c.points[k].x, ys[k] = c.points[k].y;
      if (c.kind == Curve::kSpline) {
        SXFspline_rec r;
        static_cast<SXFattr&>(r) = head;
        r.splineFlag = c.closed ? 0 : 1;
        r.pointCount = static_cast<std::int32_t>(xs.size());
        r.xs = std::move(xs), r.ys = std::move(ys);
        emit(r);
      } else {
        SXFpolyline_rec r;
        static_cast<SXFattr&>(r) = head;
        r.pointCount = static_cast<std::int32_t>(xs.size());
        r.xs = std::move(xs), r.ys = std::move(ys);
        emit(r);
      }
      return true;
    }
    case Curve::kCircle: {
      SXFcircle_rec r;
      static_cast<SXFattr&>(r) = head;
      r.centerX = c.centre.x, r.centerY = c.centre.y, r.radius = c.radius;
      emit(r);
      return true;
    }
    case Curve::kArc: {
      SXFarc_rec r;
      static_cast<SXFattr&>(r) = head;
      r.centerX = c.centre.x, r.centerY = c.centre.y, r.radius = c.radius;
      r.direction = c.clockwise ? 1 : 0;
      r.startAngle = p21Degrees(c.startRad), r.endAngle = p21Degrees(c.endRad);
      emit(r);
      return true;
    }
    case Curve::kEllipse: {
      SXFellipse_rec r;
      static_cast<SXFattr&>(r) = head;
      r.centerX = c.centre.x, r.centerY = c.centre.y;
      r.radiusX = c.radius, r.radiusY = c.radiusY,
      r.rotation = p21DirectionDegrees(c.axisDirection.x, c.axisDirection.y);
      emit(r);
      return true;
    }
    case Curve::kEllipseArc: {
      SXFellipse_arc_rec r;
      static_cast<SXFattr&>(r) = head;
      r.centerX = c.centre.x, r.centerY = c.centre.y;
      r.radiusX = c.radius, r.radiusY = c.radiusY,
      r.rotation = p21DirectionDegrees(c.axisDirection.x, c.axisDirection.y);
      r.direction = c.clockwise ? 1 : 0;
      r.startAngle = p21Degrees(c.startRad), r.endAngle = p21Degrees(c.endRad);
      emit(r);
      return true;
    }
  }
  return true;
}

bool P21Mapper::text(std::uint64_t, const Occurrence& occ, TextValues& out) {
  out = TextValues();
  SXFdim_text& t = out.part;
  t.textFlag = 1;
  const P21Instance lit = g_.get(occ.item);
  if (!lit) return false;
  const bool extent = lit.entity() == P21Entity::kTextLiteralWithExtent;
  if (!extent && lit.entity() != P21Entity::kTextLiteral) return unexpected(lit);
  const std::uint32_t a = lit.attributes(lit.entity());
  std::string name, alignment;
  std::uint64_t placementRef = 0, fontRef = 0, extentRef = 0;
  std::string_view path;
  if (!g_.count(lit, a, extent ? 7 : 6) || !g_.string(lit, a, 0, name) ||
      !g_.string(lit, a, 1, t.text) || !g_.ref(lit, a, 2, placementRef) ||
      !g_.string(lit, a, 3, alignment) || !g_.enumeration(lit, a, 4, path) ||
      !g_.refOrUnset(lit, a, 5, fontRef) || (extent && !g_.ref(lit, a, 6, extentRef))) {
    return false;
  }
  Axis placement;
  if (!axis(placementRef, placement)) return false;
  t.font = fontRef == 0 ? 0 : d_.fontOf(g_.index().find(fontRef));
  t.direction = path == "DOWN" || path == "UP" ? 2 : 1;
  t.angle = angleOf(placement.direction.x, placement.direction.y);
  // The style: colour, box height, slant, spacing.
  double boxHeight = 0, boxWidth = 0, rotateRad = 0;
  bool rotated = false;
  if (occ.style != 0) {
    const P21Instance style = g_.get(occ.style);
    if (!style) return false;
    const std::uint32_t ts = style.attributes(P21Entity::kTextStyle);
    if (ts == P21Record::npos) return unexpected(style);
    std::uint64_t appearance = 0;
    if (!g_.ref(style, ts, 1, appearance)) return false;
    const P21Instance font = g_.get(appearance);
    if (!font) return false;
    if (font.entity() != P21Entity::kTextStyleForDefinedFont) return unexpected(font);
    std::uint64_t colour = 0;
    if (!g_.ref(font, font.attributes(P21Entity::kTextStyleForDefinedFont), 0, colour) ||
        !colourRef(colour, out.colour)) {
      return false;
    }
    const std::uint32_t box = style.attributes(P21Entity::kTextStyleWithBoxCharacteristics);
    if (box != P21Record::npos) {
      std::uint32_t at = 0, n = 0;
      if (!g_.list(style, box, 0, at, n)) return false;
      for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = style.record()[v].end) {
        const P21Value& c = style.record()[v];
        const std::uint32_t inner = style.record().item(v + 1, 0);
        double x = 0;
        if (c.kind != P21Kind::kTyped || inner == P21Record::npos ||
            !g_.realValue(style, inner, x)) {
          return g_.wrong(style);
        }
        if (c.type == P21Entity::kBoxHeight) boxHeight = x;
        if (c.type == P21Entity::kBoxWidth) boxWidth = x;
        if (c.type == P21Entity::kBoxSlantAngle) t.slant = p21SlantDegrees(x);
        if (c.type == P21Entity::kBoxRotateAngle) rotateRad = x, rotated = true;
      }
    }
    const std::uint32_t spacing = style.attributes(P21Entity::kTextStyleWithSpacing);
    if (spacing != P21Record::npos) {
      if (g_.kindOf(style, spacing, 0) == P21Kind::kTyped) {
        const std::uint32_t v = style.record().item(spacing, 0);
        const std::uint32_t inner = style.record().item(v + 1, 0);
        if (inner == P21Record::npos || !g_.realValue(style, inner, t.spacing)) {
          return g_.wrong(style);
        }
      } else if (!g_.real(style, spacing, 0, t.spacing)) {
        return false;
      }
    }
  }
  // The angle stands in the placement and, where the SXF library writes it, in the style too,
  // in radians: where the two agree the style's is taken, as it is written without rounding a
  // direction twice.
  if (rotated && std::fabs(p21Degrees(rotateRad) - t.angle) < 1e-7) t.angle = p21Degrees(rotateRad);
  if (extent) {
    const P21Instance box = g_.get(extentRef);
    if (!box) return false;
    if (box.entity() != P21Entity::kPlanarExtent) return unexpected(box);
    const std::uint32_t ba = box.attributes(P21Entity::kPlanarExtent);
    if (!g_.count(box, ba, 3) || !g_.real(box, ba, 1, t.width) || !g_.real(box, ba, 2, t.height)) {
      return false;
    }
  } else {
    t.height = boxHeight;
    t.width = boxWidth * static_cast<double>(std::max<std::size_t>(1, t.text.size() / 2));
  }
  // The base point: the SXF library's name tells its row and column, and its placement stands
  // off the point by the row; another writer's alignment names the point itself.
  const bool sxf = name.compare(0, kP21SxfPrefix.size(), kP21SxfPrefix) == 0;
  const std::string_view words =
      sxf ? std::string_view(name).substr(kP21SxfPrefix.size()) : std::string_view(alignment);
  int row = 0, column = 1;
  if (words.find("middle") != std::string_view::npos) row = 1;
  if (words.find("top") != std::string_view::npos) row = 2;
  if (words.find("centre") != std::string_view::npos ||
      words.find("center") != std::string_view::npos) {
    column = 2;
  }
  if (words.find("right") != std::string_view::npos) column = 3;
  t.basePoint = row * 3 + column;
  double shift = 0;
  if (sxf) shift = row == 0 ? t.height / 2 : row == 1 ? -t.height / 2 : -t.height;
  const double len = std::hypot(placement.direction.x, placement.direction.y);
  const double ux = len > 0 ? placement.direction.x / len : 1.0;
  const double uy = len > 0 ? placement.direction.y / len : 0.0;
  t.textX = placement.location.x + shift * uy;
  t.textY = placement.location.y - shift * ux;
  return true;
}

bool P21Mapper::textFeature(const P21Instance& in, std::uint32_t position) {
  Occurrence occ;
  TextValues v;
  if (!occurrence(in, occ) || !text(in.id(), occ, v)) return false;
  SXFtext_rec r;
  r.layer = d_.layerOf(position);
  r.colour = v.colour;
  r.font = v.part.font;
  r.text = std::move(v.part.text);
  r.textX = v.part.textX, r.textY = v.part.textY;
  r.height = v.part.height, r.width = v.part.width, r.spacing = v.part.spacing;
  r.angle = v.part.angle, r.slant = v.part.slant;
  r.basePoint = v.part.basePoint, r.direction = v.part.direction;
  emit(r);
  return true;
}

bool P21Mapper::symbol(const Occurrence& occ, std::uint64_t& definition, Axis& placement,
                       double& sx, double& sy, int& colour) {
  colour = 0;
  if (occ.style != 0) {
    const P21Instance style = g_.get(occ.style);
    if (!style) return false;
    if (style.entity() != P21Entity::kSymbolStyle) return unexpected(style);
    std::uint64_t sc = 0;
    if (!g_.ref(style, style.attributes(P21Entity::kSymbolStyle), 1, sc)) return false;
    const P21Instance symbolColour = g_.get(sc);
    if (!symbolColour) return false;
    if (symbolColour.entity() != P21Entity::kSymbolColour) return unexpected(symbolColour);
    std::uint64_t c = 0;
    if (!g_.ref(symbolColour, symbolColour.attributes(P21Entity::kSymbolColour), 0, c) ||
        !colourRef(c, colour)) {
      return false;
    }
  }
  const P21Instance defined = g_.get(occ.item);
  if (!defined) return false;
  if (defined.entity() != P21Entity::kDefinedSymbol) return unexpected(defined);
  const std::uint32_t a = defined.attributes(P21Entity::kDefinedSymbol);
  std::uint64_t targetRef = 0;
  if (!g_.count(defined, a, 3) || !g_.ref(defined, a, 1, definition) ||
      !g_.ref(defined, a, 2, targetRef)) {
    return false;
  }
  const P21Instance target = g_.get(targetRef);
  if (!target) return false;
  if (target.entity() != P21Entity::kSymbolTarget) return unexpected(target);
  const std::uint32_t ta = target.attributes(P21Entity::kSymbolTarget);
  std::uint64_t ax = 0;
  if (!g_.count(target, ta, 4) || !g_.ref(target, ta, 1, ax) || !g_.real(target, ta, 2, sx) ||
      !g_.real(target, ta, 3, sy)) {
    return false;
  }
  return axis(ax, placement);
}

bool P21Mapper::symbolFeature(const P21Instance& in, std::uint32_t position) {
  Occurrence occ;
  if (!occurrence(in, occ)) return false;
  std::uint64_t definitionRef = 0;
  Axis placement;
  double sx = 0, sy = 0;
  int colour = 0;
  if (!symbol(occ, definitionRef, placement, sx, sy, colour)) return false;
  const P21Instance def = g_.get(definitionRef);
  if (!def) return false;
  const double angle = angleOf(placement.direction.x, placement.direction.y);
  if (def.entity() == P21Entity::kPreDefinedPointMarkerSymbol) {
    std::string name;
    if (!g_.string(def, def.attributes(P21Entity::kPreDefinedPointMarkerSymbol), 0, name)) {
      return false;
    }
    SXFmarker_rec r;
    r.layer = d_.layerOf(position);
    r.colour = colour;
    r.x = placement.location.x, r.y = placement.location.y;
    r.markerCode = 0;
    for (std::size_t k = 0; k < kP21MarkerNames.size(); ++k) {
      if (kP21MarkerNames[k] == name) r.markerCode = static_cast<std::int32_t>(k + 1);
    }
    if (r.markerCode == 0) return g_.wrong(def);
    r.angle = angle, r.scale = sx;
    emit(r);
    return true;
  }
  if (def.entity() != P21Entity::kExternallyDefinedSymbol) return unexpected(def);
  const std::uint32_t da = def.attributes(P21Entity::kExternallyDefinedSymbol);
  std::string name;
  if (g_.kindOf(def, da, 0) == P21Kind::kTyped) {
    std::uint32_t v = 0;
    if (!g_.typed(def, da, 0, P21Entity::kIdentifier, v) || !g_.stringValue(def, v, name)) {
      return false;
    }
  } else if (!g_.string(def, da, 0, name)) {
    return false;
  }
  std::vector<SXFraw_arg> args(8);
  args[0].text = intText(d_.layerOf(position));
  args[1].text = intText(occ.nullStyle ? 0 : 1);
  args[2].text = intText(occ.nullStyle ? 0 : colour);
  args[3] = {name, true};
  appendF6(args[4].text, placement.location.x);
  appendF6(args[5].text, placement.location.y);
  appendG15(args[6].text, angle);
  appendG15(args[7].text, sx);
  emitRaw("EXTERNALLY_DEFINED_SYMBOL", args);
  return true;
}

bool P21Mapper::placementFeature(const P21Instance& in, std::uint32_t position) {
  Occurrence occ;
  if (!occurrence(in, occ)) return false;
  const P21Instance mapped = g_.get(occ.item);
  if (!mapped) return false;
  std::uint32_t a = mapped.attributes(P21Entity::kMappedItem);
  std::uint32_t sourceAt = 0, targetAt = 1;
  if (mapped.entity() != P21Entity::kComplex) {
    if (mapped.entity() != P21Entity::kMappedItem &&
        mapped.entity() != P21Entity::kAnnotationSymbol) {
      return unexpected(mapped);
    }
    a = 0, sourceAt = 1, targetAt = 2;
  } else if (a == P21Record::npos) {
    return unexpected(mapped);
  }
  std::uint64_t sourceRef = 0, targetRef = 0;
  if (!g_.ref(mapped, a, sourceAt, sourceRef) || !g_.ref(mapped, a, targetAt, targetRef)) {
    return false;
  }
  const P21Instance map = g_.get(sourceRef);
  if (!map) return false;
  if (map.entity() != P21Entity::kSymbolRepresentationMap) return unexpected(map);
  std::uint64_t representation = 0;
  if (!g_.ref(map, map.attributes(P21Entity::kSymbolRepresentationMap), 1, representation)) {
    return false;
  }
  const std::uint32_t figure = g_.index().find(representation);
  if (figure == P21Index::npos) {
    return g_.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, representation);
  }
  SXFsfig_locate_rec r;
  r.layer = d_.layerOf(position);
  if (const std::string* name = d_.figureName(figure)) {
    r.name = *name;
  } else {
    (void)p21FigureKind(occ.name, r.name);
  }
  const P21Instance target = g_.get(targetRef);
  if (!target) return false;
  if (target.entity() != P21Entity::kSymbolTarget) return unexpected(target);
  const std::uint32_t ta = target.attributes(P21Entity::kSymbolTarget);
  std::uint64_t ax = 0;
  Axis placement;
  if (!g_.count(target, ta, 4) || !g_.ref(target, ta, 1, ax) || !g_.real(target, ta, 2, r.ratioX) ||
      !g_.real(target, ta, 3, r.ratioY) || !axis(ax, placement)) {
    return false;
  }
  r.x = placement.location.x, r.y = placement.location.y;
  r.angle = angleOf(placement.direction.x, placement.direction.y);
  emit(r);
  return true;
}

bool P21Mapper::member(const Curve& in) {
  Curve c = in;
  SXFattr none;
  switch (c.kind) {
    case Curve::kLine:
    case Curve::kPolyline:
    case Curve::kSpline: {
      if (c.kind == Curve::kPolyline && c.clothoid) {
        SXFclothoid_rec r = c.clothoidValues;
        static_cast<SXFattr&>(r) = none;
        emit(r);
        return true;
      }
      std::vector<double> xs(c.points.size()), ys(c.points.size());
      for (std::size_t k = 0; k < c.points.size(); ++k)
        xs[k] = c.points[k].x, ys[k] = c.points[k].y;
      if (c.kind == Curve::kSpline) {
        SXFspline_rec r;
        r.splineFlag = c.closed ? 0 : 1;
        r.pointCount = static_cast<std::int32_t>(xs.size());
        r.xs = std::move(xs), r.ys = std::move(ys);
        emit(r);
      } else {
        // A straight segment of a composite curve is a polyline of two points.
        SXFpolyline_rec r;
        r.pointCount = static_cast<std::int32_t>(xs.size());
        r.xs = std::move(xs), r.ys = std::move(ys);
        emit(r);
      }
      return true;
    }
    case Curve::kCircle:
    case Curve::kArc: {
      SXFarc_rec r;
      r.centerX = c.centre.x, r.centerY = c.centre.y, r.radius = c.radius;
      r.direction = c.clockwise ? 1 : 0;
      r.startAngle = c.kind == Curve::kCircle ? 0.0 : p21Degrees(c.startRad);
      r.endAngle = c.kind == Curve::kCircle ? 360.0 : p21Degrees(c.endRad);
      emit(r);
      return true;
    }
    case Curve::kEllipse:
    case Curve::kEllipseArc: {
      SXFellipse_arc_rec r;
      r.centerX = c.centre.x, r.centerY = c.centre.y;
      r.radiusX = c.radius, r.radiusY = c.radiusY,
      r.rotation = p21DirectionDegrees(c.axisDirection.x, c.axisDirection.y);
      r.direction = c.clockwise ? 1 : 0;
      r.startAngle = c.kind == Curve::kEllipse ? 0.0 : p21Degrees(c.startRad);
      r.endAngle = c.kind == Curve::kEllipse ? 360.0 : p21Degrees(c.endRad);
      emit(r);
      return true;
    }
  }
  return true;
}

bool P21Mapper::segment(std::uint32_t position) {
  const P21Instance in = g_.at(position);
  if (!in) return false;
  if (in.entity() != P21Entity::kCompositeCurveSegment) {
    // A plain curve that bounds a fill: its one member.
    Curve c;
    return curve(in.id(), c) && member(c);
  }
  const std::uint32_t a = in.attributes(P21Entity::kCompositeCurveSegment);
  bool sameSense = true;
  std::uint64_t parent = 0;
  if (!g_.count(in, a, 3) || !g_.logical(in, a, 1, sameSense) || !g_.ref(in, a, 2, parent)) {
    return false;
  }
  const std::uint32_t parentAt = g_.index().find(parent);
  if (parentAt != P21Index::npos && g_.index().entity(parentAt) == P21Entity::kCompositeCurve) {
    // A composite curve inside one: its own segments, unless they are the pieces of a spline.
    const P21Instance nested = g_.at(parentAt);
    if (!nested) return false;
    std::uint32_t at = 0, n = 0;
    if (!g_.list(nested, nested.attributes(P21Entity::kCompositeCurve), 1, at, n)) return false;
    bool spline = n > 0;
    for (std::uint32_t k = 0, v = at + 1; k < n && spline; ++k, v = nested.record()[v].end) {
      std::uint64_t segRef = 0;
      if (!g_.refValue(nested, v, segRef)) return false;
      const P21Instance seg = g_.get(segRef);
      if (!seg) return false;
      std::uint64_t piece = 0;
      if (!g_.ref(seg, seg.attributes(P21Entity::kCompositeCurveSegment), 2, piece)) return false;
      const std::uint32_t pieceAt = g_.index().find(piece);
      spline = pieceAt != P21Index::npos && g_.index().entity(pieceAt) == P21Entity::kBezierCurve;
    }
    if (!spline) {
      for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = nested.record()[v].end) {
        std::uint64_t segRef = 0;
        if (!g_.refValue(nested, v, segRef)) return false;
        const std::uint32_t segAt = g_.index().find(segRef);
        if (segAt == P21Index::npos) {
          return g_.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, segRef);
        }
        if (!segment(segAt)) return false;
      }
      return true;
    }
  }
  Curve c;
  if (!curve(parent, c)) return false;
  if (!sameSense) {
    // The segment runs its curve backwards.
    std::reverse(c.points.begin(), c.points.end());
    std::swap(c.startRad, c.endRad);
    c.clockwise = !c.clockwise;
  }
  return member(c);
}

bool P21Mapper::attribute(std::uint32_t titlePosition) {
  // The title block: drawing number and type, scale and title from the revision and the title,
  // the contract, the date, and the organisations by their roles.
  std::string fields[12];
  std::int64_t year = 0, month = 1, day = 1;
  {
    const P21Instance title = g_.at(titlePosition);
    if (!title) return false;
    const std::uint32_t ta = title.attributes(P21Entity::kDraughtingTitle);
    std::uint32_t at = 0, n = 0;
    if (!g_.count(title, ta, 3) || !g_.list(title, ta, 0, at, n) ||
        !g_.string(title, ta, 2, fields[3])) {
      return false;
    }
    std::uint64_t rev = 0;
    if (n > 0 && g_.refValue(title, at + 1, rev)) {
      const P21Instance revision = g_.get(rev);
      if (!revision) return false;
      if (revision.entity() == P21Entity::kDraughtingDrawingRevision) {
        const std::uint32_t ra = revision.attributes(P21Entity::kDraughtingDrawingRevision);
        std::uint64_t def = 0;
        if (!g_.count(revision, ra, 3) || !g_.ref(revision, ra, 1, def) ||
            (g_.kindOf(revision, ra, 2) == P21Kind::kString &&
             !g_.string(revision, ra, 2, fields[6]))) {
          return false;
        }
        const P21Instance definition = g_.get(def);
        if (!definition) return false;
        if (definition.entity() != P21Entity::kDrawingDefinition) return unexpected(definition);
        const std::uint32_t da = definition.attributes(P21Entity::kDrawingDefinition);
        if (!g_.string(definition, da, 0, fields[4])) return false;
        if (g_.kindOf(definition, da, 1) == P21Kind::kString &&
            !g_.string(definition, da, 1, fields[5])) {
          return false;
        }
      }
    }
  }
  if (d_.contract() != P21Index::npos) {
    const P21Instance contract = g_.at(d_.contract());
    if (!contract) return false;
    const std::uint32_t ca = contract.attributes(P21Entity::kContract);
    std::uint64_t kind = 0;
    if (!g_.count(contract, ca, 3) || !g_.string(contract, ca, 0, fields[1]) ||
        !g_.string(contract, ca, 1, fields[0]) || !g_.ref(contract, ca, 2, kind)) {
      return false;
    }
    const P21Instance type = g_.get(kind);
    if (!type) return false;
    if (!g_.string(type, type.attributes(P21Entity::kContractType), 0, fields[2])) return false;
  }
  if (d_.date() != P21Index::npos) {
    const P21Instance date = g_.at(d_.date());
    if (!date) return false;
    const std::uint32_t da = date.attributes(P21Entity::kCalendarDate);
    if (!g_.count(date, da, 3) || !g_.integer(date, da, 0, year) || !g_.integer(date, da, 1, day) ||
        !g_.integer(date, da, 2, month)) {
      return false;
    }
  }
  for (const std::uint32_t p : d_.organizations()) {
    const P21Instance assignment = g_.at(p);
    if (!assignment) return false;
    const std::uint32_t aa = assignment.attributes(P21Entity::kDraughtingOrganizationAssignment);
    std::uint64_t orgRef = 0, roleRef = 0;
    if (!g_.ref(assignment, aa, 0, orgRef) || !g_.ref(assignment, aa, 1, roleRef)) return false;
    const P21Instance role = g_.get(roleRef);
    if (!role) return false;
    std::string roleName;
    if (!g_.string(role, role.attributes(P21Entity::kOrganizationRole), 0, roleName)) return false;
    const P21Instance org = g_.get(orgRef);
    if (!org) return false;
    std::string name;
    if (!g_.string(org, org.attributes(P21Entity::kOrganization), 1, name)) return false;
    if (roleName == "creator") fields[10] = name;
    if (roleName == "owner") fields[11] = name;
  }
  std::vector<SXFraw_arg> args(12);
  for (int k = 0; k < 12; ++k) args[static_cast<std::size_t>(k)] = {fields[k], true};
  args[7] = {intText(year), false};
  args[8] = {intText(month), false};
  args[9] = {intText(day), false};
  emitRaw("ATTRIBUTE", args);
  return true;
}

}  // namespace plovik::sxf
