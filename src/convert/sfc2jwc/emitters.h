// The element emitters: every element of an SFC file reaches the JWC write lists through these.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "convert/sfc2jwc/clothoid_chords.h"
#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/store.h"
#include "geom/sink.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

// Each emitter maps its element through a placement frame and appends one record (several for a
// marker) at the back of a write list of `out`, the head of the list, so the lists hold their
// records in the reverse order of emission. Coordinates stay sheet millimetres; the assembly
// scales them. Reserved fields are 0. None of them fails.

/// An angle in degrees as a whole number: truncated toward zero, then brought below 360 by one
/// subtraction (720.5 gives 360, -30.7 gives -30). NaN gives 0; huge values saturate.
std::int32_t wholeDegrees(double angleDeg);

/// A whole-degree count in the JWC angle unit, 1/65536 degree; a negative count stays negative
/// in two's complement.
std::uint32_t angleUnits(std::int32_t wholeDeg);

/// A coordinate as the records store it. Values beyond the range of float become the largest
/// float of their sign, so damaged input cannot make the conversion undefined.
inline float toStoredFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::max();
  if (value < -kMax) return std::numeric_limits<float>::lowest();
  return static_cast<float>(value);  // NaN stays NaN
}

/// Whether a line from (x1, y1) to (x2, y2) is drawn: not when both coordinate differences,
/// taken before mapping, are below `kGeomTolerance`.
inline bool lineDrawn(double x1, double y1, double x2, double y2) {
  return !(std::fabs(x1 - x2) < kGeomTolerance && std::fabs(y1 - y2) < kGeomTolerance);
}

/// The record of a line from (x1, y1) to (x2, y2) on the sheet.
jwc::JwcLine lineRecord(const FrameMapper& map, double x1, double y1, double x2, double y2,
                        std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer);

/// The record `emitArc` appends for `a`.
jwc::JwcArc arcRecord(const FrameMapper& map, const ImportedArc& a);

/// The node `emitText` appends for `text`, into `node`, a node as default-constructed.
void textNode(const FrameMapper& map, const ImportedText& text, std::string_view bytes,
              jwc::JwcTextNode& node);

/// A line from (x1, y1) to (x2, y2), unless `lineDrawn` says it is not drawn.
void emitLine(jwc::JwcDrawing& out, const FrameMapper& map, double x1, double y1, double x2,
              double y2, std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer);

inline void emitLine(jwc::JwcDrawing& out, const PlacementFrame& frame, double x1, double y1,
                     double x2, double y2, std::uint8_t lineType, std::uint8_t pen,
                     std::uint8_t layer) {
  emitLine(out, FrameMapper(frame), x1, y1, x2, y2, lineType, pen, layer);
}

/// A circle, arc, ellipse or elliptic arc. Under a frame that keeps shapes, or when the
/// ellipse's axes are the frame's scale axes, the radius follows the frame's x scale and the axis
/// ratio the ratio of its scales; otherwise the frame shears it into an ellipse of other axes,
/// whose angles are moved to match. A clockwise arc is turned counter-clockwise by exchanging its
/// angles. A circular arc's angles turn with the frame; an ellipse's angles stay measured from
/// its own axis and its tilt turns instead.
void emitArc(jwc::JwcDrawing& out, const FrameMapper& map, double cx, double cy, double radius,
             double ratio, double startAngle, double endAngle, double rotation,
             std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer, std::uint8_t clockwise);

inline void emitArc(jwc::JwcDrawing& out, const PlacementFrame& frame, double cx, double cy,
                    double radius, double ratio, double startAngle, double endAngle,
                    double rotation, std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer,
                    std::uint8_t clockwise) {
  emitArc(out, FrameMapper(frame), cx, cy, radius, ratio, startAngle, endAngle, rotation, lineType,
          pen, layer, clockwise);
}

inline void emitArc(jwc::JwcDrawing& out, const FrameMapper& map, const ImportedArc& a) {
  emitArc(out, map, a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation, a.lineType,
          a.pen, a.layer, a.clockwise);
}

inline void emitArc(jwc::JwcDrawing& out, const PlacementFrame& frame, const ImportedArc& a) {
  emitArc(out, FrameMapper(frame), a);
}

/// How far a clothoid's chords may stray from the curve on the sheet, in millimetres of paper.
inline constexpr double kClothoidChordToleranceMm = 0.01;

/// How far a clothoid's chords may stray from the curve in a definition's coordinates under
/// `frame`: kClothoidChordToleranceMm shrunk by the frame's larger scale.
double clothoidChordTolerance(const PlacementFrame& frame);

/// The ends of the chords a clothoid of a definition is drawn with under `frame`, in the
/// definition's coordinates, into `points` (emptied first): within kClothoidChordToleranceMm of
/// the curve once the frame's larger scale has been applied. None for a clothoid that cannot be
/// drawn (no positive parameter, equal lengths, values beyond a file's range).
void clothoidChordPoints(const PlacementFrame& frame, const ImportedClothoid& clothoid,
                         std::vector<geom::Point>& points);

/// The number of those chords, found without computing them.
std::size_t clothoidChordCount(const PlacementFrame& frame, const ImportedClothoid& clothoid);

/// A clothoid as lines along its chords under `frame`, with the line type, pen and layer given:
/// each chord as `emitLine` draws it, every point mapped once.
void emitClothoid(jwc::JwcDrawing& out, const PlacementFrame& frame, const ClothoidChordSet& chords,
                  std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer);

/// A text whose string is `bytes` (Shift_JIS). The stored width (horizontal text) or height
/// (vertical text) is the extent of the whole string; the size of one full-width character is
/// derived from it. Sizes along the string follow the frame's scale along its direction, sizes
/// across it the scale across; the angle turns as the frame turns the string's direction. The
/// node's `kind` holds the SXF colour code until the assembly; its end point is left to the
/// assembly. Vertical means `direction` 2, as everywhere else.
void emitText(jwc::JwcDrawing& out, const FrameMapper& map, const ImportedText& text,
              std::string_view bytes);

inline void emitText(jwc::JwcDrawing& out, const PlacementFrame& frame, const ImportedText& text,
                     std::string_view bytes) {
  emitText(out, FrameMapper(frame), text, bytes);
}

/// A point marker of one of the seven shapes (1 asterisk, 2 circle, 3 dot, 4 plus, 5 square,
/// 6 triangle, 7 cross); other codes draw nothing. The marker's position follows the frame's
/// scales, its size does not; its shape turns as the frame turns the marker's own direction.
void emitMarker(jwc::JwcDrawing& out, const PlacementFrame& frame, const ImportedMarker& marker);

/// A point at (x, y), flags 0.
void emitPoint(jwc::JwcDrawing& out, const PlacementFrame& frame, double x, double y,
               std::uint8_t pen, std::uint8_t layer);

}  // namespace plovik::sfc2jwc
