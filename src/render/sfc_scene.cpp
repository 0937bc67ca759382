// The scene of an SFC file: its tables, then each figure drawn in its own coordinates, then the
// figures placed from the sheet.
#include "render/sfc_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "common/sjis.h"
#include "common/tolerance.h"
#include "convert/sfc2jwc/convert.h"
#include "geom/clothoid.h"
#include "geom/hatch.h"
#include "render/curves.h"
#include "render/paper.h"
#include "render/text_layout.h"
#include "sxf/tables.h"

namespace plovik::render {

namespace {

using sfc2jwc::PlacementFrame;

// The smallest radius and text extent drawn; anything smaller has no extent to see.
constexpr double kMinPositive = 5e-15;
constexpr double kThinnestWidthMm = 0.13;
constexpr std::uint16_t kMaxStyles = 0xffff;

constexpr int kMaxColourCode = sxf::kLastUserColour;
constexpr int kMaxLineTypeCode = sxf::kLastUserLineType;
constexpr int kMaxWidthCode = sxf::kLastUserWidth;

const sfc2jwc::ExpansionLimits kLimits{};

bool finite(double v) {
  return std::isfinite(v);
}

std::uint8_t sceneLayer(std::int32_t code) {
  return code >= 1 && code <= static_cast<std::int32_t>(kLayerCount)
             ? static_cast<std::uint8_t>(code - 1)
             : 0;
}

/// A curve of the file: centre, major radius, minor over major, angles in degrees (both 0 for a
/// whole curve), the SXF direction flag.
std::optional<std::pair<SceneCurve, ItemKind>> curveOf(double cx, double cy, double radius,
                                                       double ratio, double startDeg, double endDeg,
                                                       double rotationDeg, bool clockwise,
                                                       bool whole) {
  const double ry = radius * ratio;
  if (!(radius >= kMinPositive) || !(ry >= kMinPositive) || !finite(radius) || !finite(ry) ||
      !finite(cx) || !finite(cy) || !finite(startDeg) || !finite(endDeg) || !finite(rotationDeg)) {
    return std::nullopt;
  }
  SceneCurve c;
  c.centre = {cx, cy};
  c.radiusX = radius;
  c.radiusY = ry;
  const bool circular = ratio == 1.0;
  c.rotationDeg = circular ? 0.0 : rotationDeg;
  if (clockwise) std::swap(startDeg, endDeg);
  double sweep = std::fmod(endDeg - startDeg, 360.0);
  if (sweep < 0) sweep += 360.0;
  if (whole || sweep == 0.0) {
    c.startDeg = 0;
    c.sweepDeg = 360;
  } else {
    c.startDeg = circular ? startDeg + rotationDeg : startDeg;
    c.sweepDeg = sweep;
  }
  const bool full = c.sweepDeg >= 360.0;
  const ItemKind kind = circular ? (full ? ItemKind::kCircle : ItemKind::kArc)
                                 : (full ? ItemKind::kEllipse : ItemKind::kEllipticArc);
  return std::pair{c, kind};
}

ItemKind kindOf(const SceneCurve& c) {
  const bool full = c.sweepDeg >= 360.0;
  if (c.radiusX == c.radiusY) return full ? ItemKind::kCircle : ItemKind::kArc;
  return full ? ItemKind::kEllipse : ItemKind::kEllipticArc;
}

Affine affineOf(const PlacementFrame& f) {
  // Turned about the figure's origin, then scaled per axis, then moved: as the conversion maps.
  const double a = f.angleDeg * kDegToRad;
  const double c = std::cos(a), s = std::sin(a);
  return Affine{f.scaleX * c, -f.scaleX * s, f.scaleY * s, f.scaleY * c, f.originX, f.originY};
}

// A figure drawn in its own coordinates, placed later as often as its placements say. Symbols
// (markers, terminators) keep their size under a placement's scales, so they are drawn only
// when placed; so are the figure's own placements.
enum class LocalKind : std::uint8_t { kLine, kCurve, kText, kPoint, kMarker, kTerminator, kPlace };

struct LocalItem {
  LocalKind kind = LocalKind::kLine;
  std::uint8_t layer = 0;
  std::uint16_t style = 0;
  std::uint32_t index = 0;
};

struct Placement {
  std::string name;
  double x = 0, y = 0, angleDeg = 0, ratioX = 1, ratioY = 1;
};

struct Figure {
  std::string name;
  std::vector<LocalItem> items;
  std::vector<SceneLine> lines;
  std::vector<SceneCurve> curves;
  std::vector<SceneText> texts;  // textOffset and textSize into the builder's Shift_JIS pool
  std::vector<ScenePoint> points;
  std::vector<sfc2jwc::ImportedMarker> markers;
  std::vector<std::uint16_t> markerDotStyles;  // the style of a marker's dot, by marker
  std::vector<sfc2jwc::ImportedTerminator> terminators;
  std::vector<Placement> placements;
};

struct CurveRecord {
  std::int32_t id = 0;
  std::int32_t colour = 0, lineType = 0, width = 0;
  bool visible = false;
  std::vector<geom::Segment> lines;
  std::vector<geom::ArcGeometry> arcs;
};

class Builder;

// Receives the lines a fill draws and adds them to the figure in the style of the pattern.
class FillSink final : public geom::GeometrySink {
 public:
  FillSink(Builder& builder, Figure& figure, std::uint8_t layer, std::span<const std::uint16_t> s)
      : builder_(builder), figure_(figure), layer_(layer), styles_(s) {}
  void line(double x1, double y1, double x2, double y2) override;
  void arc(const geom::ArcGeometry& a) override;
  void beginPattern(int index) override {
    if (index >= 0 && static_cast<std::size_t>(index) < styles_.size()) pattern_ = index;
  }

