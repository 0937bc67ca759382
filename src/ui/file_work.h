// Reading, analysing and converting files for a dialog off the UI thread, so its window stays
// live: the wait cursor shows and the dialog's controls are disabled until the work has ended.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <vector>

#include "common/note.h"
#include "common/reporter.h"
#include "ui/dialog.h"

namespace plovik::ui {

class FileWork {
 public:
  /// Work for `dialog`, which must outlive every run.
  explicit FileWork(Dialog& dialog) : dialog_(dialog) {}

  /// True from the start of a run until its `then` has begun.
  bool busy() const { return busy_; }

  /// Shows the wait cursor, disables every control of the dialog a user can operate and runs
  /// `work` off the UI thread. The work's reporter shows each message as a box on the UI thread
  /// and waits until it is closed; its notes (the SXF library's lines, elements changed or left
  /// out) go to standard output. `work` returns the number of drawable features its conversion
  /// left out (`app::FileCounts::drawableLeftOut`, 0 for work that converts nothing), which, when
  /// not 0, is said after the notes as "描画できなかった要素数：N". Afterwards, on the UI thread,
  /// the controls are enabled as they were, the wait cursor goes and `then` runs. An exception
  /// from `work` (memory ran out) is reported as "変換を中断しました。" and `then` still runs.
  void run(std::function<std::size_t(Reporter& reporter, NoteSink& notes)> work,
           std::function<void()> then);

 private:
  Dialog& dialog_;
  bool busy_ = false;
  std::vector<int> disabled_;
};

}  // namespace plovik::ui
