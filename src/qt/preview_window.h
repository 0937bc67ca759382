// The preview window: the source and the result of a conversion side by side under one view,
// and one list of their layers; the result side's count of notes opens them. The wheel zooms about
// the pointer, dragging pans, "全体表示" (or Home, or F) fits the drawing to the window; both sides
// always show the same part of the paper.
#pragma once

#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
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

/// One side: paints its scene through the window's view. While the view moves or zooms it shows
/// the picture of its last frame, shifted and scaled; once the moving pauses a fresh frame is
/// drawn on a worker thread, so a drawing that takes seconds to paint never holds up the window.
class PreviewCanvas final : public QWidget {
 public:
  PreviewCanvas(PreviewWindow& window, std::size_t side, QWidget* parent);
  ~PreviewCanvas() override;
  PreviewCanvas(const PreviewCanvas&) = delete;
  PreviewCanvas& operator=(const PreviewCanvas&) = delete;

  std::size_t side() const { return side_; }
  /// Items the last frame drew whole, and items it showed in all.
  std::size_t drawnWhole() const { return frame_.whole; }
  std::size_t visibleItems() const { return frame_.visible; }
  /// Draws the frame of the current view now, the next paint showing it.
  void refresh();
  /// Whether a frame is being drawn on a worker thread.
  bool drawing() const { return drawing_; }

  /// A frame drawn: its picture and the view and layers it was drawn for.
  struct Frame {
    QImage image;
    render::PointMm centre;
    double scale = 0;
    render::LayerSet layers;
    std::size_t whole = 0, visible = 0;
  };
  /// Where a worker hands its frame back; the canvas leaves it when it goes.
  struct Mailbox;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void requestFrame();
  void accept(Frame frame);
  bool showsCurrentView() const;

  PreviewWindow& window_;
  std::size_t side_;
  Frame frame_;
  std::shared_ptr<Mailbox> mailbox_;
  bool drawing_ = false;  // a worker is drawing a frame
  bool pending_ = false;  // the view changed while it was
  QTimer settle_;
  QPointF dragFrom_;
  bool dragging_ = false;
};

class PreviewWindow final : public QWidget {
 public:
  PreviewWindow(std::shared_ptr<ui::PreviewContent> content, const QFont& font, QWidget* parent);

  ui::PreviewContent& content() { return *content_; }
  const std::shared_ptr<ui::PreviewContent>& sharedContent() const { return content_; }
  const render::PaperView& view() const { return view_; }
  PreviewCanvas* canvas(std::size_t side) const { return canvases_[side]; }
  QListWidget* layerList() const { return layers_; }
  QPushButton* fitButton() const { return fit_; }
  /// The status below side `side`; the result side's offers the conversion's notes as a link.
  QLabel* status(std::size_t side) const { return statuses_[side]; }

  /// What the link to the notes does: the host opens the report of the conversion.
  void setShowNotes(std::function<void()> showNotes) { showNotes_ = std::move(showNotes); }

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
  std::function<void()> showNotes_;
};

}  // namespace plovik::qt
