// A panel whose grid shows a few rows at once and scrolls the others, its columns lined up with
// those of the grid it sits in, so the headings above it stay over their columns.
#pragma once

#include <QScrollArea>

class QGridLayout;

namespace plovik::qt {

class ScrollPanel final : public QScrollArea {
 public:
  /// Shows at least `rowsShown` rows of its grid at once (more where the window is taller).
  ScrollPanel(int rowsShown, QWidget* parent);

  /// The grid the panel's controls are placed in.
  QGridLayout* grid() const;
  /// Fits the panel into `outer`, the grid it sits in at `row`, spanning its columns from
  /// `firstColumn` on: each of its columns and the column of `outer` above it get the width of
  /// the wider, and the row takes the height the window has to spare. Call once the controls
  /// show their texts.
  void fitInto(QGridLayout& outer, int row, int firstColumn);
  /// Fits the height to the first rows that show something, `rowsShown` of them; a hidden
  /// control gives up its row.
  void fitRows();
  /// Scrolls `widget`, a control of the panel, into view.
  void reveal(QWidget* widget);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int rowsShown_;
  int rowsHeight_ = 0;
};

}  // namespace plovik::qt
