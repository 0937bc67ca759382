// The scene of a JWC drawing: the elements the JWC to SFC conversion writes, in the shapes it
// gives them, as they look.
#include "render/scene_builder.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/sjis.h"
#include "convert/jwc2sfc/shapes.h"
#include "convert/sfc2jwc/settings.h"
#include "render/curves.h"
#include "render/paper.h"
#include "render/text_layout.h"

namespace plovik::render {

namespace {

using jwc::JwcArc;
using jwc::JwcDrawing;
using jwc::JwcLine;
using jwc::JwcPoint;
using jwc::JwcText;

// The longest string a text feature holds.
constexpr std::size_t kTextBytes = 256;

// Line types as the styles know them: 0 to 7 for JWC line types 1 to 8 (mapped), 8 for the
// auxiliary line, 9 for any other line type, which the conversion writes continuous.
constexpr std::size_t kLineTypeClasses = 10;
constexpr std::size_t kAuxiliaryClass = 8;
constexpr std::size_t kUnknownClass = 9;

// Type 3 gives class 2. Type 0 and types past the mapped range that are not the auxiliary one
// share the last class, so whatever byte is read, the result stays below kLineTypeClasses.
std::size_t lineTypeClass(std::uint8_t lineType) {
  if (lineType >= 1 && lineType <= jwc2sfc::kJwcMappedLineTypeCount) return lineType - 1u;
  return lineType == jwc2sfc::kJwcAuxiliaryLineType ? kAuxiliaryClass : kUnknownClass;
}

double degrees(std::uint32_t units) {
  return static_cast<double>(units) / jwc::kAngleUnitsPerDegree;
}

PointMm mm(const jwc2sfc::PaperPoint& p) {
  return {p.x, p.y};
}

class Builder {
 public:
  Builder(const JwcDrawing& drawing, const jwc2sfc::JwcToSfcSettings& settings,
          const SceneOptions& options, double scale)
      : d_(drawing), settings_(settings), options_(options), scale_(scale) {
    // 0 is a valid style index, so the tables need a marker of their own for slots not yet looked
    // up.
    lineStyles_.fill(kNoStyle);
    fillStyles_.fill(kNoStyle);
  }

  Scene run(const jwc2sfc::SheetPaper& paper);

 private:
  static constexpr std::uint16_t kNoStyle = 0xffff;

  bool keeps(std::uint8_t layer) const {
    return options_.keepHiddenLayers || s_.layers[layer].shown;
  }

  bool cadColours() const { return options_.colours == PenColours::kCad; }
  std::uint16_t intern(const Style& style);
  std::uint16_t lineStyle(std::uint8_t pen, std::uint8_t lineType);
  /// The style of a text or point: SXF colour `colourCode`, or with CAD colours pen `pen`'s.
  std::uint16_t fillStyle(int colourCode, int pen);
  void addItem(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
               const BoxMm& box);

