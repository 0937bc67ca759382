// The features of an SFC file's assemblies, each added to the figure or composite curve it
// belongs to.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "geom/clothoid.h"
#include "render/sfc_scene_builder.h"

namespace plovik::render {
namespace {

std::uint8_t sceneLayer(std::int32_t code) {
  return code >= 1 && code <= static_cast<std::int32_t>(kLayerCount)
             ? static_cast<std::uint8_t>(code - 1)
             : 0;
}

}  // namespace

// Adds each feature of a figure (or of a composite curve's members) to what it belongs to.
class SfcSceneBuilder::FeatureReader {
 public:
  FeatureReader(SfcSceneBuilder& b, Figure* figure, CurveRecord* curve)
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
    // Every chord computed counts toward the bound, drawn or not; past it the clothoid is left
    // out and counted.
    if (b_.figuresFull()) {
      b_.notDrawn("CLOTHOID");
      return;
    }
    std::vector<geom::Point>& p = b_.chordPoints_;
    p.clear();
    // In the figure's own millimetres: a placement that enlarges a spiral is rare enough that the
    // chords of the sheet's tolerance are fine enough on screen.
    geom::clothoidChordPoints(c, sfc2jwc::kClothoidChordToleranceMm, p);
    b_.chordsComputed_ += p.empty() ? 0 : p.size() - 1;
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

  SfcSceneBuilder& b_;
  Figure* f_;
  CurveRecord* curve_;
};

void SfcSceneBuilder::readFeatures(Figure* figure, CurveRecord* curve) {
  FeatureReader reader(*this, figure, curve);
  std::string_view keyword;
  const sxf::SXFfeature* feature = nullptr;
  int end = 0;
  while (file_.SXFread_next_feature(keyword, feature, end) >= 1 && end == 0) {
    if (feature != nullptr) std::visit(reader, *feature);
    (void)file_.SXFdelete_feature(keyword, feature);
  }
}

}  // namespace plovik::render
