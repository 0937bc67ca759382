// Frame composition and point mapping.
#include "convert/sfc2jwc/frame.h"

#include <cmath>

namespace plovik::sfc2jwc {

PlacementFrame composeFrame(const PlacementFrame& parent, double x, double y, double angleDeg,
                            double ratioX, double ratioY) {
  const double a = parent.angleDeg * kDegToRad;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double sx = parent.scaleX * x;
  const double sy = parent.scaleY * y;
  PlacementFrame frame;
  frame.originX = parent.originX + c * sx - s * sy;
  frame.originY = parent.originY + s * sx + c * sy;
  frame.angleDeg = parent.angleDeg + angleDeg;
  frame.scaleX = parent.scaleX * ratioX;
  frame.scaleY = parent.scaleY * ratioY;
  return frame;
}

FrameMapper::FrameMapper(const PlacementFrame& frame)
    : frame_(frame),
      cos_(std::cos(frame.angleDeg * kDegToRad)),
      sin_(std::sin(frame.angleDeg * kDegToRad)) {}

}  // namespace plovik::sfc2jwc
