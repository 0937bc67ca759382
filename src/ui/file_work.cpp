// FileWork.
#include "ui/file_work.h"

#include <cstddef>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"

namespace plovik::ui {

void FileWork::run(std::function<std::size_t(Reporter&, NoteSink&)> work,
                   std::function<void()> then) {
  busy_ = true;
  Services& services = dialog_.services();
  services.beginWaitCursor();
  disabled_.clear();
  const int focus = dialog_.focus();
  for (const ControlDef& def : dialog_.controls()) {
    if (def.id == kNoId || !takesFocus(def.kind) || !dialog_.state(def.id).enabled) continue;
    disabled_.push_back(def.id);
    dialog_.enable(def.id, false);
  }
  services.runInBackground(
      [work = std::move(work), &services](UiQueue& queue) {
        QueuedMessageReporter reporter(queue, services);
        // The notes of one step are written at once, so steps running side by side in other
        // windows do not interleave their lines.
        std::ostringstream notes;
        TextNoteSink sink(notes);
        std::size_t drawableLeftOut = 0;
        try {
          drawableLeftOut = work(reporter, sink);
        } catch (...) {
          reporter.report(msg::kConversionAborted);
        }
        const std::string text = notes.str();
        if (!text.empty()) {
          std::cout << text;
          std::cout.flush();
        }
        // A drawing that came out with gaps says so, not only in the notes.
        if (const std::string leftOut = app::featuresLeftOutLine(drawableLeftOut);
            !leftOut.empty()) {
          reporter.report(leftOut);
        }
      },
      [this, then = std::move(then), &services, focus] {
        for (int id : disabled_) dialog_.enable(id, true);
        disabled_.clear();
        if (focus != kNoId && dialog_.isActive(focus)) dialog_.setFocus(focus);
        services.endWaitCursor();
        busy_ = false;
        if (then) then();
      });
}

}  // namespace plovik::ui
