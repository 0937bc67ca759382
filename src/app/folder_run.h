// The run of a plan's work items: each file converted, its output committed and its events sent,
// in file order, on several threads in the folder unit.
//
// In the folder unit `jobs` workers convert the files and hand each staged output to a few
// flushers, which wait for the disk while the workers go on with the next files; the flushes of
// several files overlap, which a disk takes faster than one after the other. The workers run up
// to a window of files ahead of the commit, which the files replaced and not yet let go of share,
// so the run never holds more descriptors than the process has left when it starts. The calling
// thread renames what has been flushed, in file order, and sends its events; the flushers then let
// go of the files those renames replaced, which is when the file system frees their space, so that
// this does not hold up the renames of the next files.
//
// The file unit converts its one file on the calling thread, and the writer puts the output in
// place itself.
//
// A file whose conversion runs out of memory fails with "メモリが足りません。" and the run goes on
// with the next. Threads that cannot be started leave their work to those that can: converters
// flush their own outputs when no flusher starts, and the calling thread converts alone when no
// converter does.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/file_record.h"
#include "common/atomic_file.h"
#include "common/parallel.h"
#include "common/reporter.h"

namespace plovik::app {

/// One run of `runWorkItems`, which says what it converts, commits and sends. Used once: made,
/// then `run`.
class FolderRun {
 public:
  /// `commitCalls` and `threads` null for the system's. Everything passed in must outlive the run.
  /// Once `stop` is requested no further item is begun or put in place.
  FolderRun(const std::vector<WorkItem>& items, Direction direction, Unit unit,
            const FilePipeline& pipeline, DriverListener& listener, CommitCalls* commitCalls,
            const ThreadStarter* threads = nullptr, std::stop_token stop = {});
  FolderRun(const FolderRun&) = delete;
  FolderRun& operator=(const FolderRun&) = delete;

  /// Converts every item with up to `jobs` threads (0: one per hardware thread) and sends their
  /// events; rethrows, in file order, what a pipeline threw.
  [[nodiscard]] RunResult run(unsigned jobs);

 private:
  /// What one file's conversion left for its commit and its events.
  struct Outcome {
    bool converted = false;
    bool read = false;  ///< what the pipeline returned
    StagedFiles staged;
    std::vector<std::string> messages;
    std::unique_ptr<FileRecord> record;
    std::vector<MessageDetail> details;  ///< beside each message, empty for most
    std::exception_ptr error;
  };

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  /// Marks each item whose output an earlier item writes already.
  void markTakenOutputs();
  /// Converts item `i` into its outcome, or refuses it when its output is taken.
  void convertItem(std::size_t i);
  /// Makes item `i`'s outcome a failure for want of memory, its staged output dropped.
  void failForMemory(std::size_t i);
  /// The progress and, SFC to JWC, the names of item `i`, before its outcome is waited for.
  void announce(std::size_t i);
  /// Sends the events of item `i`'s outcome and lets go of it.
  void passOutcomeOn(std::size_t i);
  /// Sends item `first` and every item after it as not converted: the run was stopped before
  /// them.
  void passOnNotConverted(std::size_t first);

  /// The file unit: each item converted and sent on the calling thread.
  void runInOrder();
  /// The folder unit: workers and flushers, and the calling thread committing in file order.
  void runOnThreads(unsigned jobs);
  /// The folder unit on the calling thread alone: each item converted, flushed, put in place and
  /// sent in turn.
  void runAlone();
  /// A worker: converts the next item inside the window until none is left.
  void convertFiles();
  /// A flusher: lets go of replaced files handed over, else flushes the next staged output.
  void flushFiles();
  /// Tells the calling thread that item `i` is ready to commit.
  void markFinished(std::size_t i);
  /// The calling thread's part: commits what is ready in file order and sends its events.
  void commitAndPassOnInOrder();
  /// Whether the user stopped the run; once so, no item is begun any more.
  bool stopped();
  /// Waits until item `first` is ready, flushing what is queued when no flusher runs; the end of
  /// the run of ready items from there, or `first` itself when the run was stopped before it was
  /// begun.
  std::size_t waitForReady(std::size_t first);
  /// Commits the ready items [first, end) up to a file whose pipeline threw and moves the window
  /// on. The files the renames replaced are handed to the flushers, and count against the window
  /// until they are let go of.
  void commitReady(std::size_t first, std::size_t end);
  /// Puts the staged outputs of items [first, last) in place, in file order; the files they
  /// replace are added to `replaced`. An output that fails makes its item fail.
  void putInPlace(std::size_t first, std::size_t last, ReplacedFiles& replaced);

  const std::vector<WorkItem>& items_;
  const Direction direction_;
  const Unit unit_;
  const FilePipeline& pipeline_;
  DriverListener& listener_;
  const std::stop_token userStop_;
  // The system's calls and threads, used when the caller passes none.
  CommitCalls systemCalls_;
  CommitCalls& calls_;
  const ThreadStarter systemThreads_;
  const ThreadStarter& threads_;

  RunResult result_;
  // Filled by the worker that converts the file, read by the calling thread once it is ready.
  std::vector<Outcome> outcomes_;
  // The earlier item that writes the same output, kNone for most: converting the later one
  // would overwrite that file, and both would be reported as converted.
  std::vector<std::size_t> outputTakenBy_;

  // The descriptors the run may hold (`stagedFileLimit`, sized from what the process holds
  // already): each file ahead of the commit takes one, as does each replaced file the flushers
  // have not let go of yet, and the workers take the next file only while one is free.
  std::size_t window_ = 1;
  // One lock for the counters and queues below, which all three roles share.
  std::mutex mutex_;
  // The workers wait for the commit to move the window on.
  std::condition_variable windowMoved_;
  // The flushers wait for an output to flush or replaced files to let go of.
  std::condition_variable flushQueued_;
  // The calling thread waits for the file it commits next.
  std::condition_variable fileFinished_;
  // Per item: converted and, when staged, flushed; the commit takes what is ready in order.
  std::vector<char> done_;
  // Staged outputs the workers have converted, for the flushers to make durable: each item is
  // queued once at most, so the room is made before the run and queuing never allocates.
  std::vector<std::size_t> toFlush_;
  std::size_t flushedUpTo_ = 0;  // the queue's head in `toFlush_`
  // The flushers that started; until they are started, kNone.
  std::size_t flushers_ = kNone;
  // Files the renames replaced, for the flushers to let go of off the calling thread.
  std::deque<ReplacedFiles> toRelease_;
  // Replaced files handed to the flushers and not let go of yet, which hold descriptors as
  // staged files do.
  std::size_t held_ = 0;
  // The next item a worker takes.
  std::size_t nextItem_ = 0;
  // Items from here on are not begun: the user stopped the run.
  std::size_t limit_ = 0;
  // Files put in place (or failed), their events sent or next: where the window starts.
  std::size_t committed_ = 0;
  // Every file committed: the flushers end once nothing is left to them.
  bool allDone_ = false;
  // Set when the calling thread leaves, normally or by an exception: every waiting thread ends.
  bool quit_ = false;
};

}  // namespace plovik::app
