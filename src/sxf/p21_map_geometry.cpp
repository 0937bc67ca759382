// The geometry and styles of the AP202 entity graph: points, directions and placements, curve
// styles and presentation style assignments, occurrences, and the curves themselves.
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "common/messages.h"
#include "sxf/feature_arguments.h"
#include "sxf/number_format.h"
#include "sxf/p21_emitter.h"
#include "sxf/p21_map.h"

namespace plovik::sxf {

namespace {

using writer_detail::normaliseAngle;

bool isOccurrenceEntity(P21Entity e) {
  switch (e) {
    case P21Entity::kAnnotationCurveOccurrence:
    case P21Entity::kAnnotationTextOccurrence:
    case P21Entity::kAnnotationSymbolOccurrence:
    case P21Entity::kAnnotationFillAreaOccurrence:
    case P21Entity::kAnnotationSubfigureOccurrence:
    case P21Entity::kAnnotationOccurrence:
    case P21Entity::kStyledItem:
      return true;
    default:
      return false;
  }
}

// The values of our own clothoid form, written in its curve's name: base x and y, parameter,
// direction, angle, start and end lengths.
bool clothoidValues(std::string_view name, SXFclothoid_rec& r) {
  if (name.substr(0, kP21ClothoidName.size()) != kP21ClothoidName) return false;
  name.remove_prefix(kP21ClothoidName.size());
  double v[7] = {};
  for (double& x : v) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), x);
    if (ec != std::errc()) return false;
    name.remove_prefix(static_cast<std::size_t>(end - name.data()));
  }
  r.baseX = v[0], r.baseY = v[1], r.parameter = v[2];
  r.direction = v[3] != 0.0 ? 1 : 0;
  r.angle = v[4], r.startLength = v[5], r.endLength = v[6];
  return true;
}

}  // namespace

namespace {

// Degrees rounded at the fifteenth significant digit, as SFC writes them; the quotient of an
// integer and an exact power of ten is the double nearest the decimal number, as reading its
// text gives.
double fifteenDigits(double degrees) {
  const double magnitude = std::fabs(degrees);
  if (!(magnitude >= 1e-7) || magnitude >= 1e15) return degrees;
  const int digits = 14 - static_cast<int>(std::floor(std::log10(magnitude)));
  const double scale = std::pow(10.0, digits);
  return std::round(degrees * scale) / scale;
}

std::string realText(double v) {
  std::string s;
  appendG15(s, v);
  return s;
}

std::string componentText(double v) {
  std::string s;
  appendP21Component(s, v);
  return s;
}

// The first of the six-decimal, fifteen-digit and unrounded `degrees` that `writesAs` takes for
// the number read; the fifteen-digit one when none does. Then in 0 … 360.
template <class WritesAs>
double readAngle(double degrees, WritesAs writesAs, bool wrap = true) {
  const double candidates[] = {std::round(degrees * 1e6) / 1e6, fifteenDigits(degrees), degrees};
  double chosen = candidates[1];
  for (const double c : candidates) {
    if (writesAs(c)) {
      chosen = c;
      break;
    }
  }
  if (!wrap) return chosen;
  double d = std::fmod(chosen, 360.0);
  if (d < 0) d += 360.0;
  return d >= 360.0 ? d - 360.0 : d;
}

}  // namespace

double p21Degrees(double rad) {
  if (!std::isfinite(rad)) return 0;
  const std::string read = realText(rad);
  return readAngle(rad * kDegPerRad,
                   [&](double c) { return realText(normaliseAngle(c) * kRadPerDeg) == read; });
}

double p21SlantDegrees(double rad) {
  if (!std::isfinite(rad)) return 0;
  const std::string read = realText(rad);
  return readAngle(
      rad * kDegPerRad, [&](double c) { return realText(c * kRadPerDeg) == read; }, false);
}

double p21DirectionDegrees(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  const std::string readX = componentText(x), readY = componentText(y);
  return readAngle(std::atan2(y, x) * kDegPerRad, [&](double c) {
    const double a = normaliseAngle(c) * kRadPerDeg;
    return componentText(std::cos(a)) == readX && componentText(std::sin(a)) == readY;
  });
}

bool P21Mapper::point(std::uint64_t ref, Point& out) {
  const P21Instance in = g_.get(ref);
  if (!in) return false;
  if (in.entity() != P21Entity::kCartesianPoint) return unexpected(in);
  const std::uint32_t a = in.attributes(P21Entity::kCartesianPoint);
  std::uint32_t at = 0, n = 0;
  if (!g_.count(in, a, 2) || !g_.list(in, a, 1, at, n) || n < 2) return g_.wrong(in);
  const std::uint32_t y = in.record()[at + 1].end;
  return g_.realValue(in, at + 1, out.x) && g_.realValue(in, y, out.y);
}

