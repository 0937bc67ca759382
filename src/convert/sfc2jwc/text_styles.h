// The text styles of the analysed SFC file(s) and the automatic derivation of text kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/sfc2jwc/settings.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// One distinct combination of character size and colour; sizes in 0.1 mm.
struct TextStyle {
  std::int32_t count = 0;  ///< texts of this style
  double height = 0;
  double width = 0;
  double spacing = 0;
  std::int32_t colour = 0;  ///< SXF colour code
  /// Automatic runs, rows after the tenth: the row (0..9) among the first ten whose text kind
  /// texts of this style get; -1 elsewhere.
  std::int32_t kindPosition = -1;
};

/// The distinct text styles, most frequent first; at most 300 rows. Owned by whoever owns the
/// conversion or the manual dialog: an analysis builds it, the text dialog shows it, the manual
/// conversion looks texts up in it.
class TextStyleTable {
 public:
  static constexpr std::size_t kMaxRows = 300;

  const std::vector<TextStyle>& rows() const { return rows_; }
  std::vector<TextStyle>& rows() { return rows_; }
  std::size_t size() const { return rows_.size(); }
  void clear() { rows_.clear(); }

  /// The first row, in table order, that `node` matches: each size within `kGeomTolerance` and
  /// the node's `kind` (still the SXF colour code) equal to the row's colour. -1 when none.
  int find(const jwc::JwcTextNode& node) const;

 private:
  std::vector<TextStyle> rows_;
};

/// Builds `table` from the texts of `drawing.writeTexts`, before the assembly has given them
/// their kinds. Unless `accumulate`, the table is emptied first. Texts of a new style beyond the
/// 300th are not recorded. Rows end sorted by count, largest first.
///
/// Automatic runs (`Mapping::kAutomatic`) also derive the drawing's text kinds: kinds 1 to 10 take
/// the ten most frequent styles (pen by the automatic colour rule with `otherColourPen`, sizes
/// truncated to whole 0.1 mm); kinds without a style get sizes 0 and the pen of colour code 0;
/// kind 0 copies kind 1's sizes with pen 1. Each later style is given the kind of the narrowest
/// of the ten whose width exceeds its own (the widest when none does).
void collectTextStyles(TextStyleTable& table, jwc::JwcDrawing& drawing, Mapping mapping,
                       bool accumulate, std::int16_t otherColourPen);

}  // namespace plovik::sfc2jwc
