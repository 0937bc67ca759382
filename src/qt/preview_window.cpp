// The preview window's widgets, its shared view and the frames of its two sides.
#include "qt/preview_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "qt/scene_painter.h"
#include "qt/text.h"
#include "render/paper.h"

namespace plovik::qt {

namespace {

// One notch of the wheel.
constexpr double kWheelZoom = 1.25;
// How long a moving view shows the picture of its last frame before it is drawn afresh.
constexpr int kSettleMs = 60;

// Fills both fresh frames and the area behind a scaled old one, so the surroundings keep their
// colour when one replaces the other.
QColor tableColour() {
  return QColor(render::kTableRgb.red, render::kTableRgb.green, render::kTableRgb.blue);
}

// The link the result side's count of notes carries.
const QString kNotesLink = QStringLiteral("notes");

// The status of a side as rich text: the count of the conversion's notes, when there are any, a
// link that opens them.
QString statusText(const ui::PreviewContent& content, std::size_t side) {
  QString text = toQString(content.status(side)).toHtmlEscaped();
  if (side != ui::kResultSide || content.notes().empty()) return text;
  const QString count = QStringLiteral("変換の注記 %1").arg(content.notes().size());
  const qsizetype at = text.lastIndexOf(count);
  if (at < 0) return text;
  return text.left(at) + QStringLiteral("<a href=\"") + kNotesLink + QStringLiteral("\">") + count +
         QStringLiteral("</a>") + text.mid(at + count.size());
}

}  // namespace

namespace {

// Draws the frame of `view` of one side into a picture of `size` device pixels.
PreviewCanvas::Frame drawnFrame(const ui::PreviewContent& content, std::size_t side,
                                const render::PaperView& view, QSize size, qreal dpr) {
  // Runs on the UI thread for refresh() and on a pool thread for requestFrame(), so it must work
  // from its arguments alone and touch no widget.
  PreviewCanvas::Frame f;
  const ui::PreviewSide& s = content.sides[side];
  // Taken once and kept in the frame, so planning, painting and the later check in
  // showsCurrentView all go by the same set.
  f.layers = content.shownLayers(side);
  f.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  f.image.setDevicePixelRatio(dpr);
  f.image.fill(tableColour());
  // A side without an index gives a frame of plain background, with both item counts left at 0.
  if (s.index) {
    render::FramePlan plan;
    QPainter painter(&f.image);
    render::planFrame(s.scene, *s.index, view, f.layers, plan);
    paintFrame(painter, s.scene, view, plan, f.layers);
    painter.end();
    f.whole = plan.items.size();
    f.visible = plan.visible;
  }
  // showsCurrentView compares these two with the view, and paintEvent uses them to place an old
  // frame under a new view.
  f.centre = view.centre();
  f.scale = view.pixelsPerMm();
  return f;
}

}  // namespace

// Owned jointly by the canvas and its workers, so it outlives the canvas if need be. The mutex
// keeps the destructor from clearing the pointer between a worker's null check and its posting of
// the frame.
struct PreviewCanvas::Mailbox {
  std::mutex mutex;
  PreviewCanvas* canvas = nullptr;  // null once the canvas is gone
};

PreviewCanvas::PreviewCanvas(PreviewWindow& window, std::size_t side, QWidget* parent)
    : QWidget(parent), window_(window), side_(side), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->canvas = this;
  setMinimumSize(240, 200);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::OpenHandCursor);
  // paintEvent covers the whole widget itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { requestFrame(); });
}

PreviewCanvas::~PreviewCanvas() {
  // A worker still drawing finds no canvas and drops its frame; the posted hand-over of one that
  // has finished goes with this object.
  const std::lock_guard lock(mailbox_->mutex);
  mailbox_->canvas = nullptr;
}

// Draws on the calling thread and returns when done, going round drawing_ and pending_. A worker
// already under way still delivers afterwards; if its frame is for an older view, the next paint
// notices and has a new one drawn.
void PreviewCanvas::refresh() {
  accept(drawnFrame(window_.content(), side_, window_.view(), size() * devicePixelRatioF(),
                    devicePixelRatioF()));
}

