// The conversion driver: one file or every file of a folder, in either direction, with the
// per-file pipelines passed in, serially or on several threads with the same result.
//
// Use:
//   ConversionRequest request;              // what the main dialog or the command line asked for
//   Pipelines pipelines = job.pipelines();  // per-file conversions (app/conversion_job.h)
//   MyListener listener;                    // progress, names, messages and notes, in file order
//   RunResult result = runConversion(request, pipelines, listener);
//
// A front end that wants the work items before the files are converted (to size a progress
// display, or to check more of its own between validation and conversion) plans first and then
// runs the plan: `planConversion`, then `runPlannedConversion`.
//
// Every message of a run reaches `DriverListener::message` (or `detailedMessage`, when it has a
// detail) exactly once, with the work item it belongs to (none for the run's own messages:
// validation and the final "変換終了しました").
// The events of a run are the same, in the same order, whatever `jobs` is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/file_record.h"
#include "common/reporter.h"
#include "common/staged_files.h"
#include "sxf/summary.h"

namespace plovik::app {

/// JWC to SXF, SXF to JWC, and from one form of SXF to the other. The SXF files read are of
/// either form (SFC or P21); those written are of the request's output form.
enum class Direction { kJwcToSfc, kSfcToJwc, kSxfToSxf };
enum class Unit { kFolder, kFile };

/// ".jwc" or ".sfc": the extension of the files a direction reads (an SXF direction also reads
/// ".p21", see hasSourceExtension), and of those it writes: ".jwc", or the output form's ".sfc"
/// or ".p21".
std::string_view sourceExtension(Direction direction);
std::string_view outputExtension(Direction direction, sxf::SxfForm form = sxf::SxfForm::kSfc);

struct ConversionRequest {
  Direction direction = Direction::kJwcToSfc;
  Unit unit = Unit::kFolder;
  /// Both units; the folder unit needs at least two characters in each folder (the command line
  /// passes absolute folders, so "." and the like are accepted).
  std::filesystem::path sourceFolder;
  std::filesystem::path destFolder;
  /// File unit only: the source file's name and the output file's name, used unchanged.
  std::filesystem::path sourceFile;
  std::filesystem::path destFile;
  /// Folder unit only: appended to every output base name; empty for none.
  std::string suffix;
  /// Files converted at once in a folder run; 0 means one per hardware thread.
  unsigned jobs = 1;
  /// The user's stop, for a front end that offers one: once it is requested a folder run begins
  /// no further file and puts no further output in place. The files sent so far keep their
  /// outputs; the others are sent as `DriverListener::notConverted` and their destinations stay
  /// as they were.
  std::stop_token stop;
  /// The form of the SXF files written (JWC to SXF, SXF to SXF).
  sxf::SxfForm outputForm = sxf::SxfForm::kSfc;
};

/// One file to convert and the names shown while it converts.
struct WorkItem {
  std::filesystem::path source;
  std::filesystem::path output;
  std::string sourceName;  ///< the found file name (the main dialog's `sourceFile`)
  std::string outputName;  ///< base name, suffix and extension (`currentDestFile`)
};

/// Converts one file: reads `source`, writes `output`, reports its failures to `reporter`, puts
/// its notes (the SXF library's lines, elements changed or left out) and what it read and wrote
/// into `record`, and returns whether the file converted (JWC to SFC: whether the drawing was
/// read). With more than one job it is called from several threads at once, each call with its
/// own paths, reporter and record, so it must keep all its state (drawing, SXF file, settings
/// copy) in the call. It must not throw; an exception is carried to the caller of
/// `runConversion` in file order.
///
/// `staging`, in a folder run, is where the output's writer leaves the finished file, for the
/// driver to make durable and put in place together with the run's other outputs; null in the
/// file unit, where the writer puts it in place itself. A pipeline that writes its output
/// without it still works, only without that saving.
using FilePipeline =
    std::function<bool(const std::filesystem::path& source, const std::filesystem::path& output,
                       Reporter& reporter, FileRecord& record, StagedFiles* staging)>;

struct Pipelines {
  FilePipeline jwcToSfc;  ///< `convertJwcFileToSfc` with the mode and settings bound
  FilePipeline sfcToJwc;  ///< `convertSfcFileToJwc` likewise
  FilePipeline sxfToSxf;  ///< `convertSxfFile`, from one form of SXF to the other
};

/// What a run tells its user, always on the thread that called `runConversion`.
class DriverListener {
 public:
  virtual ~DriverListener() = default;
  /// The progress bar, 0 to 10: 0 at the start, then the file's number (10 and above show 10)
  /// or 3 in the file unit, 10 at the end and 0 again after the final message.
  virtual void progress(int /*position*/) {}
  /// The names of the file being converted. SFC to JWC and SXF to SXF: before its pipeline; JWC
  /// to SFC: once the drawing has been read, i.e. when its pipeline succeeded, before its
  /// messages.
  virtual void converting(const WorkItem& /*item*/) {}
  /// A message; `item` is the file it belongs to, or null for the run's own messages.
  virtual void message(const WorkItem* item, std::string_view text) = 0;
  /// A message of a file with its detail (the output that could not be written, the system's
  /// reason), sent in place of `message` when there is one. By default it is shown as the
  /// message `withDetail(text, detail)`.
  virtual void detailedMessage(const WorkItem* item, std::string_view text,
                               const MessageDetail& detail) {
    message(item, withDetail(text, detail));
  }
  /// After a file's messages, the notes its pipeline made, each as its line; not sent when it
  /// made none.
  virtual void notes(const WorkItem& /*item*/, std::string_view /*text*/) {}
  /// After the notes: the file's record, the notes as records and what was read and written.
  virtual void recorded(const WorkItem& /*item*/, const FileRecord& /*record*/) {}
  /// After a file's messages, notes and record: whether it converted.
  virtual void fileDone(const WorkItem& /*item*/, bool /*converted*/) {}
  /// A file that a stopped run did not convert, in place of all its other events but perhaps its
  /// progress: the files after the last one sent, in file order.
  virtual void notConverted(const WorkItem& /*item*/) {}
};

enum class RunStatus {
  kFinished,  ///< every file was tried and the final message shown
  kStopped,  ///< the user stopped the run before some files; "変換を中止しました。" shown
  kNoFiles,  ///< a folder without a file of the direction:
             ///< "フォルダに変換するファイルがありません。"
  kRefused,  ///< stopped by a validation message before any file; no final message
  kNoPipeline,  ///< the direction has no pipeline; nothing reported
};

struct RunResult {
  RunStatus status = RunStatus::kFinished;
  std::size_t files = 0;         ///< files of the plan
  std::size_t failed = 0;        ///< files whose pipeline returned false
  std::size_t notConverted = 0;  ///< files a stopped run did not convert
};

/// A suffix that keeps the output beside the others: none of ".+,;=[]*?", no path separator
/// ("/" or "\"), no NUL.
bool isSuitableSuffix(std::string_view suffix);

/// The found name with everything from its last "." removed (no "." leaves it whole), then the
/// suffix.
std::string outputBaseName(std::string_view foundName, std::string_view suffix);

/// Whether a file name has the direction's source extension, in any letter case: ".jwc", or for
/// the directions that read SXF ".sfc" and ".p21" alike.
bool hasSourceExtension(std::string_view name, Direction direction);

/// The names of the regular files in `folder` with the direction's source extension, sorted by
/// their bytes so every run takes them in the same order. False when the folder cannot be read.
[[nodiscard]] bool findSourceFiles(const std::filesystem::path& folder, Direction direction,
                                   std::vector<std::string>& names);

/// Why the outputs of a folder run cannot be written into `folder`: it does not exist, is no
/// folder, or a file cannot be created in it (found by creating one and removing it again); empty
/// when they can. A front end checks it before a run, so a destination that takes nothing gives
/// one message in place of one per file.
[[nodiscard]] std::error_code destinationFolderError(const std::filesystem::path& folder);

/// Validates the request and lists its work items, in the order they are converted. Refusals go
/// to `listener.message(nullptr, …)`:
/// - folder unit: a folder shorter than 2 characters, or a source folder that cannot be read:
///   "フォルダ指定エラー。"; an unsuitable suffix: "ファイル名として適当ではありません。";
/// - file unit: folder + separator + name shorter than 3 characters for either file, or an output
///   that is the source file itself: "ファイル名エラー。".
/// The file unit also sends progress 0 before its check, as the dialog's bar shows it.
[[nodiscard]] std::optional<std::vector<WorkItem>> planConversion(const ConversionRequest& request,
                                                                  DriverListener& listener);

/// Runs `pipeline` over `items` with up to `jobs` threads (0: one per hardware thread) and sends
/// every file's events in item order. An item whose output path an earlier item writes already
/// (a.sfc and a.SFC both give a.jwc) is not converted: it gets the message
/// "出力ファイル名が他の変換元と重なります: " followed by the earlier item's `sourceName`, and
/// counts as failed. `unit` chooses the progress positions. Does not send the final message.
///
/// In the folder unit the outputs are committed together: the pipelines stage them, each is
/// flushed to disk by one of a few flusher threads while the workers convert the next files, and
/// the files finished so far are then renamed into place in file order (`StagedFiles::flush` and
/// `commitStagedFiles` with `commitCalls`, null for the system's; called from several threads),
/// before their events are sent. At most `jobs` files convert at once; the flushes do not count. A
/// file whose output cannot be committed keeps its old destination and counts as failed, with
/// "ファイルオープンエラー。" (an SXF file written) or "ファイルが開けません。" (SFC to JWC) and
/// the output and the system's reason as detail. A pipeline that throws stops the run there: the
/// outputs of later files are not put in place. The file unit commits its one output as it is
/// written.
///
/// Once `stop` is requested no further file is begun or put in place: the files sent so far keep
/// their outputs, the others are sent as not converted (what was converted of them is let go
/// of), and the result says kStopped.
[[nodiscard]] RunResult runWorkItems(const std::vector<WorkItem>& items, Direction direction,
                                     Unit unit, const FilePipeline& pipeline, unsigned jobs,
                                     DriverListener& listener, CommitCalls* commitCalls = nullptr,
                                     std::stop_token stop = {});

/// The run of a plan that `planConversion` made of `request`: the temporary files that killed
/// runs left in the destination folder removed (`removeStaleTemporaries`), progress 0 (folder
/// unit), the files, then progress 10, "変換終了しました" ("変換を中止しました。" when the
/// request's stop left files out) and progress 0. A folder unit without a file sends only
/// "フォルダに変換するファイルがありません。" and gives kNoFiles. kNoPipeline, with nothing sent,
/// when `pipelines` has none for the request's direction.
[[nodiscard]] RunResult runPlannedConversion(const ConversionRequest& request,
                                             const std::vector<WorkItem>& items,
                                             const Pipelines& pipelines, DriverListener& listener,
                                             CommitCalls* commitCalls = nullptr);

/// Whether `path` names a file that the run of `items` reads or writes, or one of `alsoRead` (the
/// settings files it reads), so that writing something else there would destroy it: the same
/// file by any link or spelling of its path, as `isSameFile` tells (an output that does not
/// exist yet included).
[[nodiscard]] bool isFileOfRun(const std::filesystem::path& path,
                               const std::vector<WorkItem>& items,
                               std::span<const std::filesystem::path> alsoRead = {});

/// The threads each file's conversion may take in a run of `files` files with `jobs` files at
/// once (0: one per core), so that files converted at once share the cores: 0 (every core) when
/// only one file is converted at a time, else the cores divided among the files at once, at
/// least one.
unsigned threadsPerFile(std::size_t files, unsigned jobs);

/// The whole run: plan, then run the plan. kNoPipeline before planning when `pipelines` has
/// none for the request's direction.
[[nodiscard]] RunResult runConversion(const ConversionRequest& request, const Pipelines& pipelines,
                                      DriverListener& listener);

}  // namespace plovik::app