  void addLine(const JwcLine& line);
  void addSegment(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style);
  void addArc(const JwcArc& arc);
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

// Compares by look, so two pens with equal colour, width and dashes share one index. The search is
// linear, but lineStyle and fillStyle reach it only once for each slot of their tables.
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
  if (!cadColours()) {
    style.colour = sxf::kPreColourRgb[static_cast<std::size_t>(settings_.penColourCode(pen) - 1)];
  } else {
    style.colour = cls == kAuxiliaryClass ? kAuxiliaryLineRgb : cadPenRgb(pen);
  }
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

std::uint16_t Builder::fillStyle(int colourCode, int pen) {
  // Colour codes 1 to 16, or pen slots 0 to 5: one kind of key per scene.
  const std::size_t key =
      cadColours() ? jwc2sfc::penSlot(pen) : static_cast<std::size_t>(colourCode);
  std::uint16_t& slot = fillStyles_[key];
  if (slot != kNoStyle) return slot;
  Style style;
  style.colour =
      cadColours() ? cadPenRgb(pen) : sxf::kPreColourRgb[static_cast<std::size_t>(colourCode - 1)];
  slot = intern(style);
  return slot;
}

// The caller pushes the record into its kind's list first and passes that position. Items and
// boxes grow together here, which keeps itemBoxes[i] the box of items[i].
void Builder::addItem(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
                      const BoxMm& box) {
  s_.items.push_back({kind, layer, style, static_cast<std::uint32_t>(index)});
  s_.itemBoxes.push_back(box);
  s_.bounds.add(box);
  ++s_.layers[layer].items;
}

Scene Builder::run(const jwc2sfc::SheetPaper& paper) {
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
  const std::optional<jwc2sfc::PaperSegment> segment = jwc2sfc::lineShape(line, scale_);
  if (!segment) return;
  addSegment(mm(segment->start), mm(segment->end), line.layer, lineStyle(line.pen, line.lineType));
}

void Builder::addArc(const JwcArc& arc) {
  using jwc2sfc::ArcFeature;
  if (!keeps(arc.layer)) return;
  constexpr std::uint32_t kFull = jwc::kFullTurnUnits;
  // The style is taken before the arc may turn out to be left out, so the styles come in the
  // order of the elements that ask for them.
  const std::uint16_t style = lineStyle(arc.pen, arc.lineType);
  const jwc2sfc::ArcShape shape = jwc2sfc::arcShape(arc, scale_);
  ItemKind kind = ItemKind::kCircle;
  switch (shape.feature) {
    case ArcFeature::kNone:
      return;
    case ArcFeature::kLine:
      addSegment(mm(shape.line.start), mm(shape.line.end), arc.layer, style);
      return;
    case ArcFeature::kCircle:
      kind = ItemKind::kCircle;
      break;
    case ArcFeature::kArc:
      kind = ItemKind::kArc;
      break;
    case ArcFeature::kEllipse:
      kind = ItemKind::kEllipse;
      break;
    case ArcFeature::kEllipticArc:
      kind = ItemKind::kEllipticArc;
      break;
  }
  const bool full = kind == ItemKind::kCircle || kind == ItemKind::kEllipse;
  const bool elliptic = kind == ItemKind::kEllipse || kind == ItemKind::kEllipticArc;
  SceneCurve c;
  c.centre = mm(shape.centre);
  c.radiusX = shape.radiusMm;
  c.radiusY = elliptic ? shape.minorRadiusMm : shape.radiusMm;
  if (elliptic) c.rotationDeg = shape.rotationDeg;
  c.startDeg = full ? 0 : degrees(shape.startUnits);
  c.sweepDeg = full ? 360 : degrees((shape.endUnits + kFull - shape.startUnits) % kFull);
  s_.curves.push_back(c);
  addItem(kind, arc.layer, style, s_.curves.size() - 1, curveBox(c));
}

void Builder::addText(const JwcText& text) {
  if (!keeps(text.layer)) return;
  const std::string_view bytes = sjis::cutToBytes(d_.poolText(text), kTextBytes);
  const jwc2sfc::TextShape shape =
      jwc2sfc::textShape(text, bytes, jwc2sfc::textLook(d_, text, settings_, false), scale_);
  if (shape.feature != jwc2sfc::TextFeature::kText) return;

  SceneText t;
  t.origin = mm(shape.at);
  t.angleDeg = shape.angleDeg;
  t.charWidthMm = shape.charWidthMm;
  t.charHeightMm = shape.charHeightMm;
  t.spacingMm = shape.spacingMm;
  t.lengthMm = shape.vertical ? shape.heightMm : shape.widthMm;
  t.vertical = shape.vertical;
  appendSjisText(sjisTexts_, bytes);
  s_.texts.push_back(t);
  BoxMm box;
  for (const PointMm& p : textCorners(t)) box.add(p);
  // A text takes the pen of its kind, as its look does.
  const std::size_t kind = text.kind < jwc::kTextKindCount ? text.kind : 0;
  addItem(ItemKind::kText, text.layer, fillStyle(shape.colourCode, d_.textKinds[kind].pen),
          s_.texts.size() - 1, box);
}

void Builder::addPoint(const JwcPoint& point) {
  if (!keeps(point.layer)) return;
  const jwc2sfc::PointShape shape = jwc2sfc::pointShape(point, settings_, scale_);
  s_.points.push_back({mm(shape.at)});
  BoxMm box;
  box.add(s_.points.back().at);
  addItem(ItemKind::kPoint, point.layer, fillStyle(shape.colourCode, point.pen),
          s_.points.size() - 1, box);
}

}  // namespace

sxf::Rgb cadPenRgb(int pen) {
  const int code = sfc2jwc::kPenColourCodes[jwc2sfc::penSlot(pen)];
  return onSheet(sxf::kPreColourRgb[static_cast<std::size_t>(code - 1)]);
}

// A layer shows only when its own flag and that of its group are both set.
bool layerShown(const JwcDrawing& drawing, std::size_t layer) {
  return drawing.layerFlagsA[layer] != 0 && drawing.groupFlagsA[layer / jwc::kLayerGroupCount] != 0;
}

std::optional<Scene> buildScene(const JwcDrawing& drawing,
                                const jwc2sfc::JwcToSfcSettings& settings, Reporter& reporter,
                                const SceneOptions& options) {
  const jwc2sfc::SheetPaper paper = jwc2sfc::sheetPaperOf(drawing);
  const std::optional<double> scale = jwc2sfc::paperScale(drawing, paper);
  if (!scale) {
    reporter.report(msg::kDamagedFile);
    return std::nullopt;
  }
  Builder builder(drawing, settings, options, *scale);
  return builder.run(paper);
}

}  // namespace plovik::render
