// The execute button: a pictorial push button with up, down, focused and disabled looks.
#pragma once

#include <QAbstractButton>

namespace plovik::qt {

class ExecuteButton final : public QAbstractButton {
 public:
  explicit ExecuteButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace plovik::qt
