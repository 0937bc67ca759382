// Placement frames: the accumulated transform of nested composite figure placements.
#pragma once

#include "common/geometry.h"
#include "convert/sfc2jwc/fillgeom/sink.h"
#include "convert/sfc2jwc/store.h"

namespace plovik::sfc2jwc {

struct Point2 {
  double x = 0;
  double y = 0;
};

/// Where a definition's elements land on the sheet: its origin (sheet millimetres), its turn
/// (degrees) and its scale per axis. Sheet millimetres stay unscaled here; the assembly turns
/// them into drawing units.
struct PlacementFrame {
  double originX = 0;
  double originY = 0;
  double angleDeg = 0;
  double scaleX = 1;
  double scaleY = 1;
};

inline constexpr PlacementFrame kIdentityFrame{};

/// The frame of a placement at (`x`, `y`) turned by `angleDeg` with ratios inside `parent`. The
/// placement's position is scaled by the parent's scales before it is turned by the parent's
/// angle; angles add and scales multiply.
PlacementFrame composeFrame(const PlacementFrame& parent, double x, double y, double angleDeg,
                            double ratioX, double ratioY);

inline PlacementFrame composeFrame(const PlacementFrame& parent, const FigurePlacement& p) {
  return composeFrame(parent, p.x, p.y, p.angle, p.ratioX, p.ratioY);
}

/// Maps a definition's points through one frame, its angle's cosine and sine taken once.
class FrameMapper {
 public:
  explicit FrameMapper(const PlacementFrame& frame);

  const PlacementFrame& frame() const { return frame_; }

  /// (x, y) turned about the definition's origin, then scaled per axis, then moved to the
  /// frame's origin.
  Point2 operator()(double x, double y) const {
    return Point2{frame_.originX + frame_.scaleX * (x * cos_ - y * sin_),
                  frame_.originY + frame_.scaleY * (x * sin_ + y * cos_)};
  }

 private:
  PlacementFrame frame_;
  double cos_ = 1.0;
  double sin_ = 0.0;
};

/// A definition's point (x, y) on the sheet: turned about the definition's origin, then scaled
/// per axis, then moved to the frame's origin. (Rotation before scaling, unlike `composeFrame`;
/// the two agree whenever the scales are equal.)
inline Point2 mapPoint(const PlacementFrame& frame, double x, double y) {
  return FrameMapper(frame)(x, y);
}

}  // namespace plovik::sfc2jwc
