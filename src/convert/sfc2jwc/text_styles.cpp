// Text style collection and the automatic text kinds.
#include "convert/sfc2jwc/text_styles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/number_text.h"
#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/settings.h"

namespace plovik::sfc2jwc {
namespace {

constexpr std::size_t kDerivedKinds = 10;

bool matches(const TextStyle& row, const jwc::JwcTextNode& node) {
  return std::fabs(node.charHeight - row.height) < kGeomTolerance &&
         std::fabs(node.charWidth - row.width) < kGeomTolerance &&
         std::fabs(node.charSpacing - row.spacing) < kGeomTolerance && node.kind == row.colour;
}

// A size truncated toward zero to whole 0.1 mm, kept within the 16 bits a text kind holds.
std::int16_t wholeTenths(double value) {
  const std::int32_t v = numtext::truncateToInt32(value);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

void byCountDescending(std::vector<TextStyle>::iterator first,
                       std::vector<TextStyle>::iterator last) {
  std::stable_sort(first, last,
                   [](const TextStyle& a, const TextStyle& b) { return a.count > b.count; });
}

void deriveTextKinds(std::vector<TextStyle>& rows, jwc::JwcDrawing& drawing,
                     std::int16_t otherColourPen) {
  const std::size_t top = std::min(rows.size(), kDerivedKinds);
  for (TextStyle& row : rows) row.kindPosition = -1;

  // Each later style goes to the narrowest of the top ten that is wider than it. The top ten
  // are ordered by width for the search and then back by count for the kinds; the position
  // found is carried over to the row's place in the count order, so the style ends up with the
  // kind of the row its width chose.
  std::stable_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(top),
                   [](const TextStyle& a, const TextStyle& b) { return a.width < b.width; });
  for (std::size_t i = 0; i < top; ++i) rows[i].kindPosition = static_cast<std::int32_t>(i);
  for (std::size_t i = top; i < rows.size(); ++i) {
    std::size_t d = kDerivedKinds - 1;
    for (std::size_t j = 0; j < top; ++j) {
      if (rows[j].width > rows[i].width) {
        d = j;
        break;
      }
    }
    rows[i].kindPosition = static_cast<std::int32_t>(d);
  }
  byCountDescending(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(top));
  // Now rows[k].kindPosition is the width position of the row at count position k; turn the
  // later rows' width positions into count positions.
  std::array<std::int32_t, kDerivedKinds> countPositionOf{};
  countPositionOf.fill(static_cast<std::int32_t>(top == 0 ? 0 : top - 1));
  for (std::size_t k = 0; k < top; ++k) {
    countPositionOf[static_cast<std::size_t>(rows[k].kindPosition)] = static_cast<std::int32_t>(k);
  }
  for (std::size_t k = 0; k < top; ++k) rows[k].kindPosition = -1;
  for (std::size_t i = top; i < rows.size(); ++i) {
    rows[i].kindPosition = countPositionOf[static_cast<std::size_t>(rows[i].kindPosition)];
  }

  for (std::size_t k = 1; k <= kDerivedKinds; ++k) {
    jwc::JwcTextKind kind;
    if (k <= top) {
      const TextStyle& row = rows[k - 1];
      kind.pen = automaticPen(row.colour, otherColourPen);
      kind.width = wholeTenths(row.width);
      kind.height = wholeTenths(row.height);
      kind.spacing = wholeTenths(row.spacing);
    } else {
      kind.pen = automaticPen(0, otherColourPen);
    }
    drawing.textKinds[k] = kind;
  }
  drawing.textKinds[0] = drawing.textKinds[1];
  drawing.textKinds[0].pen = 1;
}

}  // namespace

int TextStyleTable::find(const jwc::JwcTextNode& node) const {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (matches(rows_[r], node)) return static_cast<int>(r);
  }
  return -1;
}

void collectTextStyles(TextStyleTable& table, jwc::JwcDrawing& drawing, Mapping mapping,
                       bool accumulate, std::int16_t otherColourPen) {
  std::vector<TextStyle>& rows = table.rows();
  if (!accumulate) rows.clear();
  // The list is walked from its head, the text emitted last.
  for (auto node = drawing.writeTexts.rbegin(); node != drawing.writeTexts.rend(); ++node) {
    const int r = table.find(*node);
    if (r >= 0) {
      ++rows[static_cast<std::size_t>(r)].count;
    } else if (rows.size() < TextStyleTable::kMaxRows) {
      TextStyle row;
      row.count = 1;
      row.height = node->charHeight;
      row.width = node->charWidth;
      row.spacing = node->charSpacing;
      row.colour = node->kind;
      rows.push_back(row);
    }
  }
  byCountDescending(rows.begin(), rows.end());
  if (mapping == Mapping::kManualTables) return;
  deriveTextKinds(rows, drawing, otherColourPen);
}

}  // namespace plovik::sfc2jwc
