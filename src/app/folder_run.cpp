// The steps of a run of work items, and the three roles of the folder unit's threads.
#include "app/folder_run.h"

#include <algorithm>
#include <map>
#include <thread>
#include <utility>

#include "common/messages.h"
#include "common/parallel.h"

namespace plovik::app {

namespace {

// Requests every thread to stop, then joins them, also when the calling thread leaves by an
// exception.
struct Workers {
  std::vector<std::jthread> threads;
  ~Workers() {
    for (auto& t : threads) t.request_stop();
  }
};

}  // namespace

FolderRun::FolderRun(const std::vector<WorkItem>& items, Direction direction, Unit unit,
                     const FilePipeline& pipeline, DriverListener& listener,
                     CommitCalls* commitCalls)
    : items_(items),
      direction_(direction),
      unit_(unit),
      pipeline_(pipeline),
      listener_(listener),
      calls_(commitCalls != nullptr ? *commitCalls : systemCalls_),
      outcomes_(items.size()),
      outputTakenBy_(items.size(), kNone) {
  result_.files = items.size();
}

RunResult FolderRun::run(unsigned jobs) {
  markTakenOutputs();
  jobs = threadCount(jobs);
  if (unit_ == Unit::kFolder) {
    runOnThreads(jobs);
  } else {
    runInOrder();
  }
  return result_;
}

void FolderRun::markTakenOutputs() {
  std::map<std::filesystem::path, std::size_t> writerOf;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto [it, added] = writerOf.try_emplace(items_[i].output, i);
    if (!added) outputTakenBy_[i] = it->second;
  }
}

void FolderRun::convertItem(std::size_t i) {
  Outcome& outcome = outcomes_[i];
  if (outputTakenBy_[i] != kNone) {
    outcome.messages.push_back(std::string(msg::kOutputNameTaken) +
                               items_[outputTakenBy_[i]].sourceName);
    outcome.details.emplace_back();
    outcome.record = std::make_unique<FileRecord>();
    outcome.record->notes.endLines();
    return;
  }
  RecordingReporter reporter;
  auto record = std::make_unique<FileRecord>();
  try {
    outcome.converted = pipeline_(items_[i].source, items_[i].output, reporter, *record,
                                  unit_ == Unit::kFolder ? &outcome.staged : nullptr);
  } catch (...) {
    outcome.error = std::current_exception();
  }
  outcome.read = outcome.converted;
  record->notes.endLines();
  outcome.messages = std::move(reporter.messages);
  outcome.record = std::move(record);
  outcome.details = std::move(reporter.details);
}

void FolderRun::announce(std::size_t i) {
  listener_.progress(unit_ == Unit::kFile ? 3 : static_cast<int>(std::min<std::size_t>(i + 1, 10)));
  if (direction_ != Direction::kJwcToSfc) listener_.converting(items_[i]);
}

void FolderRun::passOutcomeOn(std::size_t i) {
  Outcome& outcome = outcomes_[i];
  if (outcome.error) std::rethrow_exception(outcome.error);
  if (direction_ == Direction::kJwcToSfc && outcome.read) listener_.converting(items_[i]);
  for (std::size_t m = 0; m < outcome.messages.size(); ++m) {
    const MessageDetail& detail = outcome.details[m];
    if (detail.empty()) {
      listener_.message(&items_[i], outcome.messages[m]);
    } else {
      listener_.detailedMessage(&items_[i], outcome.messages[m], detail);
    }
  }
  if (!outcome.record->notes.notes().empty()) {
    listener_.notes(items_[i], outcome.record->notes.text());
  }
  listener_.recorded(items_[i], *outcome.record);
  listener_.fileDone(items_[i], outcome.converted);
  if (!outcome.converted) ++result_.failed;
  outcome = Outcome();
}

void FolderRun::runInOrder() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    announce(i);
    convertItem(i);
    passOutcomeOn(i);
  }
}

void FolderRun::runOnThreads(unsigned jobs) {
  window_ = std::max<std::size_t>(stagedFileLimit(), 1);
  const std::size_t converters =
      std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(items_.size(), 1));
  const std::size_t flushers = std::min<std::size_t>(converters, 8);
  done_.assign(items_.size(), 0);
  Workers workers;
  for (std::size_t w = 0; w < converters; ++w) {
    workers.threads.emplace_back([this](std::stop_token stop) { convertFiles(std::move(stop)); });
  }
  for (std::size_t f = 0; f < flushers; ++f) {
    workers.threads.emplace_back([this](std::stop_token stop) { flushFiles(std::move(stop)); });
  }
  commitAndPassOnInOrder();
  {
    std::lock_guard lock(mutex_);
    allDone_ = true;
  }
  flushQueued_.notify_all();
}

