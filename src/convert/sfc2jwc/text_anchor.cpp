// SXF texts into the store.
#include "convert/sfc2jwc/text_anchor.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plovik::sfc2jwc {
namespace {

constexpr std::int32_t kHorizontalAnchor = 1;  // lower left corner
constexpr std::int32_t kVerticalAnchor = 7;    // upper left corner

bool isVertical(const SxfTextFields& text) {
  return text.direction == 2;
}

}  // namespace

Point2 anchoredTextPoint(const SxfTextFields& text) {
  // Offsets from the named anchor to the corner, in units of the text box: the column (0 left,
  // 1 centre, 2 right) moves left by halves of the width, the row (0 bottom, 1 middle, 2 top)
  // moves down by halves of the height; a vertical text starts one height higher.
  const int base = (text.basePoint >= 1 && text.basePoint <= 9) ? text.basePoint : 1;
  const int column = (base - 1) % 3;
  const int row = (base - 1) / 3;
  const double dx = -text.width * 0.5 * column;
  const double dy = -text.height * 0.5 * row + (isVertical(text) ? text.height : 0.0);
  const double a = text.angle * kDegToRad;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return Point2{text.x + dx * c - dy * s, text.y + dx * s + dy * c};
}

void addSxfText(ImportedElementStore& store, const SxfTextFields& text, std::int32_t colour,
                std::uint8_t layer) {
  const Point2 p = anchoredTextPoint(text);
  ImportedText record;
  record.x = p.x;
  record.y = p.y;
  record.angle = text.angle;
  record.height = text.height;
  record.width = text.width;
  record.spacing = text.spacing;
  record.anchor = isVertical(text) ? kVerticalAnchor : kHorizontalAnchor;
  record.direction = text.direction;
  record.colour = static_cast<std::uint8_t>(colour & 0xFF);
  record.layer = layer;
  // A JWC text ends at its first NUL byte, which would cut the rest of the text off, and holds
  // one line. No Shift_JIS trail byte is one of these.
  if (text.text.find_first_of(kSpacedBytes) != std::string_view::npos) {
    std::string spaced(text.text);
    for (char& c : spaced) {
      if (kSpacedBytes.find(c) != std::string_view::npos) c = ' ';
    }
    store.addText(record, spaced);
    return;
  }
  store.addText(record, text.text);
}

}  // namespace plovik::sfc2jwc
