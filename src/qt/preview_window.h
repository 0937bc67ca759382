// The preview window: the source and the result of a conversion side by side under one view,
// and one list of their layers. The wheel zooms about the pointer, dragging pans, "全体表示" (or
// Home, or F) fits the drawing to the window; both sides always show the same part of the paper.
#pragma once

#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "render/frame_plan.h"
#include "render/view.h"
#include "ui/preview.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace plovik::qt {

class PreviewWindow;

/// One side: paints its scene through the window's view, from a picture of the last frame it
/// drew while the view only moves, and afresh as soon as the moving pauses.
class PreviewCanvas final : public QWidget {
 public:
  PreviewCanvas(PreviewWindow& window, std::size_t side, QWidget* parent);

  std::size_t side() const { return side_; }
  /// Items the last frame drew whole, and items it showed in all.
  std::size_t drawnWhole() const { return plan_.items.size(); }
  std::size_t visibleItems() const { return plan_.visible; }
  /// Draws the frame of the current view now, the next paint showing it.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void drawFrame();

  PreviewWindow& window_;
  std::size_t side_;
  render::FramePlan plan_;
  // The last frame drawn, and the view and layers it was drawn for.
  QImage frame_;
  render::PointMm frameCentre_;
  double frameScale_ = 0;
  render::LayerSet frameLayers_;
  QTimer settle_;
  QPointF dragFrom_;
  bool dragging_ = false;
};

class PreviewWindow final : public QWidget {
 public:
  PreviewWindow(std::shared_ptr<ui::PreviewContent> content, const QFont& font, QWidget* parent);

  ui::PreviewContent& content() { return *content_; }
  const render::PaperView& view() const { return view_; }
  PreviewCanvas* canvas(std::size_t side) const { return canvases_[side]; }
  QListWidget* layerList() const { return layers_; }
  QPushButton* fitButton() const { return fit_; }

  /// The whole of both drawings, as large as the sides hold it.
  void fit();
  /// Zooms both sides by `factor` about `at` (pixels of a side).
  void zoomAt(double factor, QPointF at);
  /// Pans both sides by `by` pixels.
  void panBy(QPointF by);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class PreviewCanvas;
  void viewChanged();
  void layerToggled(QListWidgetItem* item);
  void canvasResized();

  std::shared_ptr<ui::PreviewContent> content_;
  render::PaperView view_;
  std::array<PreviewCanvas*, 2> canvases_{};
  std::array<QLabel*, 2> statuses_{};
  QListWidget* layers_ = nullptr;
  QPushButton* fit_ = nullptr;
  QLabel* zoom_ = nullptr;
};

}  // namespace plovik::qt
