// CSfcToJwcDlg "SFC-->JWC": the manual SFC to JWC conversion. It analyses the SFC file to convert
// (or, in all-files mode, every SFC file of the folder) for its text styles and its pairs of
// colour and width, lets the user map them through the text, line colour and line type dialogs,
// and converts one file per click of its execute button with the manual tables. ".st2" settings
// files keep the tables.
#pragma once

#include <filesystem>
#include <string_view>

#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/store.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/drawing.h"
#include "ui/dialog.h"
#include "ui/file_work.h"
#include "ui/main_dlg.h"
#include "ui/manual_files.h"

namespace plovik::ui {

/// The manual SFC to JWC tables and the text styles of the last analysis. They keep their
/// contents from one opening of the manual dialog to the next, so whoever opens it keeps them as
/// long as the program runs.
struct SfcToJwcManualTables {
  sfc2jwc::SfcToJwcSettings settings;
  sfc2jwc::TextStyleTable styles;
};

class CSfcToJwcDlg : public Dialog {
 public:
  static constexpr std::string_view kTitle = "SFC-->JWC";

  static constexpr int kSourcePathId = 1021;
  static constexpr int kDestPathId = 1022;
  static constexpr int kReadSettingsId = 1259;
  static constexpr int kWriteSettingsId = 1260;
  static constexpr int kTextId = 1201;
  static constexpr int kLineColourId = 1198;
  static constexpr int kLineTypeId = 1199;
  static constexpr int kExecuteId = 1202;
  static constexpr int kOkId = 1200;
  static constexpr int kCancelId = kIdCancel;

  /// The bits of `subDialogsDone`.
  static constexpr int kTextDone = 1;
  static constexpr int kLineColourDone = 2;
  static constexpr int kLineTypeDone = 4;
  static constexpr int kAllDone = 7;

  /// Converts with the paths, the unit, the suffix and the other-colour pen `main` shows when
  /// the dialog opens, with `tables`. `allFiles` analyses every SFC file of the folder into the
  /// same tables before the first is converted. `main` and `tables` must outlive the dialog.
  CSfcToJwcDlg(CMainDlg& main, SfcToJwcManualTables& tables, bool allFiles);

  int subDialogsDone() const { return subDialogsDone_; }
  bool settingsLoaded() const { return settingsLoaded_; }
  const sfc2jwc::ColourRowPens& colourRowPen() const { return colourRowPen_; }

 protected:
  bool onInitDialog() override;
  /// Enter closes the dialog, as "OK", "ｷｬﾝｾﾙ", Escape and the close box do, except while a
  /// file is analysed or converted.
  void onOK() override;

 private:
  void onText();
  void onLineColour();
  void onLineType();
  void onReadSettings();
  void onWriteSettings();
  void onExecute();
  void onCloseClicked(int id);

  void confirmed(int bit);
  void showPaths();
  /// Clears the analysis, then analyses `files` into it.
  void analyse(std::vector<std::filesystem::path> files, std::function<void()> then);
  /// After a conversion: the next file of the folder (analysed in per-file mode), or the end
  /// state.
  void advance();
  /// Only "OK" and "ｷｬﾝｾﾙ" remain.
  void showEndState();

  CMainDlg& main_;
  SfcToJwcManualTables& tables_;
  bool allFiles_;
  ManualFiles files_;
  FileWork work_;
  jwc::JwcDrawing drawing_;
  sfc2jwc::ImportedElementStore store_;
  int subDialogsDone_ = 0;
  sfc2jwc::ColourRowPens colourRowPen_{};
  bool settingsLoaded_ = false;
  bool converted_ = false;  // what the last conversion left for the UI thread
};

}  // namespace plovik::ui
