// An SFC scene's figures placed on the sheet: each item through its placement's frame, symbols
// drawn as the conversion draws them, placements nested up to the conversion's limits.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/curves.h"
#include "render/sfc_scene_builder.h"
#include "render/text_layout.h"

namespace plovik::render {
namespace {

using sfc2jwc::PlacementFrame;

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

}  // namespace

void SfcSceneBuilder::addOut(ItemKind kind, std::uint8_t layer, std::uint16_t style,
                             std::size_t index, const BoxMm& box) {
  s_.items.push_back({kind, layer, style, static_cast<std::uint32_t>(index)});
  s_.itemBoxes.push_back(box);
  s_.bounds.add(box);
}

void SfcSceneBuilder::outLine(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style) {
  BoxMm box;
  box.add(a);
  box.add(b);
  s_.lines.push_back({a, b});
  addOut(ItemKind::kLine, layer, style, s_.lines.size() - 1, box);
}

void SfcSceneBuilder::outCurve(const SceneCurve& c, std::uint8_t layer, std::uint16_t style) {
  if (!(c.radiusX >= kMinPositive) || !(c.radiusY >= kMinPositive) || !finite(c.radiusX) ||
      !finite(c.radiusY)) {
    return;
  }
  s_.curves.push_back(c);
  addOut(kindOf(c), layer, style, s_.curves.size() - 1, curveBox(c));
}

void SfcSceneBuilder::outText(const SceneText& local, const PlacementFrame& frame,
                              const Affine& map, std::uint8_t layer, std::uint16_t style) {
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
  textBytes_ += bytes.size();
  s_.texts.push_back(t);
  BoxMm box;
  for (const PointMm& p : textCorners(t)) box.add(p);
  addOut(ItemKind::kText, layer, style, s_.texts.size() - 1, box);
}

// The lines, circles and dots the conversion draws a marker or terminator with, taken from the
// scratch drawing they were drawn into.
void SfcSceneBuilder::outSymbols(std::uint8_t layer, std::uint16_t lineStyle,
                                 std::uint16_t dotStyle) {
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

void SfcSceneBuilder::place(const Figure& f, const PlacementFrame& frame, int depth) {
  const Affine map = affineOf(frame);
  const bool identity = map.isIdentity();
  visits_ += 1 + f.items.size();
  // A figure once placed is drawn whole, as the conversion expands a definition whole; the bounds
  // stop the placements within it.
  for (const LocalItem& it : f.items) {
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

void SfcSceneBuilder::placeByName(const Placement& p, const PlacementFrame& parent, int depth) {
  const auto found = figuresByName_.find(p.name);
  if (found == figuresByName_.end()) return;
  if (depth > limits_.maxDepth || full()) {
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

}  // namespace plovik::render
