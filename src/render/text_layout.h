// Text boxes and the places of a text's characters, and the scene's pool of text bytes. Every
// painter lays texts out with these, so they all agree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/scene.h"

namespace plovik::render {

/// Corners of a text's box, counter-clockwise from the one at the start of its first character's
/// baseline side: horizontal texts from the lower left, vertical texts from the upper left.
std::array<PointMm, 4> textCorners(const SceneText& text);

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
