// Hands what the fill and terminator geometry draws to the element emitters.
#pragma once

#include <cstdint>

#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/frame.h"
#include "geom/sink.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// Emits every line and arc it receives under one frame with the current attributes.
class EmittingSink : public geom::GeometrySink {
 public:
  EmittingSink(jwc::JwcDrawing& out, const PlacementFrame& frame, std::uint8_t lineType,
               std::uint8_t pen, std::uint8_t layer)
      : out_(out), map_(frame), lineType_(lineType), pen_(pen), layer_(layer) {}

  void line(double x1, double y1, double x2, double y2) override {
    emitLine(out_, map_, x1, y1, x2, y2, lineType_, pen_, layer_);
  }
  void arc(const geom::ArcGeometry& a) override {
    emitArc(out_, map_, a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation,
            lineType_, pen_, layer_, a.clockwise ? 1 : 0);
  }

  void setLineTypeAndPen(std::uint8_t lineType, std::uint8_t pen) {
    lineType_ = lineType;
    pen_ = pen;
  }

 private:
  jwc::JwcDrawing& out_;
  FrameMapper map_;  // the frame's angle turned into its cosine and sine once
  std::uint8_t lineType_;
  std::uint8_t pen_;
  std::uint8_t layer_;
};

}  // namespace plovik::sfc2jwc