 private:
  Builder& builder_;
  Figure& figure_;
  std::uint8_t layer_;
  std::span<const std::uint16_t> styles_;
  int pattern_ = 0;
};

class Builder {
 public:
  Builder(sxf::SxfFile& file, SfcSceneGaps& gaps) : file_(file), gaps_(gaps) {}

  Scene run();

  // ---- Figures in their own coordinates ----

  std::uint16_t lineStyle(std::int32_t colour, std::int32_t lineType, std::int32_t width);
  std::uint16_t fillStyle(std::int32_t colour);
  void addLine(Figure& f, double x1, double y1, double x2, double y2, std::uint8_t layer,
               std::uint16_t style);
  void addCurve(Figure& f, const std::optional<std::pair<SceneCurve, ItemKind>>& curve,
                std::uint8_t layer, std::uint16_t style);
  void addArcGeometry(Figure& f, const geom::ArcGeometry& a, std::uint8_t layer,
                      std::uint16_t style);

 private:
  friend class FeatureReader;

  void readTables();
  void readCurves();
  void readFigures();
  void readSheets();
  void readMembers(Figure& figure);
  void notDrawn(std::string_view keyword);

  void addText(Figure& f, const sfc2jwc::SxfTextFields& t, std::uint8_t layer, std::uint16_t style);
  void addDimensionParts(Figure& f, const sfc2jwc::ImportedElementStore& parts, std::uint8_t layer,
                         std::uint16_t lineStyle, std::uint16_t textStyle);
  void addFill(Figure& f, std::int32_t outerCurveId, std::span<const std::int32_t> islands,
               std::uint8_t layer, std::span<const geom::HatchFamily> patterns,
               std::span<const std::uint16_t> styles, bool solid);
  void gatherBoundary(Figure& f, std::int32_t curveId, std::uint8_t layer);

  // ---- Placing figures on the sheet ----

  bool full() const {
    return s_.items.size() >= kLimits.maxElements || visits_ >= kLimits.maxVisits;
  }
  void place(const Figure& figure, const PlacementFrame& frame, int depth);
  void placeByName(const Placement& placement, const PlacementFrame& parent, int depth);
  void addOut(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
              const BoxMm& box);
  void outLine(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style);
  void outCurve(const SceneCurve& c, std::uint8_t layer, std::uint16_t style);
  void outText(const SceneText& local, const PlacementFrame& frame, const Affine& map,
               std::uint8_t layer, std::uint16_t style);
  void outSymbols(std::uint8_t layer, std::uint16_t lineStyle, std::uint16_t dotStyle);

