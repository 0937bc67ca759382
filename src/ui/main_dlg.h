// CMainDlg "PLOVIK": the program's main window. The user chooses mode, direction and unit, the
// source and the destination and a suffix, and starts an automatic conversion, which runs off the
// UI thread with its progress and names shown as it goes; manual mode opens the manual dialogs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>

#include "app/config.h"
#include "app/driver.h"
#include "app/run_report.h"
#include "sxf/sxf_file.h"
#include "ui/dialog.h"

namespace plovik::ui {

class CMainDlg : public Dialog {
 public:
  // Controls the handlers and the manual dialogs refer to.
  static constexpr int kAutomaticId = 1016;
  static constexpr int kManualId = 1017;
  static constexpr int kJwcToSfcId = 1060;
  static constexpr int kSfcToJwcId = 1061;
  static constexpr int kItemSettingsId = 1057;
  static constexpr int kOtherPenLabelId = 1019;
  static constexpr int kOtherPenId = 1007;
  static constexpr int kFolderUnitId = 1066;
  static constexpr int kFileUnitId = 1067;
  static constexpr int kSuffixId = 1031;
  static constexpr int kDirectionPictureId = 1003;
  /// The form of the SXF files JWC to SXF writes, SFC or P21, beside the direction's picture;
  /// their ids are the values "PLOVIK.CFG" stores.
  static constexpr int kFormLabelId = 1085;
  static constexpr int kFormSfcId = app::kFormSfc;
  static constexpr int kFormP21Id = app::kFormP21;
  static constexpr int kSourceButtonId = 1068;
  static constexpr int kSourceFolderId = 1076;
  static constexpr int kSourceFileId = 1075;
  static constexpr int kDestButtonId = 1069;
  static constexpr int kDestFolderId = 1077;
  static constexpr int kDestFileId = 1010;
  static constexpr int kCurrentDestFileId = 1079;
  static constexpr int kExecuteId = 1070;
  static constexpr int kProgressId = 1008;
  static constexpr int kManualSettingsId = 1018;
  static constexpr int kAllFilesSettingsId = 1020;
  /// The conversion of the file unit's file side by side with its source, in automatic mode.
  static constexpr int kPreviewId = 1080;
  /// The report of the last folder run, in automatic mode.
  static constexpr int kReportId = 1081;
  /// "中止": shown in the place of the two above while a folder run goes on; ends it after the
  /// files begun.
  static constexpr int kStopId = 1082;
  static constexpr int kExitId = 3;
  static constexpr int kCancelId = kIdCancel;
  static constexpr int kHelpId = kIdHelp;

  /// The system menu's (the window's context menu's) version entry and its key.
  static constexpr int kAboutCommand = 16;
  static constexpr std::string_view kAboutEntry = "PLOVIK のﾊﾞｰｼﾞｮﾝ情報(&A)...";
  static constexpr std::string_view kAboutShortcut = "Alt+A";

  /// The buttons of a folder run's box for a file's message: go on (the next file's message shows
  /// too), go on without further boxes (the report lists them), or stop the run.
  static constexpr int kGoOn = 0;
  static constexpr int kGoOnQuietly = 1;
  static constexpr int kStopRun = 2;
  /// The buttons of the final box: close it, or open the run's report.
  static constexpr int kCloseFinal = 0;
  static constexpr int kOpenReport = 1;

  /// The help file looked for in the install directory.
  static constexpr std::string_view kHelpFileName = "Plovik.chm";

  /// Opens the manual dialogs of both directions; the main dialog calls it after the path checks
  /// of "マニュアル設定" and "全ファイル一括設定" have passed. The dialogs read the main dialog's
  /// texts and configuration through `main` and run through `main.services()`. The object lives
  /// as long as the program, so what the manual dialogs keep between openings can live in it.
  class ManualDialogs {
   public:
    virtual ~ManualDialogs() = default;
    /// "マニュアル設定" with JWC to SFC: `CJwcToSfcDlg`.
    virtual void openJwcToSfc(CMainDlg& main) = 0;
    /// SFC to JWC: `CSfcToJwcDlg`, one file at a time from "マニュアル設定" (`allFiles` false),
    /// or analysing the whole folder first from "全ファイル一括設定" (`allFiles` true).
    virtual void openSfcToJwc(CMainDlg& main, bool allFiles) = 0;
  };