bool P21Mapper::direction(std::uint64_t ref, Point& out) {
  const P21Instance in = g_.get(ref);
  if (!in) return false;
  if (in.entity() != P21Entity::kDirection) return unexpected(in);
  const std::uint32_t a = in.attributes(P21Entity::kDirection);
  std::uint32_t at = 0, n = 0;
  if (!g_.count(in, a, 2) || !g_.list(in, a, 1, at, n) || n < 2) return g_.wrong(in);
  const std::uint32_t y = in.record()[at + 1].end;
  return g_.realValue(in, at + 1, out.x) && g_.realValue(in, y, out.y);
}

bool P21Mapper::axis(std::uint64_t ref, Axis& out) {
  const P21Instance in = g_.get(ref);
  if (!in) return false;
  if (in.entity() != P21Entity::kAxis2Placement2d) return unexpected(in);
  const std::uint32_t a = in.attributes(P21Entity::kAxis2Placement2d);
  std::uint64_t location = 0, dir = 0;
  if (!g_.count(in, a, 3) || !g_.ref(in, a, 1, location) || !g_.refOrUnset(in, a, 2, dir)) {
    return false;
  }
  if (!point(location, out.location)) return false;
  out.direction = Point{1, 0};
  return dir == 0 || direction(dir, out.direction);
}

bool P21Mapper::vector(std::uint64_t ref, Point& dir, double& magnitude) {
  const P21Instance in = g_.get(ref);
  if (!in) return false;
  if (in.entity() != P21Entity::kVector) return unexpected(in);
  const std::uint32_t a = in.attributes(P21Entity::kVector);
  std::uint64_t orientation = 0;
  if (!g_.count(in, a, 3) || !g_.ref(in, a, 1, orientation) || !g_.real(in, a, 2, magnitude)) {
    return false;
  }
  return direction(orientation, dir);
}

bool P21Mapper::colourRef(std::uint64_t ref, int& code) {
  code = ref == 0 ? 0 : d_.colourOf(g_.index().find(ref));
  if (ref != 0 && g_.index().find(ref) == P21Index::npos) {
    return g_.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, ref);
  }
  return true;
}

bool P21Mapper::curveStyle(std::uint64_t ref, Style& out) {
  const P21Instance in = g_.get(ref);
  if (!in) return false;
  if (in.entity() != P21Entity::kCurveStyle) return unexpected(in);
  const std::uint32_t a = in.attributes(P21Entity::kCurveStyle);
  std::uint64_t font = 0, colour = 0;
  if (!g_.count(in, a, 4) || !g_.refOrUnset(in, a, 1, font) || !g_.refOrUnset(in, a, 3, colour)) {
    return false;
  }
  const P21Index& index = g_.index();
  if (font != 0 && index.find(font) == P21Index::npos) {
    return g_.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, font);
  }
  out.lineType = font == 0 ? 0 : d_.lineTypeOf(index.find(font));
  if (!colourRef(colour, out.colour)) return false;
  switch (g_.kindOf(in, a, 2)) {
    case P21Kind::kRef: {
      std::uint64_t width = 0;
      (void)g_.ref(in, a, 2, width);
      const std::uint32_t p = index.find(width);
      if (p == P21Index::npos) return g_.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, width);
      out.width = d_.widthOf(p);
      break;
    }
    case P21Kind::kTyped: {
      // A width given as a value: the entry of that width.
      const std::uint32_t v = in.record().item(a, 2);
      const std::uint32_t inner = in.record().item(v + 1, 0);
      double w = 0;
      if (inner == P21Record::npos || !g_.realValue(in, inner, w)) return g_.wrong(in);
      out.width = d_.widthOfValue(w);
      break;
    }
    case P21Kind::kReal:
    case P21Kind::kInteger: {
      double w = 0;
      (void)g_.real(in, a, 2, w);
      out.width = d_.widthOfValue(w);
      break;
    }
    case P21Kind::kUnset:
      out.width = 0;
      break;
    default:
      return g_.wrong(in);
  }
  return true;
}

bool P21Mapper::styleOf(std::uint64_t psa, std::uint64_t& style, bool& nullStyle) {
  const P21Instance in = g_.get(psa);
  if (!in) return false;
  if (in.entity() != P21Entity::kPresentationStyleAssignment) return unexpected(in);
  std::uint32_t at = 0, n = 0;
  if (!g_.list(in, in.attributes(P21Entity::kPresentationStyleAssignment), 0, at, n)) return false;
  if (n == 0) return g_.wrong(in);
  const P21Value& first = in.record()[at + 1];
  if (first.kind == P21Kind::kTyped && first.type == P21Entity::kNullStyle) {
    nullStyle = true;
    style = 0;
    return true;
  }
  nullStyle = false;
  return g_.refValue(in, at + 1, style);
}