  sxf::SxfFile& file_;
  SfcSceneGaps& gaps_;
  Scene s_;
  std::array<std::optional<sxf::Rgb>, kMaxColourCode + 1> colours_{};
  std::array<std::optional<sxf::DashPattern>, kMaxLineTypeCode + 1> lineTypes_{};
  std::array<std::optional<double>, kMaxWidthCode + 1> widths_{};
  std::unordered_map<std::uint32_t, std::uint16_t> lineStyles_;
  std::unordered_map<std::uint32_t, std::uint16_t> fillStyles_;
  std::vector<CurveRecord> curves_;
  std::vector<Figure> figures_;
  std::unordered_map<std::string, std::vector<std::size_t>> figuresByName_;
  std::optional<Figure> sheet_;
  std::vector<bool> onPath_;
  // Shift_JIS texts of the figures; of the scene, each ended by a NUL, converted at the end.
  std::string figureTexts_;
  std::string sceneTexts_;
  sfc2jwc::ImportedElementStore parts_;
  geom::SegmentStore boundary_;
  jwc::JwcDrawing symbols_;
  std::vector<double> segments_;
  std::vector<geom::Point> chordPoints_;
  double fillWorkLeft_ = static_cast<double>(kLimits.maxFillWork);
  std::size_t visits_ = 0;
};

void FillSink::line(double x1, double y1, double x2, double y2) {
  builder_.addLine(figure_, x1, y1, x2, y2, layer_, styles_[static_cast<std::size_t>(pattern_)]);
}

void FillSink::arc(const geom::ArcGeometry& a) {
  builder_.addArcGeometry(figure_, a, layer_, styles_[static_cast<std::size_t>(pattern_)]);
}

std::uint16_t Builder::lineStyle(std::int32_t colour, std::int32_t lineType, std::int32_t width) {
  // Undeclared codes all draw alike, so they share one key.
  const auto declared = [](const auto& table, std::int32_t code) {
    return code >= 0 && static_cast<std::size_t>(code) < table.size() &&
                   table[static_cast<std::size_t>(code)]
               ? static_cast<std::uint32_t>(code)
               : 0u;
  };
  const std::uint32_t c = declared(colours_, colour), t = declared(lineTypes_, lineType),
                      w = declared(widths_, width);
  const std::uint32_t key = c | (t << 9) | (w << 15);
  if (const auto it = lineStyles_.find(key); it != lineStyles_.end()) return it->second;
  Style style;
  style.colour = c != 0 ? onSheet(*colours_[c]) : sxf::Rgb{};
  style.widthMm = w != 0 ? *widths_[w] : kThinnestWidthMm;
  if (t != 0) style.dash = *lineTypes_[t];
  if (s_.styles.size() >= kMaxStyles) return 0;
  s_.styles.push_back(style);
  const auto index = static_cast<std::uint16_t>(s_.styles.size() - 1);
  lineStyles_.emplace(key, index);
  return index;
}

std::uint16_t Builder::fillStyle(std::int32_t colour) {
  const std::uint32_t c =
      colour >= 0 && colour <= kMaxColourCode && colours_[static_cast<std::size_t>(colour)]
          ? static_cast<std::uint32_t>(colour)
          : 0u;
  if (const auto it = fillStyles_.find(c); it != fillStyles_.end()) return it->second;
  Style style;
  style.colour = c != 0 ? onSheet(*colours_[c]) : sxf::Rgb{};
  if (s_.styles.size() >= kMaxStyles) return 0;
  s_.styles.push_back(style);
  const auto index = static_cast<std::uint16_t>(s_.styles.size() - 1);
  fillStyles_.emplace(c, index);
  return index;
}

void Builder::addLine(Figure& f, double x1, double y1, double x2, double y2, std::uint8_t layer,
                      std::uint16_t style) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  if (std::fabs(x1 - x2) < kGeomTolerance && std::fabs(y1 - y2) < kGeomTolerance) return;
  f.lines.push_back({{x1, y1}, {x2, y2}});
  f.items.push_back(
      {LocalKind::kLine, layer, style, static_cast<std::uint32_t>(f.lines.size() - 1)});
}

void Builder::addCurve(Figure& f, const std::optional<std::pair<SceneCurve, ItemKind>>& curve,
                       std::uint8_t layer, std::uint16_t style) {
  if (!curve) return;
  f.curves.push_back(curve->first);
  f.items.push_back(
      {LocalKind::kCurve, layer, style, static_cast<std::uint32_t>(f.curves.size() - 1)});
}

void Builder::addArcGeometry(Figure& f, const geom::ArcGeometry& a, std::uint8_t layer,
                             std::uint16_t style) {
  const bool whole = a.startAngle == 0.0 && a.endAngle == 0.0;
  addCurve(f,
           curveOf(a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation, a.clockwise,
                   whole),
           layer, style);
}

void Builder::addText(Figure& f, const sfc2jwc::SxfTextFields& fields, std::uint8_t layer,
                      std::uint16_t style) {
  const std::string_view bytes = sjis::cutToBytes(fields.text, sxf::kMaxStringBytes);
  const bool vertical = fields.direction == 2;
  const auto byteCount = static_cast<double>(bytes.size());
  const auto chars = static_cast<double>(sjis::countChars(bytes));
  // One cell per double-byte character, half a cell per single-byte one.
  const double cells = (byteCount - chars) + (2.0 * chars - byteCount) * 0.5;
  const double gaps = (chars - 1.0) * fields.spacing;
  if (!(fields.height >= kMinPositive) || !(fields.width >= kMinPositive) || !(cells > 0) ||
      !(fields.spacing >= 0.0) || !finite(fields.height) || !finite(fields.width) ||
      !finite(fields.angle)) {
    return;
  }
  const sfc2jwc::Point2 corner = sfc2jwc::anchoredTextPoint(fields);
  if (!finite(corner.x) || !finite(corner.y)) return;
  SceneText t;
  t.origin = {corner.x, corner.y};
  t.angleDeg = fields.angle;
  t.spacingMm = fields.spacing;
  t.vertical = vertical;
  if (!vertical) {
    t.charHeightMm = fields.height;
    t.lengthMm = fields.width;
    t.charWidthMm = std::fmax(fields.width - gaps, 0.0) / cells;
  } else {
    t.charWidthMm = fields.width;
    t.lengthMm = fields.height;
    t.charHeightMm = std::fmax(fields.height - gaps, 0.0) / cells;
  }
  t.textOffset = static_cast<std::uint32_t>(figureTexts_.size());
  t.textSize = static_cast<std::uint32_t>(bytes.size());
  figureTexts_.append(bytes);
  f.texts.push_back(t);
  f.items.push_back(
      {LocalKind::kText, layer, style, static_cast<std::uint32_t>(f.texts.size() - 1)});
}

void Builder::addDimensionParts(Figure& f, const sfc2jwc::ImportedElementStore& parts,
                                std::uint8_t layer, std::uint16_t lineStyle,
                                std::uint16_t textStyle) {
  for (const sfc2jwc::ImportedLine& l : parts.lines()) {
    addLine(f, l.x1, l.y1, l.x2, l.y2, layer, lineStyle);
  }
  for (const sfc2jwc::ImportedArc& a : parts.arcs()) {
    const bool whole = a.startAngle == 0.0 && a.endAngle == 0.0;
    addCurve(f,
             curveOf(a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation,
                     a.clockwise == 1, whole),
             layer, lineStyle);
  }
  for (const sfc2jwc::ImportedTerminator& t : parts.terminators()) {
    f.terminators.push_back(t);
    f.items.push_back({LocalKind::kTerminator, layer, lineStyle,
                       static_cast<std::uint32_t>(f.terminators.size() - 1)});
  }
  for (const sfc2jwc::ImportedText& t : parts.texts()) {
    sfc2jwc::SxfTextFields fields;
    fields.text = parts.textOf(t);
    fields.x = t.x;
    fields.y = t.y;
    fields.height = t.height;
    fields.width = t.width;
    fields.spacing = t.spacing;
    fields.angle = t.angle;
    // The parts hold the corner already: base point 1 or 7 leaves it where it is.
    fields.basePoint = t.anchor;
    fields.direction = t.direction;
    addText(f, fields, layer, textStyle);
  }
}

void Builder::gatherBoundary(Figure& f, std::int32_t curveId, std::uint8_t layer) {
  // Newest first within an id, as the conversion gathers them.
  for (auto it = curves_.rbegin(); it != curves_.rend(); ++it) {
    const CurveRecord& curve = *it;
    if (curve.id != curveId) continue;
    for (const geom::Segment& s : curve.lines) boundary_.add(s);
    for (const geom::ArcGeometry& a : curve.arcs) geom::appendArcChords(a, boundary_);
    if (!curve.visible) continue;
    const std::uint16_t style = lineStyle(curve.colour, curve.lineType, curve.width);
    for (const geom::Segment& s : curve.lines) addLine(f, s.x1, s.y1, s.x2, s.y2, layer, style);
    for (const geom::ArcGeometry& a : curve.arcs) addArcGeometry(f, a, layer, style);
  }
}

void Builder::addFill(Figure& f, std::int32_t outerCurveId, std::span<const std::int32_t> islands,
                      std::uint8_t layer, std::span<const geom::HatchFamily> patterns,
                      std::span<const std::uint16_t> styles, bool solid) {
  boundary_.clear();
  gatherBoundary(f, outerCurveId, layer);
  for (const std::int32_t island : islands) gatherBoundary(f, island, layer);
  // Every hatch line is tested against every boundary segment: a file of many costly fills
  // stops being hatched once the work of all of them reaches the conversion's bound.
  const geom::BoundingBox box = geom::boundingBox(boundary_.segments());
  const double diagonal = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
  double lines = 0;
  if (solid) {
    lines = diagonal / geom::kSolidFillSpacing;
  } else {
    for (const geom::HatchFamily& p : patterns) {
      if (p.spacing > 0) lines += diagonal / p.spacing;
    }
  }
  const double work = (lines + 1) * static_cast<double>(boundary_.segments().size() + 1);
  if (!(work <= fillWorkLeft_)) {
    fillWorkLeft_ = 0;
    ++gaps_.skippedFills;
    return;
  }
  fillWorkLeft_ -= work;
  FillSink sink(*this, f, layer, styles);
  const geom::FillStatus status = solid ? geom::drawSolidFill(boundary_, sink)
                                        : geom::drawUserHatching(patterns, boundary_, sink);
  if (status == geom::FillStatus::kTooLarge) ++gaps_.skippedFills;
}

void Builder::notDrawn(std::string_view keyword) {
  for (auto& [name, count] : gaps_.notDrawn) {
    if (name == keyword) {
      ++count;
      return;
    }
  }
  gaps_.notDrawn.emplace_back(std::string(keyword), 1);
}

// Adds each feature of a figure (or of a composite curve's members) to what it belongs to.
class FeatureReader {
 public:
  FeatureReader(Builder& b, Figure* figure, CurveRecord* curve)
      : b_(b), f_(figure), curve_(curve) {}

