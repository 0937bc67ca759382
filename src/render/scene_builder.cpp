// The scene of a JWC drawing: the elements the JWC to SFC conversion writes, as they look.
#include "render/scene_builder.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/sjis.h"
#include "common/tolerance.h"
#include "render/curves.h"
#include "render/text_layout.h"

namespace plovik::render {

namespace {

using jwc::JwcArc;
using jwc::JwcDrawing;
using jwc::JwcLine;
using jwc::JwcPoint;
using jwc::JwcText;

// The smallest radius and text extent an SFC file holds; the conversion leaves out the rest.
constexpr double kMinPositive = 5e-15;
constexpr double kSizeUnitMm = 0.1;  // text kinds are kept in 0.1 mm
constexpr double kFlatnessUnit = 0.0001;
// The longest string a text feature holds.
constexpr std::size_t kTextBytes = 256;

// Line types as the styles know them: 0 to 7 for JWC line types 1 to 8 (mapped), 8 for the
// auxiliary line, 9 for any other line type, which the conversion writes continuous.
constexpr std::size_t kLineTypeClasses = 10;
constexpr std::size_t kAuxiliaryClass = 8;
constexpr std::size_t kUnknownClass = 9;

std::size_t lineTypeClass(std::uint8_t lineType) {
  if (lineType >= 1 && lineType <= jwc2sfc::kJwcMappedLineTypeCount) return lineType - 1u;
  return lineType == jwc2sfc::kJwcAuxiliaryLineType ? kAuxiliaryClass : kUnknownClass;
}

double degrees(std::uint32_t units) {
  return static_cast<double>(units) / jwc::kAngleUnitsPerDegree;
}

// A paper code names a paper only when it is a whole number; the conversion draws anything else
// on A0, and so does the scene.
const jwc::PaperSize& paperOf(double code) {
  int whole = -1;
  if (code >= 0.0 && code <= 100.0 && code == std::trunc(code)) whole = static_cast<int>(code);
  return jwc::paperSize(whole);
}

class Builder {
 public:
  Builder(const JwcDrawing& drawing, const jwc2sfc::JwcToSfcSettings& settings,
          const SceneOptions& options, double scale)
      : d_(drawing), settings_(settings), options_(options), scale_(scale) {
    lineStyles_.fill(kNoStyle);
    fillStyles_.fill(kNoStyle);
  }

  Scene run(const jwc::PaperSize& paper);

 private:
  static constexpr std::uint16_t kNoStyle = 0xffff;

  bool keeps(std::uint8_t layer) const {
    return options_.keepHiddenLayers || s_.layers[layer].shown;
  }
  PointMm at(float x, float y) const { return {x * scale_, y * scale_}; }

  std::uint16_t intern(const Style& style);
  std::uint16_t lineStyle(std::uint8_t pen, std::uint8_t lineType);
  std::uint16_t fillStyle(int colourCode);
  void addItem(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
               const BoxMm& box);

  void addLine(const JwcLine& line);
  void addSegment(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style);
  void addArc(const JwcArc& arc);
  void addFlatEllipse(const JwcArc& arc, std::uint16_t style, double rx, bool full);
  void addText(const JwcText& text);
  void addPoint(const JwcPoint& point);

  const JwcDrawing& d_;
  const jwc2sfc::JwcToSfcSettings& settings_;
  const SceneOptions& options_;
  const double scale_;
  Scene s_;
  std::array<std::uint16_t, jwc2sfc::kJwcPenCount * kLineTypeClasses> lineStyles_{};
  std::array<std::uint16_t, 17> fillStyles_{};
  // The Shift_JIS strings of the texts, each ended by a NUL, converted at once at the end.
  std::string sjisTexts_;
};

std::uint16_t Builder::intern(const Style& style) {
  for (std::size_t i = 0; i < s_.styles.size(); ++i) {
    if (s_.styles[i] == style) return static_cast<std::uint16_t>(i);
  }
  s_.styles.push_back(style);
  return static_cast<std::uint16_t>(s_.styles.size() - 1);
}

std::uint16_t Builder::lineStyle(std::uint8_t pen, std::uint8_t lineType) {
  const std::size_t cls = lineTypeClass(lineType);
  std::uint16_t& slot = lineStyles_[jwc2sfc::penSlot(pen) * kLineTypeClasses + cls];
  if (slot != kNoStyle) return slot;
  Style style;
  style.colour = sxf::kPreColourRgb[static_cast<std::size_t>(settings_.penColourCode(pen) - 1)];
  style.widthMm = settings_.penWidthMm(pen);
  if (cls == kAuxiliaryClass) {
    const auto& pitches = jwc2sfc::kAuxiliaryLineTypePitchesMm;
    for (std::size_t i = 0; i < pitches.size(); ++i) style.dash.pitchMm[i] = pitches[i];
    style.dash.count = static_cast<int>(pitches.size());
  } else if (cls != kUnknownClass) {
    style.dash = sxf::kPreLineTypePatterns[static_cast<std::size_t>(
        settings_.lineTypeIndex(static_cast<int>(lineType)))];
  }
  slot = intern(style);
  return slot;
}

std::uint16_t Builder::fillStyle(int colourCode) {
  std::uint16_t& slot = fillStyles_[static_cast<std::size_t>(colourCode)];
  if (slot != kNoStyle) return slot;
  Style style;
  style.colour = sxf::kPreColourRgb[static_cast<std::size_t>(colourCode - 1)];
  slot = intern(style);
  return slot;
}

void Builder::addItem(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
                      const BoxMm& box) {
  s_.items.push_back({kind, layer, style, static_cast<std::uint32_t>(index)});
  s_.itemBoxes.push_back(box);
  s_.bounds.add(box);
  ++s_.layers[layer].items;
}

Scene Builder::run(const jwc::PaperSize& paper) {
  s_.title = sjis::toUtf8(sjis::untilNul(d_.title));
  s_.paper.add(PointMm{0, 0});
  s_.paper.add(
      PointMm{static_cast<double>(paper.longSideMm), static_cast<double>(paper.shortSideMm)});
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    s_.layers[l].name = sjis::toUtf8(d_.layerName(l));
    s_.layers[l].shown = layerShown(d_, l);
  }
  const std::size_t count =
      d_.readLines.size() + d_.readArcs.size() + d_.readTexts.size() + d_.readPoints.size();
  s_.items.reserve(count);
  s_.itemBoxes.reserve(count);
  s_.lines.reserve(d_.readLines.size());
  s_.curves.reserve(d_.readArcs.size());
  s_.texts.reserve(d_.readTexts.size());
  s_.points.reserve(d_.readPoints.size());