bool P21Mapper::occurrence(const P21Instance& in, Occurrence& out) {
  out = Occurrence();
  std::uint32_t styled = in.attributes(P21Entity::kStyledItem);
  std::uint32_t stylesAt = 0, itemAt = 1;
  std::uint32_t named = in.attributes(P21Entity::kRepresentationItem);
  std::uint32_t nameAt = 0;
  if (in.entity() != P21Entity::kComplex) {
    // A simple instance of an occurrence subtype: name, styles, item (and more of its own).
    if (!isOccurrenceEntity(in.entity())) return unexpected(in);
    styled = named = 0;
    stylesAt = 1, itemAt = 2;
  } else if (styled == P21Record::npos) {
    return g_.wrong(in);
  }
  if (named != P21Record::npos && g_.kindOf(in, named, nameAt) == P21Kind::kString &&
      !g_.string(in, named, nameAt, out.name)) {
    return false;
  }
  std::uint32_t at = 0, n = 0;
  if (!g_.list(in, styled, stylesAt, at, n) || !g_.ref(in, styled, itemAt, out.item)) return false;
  if (n == 0) return true;
  std::uint64_t psa = 0;
  return g_.refValue(in, at + 1, psa) && styleOf(psa, out.style, out.nullStyle);
}

bool P21Mapper::polyline(const P21Instance& in, std::uint32_t list, Curve& out) {
  std::uint32_t at = 0, n = 0;
  if (!g_.list(in, list, 1, at, n)) return false;
  out.points.resize(n);
  for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = in.record()[v].end) {
    std::uint64_t ref = 0;
    if (!g_.refValue(in, v, ref) || !point(ref, out.points[k])) return false;
  }
  return true;
}

bool P21Mapper::conic(const P21Instance& in, Curve& out) {
  const bool circle = in.entity() == P21Entity::kCircle;
  const std::uint32_t a = in.attributes(in.entity());
  if (!g_.count(in, a, circle ? 3 : 4)) return false;
  std::uint64_t position = 0;
  if (!g_.ref(in, a, 1, position) || !g_.real(in, a, 2, out.radius)) return false;
  out.radiusY = out.radius;
  if (!circle && !g_.real(in, a, 3, out.radiusY)) return false;
  Axis ax;
  if (!axis(position, ax)) return false;
  out.centre = ax.location;
  out.rotationRad = std::atan2(ax.direction.y, ax.direction.x);
  out.axisDirection = ax.direction;
  out.kind = circle ? Curve::kCircle : Curve::kEllipse;
  return true;
}

bool P21Mapper::trimmed(const P21Instance& in, Curve& out) {
  const std::uint32_t a = in.attributes(P21Entity::kTrimmedCurve);
  std::uint64_t basisRef = 0;
  bool sense = true;
  std::string_view master;
  if (!g_.count(in, a, 6) || !g_.ref(in, a, 1, basisRef) || !g_.logical(in, a, 4, sense) ||
      !g_.enumeration(in, a, 5, master)) {
    return false;
  }
  // A trim is a point or a parameter; where both are given, the master representation says
  // which counts.
  struct Trim {
    bool hasPoint = false, hasParameter = false;
    std::uint64_t pointRef = 0;
    double parameter = 0;
  };
  Trim trims[2];
  for (std::uint32_t t = 0; t < 2; ++t) {
    std::uint32_t at = 0, n = 0;
    if (!g_.list(in, a, 2 + t, at, n) || n == 0) return g_.wrong(in);
    for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = in.record()[v].end) {
      const P21Value& value = in.record()[v];
      if (value.kind == P21Kind::kRef) {
        trims[t].hasPoint = true;
        trims[t].pointRef = value.number;
      } else if (value.kind == P21Kind::kTyped && value.type == P21Entity::kParameterValue) {
        const std::uint32_t inner = in.record().item(v + 1, 0);
        if (inner == P21Record::npos || !g_.realValue(in, inner, trims[t].parameter)) {
          return g_.wrong(in);
        }
        trims[t].hasParameter = true;
      } else {
        return g_.wrong(in);
      }
    }
  }
  const bool byPoint = master != "PARAMETER";
  const P21Instance basis = g_.get(basisRef);
  if (!basis) return false;
  if (basis.entity() == P21Entity::kLine) {
    const std::uint32_t la = basis.attributes(P21Entity::kLine);
    std::uint64_t pnt = 0, dirRef = 0;
    if (!g_.count(basis, la, 3) || !g_.ref(basis, la, 1, pnt) || !g_.ref(basis, la, 2, dirRef)) {
      return false;
    }
    Point origin, dir;
    double magnitude = 0;
    if (!point(pnt, origin) || !vector(dirRef, dir, magnitude)) return false;
    const double len = std::hypot(dir.x, dir.y);
    out.kind = Curve::kLine;
    out.points.resize(2);
    for (int t = 0; t < 2; ++t) {
      const Trim& trim = trims[t];
      if (trim.hasPoint && (byPoint || !trim.hasParameter)) {
        if (!point(trim.pointRef, out.points[static_cast<std::size_t>(t)])) return false;
      } else {
        const double f = len > 0 ? trim.parameter * magnitude / len : 0.0;
        out.points[static_cast<std::size_t>(t)] = Point{origin.x + f * dir.x, origin.y + f * dir.y};
      }
    }
    // The line's own point is the base point of an extension line.
    out.centre = origin;
    out.clockwise = !sense;
    return true;
  }
  if (basis.entity() != P21Entity::kCircle && basis.entity() != P21Entity::kEllipse) {
    return unexpected(basis);
  }
  if (!conic(basis, out)) return false;
  const bool ellipse = out.kind == Curve::kEllipse;
  out.kind = ellipse ? Curve::kEllipseArc : Curve::kArc;
  out.clockwise = !sense;
  double* ends[2] = {&out.startRad, &out.endRad};
  for (int t = 0; t < 2; ++t) {
    const Trim& trim = trims[t];
    double param = trim.parameter;
    if (trim.hasPoint && (byPoint || !trim.hasParameter)) {
      Point p;
      if (!point(trim.pointRef, p)) return false;
      const double c = std::cos(out.rotationRad), s = std::sin(out.rotationRad);
      const double dx = p.x - out.centre.x, dy = p.y - out.centre.y;
      const double lx = dx * c + dy * s, ly = -dx * s + dy * c;
      param = std::atan2(ly / out.radiusY, lx / out.radius);
    }
    // A circle's arc is measured from the x axis of the sheet, an ellipse's from its own.
    *ends[t] = ellipse ? param : param + out.rotationRad;
  }
  return true;
}