  void operator()(const sxf::SXFline_rec& r) { segment(r, r.startX, r.startY, r.endX, r.endY); }
  void operator()(const sxf::SXFpolyline_rec& r) {
    const std::size_t n = std::min(r.xs.size(), r.ys.size());
    for (std::size_t i = 0; i + 1 < n; ++i) segment(r, r.xs[i], r.ys[i], r.xs[i + 1], r.ys[i + 1]);
  }
  void operator()(const sxf::SXFspline_rec& r) {
    const std::size_t n = std::min(r.xs.size(), r.ys.size());
    if (n < 2) return;
    b_.segments_.clear();
    sfc2jwc::splineSegments(std::span(r.xs).first(n), std::span(r.ys).first(n), b_.segments_);
    const std::vector<double>& s = b_.segments_;
    for (std::size_t i = 0; i + 3 < s.size(); i += 4)
      segment(r, s[i], s[i + 1], s[i + 2], s[i + 3]);
  }
  void operator()(const sxf::SXFclothoid_rec& r) {
    geom::Clothoid c;
    c.origin = {r.baseX, r.baseY};
    c.parameter = r.parameter;
    c.angleRad = r.angle * std::numbers::pi / 180.0;
    c.clockwise = sfc2jwc::lowByte(r.direction) == 1;
    c.startLength = r.startLength;
    c.endLength = r.endLength;
    std::vector<geom::Point>& p = b_.chordPoints_;
    p.clear();
    // In the figure's own millimetres: a placement that enlarges a spiral is rare enough that the
    // chords of the sheet's tolerance are fine enough on screen.
    geom::clothoidChordPoints(c, sfc2jwc::kClothoidChordToleranceMm, p);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      segment(r, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
  }
  void operator()(const sxf::SXFcircle_rec& r) {
    arc(r, {r.centerX, r.centerY, r.radius, 1.0, 0.0, 0.0, 0.0, false}, true);
  }
  void operator()(const sxf::SXFarc_rec& r) {
    arc(r, {r.centerX, r.centerY, r.radius, 1.0, r.startAngle, r.endAngle, 0.0, r.direction == 1},
        false);
  }
  void operator()(const sxf::SXFellipse_rec& r) {
    if (r.radiusX == 0) return;
    arc(r, {r.centerX, r.centerY, r.radiusX, r.radiusY / r.radiusX, 0.0, 0.0, r.rotation, false},
        true);
  }
  void operator()(const sxf::SXFellipse_arc_rec& r) {
    if (r.radiusX == 0) return;
    arc(r,
        {r.centerX, r.centerY, r.radiusX, r.radiusY / r.radiusX, r.startAngle, r.endAngle,
         r.rotation, r.direction == 1},
        false);
  }
  void operator()(const sxf::SXFtext_rec& r) {
    if (curve_) return;
    sfc2jwc::SxfTextFields fields;
    fields.text = r.text;
    fields.x = r.textX;
    fields.y = r.textY;
    fields.height = r.height;
    fields.width = r.width;
    fields.spacing = r.spacing;
    fields.angle = r.angle;
    fields.basePoint = r.basePoint;
    fields.direction = r.direction;
    b_.addText(*f_, fields, sceneLayer(r.layer), b_.fillStyle(r.colour));
  }
  void operator()(const sxf::SXFmarker_rec& r) {
    if (curve_) return;
    sfc2jwc::ImportedMarker m;
    m.x = r.x;
    m.y = r.y;
    m.code = r.markerCode;
    m.angle = r.angle;
    m.size = r.scale;
    f_->markers.push_back(m);
    f_->markerDotStyles.push_back(b_.fillStyle(r.colour));
    f_->items.push_back({LocalKind::kMarker, sceneLayer(r.layer), b_.lineStyle(r.colour, 0, 0),
                         static_cast<std::uint32_t>(f_->markers.size() - 1)});
  }
  void operator()(const sxf::SXFsfig_locate_rec& r) {
    if (curve_) return;
    f_->placements.push_back({r.name, r.x, r.y, r.angle, r.ratioX, r.ratioY});
    f_->items.push_back(
        {LocalKind::kPlace, 0, 0, static_cast<std::uint32_t>(f_->placements.size() - 1)});
  }
  void operator()(const sxf::SXFlinear_dim_rec& r) { dimension(r, sfc2jwc::addLinearDimension); }
  void operator()(const sxf::SXFangular_dim_rec& r) { dimension(r, sfc2jwc::addAngularDimension); }
  void operator()(const sxf::SXFradius_dim_rec& r) { dimension(r, sfc2jwc::addRadiusDimension); }
  void operator()(const sxf::SXFdiameter_dim_rec& r) {
    dimension(r, sfc2jwc::addDiameterDimension);
  }
  void operator()(const sxf::SXFlabel_rec& r) { dimension(r, sfc2jwc::addLabel); }
  void operator()(const sxf::SXFballoon_rec& r) { dimension(r, sfc2jwc::addBalloon); }
  void operator()(const sxf::SXFcurve_dim_rec& r) { dimension(r, sfc2jwc::addCurveDimension); }

  void operator()(const sxf::SXFhatching_rec& r) {
    if (curve_) return;
    const auto count =
        static_cast<std::size_t>(std::clamp(r.patternCount, 0, sxf::kMaxHatchPatterns));
    std::array<geom::HatchFamily, geom::kMaxHatchPatterns> patterns{};
    std::array<std::uint16_t, geom::kMaxHatchPatterns> styles{};
    for (std::size_t i = 0; i < count; ++i) {
      patterns[i] = {r.angle[i], r.spacing[i], {r.startX[i], r.startY[i]}};
      styles[i] = b_.lineStyle(r.colour[i], r.lineType[i], r.lineWidth[i]);
    }
    b_.addFill(*f_, r.outerCurveId, islands(r.islandCount, r.islandCurveIds), sceneLayer(r.layer),
               std::span(patterns).first(count), std::span(styles).first(count), false);
  }
  void operator()(const sxf::SXFfill_colour_rec& r) {
    if (curve_) return;
    const std::array<std::uint16_t, 1> style{b_.lineStyle(r.colour, 0, 0)};
    b_.addFill(*f_, r.outerCurveId, islands(r.islandCount, r.islandCurveIds), sceneLayer(r.layer),
               {}, style, true);
  }
  void operator()(const sxf::SXFexternal_hatch_rec&) { skipped("EXTERNALLY_DEFINED_HATCH"); }
  void operator()(const sxf::SXFtiles_rec&) { skipped("TILES"); }
  void operator()(const sxf::SXFraw_rec& r) {
    // An attribute names the drawing; it has nothing to draw in any reader.
    if (r.keyword != "ATTRIBUTE") skipped(r.keyword);
  }

 private:
  void segment(const sxf::SXFattr& a, double x1, double y1, double x2, double y2) {
    if (curve_ != nullptr) {
      curve_->lines.push_back({x1, y1, x2, y2});
      return;
    }
    b_.addLine(*f_, x1, y1, x2, y2, sceneLayer(a.layer),
               b_.lineStyle(a.colour, a.lineType, a.lineWidth));
  }

  void arc(const sxf::SXFattr& a, const geom::ArcGeometry& g, bool whole) {
    if (curve_ != nullptr) {
      geom::ArcGeometry member = g;
      if (whole) member.startAngle = member.endAngle = 0;
      curve_->arcs.push_back(member);
      return;
    }
    b_.addCurve(*f_,
                curveOf(g.cx, g.cy, g.radius, g.ratio, g.startAngle, g.endAngle, g.rotation,
                        g.clockwise, whole),
                sceneLayer(a.layer), b_.lineStyle(a.colour, a.lineType, a.lineWidth));
  }

  template <typename Record, typename Decompose>
  void dimension(const Record& r, Decompose decompose) {
    if (curve_) return;
    b_.parts_.clear();
    decompose(b_.parts_, r, sfc2jwc::DimensionAttributes{});
    b_.addDimensionParts(*f_, b_.parts_, sceneLayer(r.layer),
                         b_.lineStyle(r.colour, r.lineType, r.lineWidth), b_.fillStyle(r.colour));
  }

  void skipped(std::string_view keyword) {
    if (!curve_) b_.notDrawn(keyword);
  }

  static std::span<const std::int32_t> islands(std::int32_t count,
                                               const std::vector<std::int32_t>& ids) {
    const std::size_t n =
        count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), ids.size()) : 0;
    return std::span(ids).first(n);
  }

