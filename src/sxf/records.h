// The exchange records handed to and received from an SFC file: one per table entry, assembly and
// feature. Strings are Shift_JIS bytes of at most 256 bytes; arrays are std::vector.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plovik::sxf {

/// Longest string a record carries, in bytes (the fixed records had room for 256 plus NUL).
inline constexpr std::size_t kMaxStringBytes = 256;

// Table kinds of SXFwrite_table / SXFread_table.
inline constexpr int kTableLayer = 1;
inline constexpr int kTablePreColour = 2;
inline constexpr int kTableUserColour = 3;
inline constexpr int kTablePreLineType = 4;
inline constexpr int kTableUserLineType = 5;
inline constexpr int kTableWidth = 6;
inline constexpr int kTableFont = 7;

/// Assembly kinds of SXFwrite_assembly_name / SXFread_assembly_name: the sheet, a composite
/// figure, a composite curve.
enum class AssemblyKind : std::int32_t { kSheet = 1, kFigure = 2, kCurve = 3 };

// ---- Tables -------------------------------------------------------------------------------

struct SXFlayer_rec {
  std::string name;
  std::int32_t layerFlag = 1;  // 1 visible, 0 hidden
  bool operator==(const SXFlayer_rec&) const = default;
};

struct SXFpre_colour_rec {
  std::string name;  // one of the 16 predefined colour names
  bool operator==(const SXFpre_colour_rec&) const = default;
};

struct SXFuser_colour_rec {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  bool operator==(const SXFuser_colour_rec&) const = default;
};

struct SXFpre_linetype_rec {
  std::string name;  // one of the 15 predefined line type names
  bool operator==(const SXFpre_linetype_rec&) const = default;
};

struct SXFuser_linetype_rec {
  std::string name;
  std::int32_t segmentCount = 0;     // even, 2 … 8
  std::array<double, 8> pitch = {};  // mm, line and gap alternating
  bool operator==(const SXFuser_linetype_rec&) const = default;
};

struct SXFwidth_rec {
  double width = 0.0;  // mm
  bool operator==(const SXFwidth_rec&) const = default;
};

struct SXFfont_rec {
  std::string name;
  bool operator==(const SXFfont_rec&) const = default;
};

// ---- Assemblies ---------------------------------------------------------------------------

struct SXFsheet_rec {
  std::string name;
  std::int32_t paperType = 3;    // 0 A0 … 4 A4, 9 free size
  std::int32_t orientation = 1;  // 0 portrait, 1 landscape
  std::int32_t spare1 = 0;       // horizontal size in mm (read: long side for types 0 … 4)
  std::int32_t spare2 = 0;       // vertical size in mm (read: short side for types 0 … 4)
  bool operator==(const SXFsheet_rec&) const = default;
};

struct SXFsfig_rec {
  std::string name;
  std::int32_t figureKind = 4;  // 1, 2 partial drawings, 3 drawing group, 4 drawing part
  bool operator==(const SXFsfig_rec&) const = default;
};

struct SXFcurve_rec {
  std::int32_t colour = 0;
  std::int32_t lineType = 0;
  std::int32_t lineWidth = 0;
  std::int32_t displayFlag = 1;  // 1 = the curve is drawn
  bool operator==(const SXFcurve_rec&) const = default;
};

// ---- Features -----------------------------------------------------------------------------
// Lengths and coordinates in mm, angles in degrees counter-clockwise from the x axis. The ids are
// the codes the tables received.

struct SXFattr {
  std::int32_t layer = 0;
  std::int32_t colour = 0;
  std::int32_t lineType = 0;
  std::int32_t lineWidth = 0;
  bool operator==(const SXFattr&) const = default;
};

struct SXFline_rec : SXFattr {
  double startX = 0, startY = 0, endX = 0, endY = 0;
  bool operator==(const SXFline_rec&) const = default;
};

struct SXFpolyline_rec : SXFattr {
  std::int32_t pointCount = 0;
  std::vector<double> xs, ys;
  bool operator==(const SXFpolyline_rec&) const = default;
};

struct SXFcircle_rec : SXFattr {
  double centerX = 0, centerY = 0, radius = 0;
  bool operator==(const SXFcircle_rec&) const = default;
};

struct SXFarc_rec : SXFattr {
  double centerX = 0, centerY = 0, radius = 0;
  std::int32_t direction = 0;  // 0 counter-clockwise, 1 clockwise
  double startAngle = 0, endAngle = 0;
  bool operator==(const SXFarc_rec&) const = default;
};

