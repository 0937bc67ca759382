// Validation, enumeration and output names of a conversion run, and the run itself.
#include "app/driver.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/parallel.h"

namespace plovik::app {

namespace fs = std::filesystem;

namespace {

// Characters of a path as the user typed it (UTF-8 on this platform): continuation bytes do not
// count.
std::size_t charCount(const fs::path& path) {
  const std::string& text = path.native();
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
  }));
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // The output need not exist yet; compare the paths the two names lead to.
  const fs::path canonicalA = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path canonicalB = fs::weakly_canonical(b, ec);
  return !ec && canonicalA == canonicalB;
}

struct Outcome {
  bool converted = false;
  bool read = false;  // what the pipeline returned
  StagedFiles staged;
  std::vector<std::string> messages;
  std::unique_ptr<FileRecord> record;
  std::vector<MessageDetail> details;  // beside each message, empty for most
  std::exception_ptr error;
};

const FilePipeline& pipelineOf(const Pipelines& pipelines, Direction direction) {
  return direction == Direction::kJwcToSfc ? pipelines.jwcToSfc : pipelines.sfcToJwc;
}

// Requests every worker to stop, then joins them, also when the main thread leaves by an
// exception.
struct Workers {
  std::vector<std::jthread> threads;
  ~Workers() {
    for (auto& t : threads) t.request_stop();
  }
};

}  // namespace

std::string_view sourceExtension(Direction direction) {
  return direction == Direction::kJwcToSfc ? ".jwc" : ".sfc";
}

std::string_view outputExtension(Direction direction) {
  return direction == Direction::kJwcToSfc ? ".sfc" : ".jwc";
}

bool isSuitableSuffix(std::string_view suffix) {
  static constexpr std::string_view kUnsuitable(".+,;=[]*?/\\\0", 12);
  return suffix.find_first_of(kUnsuitable) == std::string_view::npos;
}

std::string outputBaseName(std::string_view foundName, std::string_view suffix) {
  std::string base(foundName.substr(0, std::min(foundName.rfind('.'), foundName.size())));
  base.append(suffix);
  return base;
}

bool hasSourceExtension(std::string_view name, Direction direction) {
  const std::string_view ext = sourceExtension(direction);
  if (name.size() < ext.size()) return false;
  const std::string_view tail = name.substr(name.size() - ext.size());
  return std::equal(tail.begin(), tail.end(), ext.begin(),
                    [](char a, char b) { return lowerAscii(a) == b; });
}

bool findSourceFiles(const fs::path& folder, Direction direction, std::vector<std::string>& names) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    std::string name = it->path().filename().string();
    std::error_code statusError;
    // Folders and other non-files with a matching name are not drawings; a link to a file is.
    if (hasSourceExtension(name, direction) && it->is_regular_file(statusError)) {
      names.push_back(std::move(name));
    }
  }
  if (ec) return false;
  std::sort(names.begin(), names.end());
  return true;
}

std::optional<std::vector<WorkItem>> planConversion(const ConversionRequest& request,
                                                    DriverListener& listener) {
  std::vector<WorkItem> items;
  if (request.unit == Unit::kFolder) {
    if (charCount(request.sourceFolder) < 2 || charCount(request.destFolder) < 2) {
      listener.message(nullptr, msg::kFolderError);
      return std::nullopt;
    }
    // A separator in the suffix would put the output outside the destination folder.
    if (!isSuitableSuffix(request.suffix)) {
      listener.message(nullptr, msg::kUnsuitableFileName);
      return std::nullopt;
    }
    // A folder that cannot be read is refused rather than passed off as a folder without
    // drawings.
    std::vector<std::string> names;
    if (!findSourceFiles(request.sourceFolder, request.direction, names)) {
      listener.message(nullptr, msg::kFolderError);
      return std::nullopt;
    }
    items.reserve(names.size());
    for (std::string& name : names) {
      WorkItem item;
      item.outputName =
          outputBaseName(name, request.suffix) + std::string(outputExtension(request.direction));
      item.source = request.sourceFolder / name;
      item.output = request.destFolder / item.outputName;
      item.sourceName = std::move(name);
      items.push_back(std::move(item));
    }
    return items;
  }

  listener.progress(0);
  WorkItem item;
  item.source = request.sourceFolder / request.sourceFile;
  item.output = request.destFolder / request.destFile;
  item.sourceName = request.sourceFile.string();
  item.outputName = request.destFile.string();
  // Folder, separator and name, as the paths have always been measured.
  const bool tooShort = charCount(request.sourceFolder) + 1 + charCount(request.sourceFile) < 3 ||
                        charCount(request.destFolder) + 1 + charCount(request.destFile) < 3;
  // Writing over the source would destroy the drawing being converted.
  if (tooShort || isSameFile(item.source, item.output)) {
    listener.message(nullptr, msg::kFileNameError);
    return std::nullopt;
  }
  items.push_back(std::move(item));
  return items;
}