  // Each list from its head, the last element of the file, as the SFC file holds them.
  for (auto it = d_.readLines.rbegin(); it != d_.readLines.rend(); ++it) addLine(*it);
  for (auto it = d_.readArcs.rbegin(); it != d_.readArcs.rend(); ++it) addArc(*it);
  for (auto it = d_.readTexts.rbegin(); it != d_.readTexts.rend(); ++it) addText(*it);
  for (auto it = d_.readPoints.rbegin(); it != d_.readPoints.rend(); ++it) addPoint(*it);
  takeSjisTexts(s_, sjisTexts_);
  return std::move(s_);
}

void Builder::addSegment(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style) {
  BoxMm box;
  box.add(a);
  box.add(b);
  s_.lines.push_back({a, b});
  addItem(ItemKind::kLine, layer, style, s_.lines.size() - 1, box);
}

void Builder::addLine(const JwcLine& line) {
  if (!keeps(line.layer)) return;
  const PointMm a = at(line.x1, line.y1);
  const PointMm b = at(line.x2, line.y2);
  if (std::fabs(a.x - b.x) <= kGeomTolerance && std::fabs(a.y - b.y) <= kGeomTolerance) return;
  addSegment(a, b, line.layer, lineStyle(line.pen, line.lineType));
}

void Builder::addArc(const JwcArc& arc) {
  if (!keeps(arc.layer)) return;
  constexpr std::uint32_t kFull = jwc::kFullTurnUnits;
  const std::uint16_t style = lineStyle(arc.pen, arc.lineType);
  const bool circular = arc.flatness == jwc::kCircleFlatness;
  const std::uint32_t t = jwc::normalizedAngleUnits(arc.tiltAngle);
  std::uint32_t s = jwc::normalizedAngleUnits(arc.startAngle);
  std::uint32_t e = jwc::normalizedAngleUnits(arc.endAngle);
  bool full = s == e;
  if (circular) {
    // A circular arc's angles are taken from the paper's x axis; an elliptic arc's stay on its
    // own axes and the tilt turns the ellipse.
    s = static_cast<std::uint32_t>((std::uint64_t{s} + t) % kFull);
    e = static_cast<std::uint32_t>((std::uint64_t{e} + t) % kFull);
  }
  const double radius = arc.radius * scale_;
  if (!(radius >= kMinPositive) || !std::isfinite(radius)) return;
  if (!full && std::fabs(degrees(s) - degrees(e)) < kGeomTolerance) {
    if (s < e) return;  // no visible extent
    full = true;        // nearly a full turn, written whole
  }
  SceneCurve c;
  c.centre = at(arc.cx, arc.cy);
  c.radiusX = radius;
  c.radiusY = radius;
  c.startDeg = full ? 0 : degrees(s);
  c.sweepDeg = full ? 360 : degrees((e + kFull - s) % kFull);
  ItemKind kind = full ? ItemKind::kCircle : ItemKind::kArc;
  if (!circular) {
    const double ry = arc.radius * (arc.flatness * kFlatnessUnit) * scale_;
    if (!(ry >= kMinPositive)) {
      addFlatEllipse(arc, style, radius, full);
      return;
    }
    c.radiusY = ry;
    c.rotationDeg = degrees(t);
    kind = full ? ItemKind::kEllipse : ItemKind::kEllipticArc;
  }
  s_.curves.push_back(c);
  addItem(kind, arc.layer, style, s_.curves.size() - 1, curveBox(c));
}

// An ellipse without height is written as the part of its major axis that its sweep covers.
void Builder::addFlatEllipse(const JwcArc& arc, std::uint16_t style, double rx, bool full) {
  const auto [lo, hi] = jwc::flatEllipseSpan(arc, full);
  const double tilt = degrees(jwc::normalizedAngleUnits(arc.tiltAngle)) * kDegToRad;
  const double ux = std::cos(tilt) * rx, uy = std::sin(tilt) * rx;
  const PointMm c = at(arc.cx, arc.cy);
  const PointMm a{c.x + lo * ux, c.y + lo * uy};
  const PointMm b{c.x + hi * ux, c.y + hi * uy};
  if (std::fabs(a.x - b.x) <= kGeomTolerance && std::fabs(a.y - b.y) <= kGeomTolerance) return;
  addSegment(a, b, arc.layer, style);
}

void Builder::addText(const JwcText& text) {
  if (!keeps(text.layer)) return;
  const std::string_view bytes = sjis::cutToBytes(d_.poolText(text), kTextBytes);
  // Kinds beyond the drawing's ten are sized like kind 0, as the conversion sizes them.
  const std::size_t k = text.kind < jwc::kTextKindCount ? text.kind : 0;
  const jwc::JwcTextKind& kind = d_.textKinds[k];
  const double w = kind.width * kSizeUnitMm;
  const double h = kind.height * kSizeUnitMm;
  const double spacing = kind.spacing * kSizeUnitMm;

  // One cell per double-byte character, half a cell per single-byte one.
  const auto byteCount = static_cast<double>(bytes.size());
  const auto chars = static_cast<double>(sjis::countChars(bytes));
  const double cells = (byteCount - chars) + (2.0 * chars - byteCount) * 0.5;
  const double gaps = (chars - 1.0) * spacing;
  const bool vertical = (text.flags & jwc::kVerticalTextFlag) != 0;
  double angle =
      std::atan2(static_cast<double>(text.y2) - text.y1, static_cast<double>(text.x2) - text.x1) *
      kRadToDeg;
  if (angle < 0.0) angle += 360.0;
  double boxHeight = h, boxWidth = w * cells + gaps;
  if (vertical) {
    boxHeight = h * cells + gaps;
    boxWidth = w;
    angle += 90.0;
    if (angle >= 360.0) angle -= 360.0;
  }
  if (boxHeight == 0.0 || boxWidth == 0.0) return;
  if (!(boxHeight >= kMinPositive) || !(boxWidth >= kMinPositive) || !(spacing >= 0.0)) return;

  SceneText t;
  t.origin = at(text.x1, text.y1);
  t.angleDeg = angle;
  t.charWidthMm = w;
  t.charHeightMm = h;
  t.spacingMm = spacing;
  t.lengthMm = vertical ? boxHeight : boxWidth;
  t.vertical = vertical;
  appendSjisText(sjisTexts_, bytes);
  s_.texts.push_back(t);
  BoxMm box;
  for (const PointMm& p : textCorners(t)) box.add(p);
  const std::uint16_t style = fillStyle(settings_.penColourCode(kind.pen));
  addItem(ItemKind::kText, text.layer, style, s_.texts.size() - 1, box);
}

void Builder::addPoint(const JwcPoint& point) {
  if (!keeps(point.layer)) return;
  const int colour = (point.flags & jwc::kDimensionPointFlag) != 0
                         ? settings_.dimPointColourCode()
                         : settings_.penColourCode(point.pen);
  s_.points.push_back({at(point.x, point.y)});
  BoxMm box;
  box.add(s_.points.back().at);
  addItem(ItemKind::kPoint, point.layer, fillStyle(colour), s_.points.size() - 1, box);
}

}  // namespace

bool layerShown(const JwcDrawing& drawing, std::size_t layer) {
  return drawing.layerFlagsA[layer] != 0 && drawing.groupFlagsA[layer / jwc::kLayerGroupCount] != 0;
}

std::optional<Scene> buildScene(const JwcDrawing& drawing,
                                const jwc2sfc::JwcToSfcSettings& settings, Reporter& reporter,
                                const SceneOptions& options) {
  const jwc::PaperSize& paper = paperOf(drawing.headerValues[jwc::kPaperCodeIndex]);
  const double unitsPerLongSide = drawing.headerValues[jwc::kPaperLongSideUnitsIndex];
  if (!(unitsPerLongSide > 0.0) || !std::isfinite(unitsPerLongSide)) {
    reporter.report(msg::kDamagedFile);
    return std::nullopt;
  }
  Builder builder(drawing, settings, options, paper.longSideMm / unitsPerLongSide);
  return builder.run(paper);
}

}  // namespace plovik::render
