// The shapes of scene items as points: curve points and their flattening, boxes, text corners and
// the places of a text's characters. Every painter draws from these, so they all agree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/scene.h"

namespace plovik::render {

/// The point of parameter `tDeg` on `curve`.
PointMm curvePoint(const SceneCurve& curve, double tDeg);

/// Appends points along `curve` from its start to its end (both included) such that no chord
/// strays more than `toleranceMm` from the curve; a whole curve ends where it began. At least 2
/// and at most 4097 points, so a tolerance of 0 or a huge curve cannot run away.
void flattenCurve(const SceneCurve& curve, double toleranceMm, std::vector<PointMm>& out);

/// The smallest box that holds `curve`.
BoxMm curveBox(const SceneCurve& curve);

/// An affine map of the paper: (x, y) to (xx·x + xy·y + dx, yx·x + yy·y + dy).
struct Affine {
  double xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
  PointMm operator()(PointMm p) const {
    return {xx * p.x + xy * p.y + dx, yx * p.x + yy * p.y + dy};
  }
  double determinant() const { return xx * yy - xy * yx; }
  bool isIdentity() const { return xx == 1 && xy == 0 && yx == 0 && yy == 1 && dx == 0 && dy == 0; }
};

/// The image of `curve` under `map`, which is again an ellipse or an arc of one: its axes, its
/// rotation and its parameter range recomputed so that it covers the images of the same points,
/// counter-clockwise as ever (a mirroring map starts the sweep at the image of the end). An image
/// that is a circle has equal radii and rotation 0, its start then taken on the paper. A map that
/// flattens the curve to a line gives radii of 0.
SceneCurve transformCurve(const SceneCurve& curve, const Affine& map);

/// Corners of a text's box, counter-clockwise from the one at the start of its first character's
/// baseline side: horizontal texts from the lower left, vertical texts from the upper left.
std::array<PointMm, 4> textCorners(const SceneText& text);

/// The part of the paper a picture of `scene` shows: the sheet and everything drawn, with a
/// margin of `kPictureMarginMm`.
BoxMm pictureFrame(const Scene& scene);
inline constexpr double kPictureMarginMm = 5;

/// How every picture shows the sheet: white on a grey table, with a grey edge.
inline constexpr sxf::Rgb kTableRgb{232, 232, 232};
inline constexpr sxf::Rgb kPaperRgb{255, 255, 255};
inline constexpr sxf::Rgb kPaperEdgeRgb{128, 128, 128};
inline constexpr double kPaperEdgeMm = 0.35;

/// The colour an item of an SFC file is drawn in on the white sheet: white, the colour of lines
/// on a dark screen, is drawn black, as it prints.
constexpr sxf::Rgb onSheet(sxf::Rgb colour) {
  const bool white = colour.red == 255 && colour.green == 255 && colour.blue == 255;
  return white ? sxf::Rgb{} : colour;
}

/// How far the baseline lies above the bottom of a character's box, as a part of its height:
/// the descent of the CJK fonts the painters name, so a full-width glyph fills its box.
inline constexpr double kBaselineRise = 0.12;

/// One character of a text and its cell along the writing direction.
struct TextCell {
  std::uint32_t offset = 0;  ///< UTF-8 bytes of the character within the text
  std::uint32_t size = 0;
  double startMm = 0;   ///< from the text's origin along the writing direction
  double lengthMm = 0;  ///< the cell, spacing not included
  bool halfWidth = false;
};

/// The cells of `utf8`, a text laid out as `text` says: full-width characters take the whole
/// character width (vertical texts: height), half-width ones (ASCII and half-width katakana, the
/// one-byte characters of Shift_JIS) half of it, with the spacing between each two. Replaces
/// what `cells` held.
void layoutText(const SceneText& text, std::string_view utf8, std::vector<TextCell>& cells);

/// Appends the Shift-JIS bytes of one text to `pool`, the texts of a scene in order, each ended
/// by a NUL. A lone lead byte at the end would take the separator with it when the pool is
/// converted; as a byte of no character it shows the same replacement.
void appendSjisText(std::string& pool, std::string_view bytes);

/// Converts `pool` (one text per text of `scene`, as appendSjisText puts them) to UTF-8 into
/// `scene.textBytes` in one go, gives each text its offset and size there, and empties `pool`.
/// Opening the converter once per text would cost more than the rest of the scene.
void takeSjisTexts(Scene& scene, std::string& pool);

}  // namespace plovik::render