RunResult runWorkItems(const std::vector<WorkItem>& items, Direction direction, Unit unit,
                       const FilePipeline& pipeline, unsigned jobs, DriverListener& listener,
                       CommitCalls* commitCalls) {
  RunResult result;
  result.files = items.size();
  std::vector<Outcome> outcomes(items.size());

  // An output that an earlier item writes already is refused: converting it would overwrite
  // that file, and both would be reported as converted.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> outputTakenBy(items.size(), kNone);
  {
    std::map<fs::path, std::size_t> writerOf;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto [it, added] = writerOf.try_emplace(items[i].output, i);
      if (!added) outputTakenBy[i] = it->second;
    }
  }

  const bool staged = unit == Unit::kFolder;
  auto convert = [&](std::size_t i) {
    if (outputTakenBy[i] != kNone) {
      outcomes[i].messages.push_back(std::string(msg::kOutputNameTaken) +
                                     items[outputTakenBy[i]].sourceName);
      outcomes[i].details.emplace_back();
      outcomes[i].record = std::make_unique<FileRecord>();
      outcomes[i].record->notes.endLines();
      return;
    }
    RecordingReporter reporter;
    auto record = std::make_unique<FileRecord>();
    try {
      outcomes[i].converted = pipeline(items[i].source, items[i].output, reporter, *record,
                                       staged ? &outcomes[i].staged : nullptr);
    } catch (...) {
      outcomes[i].error = std::current_exception();
    }
    outcomes[i].read = outcomes[i].converted;
    record->notes.endLines();
    outcomes[i].messages = std::move(reporter.messages);
    outcomes[i].record = std::move(record);
    outcomes[i].details = std::move(reporter.details);
  };
  CommitCalls systemCalls;
  CommitCalls& calls = commitCalls != nullptr ? *commitCalls : systemCalls;
  // The outputs of items [first, last) made durable together, then put in place in file order;
  // the files they replace are added to `replaced`.
  auto commit = [&](std::size_t first, std::size_t last, ReplacedFiles& replaced) {
    std::vector<StagedFiles*> groups;
    std::vector<std::size_t> owners;
    for (std::size_t i = first; i < last; ++i) {
      if (outcomes[i].staged.empty()) continue;
      groups.push_back(&outcomes[i].staged);
      owners.push_back(i);
    }
    if (groups.empty()) return;
    // The workers have flushed the files already; this only renames them.
    const std::vector<CommitFailure> failures =
        commitStagedFiles(groups, Durability::kSyncEachFile, calls, &replaced);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (!failures[g]) continue;
      Outcome& outcome = outcomes[owners[g]];
      outcome.converted = false;
      outcome.record->counts.written.clear();
      outcome.messages.emplace_back(direction == Direction::kJwcToSfc ? msg::kFileOpenError
                                                                      : msg::kCannotOpenFile);
      outcome.details.push_back({failures[g].destination, failures[g].error.message()});
    }
  };
  auto announce = [&](std::size_t i) {
    listener.progress(unit == Unit::kFile ? 3 : static_cast<int>(std::min<std::size_t>(i + 1, 10)));
    if (direction == Direction::kSfcToJwc) listener.converting(items[i]);
  };
  auto forward = [&](std::size_t i) {
    Outcome& outcome = outcomes[i];
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (direction == Direction::kJwcToSfc && outcome.read) listener.converting(items[i]);
    for (std::size_t m = 0; m < outcome.messages.size(); ++m) {
      const MessageDetail& detail = outcome.details[m];
      if (detail.empty()) {
        listener.message(&items[i], outcome.messages[m]);
      } else {
        listener.detailedMessage(&items[i], outcome.messages[m], detail);
      }
    }
    if (!outcome.record->notes.notes().empty()) {
      listener.notes(items[i], outcome.record->notes.text());
    }
    listener.recorded(items[i], *outcome.record);
    listener.fileDone(items[i], outcome.converted);
    if (!outcome.converted) ++result.failed;
    outcome = Outcome();
  };

  jobs = threadCount(jobs);

  if (!staged) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      announce(i);
      convert(i);
      forward(i);
    }
    return result;
  }

  // `jobs` workers convert the files and hand each to a few flushers, which wait for the disk
  // while the workers go on with the next files; the flushes of several files overlap, which a
  // disk takes faster than one after the other. The workers run up to `window` files ahead of
  // the commit, so staged files never hold more descriptors than the process may open. The
  // calling thread renames what has been flushed, in file order, and sends its events; the
  // flushers then let go of the files those renames replaced, which is when the file system
  // frees their space, so that this does not hold up the renames of the next files.
  const std::size_t window = std::max<std::size_t>(stagedFileLimit(), 1);
  const std::size_t converters =
      std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(items.size(), 1));
  const std::size_t flushers = std::min<std::size_t>(converters, 8);
  std::mutex mutex;
  std::condition_variable_any windowMoved;   // for the workers
  std::condition_variable_any flushQueued;   // for the flushers
  std::condition_variable_any fileFinished;  // for the calling thread
  std::vector<char> done(items.size(), 0);
  std::deque<std::size_t> toFlush;
  std::deque<ReplacedFiles> toRelease;
  std::size_t held = 0;  // replaced files in `toRelease`
  std::size_t nextItem = 0;
  std::size_t committed = 0;  // files put in place (or failed), their events sent or next
  bool allDone = false;
  auto finish = [&](std::size_t i) {
    {
      std::lock_guard lock(mutex);
      done[i] = 1;
    }
    fileFinished.notify_one();
  };
  {
    Workers workers;
    for (std::size_t w = 0; w < converters; ++w) {
      workers.threads.emplace_back([&](std::stop_token stop) {
        for (;;) {
          std::size_t i = 0;
          {
            std::unique_lock lock(mutex);
            const bool go = windowMoved.wait(lock, stop, [&] {
              return nextItem >= items.size() || nextItem < committed + window;
            });
            if (!go || nextItem >= items.size()) return;
            i = nextItem++;
          }
          convert(i);
          if (outcomes[i].staged.empty()) {
            finish(i);
            continue;
          }
          {
            std::lock_guard lock(mutex);
            toFlush.push_back(i);
          }
          flushQueued.notify_one();
        }
      });
    }
    for (std::size_t f = 0; f < flushers; ++f) {
      workers.threads.emplace_back([&](std::stop_token stop) {
        for (;;) {
          std::size_t i = 0;
          ReplacedFiles replaced;
          {
            std::unique_lock lock(mutex);
            const bool go = flushQueued.wait(
                lock, stop, [&] { return !toRelease.empty() || !toFlush.empty() || allDone; });
            if (!toRelease.empty()) {
              replaced = std::move(toRelease.front());
              toRelease.pop_front();
              held -= replaced.size();
            } else if (!go || toFlush.empty()) {
              return;
            } else {
              i = toFlush.front();
              toFlush.pop_front();
            }
          }
          if (!replaced.empty()) {
            replaced.release();
            continue;
          }
          outcomes[i].staged.flush(calls);
          finish(i);
        }
      });
    }
    for (std::size_t first = 0; first < items.size();) {
      announce(first);
      std::size_t end = first + 1;
      {
        std::unique_lock lock(mutex);
        fileFinished.wait(lock, [&] { return done[first] != 0; });
        while (end < items.size() && done[end] != 0) ++end;
      }
      // A file whose pipeline threw ends the run: what comes after it is not put in place.
      std::size_t last = first;
      while (last < end && !outcomes[last].error) ++last;
      // What is not handed over is let go of here, when `replaced` ends.
      ReplacedFiles replaced;
      commit(first, last, replaced);
      bool handedOver = false;
      {
        std::lock_guard lock(mutex);
        committed = end;
        // Held files are descriptors too: past the window's worth, this thread lets go itself.
        if (!replaced.empty() && held + replaced.size() <= window) {
          held += replaced.size();
          toRelease.push_back(std::move(replaced));
          handedOver = true;
        }
      }
      windowMoved.notify_all();
      if (handedOver) flushQueued.notify_one();
      for (std::size_t i = first; i < end; ++i) {
        if (i != first) announce(i);
        forward(i);
      }
      first = end;
    }
    {
      std::lock_guard lock(mutex);
      allDone = true;
    }
    flushQueued.notify_all();
  }
  return result;
}

