// Terminators and Bézier chains through the element emitters.
#include "convert/sfc2jwc/terminators.h"

#include "convert/sfc2jwc/emitting_sink.h"
#include "geom/bezier.h"
#include "geom/terminators.h"

namespace plovik::sfc2jwc {
void drawTerminator(jwc::JwcDrawing& out, const PlacementFrame& frame,
                    const ImportedTerminator& terminator) {
  // The geometry places the symbol at the scaled position with the scales taken out; the frame
  // without its scales then moves and turns it, as with point markers.
  const PlacementFrame unscaled{frame.originX, frame.originY, frame.angleDeg, 1.0, 1.0};
  EmittingSink sink(out, unscaled, lowByte(terminator.lineType), lowByte(terminator.pen),
                    lowByte(terminator.layer));
  geom::Terminator t{terminator.code1, terminator.code2, terminator.angleRad,
                     terminator.x,     terminator.y,     terminator.size};
  if (!frame.keepsShape()) {
    // The symbol's end point goes through the frame's turn before its scales, and the symbol
    // turns as the frame turns the line it ends.
    const FrameMapper map({0, 0, 0, 1, 1, frame.preTurnDeg});
    const Point2 p = map(t.x, t.y);
    t.x = p.x;
    t.y = p.y;
    t.angleRad += imageOfDirection(frame, t.angleRad * kRadToDeg).turnDeg * kDegToRad;
  }
  geom::drawTerminator(t, frame.scaleX, frame.scaleY, sink);
}

void drawBezierChain(jwc::JwcDrawing& out, const PlacementFrame& frame, geom::Point centre,
                     double angleRad, double factor, std::span<const geom::Point> controls,
                     std::uint8_t lineType, std::uint8_t pen, std::uint8_t layer) {
  EmittingSink sink(out, frame, lineType, pen, layer);
  geom::drawBezierChain(centre, angleRad, factor, controls, sink);
}

}  // namespace plovik::sfc2jwc