struct SXFellipse_rec : SXFattr {
  double centerX = 0, centerY = 0, radiusX = 0, radiusY = 0, rotation = 0;
  bool operator==(const SXFellipse_rec&) const = default;
};

struct SXFellipse_arc_rec : SXFattr {
  double centerX = 0, centerY = 0, radiusX = 0, radiusY = 0;
  std::int32_t direction = 0;
  double rotation = 0, startAngle = 0, endAngle = 0;
  bool operator==(const SXFellipse_arc_rec&) const = default;
};

struct SXFspline_rec : SXFattr {
  std::int32_t splineFlag = 0;
  std::int32_t pointCount = 0;
  std::vector<double> xs, ys;
  bool operator==(const SXFspline_rec&) const = default;
};

struct SXFtext_rec {
  std::int32_t layer = 0, colour = 0, font = 1;
  std::string text;
  double textX = 0, textY = 0, height = 0, width = 0, spacing = 0, angle = 0, slant = 0;
  std::int32_t basePoint = 1;  // 1 … 9: bottom, middle, top rows, each left to right
  std::int32_t direction = 1;  // 1 horizontal, 2 vertical
  bool operator==(const SXFtext_rec&) const = default;
};

struct SXFmarker_rec {
  std::int32_t layer = 0, colour = 0;
  double x = 0, y = 0;
  std::int32_t markerCode = 1;  // 1 … 7
  double angle = 0, scale = 1;
  bool operator==(const SXFmarker_rec&) const = default;
};

struct SXFsfig_locate_rec {
  std::int32_t layer = 0;  // 0 = no layer
  std::string name;
  double x = 0, y = 0, angle = 0, ratioX = 1, ratioY = 1;
  bool operator==(const SXFsfig_locate_rec&) const = default;
};

/// Extension line of a dimension; drawn from (startX, startY) to (endX, endY) when flag is 1.
struct SXFextension_line {
  std::int32_t flag = 0;
  double baseX = 0, baseY = 0, startX = 0, startY = 0, endX = 0, endY = 0;
  bool operator==(const SXFextension_line&) const = default;
};

/// Terminator block: shape code, in/out flag (0 none, 1 outward, 2 inward), point, scale.
struct SXFterminator {
  std::int32_t code1 = 0, code2 = 0;
  double x = 0, y = 0, size = 0;
  bool operator==(const SXFterminator&) const = default;
};

/// Text part of dimensions, labels and balloons; present when textFlag is 1.
struct SXFdim_text {
  std::int32_t textFlag = 0, font = 0;
  std::string text;
  double textX = 0, textY = 0, height = 0, width = 0, spacing = 0, angle = 0, slant = 0;
  std::int32_t basePoint = 1, direction = 1;
  bool operator==(const SXFdim_text&) const = default;
};

struct SXFlinear_dim_rec : SXFattr {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  SXFextension_line extension1, extension2;
  SXFterminator terminator1, terminator2;
  SXFdim_text textPart;
  bool operator==(const SXFlinear_dim_rec&) const = default;
};

struct SXFangular_dim_rec : SXFattr {
  double centerX = 0, centerY = 0, radius = 0, angle1 = 0, angle2 = 0;
  SXFextension_line extension1, extension2;
  SXFterminator terminator1, terminator2;
  SXFdim_text textPart;
  bool operator==(const SXFangular_dim_rec&) const = default;
};

/// Arc-length dimension: the same parts as an angular dimension, the arc measured by its length.
struct SXFcurve_dim_rec : SXFattr {
  double centerX = 0, centerY = 0, radius = 0, angle1 = 0, angle2 = 0;
  SXFextension_line extension1, extension2;
  SXFterminator terminator1, terminator2;
  SXFdim_text textPart;
  bool operator==(const SXFcurve_dim_rec&) const = default;
};

struct SXFradius_dim_rec : SXFattr {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  SXFterminator terminator;
  SXFdim_text textPart;
  bool operator==(const SXFradius_dim_rec&) const = default;
};

struct SXFdiameter_dim_rec : SXFattr {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  SXFterminator terminator1, terminator2;
  SXFdim_text textPart;
  bool operator==(const SXFdiameter_dim_rec&) const = default;
};

struct SXFlabel_rec : SXFattr {
  std::int32_t vertexCount = 0;
  std::vector<double> xs, ys;
  std::int32_t code = 0;  // terminator shape at the first vertex
  double size = 0;        // terminator scale
  SXFdim_text textPart;
  bool operator==(const SXFlabel_rec&) const = default;
};

