// The scene of a drawing: every element as an SFC viewer shows it, in paper millimetres, with its
// colour, width and dash pattern, ready for any painter (SVG here, Qt in the desktop).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/tables.h"

namespace plovik::render {

/// A point on the paper in millimetres, x to the right and y up from the sheet's lower left
/// corner.
struct PointMm {
  double x = 0, y = 0;
  bool operator==(const PointMm&) const = default;
};

/// An axis-aligned box in paper millimetres; a new box is empty and grows with `add`.
struct BoxMm {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  bool empty() const { return !(minX <= maxX && minY <= maxY); }
  double width() const { return empty() ? 0 : maxX - minX; }
  double height() const { return empty() ? 0 : maxY - minY; }
  /// Points that are not finite are left out, so a damaged element cannot spoil the bounds.
  void add(PointMm p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (p.x < minX) minX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.x > maxX) maxX = p.x;
    if (p.y > maxY) maxY = p.y;
  }
  void add(const BoxMm& b) {
    if (b.empty()) return;
    add(PointMm{b.minX, b.minY});
    add(PointMm{b.maxX, b.maxY});
  }
  /// Boxes that touch meet; an empty box meets nothing.
  bool meets(const BoxMm& b) const {
    return !empty() && !b.empty() && minX <= b.maxX && b.minX <= maxX && minY <= b.maxY &&
           b.minY <= maxY;
  }
};

/// How an item is drawn. Lines and curves are stroked with `colour`, `widthMm` and `dash`; texts
/// and points are filled with `colour` (their width is 0 and they have no dashes).
struct Style {
  sxf::Rgb colour;
  double widthMm = 0;
  sxf::DashPattern dash;  ///< pitches on paper, line first; none for a continuous line
  bool operator==(const Style& o) const {
    if (colour.red != o.colour.red || colour.green != o.colour.green ||
        colour.blue != o.colour.blue || widthMm != o.widthMm || dash.count != o.dash.count) {
      return false;
    }
    for (int i = 0; i < dash.count; ++i) {
      if (dash.pitchMm[static_cast<std::size_t>(i)] != o.dash.pitchMm[static_cast<std::size_t>(i)])
        return false;
    }
    return true;
  }
};

enum class ItemKind : std::uint8_t { kLine, kCircle, kArc, kEllipse, kEllipticArc, kText, kPoint };

struct SceneLine {
  PointMm start, end;
};

/// A circle, circular arc, ellipse or elliptic arc. The point of parameter t (degrees) is
/// centre + R(rotationDeg) · (radiusX cos t, radiusY sin t); the curve runs counter-clockwise from
/// t = startDeg over sweepDeg (360 for a whole circle or ellipse). For circular arcs t is the
/// angle on the paper; for elliptic arcs it is the angle on the ellipse's circle, before it is
/// flattened.
struct SceneCurve {
  PointMm centre;
  double radiusX = 0, radiusY = 0;
  double rotationDeg = 0;
  double startDeg = 0;
  double sweepDeg = 360;
};

/// A text in the box the SFC file gives it. A horizontal text's box has its lower left corner at
/// `origin` and runs `lengthMm` along `angleDeg` and `charHeightMm` across it. A vertical text
/// is written downwards in its own frame: the box has its upper left corner at `origin`, is
/// `charWidthMm` wide along `angleDeg` and runs `lengthMm` along `angleDeg` − 90. Glyphs stand
/// upright in the frame turned by `angleDeg` either way.
struct SceneText {
  PointMm origin;
  double angleDeg = 0;
  double charWidthMm = 0;   ///< of a full-width character; a half-width one takes half
  double charHeightMm = 0;  ///< of a full-width character; vertical half-width ones take half
  double spacingMm = 0;     ///< between characters
  double lengthMm = 0;      ///< of the whole text along its writing direction
  bool vertical = false;
  std::uint32_t textOffset = 0;  ///< UTF-8 bytes in `Scene::textBytes`
  std::uint32_t textSize = 0;
};

struct ScenePoint {
  PointMm at;
};

/// One drawn element: its kind, the layer it lies on, its style and its record in the list of
/// its kind (`lines` for kLine, `curves` for the four curve kinds, `texts`, `points`).
struct Item {
  ItemKind kind = ItemKind::kLine;
  std::uint8_t layer = 0;
  std::uint16_t style = 0;  ///< index into `Scene::styles`
  std::uint32_t index = 0;
};

/// A layer of the drawing as a viewer lists it.
struct SceneLayer {
  std::string name;       ///< UTF-8; empty when the layer has none
  bool shown = true;      ///< as the drawing last showed it
  std::size_t items = 0;  ///< items of the scene on this layer
};

inline constexpr std::size_t kLayerCount = 256;

struct Scene {
  std::string title;  ///< UTF-8
  /// The sheet, landscape: (0, 0) to the paper's long and short side.
  BoxMm paper;
  /// Of every item; empty for a scene without items.
  BoxMm bounds;
  std::vector<Style> styles;
  /// In drawing order, which is the order of the SFC file's features: lines, then arcs, then
  /// texts, then points, each kind from the last element of the drawing to the first.
  std::vector<Item> items;
  /// `itemBoxes[i]` holds item i, so a viewer can leave out what lies off screen.
  std::vector<BoxMm> itemBoxes;
  std::vector<SceneLine> lines;
  std::vector<SceneCurve> curves;
  std::vector<SceneText> texts;
  std::vector<ScenePoint> points;
  std::string textBytes;
  std::array<SceneLayer, kLayerCount> layers;

  std::string_view text(const SceneText& t) const {
    return std::string_view(textBytes).substr(t.textOffset, t.textSize);
  }
};

/// Diameter of the dot a point is drawn as. A point is a marker of no size in the SFC file;
/// viewers show it as a dot, and this one keeps it visible at any zoom.
inline constexpr double kPointDotMm = 0.5;

}  // namespace plovik::render
