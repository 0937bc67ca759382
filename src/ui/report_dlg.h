// CReportDlg "変換レポート": the report of a folder run, one row per file with its status and
// counts, the selected file's paths, counts, messages and notes below, and "レポート保存", which
// writes the report as `plovik --report` writes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_report.h"
#include "ui/dialog.h"

namespace plovik::ui {

class CReportDlg : public Dialog {
 public:
  static constexpr int kFilesId = 1001;
  static constexpr int kDetailsId = 1002;
  static constexpr int kSaveId = 1003;
  static constexpr int kOkId = kIdOk;
  static constexpr std::string_view kTitle = "変換レポート";

  /// `suggestedFile` is the file the save dialog offers first.
  CReportDlg(const app::RunReport& report, std::filesystem::path suggestedFile);

  /// The row of file `file` in the list: status, names, what was read and written, how many
  /// messages and notes.
  static std::string fileRow(const app::FileReport& file);
  /// The lines shown for file `file`: its paths, what it read and wrote by kind, its messages,
  /// then its notes as the command line prints them, with their places on the sheet.
  static std::vector<std::string> detailRows(const app::FileReport& file);

 protected:
  bool onInitDialog() override;

 private:
  void onFileChange();
  void onSave();
  void showDetails(int file);

  const app::RunReport& report_;
  std::filesystem::path suggestedFile_;
};

}  // namespace plovik::ui