  Builder& b_;
  Figure* f_;
  CurveRecord* curve_;
};

void Builder::readTables() {
  int end = 0;
  sxf::SXFlayer_rec layer;
  for (int id; id = file_.SXFread_table(sxf::kTableLayer, layer, end), end == 0;) {
    if (id < 1 || id > static_cast<int>(kLayerCount)) continue;
    SceneLayer& l = s_.layers[static_cast<std::size_t>(id - 1)];
    l.name = sjis::toUtf8(layer.name);
    l.shown = layer.layerFlag != 0;
  }
  end = 0;
  sxf::SXFpre_colour_rec pre;
  for (int id; id = file_.SXFread_table(sxf::kTablePreColour, pre, end), end == 0;) {
    const int code = sxf::preColourCode(pre.name);
    if (id >= 1 && id <= kMaxColourCode && code >= 1) {
      colours_[static_cast<std::size_t>(id)] =
          sxf::kPreColourRgb[static_cast<std::size_t>(code - 1)];
    }
  }
  end = 0;
  sxf::SXFuser_colour_rec user;
  for (int id; id = file_.SXFread_table(sxf::kTableUserColour, user, end), end == 0;) {
    if (id < 1 || id > kMaxColourCode) continue;
    const auto component = [](std::int32_t v) {
      return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    };
    colours_[static_cast<std::size_t>(id)] =
        sxf::Rgb{component(user.red), component(user.green), component(user.blue)};
  }
  end = 0;
  sxf::SXFpre_linetype_rec preType;
  for (int id; id = file_.SXFread_table(sxf::kTablePreLineType, preType, end), end == 0;) {
    const int code = sxf::preLineTypeCode(preType.name);
    if (id >= 1 && id <= kMaxLineTypeCode && code >= 1) {
      lineTypes_[static_cast<std::size_t>(id)] =
          sxf::kPreLineTypePatterns[static_cast<std::size_t>(code - 1)];
    }
  }
  end = 0;
  sxf::SXFuser_linetype_rec userType;
  for (int id; id = file_.SXFread_table(sxf::kTableUserLineType, userType, end), end == 0;) {
    if (id < 1 || id > kMaxLineTypeCode) continue;
    sxf::DashPattern dash;
    const int n = std::clamp(userType.segmentCount, 0, static_cast<int>(userType.pitch.size()));
    for (int i = 0; i < n; ++i) {
      dash.pitchMm[static_cast<std::size_t>(i)] = userType.pitch[static_cast<std::size_t>(i)];
    }
    dash.count = n;
    lineTypes_[static_cast<std::size_t>(id)] = dash;
  }
  end = 0;
  sxf::SXFwidth_rec width;
  for (int id; id = file_.SXFread_table(sxf::kTableWidth, width, end), end == 0;) {
    if (id >= 1 && id <= kMaxWidthCode && finite(width.width) && width.width >= 0) {
      widths_[static_cast<std::size_t>(id)] = width.width;
    }
  }
  end = 0;
  sxf::SXFfont_rec font;
  while (file_.SXFread_table(sxf::kTableFont, font, end) >= 0 && end == 0) {
  }
}

