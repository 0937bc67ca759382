// The symbols at the ends of dimension lines, labels and balloons, drawn into the write lists.
#pragma once

#include <cstdint>
#include <span>

#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/store.h"
#include "geom/sink.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// Draws one terminator of a definition placed under `frame`: arrowheads, squares, ticks and the
/// integral-like curve as lines, circles as one arc, all with the terminator's line type, pen and
/// layer (their low bytes). The symbol's position follows the frame's scales, its shape does not
/// (only a circle's radius follows the x scale), and the shape turns with the frame.
/// `code2` 0 and a `code1` outside 1 to 11 draw nothing.
void drawTerminator(jwc::JwcDrawing& out, const PlacementFrame& frame,
                    const ImportedTerminator& terminator);

/// Draws the chain of cubic Bézier segments (P0..P3), (P3..P6), … as seven lines each, under
/// `frame`. Every control point is first turned by `angleRad`, scaled by `factor` and moved to
/// `centre` (coordinates of the definition).
void drawBezierChain(jwc::JwcDrawing& out, const PlacementFrame& frame, geom::Point centre,
                     double angleRad, double factor, std::span<const geom::Point> controls,
                     std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer);

}  // namespace plovik::sfc2jwc
