// The shapes of JWC elements in SFC: paper, lines, arcs and ellipses, text boxes and points.
#include "convert/jwc2sfc/shapes.h"

#include <cmath>
#include <cstddef>

#include "common/sjis.h"
#include "common/tolerance.h"

namespace plovik::jwc2sfc {

namespace {

// The smallest radius and text extent an SFC file accepts.
constexpr double kMinPositive = 5e-15;
constexpr double kFlatnessUnit = 0.0001;
constexpr double kSizeUnitMm = 0.1;  // text sizes are kept in 0.1 mm

double degrees(std::uint32_t units) {
  return static_cast<double>(units) / jwc::kAngleUnitsPerDegree;
}

bool sameWithinTolerance(const PaperSegment& s) {
  return std::fabs(s.start.x - s.end.x) <= kGeomTolerance &&
         std::fabs(s.start.y - s.end.y) <= kGeomTolerance;
}

// An ellipse without height draws as the part of its major axis that its sweep covers.
void flattenEllipse(const jwc::JwcArc& arc, bool full, double scale, ArcShape& shape) {
  const auto [lo, hi] = jwc::flatEllipseSpan(arc, full);
  const double tilt = degrees(jwc::normalizedAngleUnits(arc.tiltAngle)) * kDegToRad;
  const double ux = std::cos(tilt) * shape.radiusMm, uy = std::sin(tilt) * shape.radiusMm;
  const double cx = arc.cx * scale, cy = arc.cy * scale;
  shape.line = {{cx + lo * ux, cy + lo * uy}, {cx + hi * ux, cy + hi * uy}};
  if (sameWithinTolerance(shape.line)) {
    shape.feature = ArcFeature::kNone;
    shape.leftOut = ArcLeftOut::kNoExtent;
    return;
  }
  shape.feature = ArcFeature::kLine;
}

}  // namespace

SheetPaper sheetPaperOf(const jwc::JwcDrawing& drawing) {
  const double code = drawing.headerValues[jwc::kPaperCodeIndex];
  int whole = -1;
  if (code >= 0.0 && code <= 100.0 && code == std::trunc(code)) whole = static_cast<int>(code);
  const jwc::PaperSize& size = jwc::paperSize(whole);
  const bool standard = whole >= 0 && whole <= 4;
  return SheetPaper{standard ? whole : kFreeSheet, size.longSideMm, size.shortSideMm};
}

std::optional<double> paperScale(const jwc::JwcDrawing& drawing, const SheetPaper& paper) {
  const double unitsPerLongSide = drawing.headerValues[jwc::kPaperLongSideUnitsIndex];
  if (!(unitsPerLongSide > 0.0) || !std::isfinite(unitsPerLongSide)) return std::nullopt;
  return paper.longSideMm / unitsPerLongSide;
}

std::optional<PaperSegment> lineShape(const jwc::JwcLine& line, double scale) {
  const PaperSegment segment{{line.x1 * scale, line.y1 * scale},
                             {line.x2 * scale, line.y2 * scale}};
  if (sameWithinTolerance(segment)) return std::nullopt;
  return segment;
}

ArcShape arcShape(const jwc::JwcArc& arc, double scale) {
  constexpr std::uint32_t kFull = jwc::kFullTurnUnits;
  ArcShape shape;
  const bool circular = arc.flatness == jwc::kCircleFlatness;
  const std::uint32_t t = jwc::normalizedAngleUnits(arc.tiltAngle);
  std::uint32_t s = jwc::normalizedAngleUnits(arc.startAngle);
  std::uint32_t e = jwc::normalizedAngleUnits(arc.endAngle);
  bool full = s == e;
  if (circular) {
    // A circular arc's angles are written from the x axis, so they are turned by the tilt; an
    // elliptic arc's stay relative to its axes and the tilt becomes the rotation.
    s = static_cast<std::uint32_t>((std::uint64_t{s} + t) % kFull);
    e = static_cast<std::uint32_t>((std::uint64_t{e} + t) % kFull);
  }
  shape.keyword = circular ? (full ? "CIRCLE" : "ARC") : (full ? "ELLIPSE" : "ELLIPSE_ARC");
  shape.centre = {arc.cx * scale, arc.cy * scale};
  shape.radiusMm = arc.radius * scale;
  if (!(shape.radiusMm >= kMinPositive) || !std::isfinite(shape.radiusMm)) {
    shape.leftOut = ArcLeftOut::kNoRadius;
    return shape;
  }
  // Ends closer than the file's angle tolerance cannot be written as an arc: the arc either
  // has no visible extent or runs nearly a full turn.
  if (!full && std::fabs(degrees(s) - degrees(e)) < kGeomTolerance) {
    if (s < e) {
      shape.leftOut = ArcLeftOut::kNoExtent;
      return shape;
    }
    full = true;
    shape.nearlyFull = true;
  }
  shape.startUnits = s;
  shape.endUnits = e;
  shape.direction = s < e ? 0 : 1;
  shape.startDeg = degrees(s < e ? s : e);
  shape.endDeg = degrees(s < e ? e : s);
  if (circular) {
    shape.feature = full ? ArcFeature::kCircle : ArcFeature::kArc;
    return shape;
  }
  shape.minorRadiusMm = arc.radius * (arc.flatness * kFlatnessUnit) * scale;
  if (!(shape.minorRadiusMm >= kMinPositive)) {
    flattenEllipse(arc, full, scale, shape);
    return shape;
  }
  shape.rotationDeg = degrees(t);
  shape.feature = full ? ArcFeature::kEllipse : ArcFeature::kEllipticArc;
  return shape;
}

TextLook textLook(const jwc::JwcDrawing& drawing, const jwc::JwcText& text,
                  const JwcToSfcSettings& settings, bool manual) {
  // Kinds beyond the drawing's ten are sized like kind 0, the drawing's free size.
  const std::size_t kind = text.kind < jwc::kTextKindCount ? text.kind : 0;
  const jwc::JwcTextKind& own = drawing.textKinds[kind];
  TextLook look{static_cast<double>(own.width), static_cast<double>(own.height),
                static_cast<double>(own.spacing), settings.penColourCode(own.pen)};
  if (manual) {
    // Kind 0 has no manual values: such texts keep the drawing's own.
    if (const auto mk = settings.manualTextKind(text.kind)) {
      look = {static_cast<double>(mk->width), static_cast<double>(mk->height),
              static_cast<double>(mk->spacing), JwcToSfcSettings::colourCode(mk->colour)};
    }
  }
  return look;
}

TextShape textShape(const jwc::JwcText& text, std::string_view bytes, const TextLook& look,
                    double scale) {
  TextShape shape;
  shape.at = {text.x1 * scale, text.y1 * scale};
  shape.colourCode = look.colourCode;
  shape.charWidthMm = look.width * kSizeUnitMm;
  shape.charHeightMm = look.height * kSizeUnitMm;
  shape.spacingMm = look.spacing * kSizeUnitMm;
  double angle =
      std::atan2(static_cast<double>(text.y2) - text.y1, static_cast<double>(text.x2) - text.x1) *
      kRadToDeg;
  if (angle < 0.0) angle += 360.0;

  // Single-byte characters are half as wide as double-byte ones.
  const auto byteCount = static_cast<double>(bytes.size());
  const auto chars = static_cast<double>(sjis::countChars(bytes));
  const double cells = (byteCount - chars) + (2.0 * chars - byteCount) * 0.5;
  const double gaps = (chars - 1.0) * shape.spacingMm;
  shape.vertical = (text.flags & jwc::kVerticalTextFlag) != 0;
  if (!shape.vertical) {
    shape.direction = 1;
    shape.basePoint = 1;
    shape.heightMm = look.height * kSizeUnitMm;
    shape.widthMm = look.width * cells * kSizeUnitMm + gaps;
  } else {
    shape.direction = 2;
    shape.basePoint = 7;
    shape.heightMm = look.height * cells * kSizeUnitMm + gaps;
    shape.widthMm = look.width * kSizeUnitMm;
    angle += 90.0;
    if (angle >= 360.0) angle -= 360.0;
  }
  shape.angleDeg = angle;
  if (shape.heightMm == 0.0 || shape.widthMm == 0.0) {
    shape.feature = TextFeature::kNothingToSee;
  } else if (!(shape.heightMm >= kMinPositive) || !(shape.widthMm >= kMinPositive)) {
    shape.feature = TextFeature::kNoExtent;
  } else if (!(shape.spacingMm >= 0.0)) {
    shape.feature = TextFeature::kNegativeSpacing;
  }
  return shape;
}

PointShape pointShape(const jwc::JwcPoint& point, const JwcToSfcSettings& settings, double scale) {
  return PointShape{{point.x * scale, point.y * scale},
                    (point.flags & jwc::kDimensionPointFlag) != 0
                        ? settings.dimPointColourCode()
                        : settings.penColourCode(point.pen)};
}

}  // namespace plovik::jwc2sfc