void Builder::readMembers(Figure& figure) {
  FeatureReader reader(*this, &figure, nullptr);
  std::string_view keyword;
  const sxf::SXFfeature* feature = nullptr;
  int end = 0;
  while (file_.SXFread_next_feature(keyword, feature, end) >= 1 && end == 0) {
    if (feature != nullptr) std::visit(reader, *feature);
    (void)file_.SXFdelete_feature(keyword, feature);
  }
}

void Builder::readCurves() {
  const sxf::SXFcurve_rec* record = nullptr;
  int end = 0;
  for (int id;
       id = file_.SXFread_assembly_name(sxf::AssemblyKind::kCurve, record, end), end == 0;) {
    if (id < 0 || record == nullptr) continue;
    CurveRecord curve;
    curve.id = id;
    curve.colour = record->colour;
    curve.lineType = record->lineType;
    curve.width = record->lineWidth;
    curve.visible = record->displayFlag == 1;
    (void)file_.SXFdelete_assembly(sxf::AssemblyKind::kCurve, record);
    FeatureReader reader(*this, nullptr, &curve);
    std::string_view keyword;
    const sxf::SXFfeature* feature = nullptr;
    int featureEnd = 0;
    while (file_.SXFread_next_feature(keyword, feature, featureEnd) >= 1 && featureEnd == 0) {
      if (feature != nullptr) std::visit(reader, *feature);
      (void)file_.SXFdelete_feature(keyword, feature);
    }
    curves_.push_back(std::move(curve));
  }
}

