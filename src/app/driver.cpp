// Validation, enumeration and output names of a conversion run, and the run itself.
#include "app/driver.h"

#include <algorithm>
#include <utility>

#include "app/folder_run.h"
#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/parallel.h"
#include "common/same_file.h"
#include "common/utf8_path.h"

namespace plovik::app {

namespace fs = std::filesystem;

namespace {

// Characters of a path as the user typed it, in UTF-8: continuation bytes do not count.
std::size_t charCount(const fs::path& path) {
  const std::string text = utf8Of(path);
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
  }));
}

const FilePipeline& pipelineOf(const Pipelines& pipelines, Direction direction) {
  switch (direction) {
    case Direction::kJwcToSfc:
      return pipelines.jwcToSfc;
    case Direction::kSfcToJwc:
      break;
    case Direction::kSxfToSxf:
      return pipelines.sxfToSxf;
  }
  return pipelines.sfcToJwc;
}

}  // namespace

std::string_view sourceExtension(Direction direction) {
  return direction == Direction::kJwcToSfc ? ".jwc" : ".sfc";
}

std::string_view outputExtension(Direction direction, sxf::SxfForm form) {
  if (direction == Direction::kSfcToJwc) return ".jwc";
  return form == sxf::SxfForm::kP21 ? ".p21" : ".sfc";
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
  if (direction != Direction::kJwcToSfc && endsWithIgnoringAsciiCase(name, ".p21")) return true;
  return endsWithIgnoringAsciiCase(name, sourceExtension(direction));
}

bool findSourceFiles(const fs::path& folder, Direction direction, std::vector<std::string>& names) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    std::string name = utf8Of(it->path().filename());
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

std::error_code destinationFolderError(const fs::path& folder) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (ec) return ec;
  if (!fs::is_directory(status)) return std::make_error_code(std::errc::not_a_directory);
  // Permission bits do not say it all (a read-only mount, a full disk, access lists): a file
  // made the way the outputs are made does. It is never committed, so nothing stays behind.
  AtomicFileWriter probe(folder / "probe");
  if (std::error_code error = probe.open()) return error;
  return probe.append(std::string_view("\0", 1));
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
      item.outputName = outputBaseName(name, request.suffix) +
                        std::string(outputExtension(request.direction, request.outputForm));
      item.source = request.sourceFolder / pathFromUtf8(name);
      item.output = request.destFolder / pathFromUtf8(item.outputName);
      item.sourceName = std::move(name);
      items.push_back(std::move(item));
    }
    return items;
  }

  listener.progress(0);
  WorkItem item;
  item.source = request.sourceFolder / request.sourceFile;
  item.output = request.destFolder / request.destFile;
  item.sourceName = utf8Of(request.sourceFile);
  item.outputName = utf8Of(request.destFile);
  // Folder, separator and name: a path of fewer than three characters (a separator and one
  // letter) names no file.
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
                       CommitCalls* commitCalls, std::stop_token stop) {
  return FolderRun(items, direction, unit, pipeline, listener, commitCalls, nullptr,
                   std::move(stop))
      .run(jobs);
}

RunResult runPlannedConversion(const ConversionRequest& request, const std::vector<WorkItem>& items,
                               const Pipelines& pipelines, DriverListener& listener,
                               CommitCalls* commitCalls) {
  const FilePipeline& pipeline = pipelineOf(pipelines, request.direction);
  if (!pipeline) return {RunStatus::kNoPipeline, 0, 0};
  // A folder without drawings is said so, not passed off as a run that converted them all.
  if (request.unit == Unit::kFolder && items.empty()) {
    listener.message(nullptr, msg::kNoFilesInFolder);
    return {RunStatus::kNoFiles, 0, 0};
  }
  // What earlier runs that were killed while writing left in the folder goes first.
  removeStaleTemporaries(request.destFolder);
  if (request.unit == Unit::kFolder) listener.progress(0);
  RunResult result = runWorkItems(items, request.direction, request.unit, pipeline, request.jobs,
                                  listener, commitCalls, request.stop);
  listener.progress(10);
  listener.message(nullptr, result.status == RunStatus::kStopped ? msg::kConversionStopped
                                                                 : msg::kConversionFinished);
  listener.progress(0);
  return result;
}

bool isFileOfRun(const fs::path& path, const std::vector<WorkItem>& items,
                 std::span<const fs::path> alsoRead) {
  const auto same = [&path](const fs::path& file) { return isSameFile(path, file); };
  return std::any_of(
             items.begin(), items.end(),
             [&](const WorkItem& item) { return same(item.source) || same(item.output); }) ||
         std::any_of(alsoRead.begin(), alsoRead.end(), same);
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
