// SXF texts into the store: the insertion point moved to the corner a JWC text starts from.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/store.h"

namespace plovik::sfc2jwc {

/// The text fields shared by "TEXT" features and the text parts of dimensions, labels and
/// balloons, in sheet millimetres and degrees.
struct SxfTextFields {
  std::string_view text;
  double x = 0, y = 0;
  double height = 0, width = 0, spacing = 0, angle = 0;
  std::int32_t basePoint = 1;  ///< 1..9: bottom, middle, top rows, each left to right
  std::int32_t direction = 1;  ///< 2 vertical, anything else horizontal
};

/// The point a text with the anchor `basePoint` at (`x`, `y`) starts from: its lower left corner
/// when horizontal (anchor 1), its upper left corner when vertical (anchor 7), the offset turned
/// by the text's angle. A `basePoint` outside 1..9 is taken as 1.
Point2 anchoredTextPoint(const SxfTextFields& text);

/// The bytes a JWC text cannot hold, each stored as a space: a NUL would end the text there, and
/// a line break (an SFC text may hold one) has no place in a text of one line.
inline constexpr std::string_view kSpacedBytes{"\0\r\n", 3};

/// Stores `text` with its point moved as above, anchor 1 or 7, the other values unchanged, the
/// low byte of the unmapped SXF colour code and the JWC layer, `kSpacedBytes` as spaces.
void addSxfText(ImportedElementStore& store, const SxfTextFields& text, std::int32_t colour,
                std::uint8_t layer);

}  // namespace plovik::sfc2jwc