void Builder::readFigures() {
  const sxf::SXFsfig_rec* record = nullptr;
  int end = 0;
  for (int id;
       id = file_.SXFread_assembly_name(sxf::AssemblyKind::kFigure, record, end), end == 0;) {
    if (id < 0 || record == nullptr) continue;
    Figure figure;
    figure.name = record->name;
    (void)file_.SXFdelete_assembly(sxf::AssemblyKind::kFigure, record);
    readMembers(figure);
    figuresByName_[figure.name].push_back(figures_.size());
    figures_.push_back(std::move(figure));
  }
}

void Builder::readSheets() {
  const sxf::SXFsheet_rec* record = nullptr;
  int end = 0;
  for (int id;
       id = file_.SXFread_assembly_name(sxf::AssemblyKind::kSheet, record, end), end == 0;) {
    if (id < 0 || record == nullptr) break;
    s_.title = sjis::toUtf8(record->name);
    int longSide = 420, shortSide = 297;
    if (record->paperType == 9 && record->spare1 > 0 && record->spare2 > 0) {
      longSide = record->spare1;
      shortSide = record->spare2;
    } else if (sxf::standardSheetSize(record->paperType, longSide, shortSide) &&
               record->orientation == 0) {
      std::swap(longSide, shortSide);
    }
    s_.paper = BoxMm{};
    s_.paper.add(PointMm{0, 0});
    s_.paper.add(PointMm{static_cast<double>(longSide), static_cast<double>(shortSide)});
    (void)file_.SXFdelete_assembly(sxf::AssemblyKind::kSheet, record);
    // The last sheet is the drawing, as the conversion takes it.
    sheet_.emplace();
    readMembers(*sheet_);
  }
}

Scene Builder::run() {
  s_.paper.add(PointMm{0, 0});
  s_.paper.add(PointMm{420, 297});
  readTables();
  readCurves();
  readFigures();
  readSheets();
  (void)file_.SXFclose_part21();
  std::vector<CurveRecord>().swap(curves_);
  if (sheet_) {
    onPath_.assign(figures_.size(), false);
    place(*sheet_, sfc2jwc::kIdentityFrame, 1);
  }
  takeSjisTexts(s_, sceneTexts_);
  for (const Item& it : s_.items) ++s_.layers[it.layer].items;
  return std::move(s_);
}

void Builder::addOut(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
                     const BoxMm& box) {
  s_.items.push_back({kind, layer, style, static_cast<std::uint32_t>(index)});
  s_.itemBoxes.push_back(box);
  s_.bounds.add(box);
}

void Builder::outLine(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style) {
  BoxMm box;
  box.add(a);
  box.add(b);
  s_.lines.push_back({a, b});
  addOut(ItemKind::kLine, layer, style, s_.lines.size() - 1, box);
}

void Builder::outCurve(const SceneCurve& c, std::uint8_t layer, std::uint16_t style) {
  if (!(c.radiusX >= kMinPositive) || !(c.radiusY >= kMinPositive) || !finite(c.radiusX) ||
      !finite(c.radiusY)) {
    return;
  }
  s_.curves.push_back(c);
  addOut(kindOf(c), layer, style, s_.curves.size() - 1, curveBox(c));
}