  struct Options {
    /// Where "PLOVIK.CFG" and the help file live.
    std::filesystem::path installDir;
    /// The bundled manual, shown when the help file cannot be.
    std::filesystem::path manualPage;
    /// The time stamp of the SFC files written; empty for the local time.
    sxf::SxfClock clock;
    /// Files converted at once in a folder run; 0 for one per hardware thread.
    unsigned jobs = 0;
    /// None: the manual buttons check the paths and open nothing.
    ManualDialogs* manualDialogs = nullptr;
  };

  explicit CMainDlg(Options options);

  /// The configuration the dialog loaded when it opened, and the settings dialogs change.
  app::ProgramConfig& config() { return config_; }
  const Options& options() const { return options_; }
  /// True from the start of a conversion (or of building a preview) until it has ended.
  bool running() const { return running_; }
  /// The report of the last run started from the execute button (one row in the file unit); null
  /// before the first.
  const app::RunReport* lastReport() const { return lastReport_.get(); }

  // The six texts as the dialog holds them, Shift_JIS bytes like the configuration's paths.
  const std::string& suffix() const { return suffix_; }
  const std::string& sourceFolder() const { return sourceFolder_; }
  const std::string& sourceFile() const { return sourceFile_; }
  const std::string& destFolder() const { return destFolder_; }
  const std::string& destFile() const { return destFile_; }
  const std::string& currentDestFile() const { return currentDestFile_; }

 protected:
  bool onInitDialog() override;
  void exchangeData(DataExchange& dx) override;
  void onSysCommand(int command) override;
  /// Enter (the platform's confirmation) and Cancel, the close box and Escape end the dialog
  /// without saving, except while a conversion runs.
  void onOK() override;
  void onCancel() override;

 private:
  class RunListener;

  void onItemSettings();
  void onModeClicked(int id);
  void onDirectionClicked(int id);
  void onUnitClicked(int id);
  void onFormClicked(int id);
  void onOtherPenChange();
  void onManualSettings();
  void onAllFilesSettings();
  void showPreview();
  void showReport();
  /// "中止", and the button of the same name in a failed file's box: no further file is begun.
  void stopRun();

  void updateModeControls();
  void showDirectionPicture();
  void fillPenCombo();
  void loadSlotPaths();
  void storeSlotPaths();
  void chooseSource();
  void chooseDestination();
  void checkDestFile();
  void checkSuffix();
  void runConversion();
  void exitAndSave();
  void showHelp();

  /// Pushes the six texts into their controls.
  void showMembers() { updateData(false); }
  bool folderUnit() const { return config_.unitChoice == app::kUnitFolder; }
  app::Direction direction() const;
  sxf::SxfForm outputForm() const { return app::outputFormOf(config_.formChoice); }
  /// ".jwc", or the extension of the chosen SXF form.
  std::string outputExtension() const;
  /// `name` with everything from its last "." replaced by `outputExtension`.
  std::string withOutputExtension(const std::string& name) const;
  /// JWC to SXF: a destination file named with an SXF form's extension chooses that form.
  void takeFormOfName(const std::string& name);
  app::ConversionRequest conversionRequest() const;
  /// Disables (or enables again) every control a user can operate; a run that can be stopped
  /// shows "中止" meanwhile, enabled.
  void setRunning(bool running, bool stoppable = false);
  void endRun(app::RunStatus status, const std::shared_ptr<app::RunReport>& report,
              bool openReport);
  /// The path checks of the manual buttons; false after their message.
  bool checkManualPaths(bool withFiles);

  Options options_;
  app::ProgramConfig config_;
  std::string suffix_;
  std::string sourceFolder_;
  std::string sourceFile_;
  std::string destFolder_;
  std::string destFile_;
  std::string currentDestFile_;
  bool running_ = false;
  // The stop of the folder run going on.
  std::stop_source stop_;
  std::shared_ptr<app::RunReport> lastReport_;
  std::filesystem::path lastReportFile_;
};

}  // namespace plovik::ui
