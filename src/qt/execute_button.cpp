// The execute button.
#include "qt/execute_button.h"

#include <QPainter>

#include "qt/pictures.h"

namespace plovik::qt {

// A push button that paints itself wholly through drawExecuteButton, choosing one look per paint,
// and whose fixed size policy holds it at the size the pictures code reports.
ExecuteButton::ExecuteButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ExecuteButton::sizeHint() const {
  return executeButtonSize();
}

void ExecuteButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  ExecuteLook look = ExecuteLook::kUp;
  // Disabled wins over pressed and pressed over focused, so a held button shows no focus frame.
  if (!isEnabled()) {
    look = ExecuteLook::kDisabled;
  } else if (isDown()) {
    look = ExecuteLook::kDown;
  } else if (hasFocus()) {
    look = ExecuteLook::kFocused;
  }
  drawExecuteButton(painter, rect(), look);
}

}  // namespace plovik::qt
