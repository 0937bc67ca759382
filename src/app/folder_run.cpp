// The steps of a run of work items, and the three roles of the folder unit's threads.
#include "app/folder_run.h"

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "common/messages.h"
#include "common/parallel.h"
#include "common/short_of_memory.h"

namespace plovik::app {

namespace {

// Wakes every thread to quit, then joins them, also when the calling thread leaves by an
// exception. The threads wait on the run's own flag rather than on a stop token: a stop callback
// that races the thread's own wake-up can leave both waiting for ever where the standard library
// has no futex to wait on (MinGW-w64).
struct Workers {
  std::function<void()> wakeToQuit;
  std::vector<std::jthread> threads;
  ~Workers() {
    if (!threads.empty()) wakeToQuit();
  }
  // Starts up to `count` threads running `work`, fewer when the system refuses one; how many.
  template <typename Work>
  std::size_t start(const ThreadStarter& starter, std::size_t count, const Work& work) {
    std::size_t started = 0;
    for (; started < count; ++started) {
      try {
        threads.push_back(starter.start(work));
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    return started;
  }
};

}  // namespace

FolderRun::FolderRun(const std::vector<WorkItem>& items, Direction direction, Unit unit,
                     const FilePipeline& pipeline, DriverListener& listener,
                     CommitCalls* commitCalls, const ThreadStarter* threads, std::stop_token stop)
    : items_(items),
      direction_(direction),
      unit_(unit),
      pipeline_(pipeline),
      listener_(listener),
      userStop_(std::move(stop)),
      calls_(commitCalls != nullptr ? *commitCalls : systemCalls_),
      threads_(threads != nullptr ? *threads : systemThreads_),
      outcomes_(items.size()),
      outputTakenBy_(items.size(), kNone),
      limit_(items.size()) {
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
  try {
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
    outcome.messages = std::move(reporter.messages);
    outcome.details = std::move(reporter.details);
    if (!outcome.error) {
      record->notes.endLines();
      outcome.record = std::move(record);
    }
  } catch (...) {
    outcome.error = std::current_exception();
  }
  // The conversion's memory is given back by now, which leaves enough for the message; if not,
  // the exception stays, for the caller of the run.
  if (outcome.error && isShortOfMemory(outcome.error)) {
    try {
      failForMemory(i);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

void FolderRun::failForMemory(std::size_t i) {
  Outcome& outcome = outcomes_[i];
  outcome.staged.discard();
  auto record = std::make_unique<FileRecord>();
  record->notes.endLines();
  // Until the end the exception stays, so a failure on the way leaves the outcome to the caller.
  outcome.details.resize(outcome.messages.size());  // a report the failure cut short
  outcome.messages.emplace_back(msg::kOutOfMemory);
  outcome.details.emplace_back();
  outcome.record = std::move(record);
  outcome.converted = false;
  outcome.read = false;
  outcome.error = nullptr;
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

void FolderRun::passOnNotConverted(std::size_t first) {
  for (std::size_t i = first; i < items_.size(); ++i) listener_.notConverted(items_[i]);
  result_.notConverted = items_.size() - first;
  result_.status = RunStatus::kStopped;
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
  done_.assign(items_.size(), 0);
  toFlush_.reserve(items_.size());
  Workers workers;
  workers.wakeToQuit = [this] {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    windowMoved_.notify_all();
    flushQueued_.notify_all();
  };
  workers.threads.reserve(converters + std::min<std::size_t>(converters, 8));
  // Converters first: with few threads to be had, converting is what they are best used for.
  const std::size_t started =
      workers.start(threads_, converters, [this](const std::stop_token&) { convertFiles(); });
  if (started == 0) return runAlone();
  const std::size_t flushers = workers.start(threads_, std::min<std::size_t>(started, 8),
                                             [this](const std::stop_token&) { flushFiles(); });
  {
    std::lock_guard lock(mutex_);
    flushers_ = flushers;
  }
  fileFinished_.notify_one();
  commitAndPassOnInOrder();
  {
    std::lock_guard lock(mutex_);
    allDone_ = true;
  }
  flushQueued_.notify_all();
}

void FolderRun::runAlone() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    announce(i);
    convertItem(i);
    ReplacedFiles replaced;
    if (!outcomes_[i].error) {
      outcomes_[i].staged.flush(calls_);
      putInPlace(i, i + 1, replaced);
    }
    passOutcomeOn(i);
  }
}

void FolderRun::convertFiles() {
  for (;;) {
    std::size_t i = 0;
    {
      std::unique_lock lock(mutex_);
      // Each file of the window holds one descriptor (its source while it is read, its output
      // after), and so does each replaced file not yet let go of.
      const auto mayGoOn = [&] {
        return nextItem_ >= limit_ || nextItem_ - committed_ + held_ < window_;
      };
      windowMoved_.wait(lock, [&] { return quit_ || mayGoOn(); });
      if (!mayGoOn() || nextItem_ >= limit_) return;
      if (userStop_.stop_requested()) {
        // Nothing more is begun; the calling thread may be waiting for the item that is not.
        limit_ = nextItem_;
        lock.unlock();
        fileFinished_.notify_one();
        windowMoved_.notify_all();
        return;
      }
      i = nextItem_++;
    }
    convertItem(i);
    if (outcomes_[i].staged.empty()) {
      markFinished(i);
      continue;
    }
    bool flushersRun = true;
    {
      std::lock_guard lock(mutex_);
      toFlush_.push_back(i);
      flushersRun = flushers_ != 0;
    }
    if (flushersRun) {
      flushQueued_.notify_one();
    } else {
      // The calling thread flushes, while it waits for the file it commits next.
      fileFinished_.notify_one();
    }
  }
}

void FolderRun::flushFiles() {
  for (;;) {
    std::size_t i = 0;
    ReplacedFiles replaced;
    {
      std::unique_lock lock(mutex_);
      flushQueued_.wait(lock, [&] {
        return quit_ || !toRelease_.empty() || flushedUpTo_ < toFlush_.size() || allDone_;
      });
      if (!toRelease_.empty()) {
        replaced = std::move(toRelease_.front());
        toRelease_.pop_front();
      } else if (flushedUpTo_ == toFlush_.size()) {
        return;
      } else {
        i = toFlush_[flushedUpTo_++];
      }
    }
    if (!replaced.empty()) {
      const std::size_t count = replaced.size();
      replaced.release();
      {
        std::lock_guard lock(mutex_);
        held_ -= count;
      }
      windowMoved_.notify_all();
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
    // Once stopped nothing more is put in place: what was converted meanwhile is let go of with
    // its outcome, and the destinations stay as they were.
    if (stopped()) {
      passOnNotConverted(first);
      return;
    }
    announce(first);
    const std::size_t end = waitForReady(first);
    if (end == first || stopped()) {
      passOnNotConverted(first);
      return;
    }
    commitReady(first, end);
    for (std::size_t i = first; i < end; ++i) {
      if (i != first) announce(i);
      passOutcomeOn(i);
    }
    first = end;
  }
}

bool FolderRun::stopped() {
  if (!userStop_.stop_requested()) return false;
  {
    std::lock_guard lock(mutex_);
    limit_ = std::min(limit_, nextItem_);
  }
  // Workers waiting for the window to move find that nothing more is to be begun.
  windowMoved_.notify_all();
  return true;
}

std::size_t FolderRun::waitForReady(std::size_t first) {
  std::size_t end = first + 1;
  std::unique_lock lock(mutex_);
  const auto mustFlush = [&] { return flushers_ == 0 && flushedUpTo_ < toFlush_.size(); };
  for (;;) {
    fileFinished_.wait(lock, [&] { return done_[first] != 0 || first >= limit_ || mustFlush(); });
    if (done_[first] != 0) break;
    // Stopped before the item was begun.
    if (!mustFlush()) return first;
    const std::size_t i = toFlush_[flushedUpTo_++];
    lock.unlock();
    outcomes_[i].staged.flush(calls_);
    lock.lock();
    done_[i] = 1;
  }
  while (end < items_.size() && done_[end] != 0) ++end;
  return end;
}

void FolderRun::commitReady(std::size_t first, std::size_t end) {
  // A file whose pipeline threw ends the run: what comes after it is not put in place.
  std::size_t last = first;
  while (last < end && !outcomes_[last].error) ++last;
  ReplacedFiles replaced;
  putInPlace(first, last, replaced);
  bool handedOver = false;
  {
    std::lock_guard lock(mutex_);
    committed_ = end;
    // The replaced files take the descriptors of the outputs put in place, and count against the
    // window until a flusher has let go of them; with no flusher running, the calling thread lets
    // go of them itself as it leaves.
    if (!replaced.empty() && flushers_ != 0) {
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
