// The report of a conversion run: per file what was read, written, changed and left out, so a
// person or a script can check a delivery. Built from the driver's events, shown by the desktop
// and written as JSON by the command line.
//
// Use:
//   app::RunReport report;
//   app::ReportingListener reporting(report, request.direction, myListener);
//   app::runConversion(request, pipelines, reporting);
//   writeRunReport(path, report);
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/driver.h"
#include "app/file_record.h"
#include "common/note.h"

namespace plovik::app {

struct FileReport {
  std::filesystem::path source;
  std::filesystem::path output;
  Direction direction = Direction::kJwcToSfc;
  /// "jwc", "sfc" or "p21": the forms of the file read and the one written; empty when unknown.
  std::string_view sourceForm, outputForm;
  bool converted = false;
  /// Not converted because the user stopped the run: nothing of it was put in place.
  bool stopped = false;
  std::vector<std::string> messages;  ///< the file's messages, as the user was shown them
  FileCounts counts;
  std::vector<Note> notes;
};

struct RunReport {
  std::vector<FileReport> files;  ///< in file order
};

/// Passes every event on to `next` unchanged and adds the report of each file to `report` once
/// the file is done.
class ReportingListener final : public DriverListener {
 public:
  ReportingListener(RunReport& report, Direction direction, DriverListener& next)
      : report_(report), direction_(direction), next_(next) {}

  void progress(int position) override { next_.progress(position); }
  void converting(const WorkItem& item) override { next_.converting(item); }
  void message(const WorkItem* item, std::string_view text) override;
  void notes(const WorkItem& item, std::string_view text) override { next_.notes(item, text); }
  void recorded(const WorkItem& item, const FileRecord& record) override;
  void fileDone(const WorkItem& item, bool converted) override;
  void notConverted(const WorkItem& item) override;

 private:
  FileReport& current(const WorkItem& item);

  RunReport& report_;
  Direction direction_;
  DriverListener& next_;
  FileReport current_;
  bool started_ = false;
};

/// The report as JSON: an array with one object per file, in file order (the fields are listed
/// in the README); "status" is "converted", "failed", or "not-converted" for a file a stopped run
/// did not convert. Texts of the drawings (in notes) are shown as UTF-8, bytes of a path that are
/// not UTF-8 as U+FFFD.
std::string runReportJson(const RunReport& report);

/// Writes `runReportJson(report)` to `path`, whole or not at all; the error when it could not.
[[nodiscard]] std::error_code writeRunReport(const std::filesystem::path& path,
                                             const RunReport& report);

}  // namespace plovik::app