void PreviewCanvas::requestFrame() {
  // One worker per canvas at a time. Requests made meanwhile collapse into one flag, and a single
  // new frame is then drawn for the view of that later moment.
  if (drawing_) {
    pending_ = true;
    return;
  }
  if (showsCurrentView()) return;
  drawing_ = true;
  // The worker holds the content, so closing the window while it draws is safe.
  QThreadPool::globalInstance()->start([content = window_.sharedContent(), side = side_,
                                        view = window_.view(), size = size() * devicePixelRatioF(),
                                        dpr = devicePixelRatioF(), mailbox = mailbox_]() mutable {
    // Drawn before the lock is taken, so a canvas being destroyed waits for a hand-over at most,
    // not for a drawing.
    Frame frame = drawnFrame(*content, side, view, size, dpr);
    const std::lock_guard lock(mailbox->mutex);
    if (mailbox->canvas == nullptr) return;
    // Queued so that the hand-over runs on the canvas's own thread, where drawing_, pending_ and
    // frame_ are used without a lock.
    QMetaObject::invokeMethod(
        mailbox->canvas,
        [canvas = mailbox->canvas, f = std::move(frame)]() mutable {
          canvas->drawing_ = false;
          canvas->accept(std::move(f));
          // The flag is cleared first, and requestFrame starts nothing if the frame just accepted
          // already fits the view.
          if (std::exchange(canvas->pending_, false)) canvas->requestFrame();
        },
        Qt::QueuedConnection);
  });
}

void PreviewCanvas::accept(Frame frame) {
  frame_ = std::move(frame);
  update();
}

// Exact comparison of the doubles works because the frame keeps what the same view calls returned
// when it was drawn. The size is compared in device pixels, so a resize or a new pixel ratio also
// makes the frame stale.
bool PreviewCanvas::showsCurrentView() const {
  const render::PaperView& view = window_.view();
  return !frame_.image.isNull() && frame_.image.size() == size() * devicePixelRatioF() &&
         frame_.scale == view.pixelsPerMm() && frame_.centre.x == view.centre().x &&
         frame_.centre.y == view.centre().y &&
         frame_.layers == window_.content().shownLayers(side_);
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (frame_.image.isNull()) {
    // The first paint: nothing drawn yet to stand in for the frame.
    refresh();
    painter.drawImage(0, 0, frame_.image);
    return;
  }
  if (showsCurrentView()) {
    painter.drawImage(0, 0, frame_.image);
    return;
  }
  // The view moved, zoomed or changed its layers: the last frame, where its paper now lies, until
  // the fresh one is drawn.
  const render::PaperView& view = window_.view();
  // How much larger the paper is now than in the old frame: 4 px per mm then and 5 now gives 1.25.
  // A 400 x 300 picture is then painted 500 x 375, centred on the point where its old centre now
  // lies.
  const double k = view.pixelsPerMm() / frame_.scale;
  const render::PointPx at = view.toDevice(frame_.centre);
  const QSizeF logical = QSizeF(frame_.image.size()) / frame_.image.devicePixelRatio();
  const QRectF target(at.x - logical.width() * k / 2, at.y - logical.height() * k / 2,
                      logical.width() * k, logical.height() * k);
  // The moved or shrunken picture may leave part of the widget bare.
  painter.fillRect(rect(), tableColour());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, k < 1);
  painter.drawImage(target, frame_.image);
  // Each paint of an old frame starts the wait again, so the fresh one is requested only once such
  // paints have paused for kSettleMs.
  settle_.start();
}

void PreviewCanvas::resizeEvent(QResizeEvent*) {
  window_.canvasResized();
}

void PreviewCanvas::wheelEvent(QWheelEvent* event) {
  // A usual wheel reports 120 per notch and finer ones report less. The power makes small steps
  // add up: two of 60 zoom by 1.25 in all, just as one of 120 does, and two notches back give
  // 0.64.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) window_.zoomAt(std::pow(kWheelZoom, notches), event->position());
  event->accept();
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
  dragging_ = true;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPointF at = event->position();
  window_.panBy(at - dragFrom_);
  // The start moves along, so each event pans only by the distance since the one before.
  dragFrom_ = at;
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent*) {
  if (!dragging_) return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
  // Letting go ends the wait: the fresh frame is requested now and not when the timer would fire.
  settle_.stop();
  requestFrame();
}

