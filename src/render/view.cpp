// The scale and centre of a view, and what zoom, pan and fit make of them.
#include "render/view.h"

#include <algorithm>
#include <cmath>

namespace plovik::render {

// Keeps a view as a scale and the paper point at the viewport's centre, from which both mappings
// are computed. Fitting takes the smaller of the two ratios, so 400 by 200 mm in 800 by 600 pixels
// gives 2, and the lower bounds avoid dividing by zero. Zooming and panning clear fitted_, which
// setViewport reads to choose between fitting again and renewing only the reference scale.
double PaperView::fitScaleOf(const BoxMm& frame, double widthPx, double heightPx) {
  if (frame.empty()) return 1;
  const double w = std::max(frame.width(), 1e-9), h = std::max(frame.height(), 1e-9);
  return std::max(std::min(widthPx / w, heightPx / h), 1e-12);
}

void PaperView::setViewport(double widthPx, double heightPx) {
  widthPx_ = std::max(widthPx, 1.0);
  heightPx_ = std::max(heightPx, 1.0);
  if (fitted_) {
    fit(frame_);
    return;
  }
  fitScale_ = fitScaleOf(frame_, widthPx_, heightPx_);
}

void PaperView::fit(const BoxMm& frame) {
  frame_ = frame;
  fitScale_ = fitScaleOf(frame, widthPx_, heightPx_);
  scale_ = fitScale_;
  centre_ = frame.empty() ? PointMm{}
                          : PointMm{(frame.minX + frame.maxX) / 2, (frame.minY + frame.maxY) / 2};
  fitted_ = true;
}

void PaperView::zoomAt(double factor, double xPx, double yPx) {
  // Written as a negation so that NaN is refused too.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  // Must be read before the scale changes. The centre is then solved from the clamped scale, so
  // the point stays put even at a zoom limit.
  const PointMm held = toPaper({xPx, yPx});
  scale_ = std::clamp(scale_ * factor, fitScale_ * kMinZoom, fitScale_ * kMaxZoom);
  // The held point goes back under the pointer.
  centre_.x = held.x - (xPx - widthPx_ / 2) / scale_;
  centre_.y = held.y + (yPx - heightPx_ / 2) / scale_;
  fitted_ = false;
}

void PaperView::panBy(double dxPx, double dyPx) {
  if (!std::isfinite(dxPx) || !std::isfinite(dyPx)) return;
  // The centre moves against the pointer in x; in y the sign turns because device y runs down.
  centre_.x -= dxPx / scale_;
  centre_.y += dyPx / scale_;
  fitted_ = false;
}

PointMm PaperView::toPaper(PointPx p) const {
  return {centre_.x + (p.x - widthPx_ / 2) / scale_, centre_.y - (p.y - heightPx_ / 2) / scale_};
}

PointPx PaperView::toDevice(PointMm p) const {
  return {(p.x - centre_.x) * scale_ + widthPx_ / 2, heightPx_ / 2 - (p.y - centre_.y) * scale_};
}

Affine PaperView::toDeviceMap() const {
  return Affine{
      scale_, 0, 0, -scale_, widthPx_ / 2 - centre_.x * scale_, heightPx_ / 2 + centre_.y * scale_};
}

BoxMm PaperView::visibleArea() const {
  BoxMm area;
  area.add(toPaper({0, 0}));
  area.add(toPaper({widthPx_, heightPx_}));
  return area;
}

}  // namespace plovik::render
