// The builder of an SFC file's scene, shared by the files that read the file's features, draw
// each figure in its own coordinates and place the figures on the sheet.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "convert/sfc2jwc/convert.h"
#include "geom/hatch.h"
#include "render/curves.h"
#include "render/scene.h"
#include "render/sfc_scene.h"
#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::render {

/// Builds the scene `buildSfcScene` returns: the tables first, then each composite curve and
/// figure in its own coordinates, then the figures placed from the sheet (sfc_scene.cpp), the
/// features read into figures (sfc_scene_features.cpp), the figures drawn
/// (sfc_scene_figures.cpp) and placed (sfc_scene_placement.cpp).
class SfcSceneBuilder {
 public:
  // A figure drawn in its own coordinates, placed later as often as its placements say. Symbols
  // (markers, terminators) keep their size under a placement's scales, so they are drawn only
  // when placed; so are the figure's own placements.
  enum class LocalKind : std::uint8_t {
    kLine,
    kCurve,
    kText,
    kPoint,
    kMarker,
    kTerminator,
    kPlace
  };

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

  SfcSceneBuilder(sxf::SxfFile& file, const sfc2jwc::ExpansionLimits& limits, SfcSceneGaps& gaps)
      : file_(file),
        limits_(limits),
        gaps_(gaps),
        fillWorkLeft_(static_cast<double>(limits.maxFillWork)) {}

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

  /// A curve of the file: centre, major radius, minor over major, angles in degrees (both 0 for
  /// a whole curve), the SXF direction flag.
  static std::optional<std::pair<SceneCurve, ItemKind>> curveOf(double cx, double cy, double radius,
                                                                double ratio, double startDeg,
                                                                double endDeg, double rotationDeg,
                                                                bool clockwise, bool whole);

 private:
  class FeatureReader;
  class FillSink;

  // The smallest radius and text extent drawn; anything smaller has no extent to see.
  static constexpr double kMinPositive = 5e-15;
  static constexpr double kThinnestWidthMm = 0.13;
  static constexpr std::uint16_t kMaxStyles = 0xffff;
  // What a boundary chord of an arc costs to gather, in segment tests: its end from a cosine and a
  // sine.
  static constexpr double kArcChordCost = 12;

  static constexpr int kMaxColourCode = sxf::kLastUserColour;
  static constexpr int kMaxLineTypeCode = sxf::kLastUserLineType;
  static constexpr int kMaxWidthCode = sxf::kLastUserWidth;

  static bool finite(double v) { return std::isfinite(v); }

  void readTables();
  void readCurves();
  void readFigures();
  void readSheets();
  /// Adds each feature of the assembly being read to `figure`, or as a member of `curve`.
  void readFeatures(Figure* figure, CurveRecord* curve);
  void notDrawn(std::string_view keyword);

  void addText(Figure& f, const sfc2jwc::SxfTextFields& t, std::uint8_t layer, std::uint16_t style);
  void addDimensionParts(Figure& f, const sfc2jwc::ImportedElementStore& parts, std::uint8_t layer,
                         std::uint16_t lineStyle, std::uint16_t textStyle);
  void addFill(Figure& f, std::int32_t outerCurveId, std::span<const std::int32_t> islands,
               std::uint8_t layer, std::span<const geom::HatchFamily> patterns,
               std::span<const std::uint16_t> styles, bool solid);
  // Appends the boundary segments of the curves of id `curveId` to `boundary_`, nothing once it
  // has overflowed, and adds what that costs to `work`.
  void gatherBoundary(std::int32_t curveId, double& work);
  // Draws the visible curves of id `curveId` into `f` unless the fill being drawn has drawn them.
  void drawBoundary(Figure& f, std::int32_t curveId, std::uint8_t layer);
  // The positions in `curves_` of the curves of id `curveId`, newest first.
  std::span<const std::uint32_t> curvesOf(std::int32_t curveId);
  // Whether the items drawn in the figures (and the chords computed for them) reach the bound.
  bool figuresFull() const { return figureItems_ + chordsComputed_ >= limits_.maxElements; }

  // ---- Placing figures on the sheet ----

  // Whether the items placed reach the element bound, weighed as the conversion weighs its
  // output (a text costs more, and more for a long string), or the records visited theirs.
  bool full() const {
    const std::size_t cost = s_.items.size() + s_.texts.size() * (sfc2jwc::kTextCost - 1) +
                             textBytes_ / sfc2jwc::kTextBytesPerLine;
    return cost >= limits_.maxElements || visits_ >= limits_.maxVisits;
  }
  void place(const Figure& figure, const sfc2jwc::PlacementFrame& frame, int depth);
  void placeByName(const Placement& placement, const sfc2jwc::PlacementFrame& parent, int depth);
  void addOut(ItemKind kind, std::uint8_t layer, std::uint16_t style, std::size_t index,
              const BoxMm& box);
  void outLine(PointMm a, PointMm b, std::uint8_t layer, std::uint16_t style);
  void outCurve(const SceneCurve& c, std::uint8_t layer, std::uint16_t style);
  void outText(const SceneText& local, const sfc2jwc::PlacementFrame& frame, const Affine& map,
               std::uint8_t layer, std::uint16_t style);
  void outSymbols(std::uint8_t layer, std::uint16_t lineStyle, std::uint16_t dotStyle);

  sxf::SxfFile& file_;
  const sfc2jwc::ExpansionLimits& limits_;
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
  double fillWorkLeft_;
  std::size_t visits_ = 0;
  std::size_t textBytes_ = 0;       // of the texts placed
  std::size_t figureItems_ = 0;     // drawn into all figures so far
  std::size_t chordsComputed_ = 0;  // of clothoids, in figures and composite curves
  // By curve: the number of the last fill that drew it, so a fill naming a curve many times
  // draws it once.
  std::vector<std::uint32_t> curvesById_;  // positions in `curves_` by id, newest first
  std::vector<std::uint32_t> drawnByFill_;
  std::uint32_t fillNumber_ = 0;
};

}  // namespace plovik::render