PreviewWindow::PreviewWindow(std::shared_ptr<ui::PreviewContent> content, const QFont& font,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), content_(std::move(content)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(font);
  const ui::PreviewSide& source = content_->sides[ui::kSourceSide];
  setWindowTitle(QStringLiteral("プレビュー - ") + toQString(source.caption));

  auto* top = new QHBoxLayout;
  fit_ = new QPushButton(QStringLiteral("全体表示(&F)"), this);
  fit_->setAutoDefault(false);
  connect(fit_, &QPushButton::clicked, this, [this] { fit(); });
  zoom_ = new QLabel(this);
  auto* hint =
      new QLabel(QStringLiteral("ホイール: 拡大・縮小　ドラッグ: 移動　Home / F: 全体表示"), this);
  top->addWidget(fit_);
  top->addWidget(zoom_);
  top->addStretch(1);
  top->addWidget(hint);

  auto* sides = new QGridLayout;
  for (std::size_t s = 0; s < 2; ++s) {
    const int column = static_cast<int>(s);
    auto* caption = new QLabel(toQString(content_->sides[s].caption), this);
    canvases_[s] = new PreviewCanvas(*this, s, this);
    statuses_[s] = new QLabel(statusText(*content_, s), this);
    statuses_[s]->setTextFormat(Qt::RichText);
    statuses_[s]->setWordWrap(true);
    connect(statuses_[s], &QLabel::linkActivated, this, [this](const QString& link) {
      if (link == kNotesLink && showNotes_) showNotes_();
    });
    sides->addWidget(caption, 0, column);
    sides->addWidget(canvases_[s], 1, column);
    sides->addWidget(statuses_[s], 2, column);
    sides->setColumnStretch(column, 1);
  }
  sides->setRowStretch(1, 1);

  auto* layerColumn = new QVBoxLayout;
  layerColumn->addWidget(new QLabel(QStringLiteral("レイヤ（変換元 / 変換後の要素数）"), this));
  layers_ = new QListWidget(this);
  for (std::size_t row = 0; row < content_->layers.size(); ++row) {
    auto* item = new QListWidgetItem(toQString(content_->layerRowText(row)), layers_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setToolTip(toQString(content_->layerRowTip(row)));
    item->setCheckState(content_->layers[row].shown ? Qt::Checked : Qt::Unchecked);
  }
  connect(layers_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { layerToggled(item); });
  // Wide enough for the longest row, within reason: the pictures need the room more.
  const QFontMetrics metrics(font);
  int widest = metrics.horizontalAdvance(QLatin1Char('0')) * 24;
  for (int row = 0; row < layers_->count(); ++row) {
    widest = std::max(widest, metrics.horizontalAdvance(layers_->item(row)->text()));
  }
  const int chrome =
      metrics.height() * 2 + layers_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  layers_->setMinimumWidth(
      std::min(widest + chrome, metrics.horizontalAdvance(QLatin1Char('0')) * 60));
  layerColumn->addWidget(layers_, 1);

  auto* body = new QHBoxLayout;
  body->addLayout(sides, 1);
  body->addLayout(layerColumn);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addLayout(body, 1);
  resize(1240, 680);
  view_.fit(content_->frame());
  viewChanged();
}

void PreviewWindow::canvasResized() {
  // Both sides are laid out alike; the first one's size is the view's.
  const QSize size = canvases_[0]->size();
  view_.setViewport(size.width(), size.height());
  viewChanged();
}

void PreviewWindow::fit() {
  view_.fit(content_->frame());
  viewChanged();
}

void PreviewWindow::zoomAt(double factor, QPointF at) {
  view_.zoomAt(factor, at.x(), at.y());
  viewChanged();
}

void PreviewWindow::panBy(QPointF by) {
  view_.panBy(by.x(), by.y());
  viewChanged();
}

// Changes of view and layers end here. It only schedules repaints: each canvas finds in paintEvent
// that its frame is stale, shows it scaled and starts its timer, which leads to the fresh frame.
void PreviewWindow::viewChanged() {
  zoom_->setText(QStringLiteral("倍率 %1%").arg(std::round(view_.zoom() * 100)));
  for (PreviewCanvas* c : canvases_) c->update();
}

void PreviewWindow::layerToggled(QListWidgetItem* item) {
  // The list is filled in the order of content_->layers and not sorted, so a row number is the
  // layer's index.
  content_->setLayerShown(static_cast<std::size_t>(layers_->row(item)),
                          item->checkState() == Qt::Checked);
  viewChanged();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_F:
      fit();
      return;
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
      // A key has no pointer position, so it zooms about the middle of a side.
      const QSizeF size = canvases_[0]->size();
      zoomAt(event->key() == Qt::Key_Plus ? kWheelZoom : 1 / kWheelZoom,
             QPointF(size.width() / 2, size.height() / 2));
      return;
    }
    case Qt::Key_Escape:
      close();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace plovik::qt
