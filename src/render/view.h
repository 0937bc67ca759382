// How a viewer shows the paper: its scale and the paper point at the centre of its viewport, and
// the zoom, pan and fit a user asks for.
#pragma once

#include "render/curves.h"
#include "render/scene.h"

namespace plovik::render {

/// A point in device pixels: x to the right, y down from the viewport's upper left corner.
struct PointPx {
  double x = 0, y = 0;
};

/// The zoom a view keeps to, relative to the view that fits its frame.
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 5000;

class PaperView {
 public:
  /// The viewport in device pixels. A view that still fits its frame fits it again; a view the
  /// user zoomed or panned keeps its centre and scale.
  void setViewport(double widthPx, double heightPx);
  double viewportWidth() const { return widthPx_; }
  double viewportHeight() const { return heightPx_; }

  /// Shows `frame` (paper millimetres) as large as the viewport holds it, centred: zoom 1.
  void fit(const BoxMm& frame);
  /// True until the user zooms or pans after the last fit.
  bool fitted() const { return fitted_; }

  /// Multiplies the scale by `factor`, keeping the paper point under the device point (xPx, yPx)
  /// where it is; the zoom stays within kMinZoom and kMaxZoom.
  void zoomAt(double factor, double xPx, double yPx);
  /// Moves the paper with the pointer by (dxPx, dyPx) device pixels.
  void panBy(double dxPx, double dyPx);

  double pixelsPerMm() const { return scale_; }
  /// The scale relative to the view that fits the frame.
  double zoom() const { return scale_ / fitScale_; }
  PointMm centre() const { return centre_; }

  PointMm toPaper(PointPx p) const;
  PointPx toDevice(PointMm p) const;
  /// The map from paper millimetres (y up) to device pixels (y down).
  Affine toDeviceMap() const;
  /// The part of the paper the viewport shows.
  BoxMm visibleArea() const;

 private:
  static double fitScaleOf(const BoxMm& frame, double widthPx, double heightPx);

  double widthPx_ = 1, heightPx_ = 1;
  BoxMm frame_;
  PointMm centre_;
  double scale_ = 1, fitScale_ = 1;
  bool fitted_ = true;
};

}  // namespace plovik::render
