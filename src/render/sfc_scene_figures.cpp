// An SFC scene's figures drawn in their own coordinates: styles from the file's tables, lines,
// curves, texts, the parts of dimensions, and fills hatched as the conversion hatches them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/sjis.h"
#include "common/tolerance.h"
#include "geom/hatch.h"
#include "render/paper.h"
#include "render/sfc_scene_builder.h"

namespace plovik::render {

std::optional<std::pair<SceneCurve, ItemKind>> SfcSceneBuilder::curveOf(
    double cx, double cy, double radius, double ratio, double startDeg, double endDeg,
    double rotationDeg, bool clockwise, bool whole) {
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

// Receives the lines a fill draws and adds them to the figure in the style of the pattern.
class SfcSceneBuilder::FillSink final : public geom::GeometrySink {
 public:
  FillSink(SfcSceneBuilder& builder, Figure& figure, std::uint8_t layer,
           std::span<const std::uint16_t> s)
      : builder_(builder), figure_(figure), layer_(layer), styles_(s) {}
  void line(double x1, double y1, double x2, double y2) override;
  void arc(const geom::ArcGeometry& a) override;
  void beginPattern(int index) override {
    if (index >= 0 && static_cast<std::size_t>(index) < styles_.size()) pattern_ = index;
  }

 private:
  SfcSceneBuilder& builder_;
  Figure& figure_;
  std::uint8_t layer_;
  std::span<const std::uint16_t> styles_;
  int pattern_ = 0;
};

void SfcSceneBuilder::FillSink::line(double x1, double y1, double x2, double y2) {
  builder_.addLine(figure_, x1, y1, x2, y2, layer_, styles_[static_cast<std::size_t>(pattern_)]);
}

void SfcSceneBuilder::FillSink::arc(const geom::ArcGeometry& a) {
  builder_.addArcGeometry(figure_, a, layer_, styles_[static_cast<std::size_t>(pattern_)]);
}

std::uint16_t SfcSceneBuilder::lineStyle(std::int32_t colour, std::int32_t lineType,
                                         std::int32_t width) {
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

std::uint16_t SfcSceneBuilder::fillStyle(std::int32_t colour) {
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

void SfcSceneBuilder::addLine(Figure& f, double x1, double y1, double x2, double y2,
                              std::uint8_t layer, std::uint16_t style) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  if (std::fabs(x1 - x2) < kGeomTolerance && std::fabs(y1 - y2) < kGeomTolerance) return;
  f.lines.push_back({{x1, y1}, {x2, y2}});
  f.items.push_back(
      {LocalKind::kLine, layer, style, static_cast<std::uint32_t>(f.lines.size() - 1)});
  ++figureItems_;
}

void SfcSceneBuilder::addCurve(Figure& f,
                               const std::optional<std::pair<SceneCurve, ItemKind>>& curve,
                               std::uint8_t layer, std::uint16_t style) {
  if (!curve) return;
  f.curves.push_back(curve->first);
  f.items.push_back(
      {LocalKind::kCurve, layer, style, static_cast<std::uint32_t>(f.curves.size() - 1)});
  ++figureItems_;
}

void SfcSceneBuilder::addArcGeometry(Figure& f, const geom::ArcGeometry& a, std::uint8_t layer,
                                     std::uint16_t style) {
  const bool whole = a.startAngle == 0.0 && a.endAngle == 0.0;
  addCurve(f,
           curveOf(a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation, a.clockwise,
                   whole),
           layer, style);
}

void SfcSceneBuilder::addText(Figure& f, const sfc2jwc::SxfTextFields& fields, std::uint8_t layer,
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

void SfcSceneBuilder::addDimensionParts(Figure& f, const sfc2jwc::ImportedElementStore& parts,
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

std::span<const std::uint32_t> SfcSceneBuilder::curvesOf(std::int32_t curveId) {
  if (curvesById_.size() != curves_.size()) {
    curvesById_.resize(curves_.size());
    for (std::size_t i = 0; i < curves_.size(); ++i) {
      curvesById_[i] = static_cast<std::uint32_t>(i);
    }
    // Newest first within an id, as the conversion gathers them.
    std::sort(curvesById_.begin(), curvesById_.end(), [&](std::uint32_t a, std::uint32_t b) {
      return curves_[a].id != curves_[b].id ? curves_[a].id < curves_[b].id : a > b;
    });
    drawnByFill_.assign(curves_.size(), 0);
  }
  const auto first =
      std::lower_bound(curvesById_.begin(), curvesById_.end(), curveId,
                       [&](std::uint32_t c, std::int32_t id) { return curves_[c].id < id; });
  const auto last =
      std::upper_bound(first, curvesById_.end(), curveId,
                       [&](std::int32_t id, std::uint32_t c) { return id < curves_[c].id; });
  return {first, last};
}

void SfcSceneBuilder::gatherBoundary(std::int32_t curveId, double& work) {
  for (const std::uint32_t c : curvesOf(curveId)) {
    // A boundary past the store's bound is not hatched; the rest need not be gathered.
    if (boundary_.overflowed()) return;
    const CurveRecord& curve = curves_[c];
    const std::size_t before = boundary_.segments().size();
    for (const geom::Segment& s : curve.lines) boundary_.add(s);
    const std::size_t lines = boundary_.segments().size();
    for (const geom::ArcGeometry& a : curve.arcs) geom::appendArcChords(a, boundary_);
    work += static_cast<double>(lines - before) +
            static_cast<double>(boundary_.segments().size() - lines) * kArcChordCost;
  }
}

void SfcSceneBuilder::drawBoundary(Figure& f, std::int32_t curveId, std::uint8_t layer) {
  const std::span<const std::uint32_t> named = curvesOf(curveId);
  if (named.empty()) return;
  std::uint32_t& drawnBy =
      drawnByFill_[static_cast<std::size_t>(named.data() - curvesById_.data())];
  if (drawnBy == fillNumber_) return;
  drawnBy = fillNumber_;
  for (const std::uint32_t c : named) {
    const CurveRecord& curve = curves_[c];
    if (!curve.visible) continue;
    // A curve is drawn whole or not at all once the figures hold as much as the bound allows.
    if (figuresFull()) return;
    const std::uint16_t style = lineStyle(curve.colour, curve.lineType, curve.width);
    for (const geom::Segment& s : curve.lines) addLine(f, s.x1, s.y1, s.x2, s.y2, layer, style);
    for (const geom::ArcGeometry& a : curve.arcs) addArcGeometry(f, a, layer, style);
  }
}

void SfcSceneBuilder::addFill(Figure& f, std::int32_t outerCurveId,
                              std::span<const std::int32_t> islands, std::uint8_t layer,
                              std::span<const geom::HatchFamily> patterns,
                              std::span<const std::uint16_t> styles, bool solid) {
  // Each segment gathered costs at least one unit of the fill work: a boundary the work left
  // cannot pay for is not gathered past that.
  const double payable = std::fmin(fillWorkLeft_, static_cast<double>(geom::kMaxBoundarySegments));
  boundary_.clear(static_cast<std::size_t>(payable) + 1);
  ++fillNumber_;
  double work = 0;
  gatherBoundary(outerCurveId, work);
  drawBoundary(f, outerCurveId, layer);
  for (const std::int32_t island : islands) {
    gatherBoundary(island, work);
    drawBoundary(f, island, layer);
  }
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
  work += (lines + 1) * static_cast<double>(boundary_.segments().size() + 1);
  const bool cutShort = boundary_.overflowed() && boundary_.limit() < geom::kMaxBoundarySegments;
  if (cutShort || !(work <= fillWorkLeft_)) {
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

void SfcSceneBuilder::notDrawn(std::string_view keyword) {
  for (auto& [name, count] : gaps_.notDrawn) {
    if (name == keyword) {
      ++count;
      return;
    }
  }
  gaps_.notDrawn.emplace_back(std::string(keyword), 1);
}

}  // namespace plovik::render
