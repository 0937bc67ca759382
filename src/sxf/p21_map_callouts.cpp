// Callouts: linear, angular, arc-length, radius and diameter dimensions from the occurrences
// their dimension callouts hold, and labels and balloons from their leader callouts. The
// structured callout beside each dimension holds its text a second time and is left out.
#include <cmath>

#include "sxf/p21_map.h"
#include "sxf/p21_store_fields.h"

namespace plovik::sxf {

namespace {

// What an absent text part holds, as the SXF library writes it: font -1, no text, zeros.
SXFdim_text absentText() {
  SXFdim_text t;
  t.textFlag = 0;
  t.font = -1;
  return t;
}

}  // namespace

bool P21Mapper::terminator(const P21Instance& in, const Occurrence& occ, Terminator& out) {
  std::uint64_t definitionRef = 0;
  Axis placement;
  double sy = 0;
  int colour = 0;
  if (!symbol(occ, definitionRef, placement, out.size, sy, colour)) return false;
  const P21Instance def = g_.get(definitionRef);
  if (!def) return false;
  if (def.entity() != P21Entity::kPreDefinedTerminatorSymbol) return unexpected(def);
  std::string name;
  if (!g_.string(def, def.attributes(P21Entity::kPreDefinedTerminatorSymbol), 0, name)) {
    return false;
  }
  out.code = 0;
  for (std::size_t k = 0; k < kP21TerminatorNames.size(); ++k) {
    if (kP21TerminatorNames[k] == name) out.code = static_cast<int>(k + 1);
  }
  if (out.code == 0) return g_.wrong(def);
  out.at = placement.location;
  out.direction = placement.direction;
  out.role = 0;
  const std::uint32_t role = in.attributes(P21Entity::kDimensionCurveTerminator);
  if (role != P21Record::npos) {
    std::string_view value;
    if (!g_.enumeration(in, role, 0, value)) return false;
    out.role = value == "ORIGIN" ? 1 : value == "TARGET" ? 2 : 0;
  } else if (in.has(P21Entity::kLeaderTerminator)) {
    out.role = 3;
  }
  if (out.role == 0) {
    // Told by the name the SXF library gives it.
    out.role = occ.name == "$$SXF_arw_2" ? 2 : 1;
  }
  return true;
}

bool P21Mapper::callout(const P21Instance& in, std::uint32_t) {
  // The structured callout's text is the dimension's own, listed again.
  if (in.has(P21Entity::kStructuredDimensionCallout)) return true;
  std::uint32_t a = in.attributes(P21Entity::kDraughtingCallout);
  std::uint32_t contentsAt = 0;
  if (in.entity() != P21Entity::kComplex) {
    a = 0;
    contentsAt = 1;
  }
  if (a == P21Record::npos) return g_.wrong(in);
  enum class Kind { kLinear, kAngular, kCurve, kRadius, kDiameter, kLeader };
  Kind kind;
  if (in.has(P21Entity::kLeaderDirectedCallout)) {
    kind = Kind::kLeader;
  } else if (in.has(P21Entity::kLinearDimension)) {
    kind = Kind::kLinear;
  } else if (in.has(P21Entity::kAngularDimension)) {
    kind = Kind::kAngular;
  } else if (in.has(P21Entity::kCurveDimension)) {
    kind = Kind::kCurve;
  } else if (in.has(P21Entity::kRadiusDimension)) {
    kind = Kind::kRadius;
  } else if (in.has(P21Entity::kDiameterDimension)) {
    kind = Kind::kDiameter;
  } else {
    return unexpected(in);
  }
  std::uint32_t at = 0, n = 0;
  if (!g_.list(in, a, contentsAt, at, n)) return false;

  bool haveCurve = false, haveText = false, haveCircle = false;
  Curve dimCurve, leader, circle;
  Style style;
  int layer = 0, textLayer = 0;
  TextValues textValues;
  SXFextension_line ext[2];
  Terminator term[2];
  bool haveTerm[2] = {false, false};
  Terminator leaderTerm;
  bool haveLeaderTerm = false;
  int extensions = 0;
  for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = in.record()[v].end) {
    std::uint64_t ref = 0;
    if (!g_.refValue(in, v, ref)) return false;
    const P21Instance part = g_.get(ref);
    if (!part) return false;
    Occurrence occ;
    if (!occurrence(part, occ)) return false;
    const std::uint32_t position = part.position();
    if (part.has(P21Entity::kAnnotationCurveOccurrence)) {
      Curve c;
      if (!curve(occ.item, c)) return false;
      if (part.has(P21Entity::kProjectionCurve)) {
        int i = extensions;
        if (occ.name == "$$SXF_prj_1") i = 0;
        if (occ.name == "$$SXF_prj_2") i = 1;
        ++extensions;
        if (i > 1 || c.kind != Curve::kLine) return g_.wrong(part);
        SXFextension_line& e = ext[i];
        e.flag = 1;
        e.baseX = c.centre.x, e.baseY = c.centre.y;
        e.startX = c.points[0].x, e.startY = c.points[0].y;
        e.endX = c.points[1].x, e.endY = c.points[1].y;
        continue;
      }
      if (part.has(P21Entity::kDimensionCurve) || part.has(P21Entity::kLeaderCurve)) {
        if (occ.style != 0 && !curveStyle(occ.style, style)) return false;
        layer = d_.layerOf(position);
        if (part.has(P21Entity::kLeaderCurve)) {
          leader = c;
        } else {
          dimCurve = c;
        }
        haveCurve = true;
        continue;
      }
      // A balloon's circle.
      if (c.kind != Curve::kCircle) return g_.wrong(part);
      circle = c;
      haveCircle = true;
      continue;
    }
    if (part.has(P21Entity::kAnnotationTextOccurrence)) {
      if (!text(part.id(), occ, textValues)) return false;
      textLayer = d_.layerOf(position);
      haveText = true;
      continue;
    }
    if (part.has(P21Entity::kAnnotationSymbolOccurrence)) {
      Terminator t;
      if (!terminator(part, occ, t)) return false;
      if (t.role == 3) {
        leaderTerm = t;
        haveLeaderTerm = true;
      } else {
        term[t.role - 1] = t;
        haveTerm[t.role - 1] = true;
      }
      continue;
    }
    return unexpected(part);
  }
  if (!haveCurve) return g_.wrong(in);
  SXFattr head;
  head.layer = layer != 0 ? layer : textLayer;
  head.colour = style.colour, head.lineType = style.lineType, head.lineWidth = style.width;
  const SXFdim_text textPart = haveText ? textValues.part : absentText();
  // A terminator drawn outward points away from the dimension along it at its end; one that
  // points the other way is drawn inward.
  auto block = [&](int i, double outX, double outY) {
    SXFterminator t;
    if (!haveTerm[i]) return t;
    t.code1 = term[i].code;
    t.code2 = term[i].direction.x * outX + term[i].direction.y * outY >= 0 ? 1 : 2;
    t.x = term[i].at.x, t.y = term[i].at.y, t.size = term[i].size;
    return t;
  };
  switch (kind) {
    case Kind::kLinear:
    case Kind::kDiameter: {
      if (dimCurve.kind != Curve::kLine) return g_.wrong(in);
      const double x1 = dimCurve.points[0].x, y1 = dimCurve.points[0].y;
      const double x2 = dimCurve.points[1].x, y2 = dimCurve.points[1].y;
      if (kind == Kind::kLinear) {
        SXFlinear_dim_rec r;
        static_cast<SXFattr&>(r) = head;
        r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
        r.extension1 = ext[0], r.extension2 = ext[1];
        r.terminator1 = block(0, x1 - x2, y1 - y2);
        r.terminator2 = block(1, x2 - x1, y2 - y1);
        r.textPart = textPart;
        emit(r);
      } else {
        SXFdiameter_dim_rec r;
        static_cast<SXFattr&>(r) = head;
        r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
        r.terminator1 = block(0, x1 - x2, y1 - y2);
        r.terminator2 = block(1, x2 - x1, y2 - y1);
        r.textPart = textPart;
        emit(r);
      }
      return true;
    }
    case Kind::kRadius: {
      if (dimCurve.kind != Curve::kLine) return g_.wrong(in);
      SXFradius_dim_rec r;
      static_cast<SXFattr&>(r) = head;
      r.x1 = dimCurve.points[0].x, r.y1 = dimCurve.points[0].y;
      r.x2 = dimCurve.points[1].x, r.y2 = dimCurve.points[1].y;
      const int i = haveTerm[1] ? 1 : 0;
      r.terminator = block(i, r.x2 - r.x1, r.y2 - r.y1);
      r.textPart = textPart;
      emit(r);
      return true;
    }
    case Kind::kAngular:
    case Kind::kCurve: {
      if (dimCurve.kind != Curve::kArc) return g_.wrong(in);
      const double a1 = dimCurve.startRad, a2 = dimCurve.endRad;
      auto fill = [&](auto& r) {
        static_cast<SXFattr&>(r) = head;
        r.centerX = dimCurve.centre.x, r.centerY = dimCurve.centre.y;
        r.radius = dimCurve.radius;
        r.angle1 = p21Degrees(a1), r.angle2 = p21Degrees(a2);
        r.extension1 = ext[0], r.extension2 = ext[1];
        // Outward along the arc: backwards at its start, forwards at its end.
        r.terminator1 = block(0, std::sin(a1), -std::cos(a1));
        r.terminator2 = block(1, -std::sin(a2), std::cos(a2));
        r.textPart = textPart;
      };
      if (kind == Kind::kAngular) {
        SXFangular_dim_rec r;
        fill(r);
        emit(r);
      } else {
        SXFcurve_dim_rec r;
        fill(r);
        emit(r);
      }
      return true;
    }
    case Kind::kLeader: {
      if (leader.kind != Curve::kPolyline || !haveLeaderTerm) return g_.wrong(in);
      std::vector<double> xs(leader.points.size()), ys(leader.points.size());
      for (std::size_t k = 0; k < leader.points.size(); ++k) {
        xs[k] = leader.points[k].x, ys[k] = leader.points[k].y;
      }
      if (haveCircle) {
        SXFballoon_rec r;
        static_cast<SXFattr&>(r) = head;
        r.vertexCount = static_cast<std::int32_t>(xs.size());
        r.xs = std::move(xs), r.ys = std::move(ys);
        r.centerX = circle.centre.x, r.centerY = circle.centre.y, r.radius = circle.radius;
        r.code = leaderTerm.code, r.size = leaderTerm.size;
        r.textPart = textPart;
        emit(r);
      } else {
        SXFlabel_rec r;
        static_cast<SXFattr&>(r) = head;
        r.vertexCount = static_cast<std::int32_t>(xs.size());
        r.xs = std::move(xs), r.ys = std::move(ys);
        r.code = leaderTerm.code, r.size = leaderTerm.size;
        r.textPart = textPart;
        emit(r);
      }
      return true;
    }
  }
  return true;
}

}  // namespace plovik::sxf
