// Frame composition and point mapping.
#include "convert/sfc2jwc/frame.h"

#include <cmath>

namespace plovik::sfc2jwc {

namespace {

// Most frames are not turned; their cosine and sine need no call. (A turn of −0 keeps the sine
// −0 that the call gives it.)
void cosSin(double angleDeg, double& c, double& s) {
  if (angleDeg == 0.0 && !std::signbit(angleDeg)) {
    c = 1.0;
    s = 0.0;
    return;
  }
  const double a = angleDeg * kDegToRad;
  c = std::cos(a);
  s = std::sin(a);
}

}  // namespace

PlacementFrame composeFrame(const PlacementFrame& parent, double x, double y, double angleDeg,
                            double ratioX, double ratioY) {
  double c = 1.0, s = 0.0;
  cosSin(parent.angleDeg, c, s);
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

FrameMapper::FrameMapper(const PlacementFrame& frame) : frame_(frame) {
  cosSin(frame.angleDeg, cos_, sin_);
}

}  // namespace plovik::sfc2jwc