bool P21Mapper::splinePieces(const P21Instance& in, Curve& out) {
  std::uint32_t at = 0, n = 0;
  if (!g_.list(in, in.attributes(P21Entity::kCompositeCurve), 1, at, n) || n == 0) {
    return g_.wrong(in);
  }
  out.kind = Curve::kSpline;
  out.points.clear();
  Curve piece;
  for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = in.record()[v].end) {
    std::uint64_t segRef = 0;
    if (!g_.refValue(in, v, segRef)) return false;
    const P21Instance seg = g_.get(segRef);
    if (!seg) return false;
    if (seg.entity() != P21Entity::kCompositeCurveSegment) return unexpected(seg);
    std::uint64_t parent = 0;
    if (!g_.ref(seg, seg.attributes(P21Entity::kCompositeCurveSegment), 2, parent) ||
        !curve(parent, piece)) {
      return false;
    }
    if (piece.kind != Curve::kSpline) return g_.wrong(seg);
    if (k == 0) out.closed = piece.closed;
    // Each piece starts where the one before it ended.
    out.points.insert(out.points.end(), piece.points.begin() + (k == 0 ? 0 : 1),
                      piece.points.end());
  }
  return true;
}

bool P21Mapper::curve(std::uint64_t ref, Curve& out) {
  const P21Instance in = g_.get(ref);
  if (!in) return false;
  out.clothoid = false;
  out.closed = false;
  out.clockwise = false;
  switch (in.entity()) {
    case P21Entity::kTrimmedCurve:
      return trimmed(in, out);
    case P21Entity::kPolyline: {
      const std::uint32_t a = in.attributes(P21Entity::kPolyline);
      std::string name;
      if (!g_.count(in, a, 2) || !g_.string(in, a, 0, name) || !polyline(in, a, out)) return false;
      out.kind = Curve::kPolyline;
      out.clothoid = clothoidValues(name, out.clothoidValues);
      return true;
    }
    case P21Entity::kCircle:
    case P21Entity::kEllipse:
      return conic(in, out);
    case P21Entity::kBezierCurve:
    case P21Entity::kBSplineCurveWithKnots: {
      const std::uint32_t a = in.attributes(in.entity());
      if (!g_.logical(in, a, 4, out.closed)) return false;
      // The control points of the list after the degree.
      std::uint32_t at = 0, n = 0;
      if (!g_.list(in, a, 2, at, n)) return false;
      out.points.resize(n);
      for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = in.record()[v].end) {
        std::uint64_t p = 0;
        if (!g_.refValue(in, v, p) || !point(p, out.points[k])) return false;
      }
      if (in.entity() == P21Entity::kBSplineCurveWithKnots) ++bsplines_;
      out.kind = Curve::kSpline;
      return true;
    }
    case P21Entity::kCompositeCurve:
      return splinePieces(in, out);
    default:
      return unexpected(in);
  }
}

}  // namespace plovik::sxf
