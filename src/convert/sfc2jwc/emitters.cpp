// The element emitters.
#include "convert/sfc2jwc/emitters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/number_text.h"
#include "common/sjis.h"
#include "geom/clothoid.h"

namespace plovik::sfc2jwc {

std::int32_t wholeDegrees(double angleDeg) {
  std::int32_t whole = numtext::truncateToInt32(angleDeg);
  if (whole >= 360) whole -= 360;
  return whole;
}

std::uint32_t angleUnits(std::int32_t wholeDeg) {
  return static_cast<std::uint32_t>(wholeDeg) << 16;
}

namespace {

// The record of a line already on the sheet.
jwc::JwcLine sheetLine(Point2 p1, Point2 p2, std::uint8_t lineType, std::uint8_t pen,
                       std::uint8_t layer) {
  jwc::JwcLine line;
  line.x1 = toStoredFloat(p1.x);
  line.y1 = toStoredFloat(p1.y);
  line.x2 = toStoredFloat(p2.x);
  line.y2 = toStoredFloat(p2.y);
  line.lineType = lineType;
  line.pen = pen;
  line.layer = layer;
  return line;
}

}  // namespace

jwc::JwcLine lineRecord(const FrameMapper& map, double x1, double y1, double x2, double y2,
                        std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer) {
  return sheetLine(map(x1, y1), map(x2, y2), lineType, pen, layer);
}

void emitLine(jwc::JwcDrawing& out, const FrameMapper& map, double x1, double y1, double x2,
              double y2, std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer) {
  if (!lineDrawn(x1, y1, x2, y2)) return;
  out.writeLines.push_back(lineRecord(map, x1, y1, x2, y2, lineType, pen, layer));
}

namespace {

// The arc record of an ellipse already on the sheet: a circle (flatness 10000) gets its angles
// turned by `circleTurnDeg`, an ellipse keeps its angles from its own axis and tilts by
// `ellipseTiltDeg`.
jwc::JwcArc sheetArc(Point2 centre, double radius, double ratio, double s, double e,
                     double circleTurnDeg, double ellipseTiltDeg, std::uint8_t lineType,
                     std::uint8_t pen, std::uint8_t layer) {
  jwc::JwcArc arc;
  arc.cx = toStoredFloat(centre.x);
  arc.cy = toStoredFloat(centre.y);
  arc.radius = toStoredFloat(radius);
  // Truncated and kept to 16 bits as the field holds it.
  arc.flatness = static_cast<std::uint16_t>(numtext::truncateToInt32(ratio * 10000.0));
  if (arc.flatness == jwc::kCircleFlatness) {
    arc.startAngle = angleUnits(wholeDegrees(circleTurnDeg + s));
    arc.endAngle = angleUnits(wholeDegrees(circleTurnDeg + e));
    arc.tiltAngle = 0;
  } else {
    arc.startAngle = angleUnits(wholeDegrees(s));
    arc.endAngle = angleUnits(wholeDegrees(e));
    arc.tiltAngle = angleUnits(wholeDegrees(ellipseTiltDeg));
  }
  arc.lineType = lineType;
  arc.pen = pen;
  arc.layer = layer;
  return arc;
}

jwc::JwcArc arcOf(const FrameMapper& map, double cx, double cy, double radius, double ratio,
                  double startAngle, double endAngle, double rotation, std::uint8_t lineType,
                  std::uint8_t pen, std::uint8_t layer, std::uint8_t clockwise) {
  const PlacementFrame& frame = map.frame();
  const Point2 centre = map(cx, cy);
  double s = startAngle;
  double e = endAngle;
  if (clockwise == 1) std::swap(s, e);
  // Scaling along the ellipse's own axes keeps them its axes and its angles its angles.
  if (frame.preTurnDeg == 0 && (frame.scaleX == frame.scaleY || rotation == 0)) {
    const double q =
        std::fabs(frame.scaleX) > kGeomTolerance ? frame.scaleY * ratio / frame.scaleX : ratio;
    return sheetArc(centre, frame.scaleX * radius, q, s, e, frame.angleDeg,
                    frame.angleDeg + rotation, lineType, pen, layer);
  }
  // Otherwise the scales shear the ellipse into another one, with axes and angles of its own.
  const EllipseImage image = imageOfEllipse(frame, radius, ratio, rotation);
  const double s2 = image.mirrored ? image.shiftDeg - e : image.shiftDeg + s;
  const double e2 = image.mirrored ? image.shiftDeg - s : image.shiftDeg + e;
  return sheetArc(centre, image.radius, image.ratio, s2, e2, image.rotationDeg, image.rotationDeg,
                  lineType, pen, layer);
}

}  // namespace

void emitArc(jwc::JwcDrawing& out, const FrameMapper& map, double cx, double cy, double radius,
             double ratio, double startAngle, double endAngle, double rotation,
             std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer, std::uint8_t clockwise) {
  out.writeArcs.push_back(arcOf(map, cx, cy, radius, ratio, startAngle, endAngle, rotation,
                                lineType, pen, layer, clockwise));
}

jwc::JwcArc arcRecord(const FrameMapper& map, const ImportedArc& a) {
  return arcOf(map, a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation, a.lineType,
               a.pen, a.layer, a.clockwise);
}

namespace {

geom::Clothoid geometryOf(const ImportedClothoid& clothoid) {
  geom::Clothoid c;
  c.origin = {clothoid.originX, clothoid.originY};
  c.parameter = clothoid.parameter;
  c.angleRad = clothoid.angle * kDegToRad;
  c.clockwise = clothoid.clockwise == 1;
  c.startLength = clothoid.startLength;
  c.endLength = clothoid.endLength;
  return c;
}

}  // namespace

double clothoidChordTolerance(const PlacementFrame& frame) {
  // A chord's error grows with the scale it is drawn at; the larger scale bounds it.
  return kClothoidChordToleranceMm / std::max(std::fabs(frame.scaleX), std::fabs(frame.scaleY));
}

void clothoidChordPoints(const PlacementFrame& frame, const ImportedClothoid& clothoid,
                         std::vector<geom::Point>& points) {
  points.clear();
  geom::clothoidChordPoints(geometryOf(clothoid), clothoidChordTolerance(frame), points);
}

std::size_t clothoidChordCount(const PlacementFrame& frame, const ImportedClothoid& clothoid) {
  return geom::clothoidChordCount(geometryOf(clothoid), clothoidChordTolerance(frame));
}

void emitClothoid(jwc::JwcDrawing& out, const PlacementFrame& frame, const ClothoidChordSet& chords,
                  std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer) {
  const FrameMapper map(frame);
  for (const ChordRun& run : chords.drawn) {
    const auto points = chords.points.subspan(run.first, std::size_t{run.chords} + 1);
    Point2 previous = map(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
      const Point2 next = map(points[i].x, points[i].y);
      out.writeLines.push_back(sheetLine(previous, next, lineType, pen, layer));
      previous = next;
    }
  }
}

void emitText(jwc::JwcDrawing& out, const FrameMapper& map, const ImportedText& text,
              std::string_view bytes) {
  jwc::JwcTextNode node;
  textNode(map, text, bytes, node);
  out.writeTexts.push_back(std::move(node));
}

void textNode(const FrameMapper& map, const ImportedText& text, std::string_view bytes,
              jwc::JwcTextNode& node) {
  const PlacementFrame& frame = map.frame();
  const Point2 p = map(text.x, text.y);
  node.x1 = toStoredFloat(p.x);
  node.y1 = toStoredFloat(p.y);
  node.text.assign(bytes);
  node.kind = text.colour;
  node.layer = text.layer;
  const std::size_t charCount = sjis::countChars(bytes);
  const auto chars = static_cast<double>(charCount);
  const double cells = static_cast<double>(bytes.size()) / 2.0;
  const double spaced = (chars - 1.0) * text.spacing;
  // The string runs along its angle, or a quarter turn clockwise of it when vertical; sizes along
  // the run and across it follow the frame's image of that direction.
  const bool vertical = text.direction == 2;
  const DirectionImage run = imageOfDirection(frame, vertical ? text.angle - 90.0 : text.angle);
  if (!vertical) {
    node.charHeight = text.height * 10.0 * run.across;
    node.charWidth = cells == 0 ? 0.0 : (text.width - spaced) * 10.0 / cells * run.along;
    node.charSpacing = text.spacing * 10.0 * run.along;
    node.flags = 0;
  } else {
    node.charWidth = text.width * 10.0 * run.across;
    node.charHeight = cells == 0 ? 0.0 : (text.height - spaced) * 10.0 / cells * run.along;
    node.charSpacing = text.spacing * 10.0 * run.along;
    node.flags = jwc::kVerticalTextFlag;
  }
  node.angleDeg = wholeDegrees(frame.angleDeg + text.angle + run.turnDeg);
  node.direction = text.direction;
  node.charCount = static_cast<std::int32_t>(charCount);
  node.cellCount = static_cast<std::int32_t>(bytes.size() / 2);
  node.anchor = text.anchor;
}

namespace {

// Draws the marker's shapes in a frame of the placement's origin and angle and unit scales, so
// the shapes keep their size; they turn as the frame turns the marker's direction.
class MarkerPen {
 public:
  MarkerPen(jwc::JwcDrawing& out, const PlacementFrame& frame, const ImportedMarker& m)
      : out_(out),
        frame_{frame.originX, frame.originY, frame.angleDeg, 1.0, 1.0},
        angle_(m.angle + imageOfDirection(frame, m.angle).turnDeg),
        pen_(m.pen),
        layer_(m.layer) {
    const Point2 c = FrameMapper(frame).scaled(m.x, m.y);
    cx_ = c.x;
    cy_ = c.y;
  }

