// A user's steps played into real windows from inside their modal loops: each step waits until
// what it needs is on the screen, then acts. For sequences that open and close dialogs, where the
// test body itself sits in the outermost window's loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "qt/dialog_window.h"
#include "qt/text.h"

namespace plovik::qt {

/// The visible window of the dialog titled `title`, the innermost when several are; null when
/// none shows.
inline DialogWindow* windowTitled(std::string_view title) {
  DialogWindow* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<DialogWindow*>(w);
    if (window != nullptr && window->isVisible() && window->dialog().title() == title) {
      found = window;
    }
  }
  return found;
}

/// A click as the button's own signal reports it.
inline void clickButton(DialogWindow& window, int id) {
  static_cast<QAbstractButton*>(window.widget(id))->click();
}

class WindowScript {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;

  /// Waits for `ready`, then runs `act`.
  WindowScript& step(std::string name, Condition ready, Action act) {
    steps_.push_back({std::move(name), std::move(ready), std::move(act)});
    return *this;
  }

  /// Starts playing on the event loop, from whichever loop runs. A step that waits longer than
  /// `stepTimeoutMs`, or a test that is not back from its windows (`returned`) that long after the
  /// last step, fails; the windows may then sit in a loop that nothing ends any more, so the
  /// process ends with the failure printed.
  void start(int stepTimeoutMs = 60000) {
    timeoutMs_ = stepTimeoutMs;
    waited_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(10);
  }

  bool finished() const { return next_ == steps_.size(); }
  /// The test is back from the windows the steps played in.
  void returned() { timer_.stop(); }

 private:
  struct Step {
    std::string name;
    Condition ready;
    Action act;
  };

  void tick() {
    if (finished()) {
      if (waited_.elapsed() < timeoutMs_) return;
      ADD_FAILURE() << "the windows never let go after the last step \"" << steps_.back().name
                    << "\"";
      std::fflush(stdout);
      std::_Exit(1);
    }
    const Step& s = steps_[next_];
    if (!s.ready()) {
      if (waited_.elapsed() < timeoutMs_) return;
      ADD_FAILURE() << "the windows never got ready for step \"" << s.name << "\"";
      std::fflush(stdout);
      std::_Exit(1);
    }
    // Moved on first, and acted on outside the timer, which does not fire again while its own
    // event runs: the step may open a modal window whose loop plays the next ones.
    ++next_;
    waited_.restart();
    QMetaObject::invokeMethod(&timer_, s.act, Qt::QueuedConnection);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
  QElapsedTimer waited_;
  qint64 timeoutMs_ = 60000;
};

}  // namespace plovik::qt