void Builder::outText(const SceneText& local, const PlacementFrame& frame, const Affine& map,
                      std::uint8_t layer, std::uint16_t style) {
  SceneText t = local;
  t.origin = map(local.origin);
  t.angleDeg = local.angleDeg + frame.angleDeg;
  // Along the writing direction the x scale applies, across it the y scale, as for the
  // conversion's texts.
  const double sx = std::fabs(frame.scaleX), sy = std::fabs(frame.scaleY);
  if (!t.vertical) {
    t.charHeightMm *= sy;
    t.lengthMm *= sx;
    t.charWidthMm *= sx;
    t.spacingMm *= sx;
  } else {
    t.charWidthMm *= sx;
    t.lengthMm *= sy;
    t.charHeightMm *= sy;
    t.spacingMm *= sy;
  }
  if (!finite(t.origin.x) || !finite(t.origin.y) || !(t.lengthMm >= kMinPositive)) return;
  const std::string_view bytes =
      std::string_view(figureTexts_).substr(local.textOffset, local.textSize);
  appendSjisText(sceneTexts_, bytes);
  s_.texts.push_back(t);
  BoxMm box;
  for (const PointMm& p : textCorners(t)) box.add(p);
  addOut(ItemKind::kText, layer, style, s_.texts.size() - 1, box);
}

// The lines, circles and dots the conversion draws a marker or terminator with, taken from the
// scratch drawing they were drawn into.
void Builder::outSymbols(std::uint8_t layer, std::uint16_t lineStyle, std::uint16_t dotStyle) {
  for (const jwc::JwcLine& l : symbols_.writeLines) {
    outLine({l.x1, l.y1}, {l.x2, l.y2}, layer, lineStyle);
  }
  for (const jwc::JwcArc& a : symbols_.writeArcs) {
    // Symbols draw whole circles only.
    SceneCurve c;
    c.centre = {a.cx, a.cy};
    c.radiusX = c.radiusY = a.radius;
    outCurve(c, layer, lineStyle);
  }
  for (const jwc::JwcPoint& p : symbols_.writePoints) {
    s_.points.push_back({{p.x, p.y}});
    BoxMm box;
    box.add(s_.points.back().at);
    addOut(ItemKind::kPoint, layer, dotStyle, s_.points.size() - 1, box);
  }
  symbols_.writeLines.clear();
  symbols_.writeArcs.clear();
  symbols_.writePoints.clear();
}

void Builder::place(const Figure& f, const PlacementFrame& frame, int depth) {
  const Affine map = affineOf(frame);
  const bool identity = map.isIdentity();
  visits_ += 1 + f.items.size();
  for (const LocalItem& it : f.items) {
    if (full()) {
      ++gaps_.skippedPlacements;
      return;
    }
    switch (it.kind) {
      case LocalKind::kLine: {
        const SceneLine& l = f.lines[it.index];
        outLine(map(l.start), map(l.end), it.layer, it.style);
        break;
      }
      case LocalKind::kCurve:
        outCurve(identity ? f.curves[it.index] : transformCurve(f.curves[it.index], map), it.layer,
                 it.style);
        break;
      case LocalKind::kText:
        outText(f.texts[it.index], frame, map, it.layer, it.style);
        break;
      case LocalKind::kPoint: {
        s_.points.push_back({map(f.points[it.index].at)});
        BoxMm box;
        box.add(s_.points.back().at);
        addOut(ItemKind::kPoint, it.layer, it.style, s_.points.size() - 1, box);
        break;
      }
      case LocalKind::kMarker:
        sfc2jwc::emitMarker(symbols_, frame, f.markers[it.index]);
        outSymbols(it.layer, it.style, f.markerDotStyles[it.index]);
        break;
      case LocalKind::kTerminator:
        sfc2jwc::drawTerminator(symbols_, frame, f.terminators[it.index]);
        outSymbols(it.layer, it.style, it.style);
        break;
      case LocalKind::kPlace:
        placeByName(f.placements[it.index], frame, depth + 1);
        break;
    }
  }
}

void Builder::placeByName(const Placement& p, const PlacementFrame& parent, int depth) {
  const auto found = figuresByName_.find(p.name);
  if (found == figuresByName_.end()) return;
  if (depth > kLimits.maxDepth) {
    ++gaps_.skippedPlacements;
    return;
  }
  const PlacementFrame frame =
      sfc2jwc::composeFrame(parent, p.x, p.y, p.angleDeg, p.ratioX, p.ratioY);
  // Every figure of the name, newest first, as the conversion expands them.
  const std::vector<std::size_t>& figures = found->second;
  for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
    if (onPath_[*it]) {
      ++gaps_.skippedPlacements;
      continue;
    }
    onPath_[*it] = true;
    place(figures_[*it], frame, depth);
    onPath_[*it] = false;
  }
}

}  // namespace

Scene buildSfcScene(sxf::SxfFile& file, SfcSceneGaps* gaps) {
  SfcSceneGaps ignored;
  Builder builder(file, gaps != nullptr ? *gaps : ignored);
  return builder.run();
}

}  // namespace plovik::render