void FolderRun::convertFiles(std::stop_token stop) {
  for (;;) {
    std::size_t i = 0;
    {
      std::unique_lock lock(mutex_);
      const bool go = windowMoved_.wait(lock, stop, [&] {
        return nextItem_ >= items_.size() || nextItem_ < committed_ + window_;
      });
      if (!go || nextItem_ >= items_.size()) return;
      i = nextItem_++;
    }
    convertItem(i);
    if (outcomes_[i].staged.empty()) {
      markFinished(i);
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      toFlush_.push_back(i);
    }
    flushQueued_.notify_one();
  }
}

void FolderRun::flushFiles(std::stop_token stop) {
  for (;;) {
    std::size_t i = 0;
    ReplacedFiles replaced;
    {
      std::unique_lock lock(mutex_);
      const bool go = flushQueued_.wait(
          lock, stop, [&] { return !toRelease_.empty() || !toFlush_.empty() || allDone_; });
      if (!toRelease_.empty()) {
        replaced = std::move(toRelease_.front());
        toRelease_.pop_front();
        held_ -= replaced.size();
      } else if (!go || toFlush_.empty()) {
        return;
      } else {
        i = toFlush_.front();
        toFlush_.pop_front();
      }
    }
    if (!replaced.empty()) {
      replaced.release();
      continue;
    }
    outcomes_[i].staged.flush(calls_);
    markFinished(i);
  }
}

void FolderRun::markFinished(std::size_t i) {
  {
    std::lock_guard lock(mutex_);
    done_[i] = 1;
  }
  fileFinished_.notify_one();
}

void FolderRun::commitAndPassOnInOrder() {
  for (std::size_t first = 0; first < items_.size();) {
    announce(first);
    const std::size_t end = waitForReady(first);
    // What is not handed over is let go of here, once the files' events are sent.
    ReplacedFiles replaced;
    commitReady(first, end, replaced);
    for (std::size_t i = first; i < end; ++i) {
      if (i != first) announce(i);
      passOutcomeOn(i);
    }
    first = end;
  }
}

std::size_t FolderRun::waitForReady(std::size_t first) {
  std::size_t end = first + 1;
  std::unique_lock lock(mutex_);
  fileFinished_.wait(lock, [&] { return done_[first] != 0; });
  while (end < items_.size() && done_[end] != 0) ++end;
  return end;
}

void FolderRun::commitReady(std::size_t first, std::size_t end, ReplacedFiles& replaced) {
  // A file whose pipeline threw ends the run: what comes after it is not put in place.
  std::size_t last = first;
  while (last < end && !outcomes_[last].error) ++last;
  putInPlace(first, last, replaced);
  bool handedOver = false;
  {
    std::lock_guard lock(mutex_);
    committed_ = end;
    // Held files are descriptors too: past the window's worth, the calling thread lets go itself.
    if (!replaced.empty() && held_ + replaced.size() <= window_) {
      held_ += replaced.size();
      toRelease_.push_back(std::move(replaced));
      handedOver = true;
    }
  }
  windowMoved_.notify_all();
  if (handedOver) flushQueued_.notify_one();
}

void FolderRun::putInPlace(std::size_t first, std::size_t last, ReplacedFiles& replaced) {
  std::vector<StagedFiles*> groups;
  std::vector<std::size_t> owners;
  for (std::size_t i = first; i < last; ++i) {
    if (outcomes_[i].staged.empty()) continue;
    groups.push_back(&outcomes_[i].staged);
    owners.push_back(i);
  }
  if (groups.empty()) return;
  // The flushers have flushed the files already; this only renames them.
  const std::vector<CommitFailure> failures =
      commitStagedFiles(groups, Durability::kSyncEachFile, calls_, &replaced);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!failures[g]) continue;
    Outcome& outcome = outcomes_[owners[g]];
    outcome.converted = false;
    outcome.record->counts.written.clear();
    // An SXF file that cannot be written is the SXF library's open error.
    outcome.messages.emplace_back(direction_ != Direction::kSfcToJwc ? msg::kFileOpenError
                                                                     : msg::kCannotOpenFile);
    outcome.details.push_back({failures[g].destination, failures[g].error.message()});
  }
}

}  // namespace plovik::app
