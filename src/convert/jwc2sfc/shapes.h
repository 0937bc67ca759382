// The shapes of JWC elements in SFC: the feature each line, arc, text and point becomes and its
// numbers on paper, for the conversion that writes them and the scene that shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/jwc2sfc/settings.h"
#include "jwc/drawing.h"

namespace plovik::jwc2sfc {

/// The sheet type of a paper other than A0 to A4, written with its size.
inline constexpr std::int32_t kFreeSheet = 9;

/// The sheet an SFC file carries for a drawing's paper, and the long side the scale uses.
struct SheetPaper {
  std::int32_t type = 0;  ///< 0 … 4 for A0 … A4, kFreeSheet for any other size
  int longSideMm = 0;
  int shortSideMm = 0;
};

/// The sheet of `drawing`'s paper code. Only a whole code names a paper; anything else is drawn
/// on A0. A0 standing in for no paper is a free sheet of A0's size.
SheetPaper sheetPaperOf(const jwc::JwcDrawing& drawing);

/// Millimetres on paper per drawing unit: the paper's long side over the drawing units it spans.
/// Nothing when that span is not a positive finite number: no scale can be taken from the drawing.
std::optional<double> paperScale(const jwc::JwcDrawing& drawing, const SheetPaper& paper);

/// A point on paper, in millimetres.
struct PaperPoint {
  double x = 0, y = 0;
};

/// A segment on paper, in millimetres.
struct PaperSegment {
  PaperPoint start, end;
};

/// The SFC line of a JWC line at `scale` (mm per drawing unit); nothing when its ends lie within
/// the geometric tolerance of each other, which is left out without a note.
std::optional<PaperSegment> lineShape(const jwc::JwcLine& line, double scale);

/// The feature a JWC arc becomes.
enum class ArcFeature {
  kNone,  ///< left out, for the reason in `ArcShape::leftOut`
  kCircle,
  kArc,
  kEllipse,
  kEllipticArc,
  kLine,  ///< an ellipse without height: the part of its major axis that its sweep covers
};

/// Why an arc is left out.
enum class ArcLeftOut {
  kNoRadius,  ///< its radius is too small for a file, or not a number
  kNoExtent,  ///< its ends are too close to give it any extent
};

/// A JWC arc as its SFC feature, on paper.
struct ArcShape {
  ArcFeature feature = ArcFeature::kNone;
  ArcLeftOut leftOut = ArcLeftOut::kNoRadius;  ///< for kNone
  /// What notes on the element call it: "CIRCLE", "ARC", "ELLIPSE" or "ELLIPSE_ARC" as its
  /// flatness and angles make it, before an approximation changes what is written.
  std::string_view keyword;
  /// Its ends lie closer than the geometric tolerance, the start past the end: it runs nearly a
  /// full turn and is written whole, an approximation.
  bool nearlyFull = false;
  PaperPoint centre;         ///< also where the notes on the element place it
  double radiusMm = 0;       ///< the circle's radius, or the ellipse's along its major axis
  double minorRadiusMm = 0;  ///< ellipses: along the minor axis
  double rotationDeg = 0;    ///< ellipses: of the major axis from the x axis, [0, 360)
  /// Arcs: counter-clockwise from `startUnits` to `endUnits` in 1/65536 degree, from the x axis
  /// for a circular arc and from the major axis for an elliptic one.
  std::uint32_t startUnits = 0, endUnits = 0;
  /// Arcs as the file holds them, `startDeg` below `endDeg`: `direction` 0 runs counter-clockwise
  /// from `startDeg` to `endDeg`, 1 clockwise (from the arc's end to its start).
  int direction = 0;
  double startDeg = 0, endDeg = 0;
  PaperSegment line;  ///< kLine
};

/// The SFC feature of `arc` at `scale` (mm per drawing unit).
ArcShape arcShape(const jwc::JwcArc& arc, double scale);

/// Size, spacing (0.1 mm) and SXF colour code (1..16) of a text as a conversion writes it.
struct TextLook {
  double width = 0, height = 0, spacing = 0;
  int colourCode = 1;
};

/// The look of `text`: that of its kind in `drawing` (kinds beyond the drawing's ten as kind 0,
/// its free size) in its pen's colour; with `manual`, the manual values of kinds 1 to 10 from
/// `settings` instead (kind 0 has none and keeps the drawing's own).
TextLook textLook(const jwc::JwcDrawing& drawing, const jwc::JwcText& text,
                  const JwcToSfcSettings& settings, bool manual);

/// What becomes of a JWC text.
enum class TextFeature {
  kText,
  kNothingToSee,     ///< a box of no height or no width, left out without a note
  kNoExtent,         ///< a box too small for a file, or negative: left out with a note
  kNegativeSpacing,  ///< left out with a note
};

/// A JWC text as its SFC text box, on paper.
struct TextShape {
  TextFeature feature = TextFeature::kText;
  PaperPoint at;  ///< the text's point: the box's lower left corner, upper left when vertical
  /// Of the box's width from `at`, [0, 360): a horizontal text's writing direction; a vertical
  /// text is written a right angle clockwise from it.
  double angleDeg = 0;
  bool vertical = false;
  int direction = 1;                         ///< as the file holds it: 1 horizontal, 2 vertical
  int basePoint = 1;                         ///< 1 lower left (horizontal), 7 upper left (vertical)
  double charWidthMm = 0, charHeightMm = 0;  ///< of a double-byte character
  double spacingMm = 0;                      ///< between characters
  /// The box: along the writing direction (the width of a horizontal text, the height of a
  /// vertical one) every character's cell, a single-byte character taking half a double-byte one,
  /// and the spacing between them; across it one character.
  double widthMm = 0, heightMm = 0;
  int colourCode = 1;
};

/// The SFC text box of `text` at `scale` (mm per drawing unit) for the Shift_JIS string `bytes`
/// as it is written, with `look`'s sizes and colour.
TextShape textShape(const jwc::JwcText& text, std::string_view bytes, const TextLook& look,
                    double scale);

/// A JWC point as its SFC marker: where it lies and its SXF colour code (1..16), that of real
/// dimension points for one of a dimension line, else its pen's.
struct PointShape {
  PaperPoint at;
  int colourCode = 1;
};

PointShape pointShape(const jwc::JwcPoint& point, const JwcToSfcSettings& settings, double scale);

}  // namespace plovik::jwc2sfc
