// CReportDlg "変換レポート": the report of a run, in Japanese. Above, the totals of the run and a
// choice of the files listed (all, those not converted, those with notes or messages); then one
// row per file with its status and counts, and the selected file's paths, counts, messages and
// notes below; "レポート保存" writes the report as `plovik --report` writes it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_report.h"
#include "ui/dialog.h"

namespace plovik::ui {

/// The name a run's report is offered to be saved under, in the destination folder.
inline constexpr std::string_view kReportFileName = "変換レポート.json";

class CReportDlg : public Dialog {
 public:
  static constexpr int kFilesId = 1001;
  static constexpr int kDetailsId = 1002;
  static constexpr int kSaveId = 1003;
  static constexpr int kTotalsId = 1004;
  static constexpr int kFilterId = 1005;
  static constexpr int kOkId = kIdOk;
  static constexpr std::string_view kTitle = "変換レポート";

  /// The items of the choice of files, in this order.
  enum class Filter { kAll, kNotConverted, kWithNotes };

  /// `suggestedFile` is the file the save dialog offers first. `report` must outlive the dialog.
  CReportDlg(const app::RunReport& report, std::filesystem::path suggestedFile);

  /// The line of totals: files by status, files with notes or messages, elements read and
  /// written.
  static std::string totalsText(const app::RunReport& report);
  /// The row of file `file` in the list: status, names, what was read and written, how many
  /// messages and notes.
  static std::string fileRow(const app::FileReport& file);
  /// The lines shown for file `file`: its paths and status, what it read and wrote by kind, its
  /// messages, then its notes, with their places on the sheet.
  static std::vector<std::string> detailRows(const app::FileReport& file);
  /// Whether `filter` lists `file`.
  static bool lists(Filter filter, const app::FileReport& file);

 protected:
  bool onInitDialog() override;

 private:
  void onFilterChange();
  void onFileChange();
  void onSave();
  /// Fills the list with the files `filter` lists and shows the first worth reading about.
  void showFiles(Filter filter);
  void showDetails(int row);

  const app::RunReport& report_;
  std::filesystem::path suggestedFile_;
  // The file of each row of the list.
  std::vector<std::size_t> rows_;
};

}  // namespace plovik::ui