RunResult runPlannedConversion(const ConversionRequest& request, const std::vector<WorkItem>& items,
                               const Pipelines& pipelines, DriverListener& listener,
                               CommitCalls* commitCalls) {
  const FilePipeline& pipeline = pipelineOf(pipelines, request.direction);
  if (!pipeline) return {RunStatus::kNoPipeline, 0, 0};
  // What earlier runs that were killed while writing left in the folder goes first.
  removeStaleTemporaries(request.destFolder);
  if (request.unit == Unit::kFolder) listener.progress(0);
  RunResult result = runWorkItems(items, request.direction, request.unit, pipeline, request.jobs,
                                  listener, commitCalls);
  listener.progress(10);
  listener.message(nullptr, msg::kConversionFinished);
  listener.progress(0);
  return result;
}

unsigned threadsPerFile(std::size_t files, unsigned jobs) {
  const unsigned cores = threadCount(0);
  const std::size_t atOnce = std::min<std::size_t>(files, jobs == 0 ? cores : jobs);
  return atOnce <= 1 ? 0 : std::max(1u, static_cast<unsigned>(cores / atOnce));
}

RunResult runConversion(const ConversionRequest& request, const Pipelines& pipelines,
                        DriverListener& listener) {
  if (!pipelineOf(pipelines, request.direction)) return {RunStatus::kNoPipeline, 0, 0};
  const std::optional<std::vector<WorkItem>> items = planConversion(request, listener);
  if (!items) return {RunStatus::kRefused, 0, 0};
  return runPlannedConversion(request, *items, pipelines, listener);
}

}  // namespace plovik::app