  // The point at `distance` from the centre in the direction of the marker's angle plus `phi`.
  Point2 at(double distance, double phiDeg) const {
    const double t = (angle_ + phiDeg) * kDegToRad;
    return Point2{cx_ + distance * std::cos(t), cy_ + distance * std::sin(t)};
  }

  void line(Point2 a, Point2 b) const {
    emitLine(out_, frame_, a.x, a.y, b.x, b.y, 1, pen_, layer_);
  }

  // A line through the centre from -r to +r in the direction phi.
  void through(double r, double phiDeg) const { line(at(-r, phiDeg), at(r, phiDeg)); }

  // A regular polygon: from each corner at `distance` in direction phi to the next, `step` on.
  void polygon(double distance, double firstDeg, double stepDeg, int corners) const {
    for (int i = 0; i < corners; ++i) {
      const double phi = firstDeg + stepDeg * i;
      line(at(distance, phi), at(distance, phi + stepDeg));
    }
  }

  void circle(double r) const {
    emitArc(out_, frame_, cx_, cy_, r, 1.0, 0.0, 0.0, 0.0, 1, pen_, layer_, 0);
  }
  void dot() const { emitPoint(out_, frame_, cx_, cy_, pen_, layer_); }

 private:
  jwc::JwcDrawing& out_;
  PlacementFrame frame_;
  double angle_;
  double cx_ = 0, cy_ = 0;
  std::uint8_t pen_, layer_;
};

}  // namespace

void emitMarker(jwc::JwcDrawing& out, const PlacementFrame& frame, const ImportedMarker& marker) {
  const MarkerPen pen(out, frame, marker);
  const double r = 1.25 * marker.size;
  switch (marker.code) {
    case 1:  // asterisk
      pen.through(r, 30);
      pen.through(r, 90);
      pen.through(r, 150);
      break;
    case 2:  // circle
      pen.circle(r);
      break;
    case 3:  // dot
      pen.dot();
      break;
    case 4:  // plus
      pen.through(r, 0);
      pen.through(r, 90);
      break;
    case 5:  // square
      pen.polygon(1.7678 * marker.size, 45, 90, 4);
      break;
    case 6:  // triangle
      pen.polygon(1.6667 * marker.size, 90, 120, 3);
      break;
    case 7:  // cross
      pen.through(r, 45);
      pen.through(r, 135);
      break;
    default:
      break;
  }
}

void emitPoint(jwc::JwcDrawing& out, const PlacementFrame& frame, double x, double y,
               std::uint8_t pen, std::uint8_t layer) {
  const Point2 p = mapPoint(frame, x, y);
  jwc::JwcPoint point;
  point.x = toStoredFloat(p.x);
  point.y = toStoredFloat(p.y);
  point.pen = pen;
  point.layer = layer;
  point.flags = 0;
  out.writePoints.push_back(point);
}

}  // namespace plovik::sfc2jwc
