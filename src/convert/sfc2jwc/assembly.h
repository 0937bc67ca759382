// Finishing a drawing assembled from an SFC file: text kinds, scale, end points, counts, pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// The length in millimetres of the line of a text of `charCount` characters in `cellCount`
/// full-width cells, from its kind's nominal cell `cellMm` (the width, or the height for vertical
/// text) and spacing `spacingMm`: cellMm · cellCount + spacingMm · (charCount − 1). A text of
/// characters whose line would have no length (one half-width character has no full cell and no
/// spacing) gets half a cell instead, so that its line still shows its direction: half of
/// `cellMm`, or of `ownCellMm` (the cell the text itself was drawn with) when the kind's is 0, or
/// 1 mm when both are 0.
double textLineLengthMm(double cellMm, double spacingMm, std::int32_t charCount,
                        std::int32_t cellCount, double ownCellMm = 0);

/// Finishes `drawing` after expansion (and, in automatic runs, `collectTextStyles`) so it can be
/// written:
/// - `headerValues`[12] = `paperCode`; every coordinate and radius is scaled from sheet
///   millimetres to drawing units by `headerValues`[31] / the long side of that paper code, so
///   the drawing comes out at its size on the paper the file names;
/// - manual runs take text kinds 1 to 10 from `settings.jwcTextKinds`, each cut to 16 bits;
/// - every text gets its kind (by its style's row in `table`: manual runs through
///   `textStyleKind`/`otherTextKind`, automatic runs as `collectTextStyles` derived) and the end
///   point of its text line from that kind's nominal sizes (`textLineLengthMm` along its angle);
/// - `headerValues`[1..4] = the numbers of lines, arcs, texts and points;
/// - `poolStart` "0000:0000", `poolEnd` "0000:" and the pool size the strings take, in four
///   hexadecimal digits. A JWC file places each string by a 16-bit offset, so the pool holds at
///   most 0xffff bytes: texts whose strings would reach past that are left out (in file order,
///   every text that still fits is kept) before the counts are taken.
/// A kind outside 0..10, which only a damaged settings file yields, becomes kind 0. The elements
/// are finished on up to `threads` threads. Returns the number of texts left out.
std::size_t assembleDrawing(jwc::JwcDrawing& drawing, const TextStyleTable& table,
                            const SfcToJwcSettings& settings, Mapping mapping,
                            unsigned threads = 1);

}  // namespace plovik::sfc2jwc
