// The scrolling panel.
#include "qt/scroll_panel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace plovik::qt {

namespace {

// The widest width any control of column `column` of `grid` asks for (spanning controls aside).
int columnWidth(const QGridLayout& grid, int column, const QWidget* except = nullptr) {
  int width = 0;
  for (int i = 0; i < grid.count(); ++i) {
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    grid.getItemPosition(i, &row, &col, &rowSpan, &colSpan);
    QLayoutItem* item = grid.itemAt(i);
    if (item->widget() == except || col != column || colSpan != 1) continue;
    width = std::max(width, item->sizeHint().width());
  }
  return width;
}

}  // namespace

ScrollPanel::ScrollPanel(int rowsShown, QWidget* parent)
    : QScrollArea(parent), rowsShown_(std::max(1, rowsShown)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto* inner = new QWidget(this);
  auto* layout = new QGridLayout(inner);
  layout->setContentsMargins(0, 0, 0, 0);
  setWidget(inner);
}

QGridLayout* ScrollPanel::grid() const {
  return static_cast<QGridLayout*>(widget()->layout());
}

void ScrollPanel::fitInto(QGridLayout& outer, int row, int firstColumn) {
  QGridLayout& inner = *grid();
  const int columns = inner.columnCount();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  for (int c = 0; c < columns; ++c) {
    const int width = std::max(columnWidth(inner, c), columnWidth(outer, firstColumn + c, this));
    inner.setColumnMinimumWidth(c, width);
    // The last column of the grid outside also holds the scroll bar.
    outer.setColumnMinimumWidth(firstColumn + c, width + (c + 1 == columns ? bar : 0));
  }
  // Height to spare goes to the rows shown, not between them, and the width the scroll bar
  // leaves when it is not needed stays after the last column.
  outer.setRowStretch(row, 1);
  inner.setRowStretch(inner.rowCount(), 1);
  inner.setColumnStretch(columns, 1);
  inner.invalidate();
  setFixedWidth(inner.minimumSize().width() + bar);
  // A list under the mouse while the wheel scrolls the rows is not changed by it.
  for (QComboBox* combo : widget()->findChildren<QComboBox*>()) {
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
  }
}

void ScrollPanel::fitRows() {
  const QGridLayout& inner = *grid();
  std::vector<int> heights(static_cast<std::size_t>(inner.rowCount()), 0);
  for (int i = 0; i < inner.count(); ++i) {
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    inner.getItemPosition(i, &row, &col, &rowSpan, &colSpan);
    QWidget* w = inner.itemAt(i)->widget();
    if (w == nullptr || w->isHidden() || rowSpan != 1) continue;
    int& h = heights[static_cast<std::size_t>(row)];
    h = std::max(h, std::max(w->sizeHint().height(), w->minimumHeight()));
  }
  const int spacing = std::max(0, inner.verticalSpacing());
  int shown = 0;
  int height = 0;
  for (const int h : heights) {
    if (h == 0) continue;
    if (shown == rowsShown_) break;
    height += (shown > 0 ? spacing : 0) + h;
    ++shown;
  }
  if (height != rowsHeight_) {
    rowsHeight_ = height;
    setMinimumHeight(height);
    updateGeometry();
  }
  if (shown > 0) verticalScrollBar()->setSingleStep(std::max(1, height / shown));
}

QSize ScrollPanel::sizeHint() const {
  return {minimumWidth(), rowsHeight_};
}

void ScrollPanel::reveal(QWidget* w) {
  ensureWidgetVisible(w, 0, 0);
}

bool ScrollPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo != nullptr && !combo->hasFocus()) {
      QCoreApplication::sendEvent(verticalScrollBar(), event);
      return true;
    }
  }
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace plovik::qt
