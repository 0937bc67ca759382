// Placement frames: the accumulated transform of nested composite figure placements.
#pragma once

#include "common/tolerance.h"
#include "convert/sfc2jwc/store.h"
#include "geom/sink.h"

namespace plovik::sfc2jwc {

struct Point2 {
  double x = 0;
  double y = 0;
};

/// Where a definition's elements land on the sheet. A placement scales its figure along the
/// figure's own axes, then turns it, then moves it; so does the frame, which maps a point p to
/// origin + R(angleDeg) · S(scaleX, scaleY) · R(preTurnDeg) · p. The turn before the scales is
/// 0 but where a turned placement sits inside one scaled unequally: the figure's axes are then no
/// longer those of the scales. Sheet millimetres stay unscaled here; the assembly turns them into
/// drawing units.
struct PlacementFrame {
  double originX = 0;
  double originY = 0;
  double angleDeg = 0;
  double scaleX = 1;
  double scaleY = 1;
  double preTurnDeg = 0;

  /// Scales equal and no turn before them: the figure keeps its shape, only its size changes.
  bool keepsShape() const { return scaleX == scaleY && preTurnDeg == 0; }
};

inline constexpr PlacementFrame kIdentityFrame{};

/// The frame of a placement at (`x`, `y`) turned by `angleDeg` with ratios inside `parent`: the
/// parent's map of the placement's position, and the parent's linear map after the placement's.
/// A turned placement inside an unequally scaled parent leaves a turn before the scales.
PlacementFrame composeFrame(const PlacementFrame& parent, double x, double y, double angleDeg,
                            double ratioX, double ratioY);

inline PlacementFrame composeFrame(const PlacementFrame& parent, const FigurePlacement& p) {
  return composeFrame(parent, p.x, p.y, p.angle, p.ratioX, p.ratioY);
}

/// Maps a definition's points through one frame, its angles' cosines and sines taken once.
class FrameMapper {
 public:
  explicit FrameMapper(const PlacementFrame& frame);

  const PlacementFrame& frame() const { return frame_; }

  /// (x, y) turned by the turn before the scales, scaled per axis, turned and moved to the
  /// frame's origin.
  Point2 operator()(double x, double y) const {
    if (shapeKept_) {
      return Point2{frame_.originX + frame_.scaleX * (x * cos_ - y * sin_),
                    frame_.originY + frame_.scaleY * (x * sin_ + y * cos_)};
    }
    const Point2 s = scaled(x, y);
    return Point2{frame_.originX + cos_ * s.x - sin_ * s.y,
                  frame_.originY + sin_ * s.x + cos_ * s.y};
  }

  /// (x, y) through the frame's turn before the scales and its scales, not yet turned or moved:
  /// where a symbol's centre lies in the frame's unscaled axes.
  Point2 scaled(double x, double y) const {
    if (preTurned_) {
      const double tx = x * preCos_ - y * preSin_;
      y = x * preSin_ + y * preCos_;
      x = tx;
    }
    return Point2{frame_.scaleX * x, frame_.scaleY * y};
  }

 private:
  PlacementFrame frame_;
  bool shapeKept_;
  bool preTurned_;
  double cos_ = 1.0, sin_ = 0.0, preCos_, preSin_;
};

/// A definition's point (x, y) on the sheet.
inline Point2 mapPoint(const PlacementFrame& frame, double x, double y) {
  return FrameMapper(frame)(x, y);
}

/// What a frame does to a direction of its definition: the turn added to it, and the factors
/// by which lengths along it and across it (a quarter turn to its left) change. A frame that
/// keeps shapes adds its angle and scales both by its scale; otherwise a direction along one of
/// the scale axes (up to the precision of the angle constants) keeps its way and takes that
/// axis's scale, and any other bends towards the larger scale.
struct DirectionImage {
  double turnDeg = 0;
  double along = 1;
  double across = 1;
};

/// The image of the direction `directionDeg` of a definition under `frame`; `turnDeg` includes
/// the frame's angle.
DirectionImage imageOfDirection(const PlacementFrame& frame, double directionDeg);

/// The ellipse that a definition's ellipse (centre aside) becomes under the frame's turns and
/// scales: the ellipse of radius `radius`, axis ratio `ratio` and tilt `rotationDeg`, its points
/// at parametric angle t. The image's points at t lie at parametric angle `shiftDeg` + t (or
/// `shiftDeg` − t when `mirrored`) on the ellipse of major radius `radius`, axis ratio `ratio`
/// (at most 1) and tilt `rotationDeg`.
struct EllipseImage {
  double radius = 0;
  double ratio = 1;
  double rotationDeg = 0;
  double shiftDeg = 0;
  bool mirrored = false;
};

EllipseImage imageOfEllipse(const PlacementFrame& frame, double radius, double ratio,
                            double rotationDeg);

}  // namespace plovik::sfc2jwc