struct SXFballoon_rec : SXFattr {
  std::int32_t vertexCount = 0;
  std::vector<double> xs, ys;
  double centerX = 0, centerY = 0, radius = 0;
  std::int32_t code = 0;
  double size = 0;
  SXFdim_text textPart;
  bool operator==(const SXFballoon_rec&) const = default;
};

/// A clothoid (the transition curve of road alignments): the spiral of parameter A whose
/// curvature grows from 0 at its origin in proportion to the arc length, κ = s / A². Its origin
/// lies at the base point, its tangent there along `angle`; it turns counter-clockwise when
/// `direction` is 0 and clockwise when it is 1. The part drawn runs from arc length
/// `startLength` to `endLength` measured from the origin.
struct SXFclothoid_rec : SXFattr {
  double baseX = 0, baseY = 0, parameter = 0;
  std::int32_t direction = 0;
  double angle = 0, startLength = 0, endLength = 0;
  bool operator==(const SXFclothoid_rec&) const = default;
};

/// Most line patterns a hatching holds.
inline constexpr std::int32_t kMaxHatchPatterns = 4;

/// Hatching with up to four line patterns; only the first patternCount slots are meaningful.
struct SXFhatching_rec {
  std::int32_t layer = 0;
  std::int32_t patternCount = 1;
  std::array<std::int32_t, kMaxHatchPatterns> colour = {}, lineType = {}, lineWidth = {};
  std::array<double, kMaxHatchPatterns> startX = {}, startY = {}, spacing = {}, angle = {};
  std::int32_t outerCurveId = 0;  // composite-curve code
  std::int32_t islandCount = 0;
  std::vector<std::int32_t> islandCurveIds;
  bool operator==(const SXFhatching_rec&) const = default;
};

struct SXFexternal_hatch_rec {
  std::int32_t layer = 0;
  std::string name;
  std::int32_t outerCurveId = 0, islandCount = 0;
  std::vector<std::int32_t> islandCurveIds;
  bool operator==(const SXFexternal_hatch_rec&) const = default;
};

struct SXFfill_colour_rec {
  std::int32_t layer = 0, colour = 0;
  std::int32_t outerCurveId = 0, islandCount = 0;
  std::vector<std::int32_t> islandCurveIds;
  bool operator==(const SXFfill_colour_rec&) const = default;
};

struct SXFtiles_rec {
  std::int32_t layer = 0;
  std::string name;
  std::int32_t colour = 0;
  double patternX = 0, patternY = 0, vector1 = 0, vector1Angle = 0, vector2 = 0, vector2Angle = 0,
         scaleX = 1, scaleY = 1, baseAngle = 0;
  std::int32_t outerCurveId = 0, islandCount = 0;
  std::vector<std::int32_t> islandCurveIds;
  bool operator==(const SXFtiles_rec&) const = default;
};

/// One argument of a feature that has no record of its own: its text as the file holds it
/// (strings without their markers).
struct SXFraw_arg {
  std::string text;
  bool isString = false;
  bool operator==(const SXFraw_arg&) const = default;
};

/// A feature without an exchange record ("EXTERNALLY_DEFINED_SYMBOL", "ATTRIBUTE"), delivered
/// with its arguments so a caller can use or skip it.
struct SXFraw_rec {
  std::string keyword;  // the record keyword, e.g. "ATTRIBUTE"
  std::vector<SXFraw_arg> args;
  bool operator==(const SXFraw_rec&) const = default;
};

/// Any feature record. The alternative decides the keyword (see featureKeyword).
using SXFfeature =
    std::variant<SXFline_rec, SXFpolyline_rec, SXFcircle_rec, SXFarc_rec, SXFellipse_rec,
                 SXFellipse_arc_rec, SXFspline_rec, SXFtext_rec, SXFmarker_rec, SXFsfig_locate_rec,
                 SXFlinear_dim_rec, SXFangular_dim_rec, SXFradius_dim_rec, SXFdiameter_dim_rec,
                 SXFlabel_rec, SXFballoon_rec, SXFhatching_rec, SXFexternal_hatch_rec,
                 SXFfill_colour_rec, SXFtiles_rec, SXFclothoid_rec, SXFcurve_dim_rec, SXFraw_rec>;

/// The record keyword of a feature ("LINE", "TEXT", …; a raw record's own keyword).
std::string_view featureKeyword(const SXFfeature& feature);

}  // namespace plovik::sxf
