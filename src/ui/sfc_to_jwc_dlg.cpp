// CSfcToJwcDlg.
#include "ui/sfc_to_jwc_dlg.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "common/utf8_path.h"
#include "convert/sfc2jwc/convert.h"
#include "convert/sfc2jwc/st2.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"
#include "ui/text_conv_dlg.h"

namespace plovik::ui {

namespace fs = std::filesystem;

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kPathRows = -2;
constexpr int kSettingsButtons = -3;
constexpr int kDetailGroup = -4;
constexpr int kButtonRow = -5;

constexpr int kPathChars = 60;

constexpr std::string_view kSettingsFilter = "設定ファイル (*.st2)|*.st2||";
constexpr std::string_view kSettingsExtension = ".st2";

using C = CSfcToJwcDlg;

// The path fields are read-only and only display the current pair of files. The execute and
// settings-writing buttons are part of the layout from the start, but onInitDialog hides them
// until confirmed shows them.
std::vector<ControlDef> sfcToJwcTemplate() {
  return {
      panel(kPathRows, at(0, 0)),
      label("変換元：", in(kPathRows, 0, 0)),
      edit(C::kSourcePathId, in(kPathRows, 0, 1)).readonly().width(kPathChars),
      label("変換先：", in(kPathRows, 1, 0)),
      edit(C::kDestPathId, in(kPathRows, 1, 1)).readonly().width(kPathChars),
      panel(kSettingsButtons, at(0, 1)).align(Place::Align::kRight),
      button(C::kReadSettingsId, "設定ファイル読込", in(kSettingsButtons, 0, 0)),
      button(C::kWriteSettingsId, "設定ファイル書込", in(kSettingsButtons, 1, 0)),

      groupBox(kDetailGroup, "詳細設定", at(1, 0, 1, 2)),
      button(C::kTextId, "文字変換", in(kDetailGroup, 0, 0)),
      button(C::kLineColourId, "線色変換", in(kDetailGroup, 0, 1)),
      button(C::kLineTypeId, "線種変換", in(kDetailGroup, 0, 2)),
      label(msg::kSetupBeforeConvert, in(kDetailGroup, 1, 0, 1, 3)),

      panel(kButtonRow, at(2, 0, 1, 2)).align(Place::Align::kRight),
      executeButton(C::kExecuteId, "RUNEXC", in(kButtonRow, 0, 0)),
      button(C::kOkId, "OK", in(kButtonRow, 0, 1)),
      button(C::kCancelId, "ｷｬﾝｾﾙ", in(kButtonRow, 0, 2)),
  };
}

}  // namespace

// The main dialog and the tables are kept by reference, so settings confirmed here remain in the
// caller's tables after this dialog closes. The row pens, the loaded flag and the confirmation
// bits belong to the dialog and start afresh with each new one.
CSfcToJwcDlg::CSfcToJwcDlg(CMainDlg& main, SfcToJwcManualTables& tables, bool allFiles)
    : Dialog(std::string(kTitle), sfcToJwcTemplate()),
      main_(main),
      tables_(tables),
      allFiles_(allFiles),
      files_(main, app::Direction::kSfcToJwc),
      work_(*this) {
  // The member's own initialiser leaves zeros, so each row is set to -1 here before the line
  // colour dialog or the settings file code sees it.
  colourRowPen_.fill(-1);
  setHandlers<C>({
      {kTextId, Event::kClicked, &C::onText},
      {kLineColourId, Event::kClicked, &C::onLineColour},
      {kLineTypeId, Event::kClicked, &C::onLineType},
      {kReadSettingsId, Event::kClicked, &C::onReadSettings},
      {kWriteSettingsId, Event::kClicked, &C::onWriteSettings},
      {kExecuteId, Event::kClicked, &C::onExecute},
      {{kOkId, kCancelId}, Event::kClicked, &C::onCloseClicked},
  });
}

bool CSfcToJwcDlg::onInitDialog() {
  Dialog::onInitDialog();
  // The button is enabled but hidden: from here on its visibility alone decides whether a
  // conversion can be started.
  enable(kExecuteId, true);
  show(kExecuteId, false);
  show(kWriteSettingsId, false);
  subDialogsDone_ = 0;
  setFocus(kTextId);

  MessageBoxReporter reporter(services());
  // A folder without SFC files leaves nothing to analyse or convert.
  if (!files_.scan(reporter)) {
    showEndState();
    return true;
  }
  // All-files mode analyses the whole list first and selects the first file only in the follow-up
  // step. Per-file mode must select first, because the file to analyse is the current one.
  if (allFiles_) {
    analyse(files_.sources(), [this] {
      files_.first();
      showPaths();
    });
  } else {
    files_.first();
    showPaths();
    analyse({files_.source()}, {});
  }
  return true;
}

void CSfcToJwcDlg::onOK() {
  if (!work_.busy()) endDialog(kIdOk);
}

// The dialog's OK button has its own id, 1200, so it is translated to the standard result the
// opener can test for. While work is running the click is ignored, since the job uses this
// dialog's members.
void CSfcToJwcDlg::onCloseClicked(int id) {
  if (!work_.busy()) endDialog(id == kCancelId ? kIdCancel : kIdOk);
}

void CSfcToJwcDlg::showPaths() {
  setText(kSourcePathId, utf8Of(files_.source()));
  setText(kDestPathId, utf8Of(files_.dest()));
}

void CSfcToJwcDlg::analyse(std::vector<fs::path> files, std::function<void()> then) {
  tables_.settings.otherColourPen = main_.config().otherColourPen;
  work_.run(
      [this, files = std::move(files)](Reporter& reporter, NoteSink& notes) -> std::size_t {
        sfc2jwc::clearSfcAnalysis(tables_.settings, tables_.styles);
        // A file the reader refuses has reported why; the others still count.
        for (const fs::path& file : files) {
          (void)sfc2jwc::analyseSfcFile(drawing_, store_, file, tables_.settings, tables_.styles,
                                        reporter, notes);
        }
        return 0;  // the features left out are said by the conversion
      },
      std::move(then));
}

// Only a result of OK counts as confirmed; leaving the text dialog any other way keeps the bits as
// they were.
void CSfcToJwcDlg::onText() {
  CTextConvDlg dialog(tables_.settings, tables_.styles, settingsLoaded_);
  if (dialog.doModal(services()) == kIdOk) confirmed(kTextDone);
}

void CSfcToJwcDlg::onLineColour() {
  CLineColorConvDlg dialog(tables_.settings, colourRowPen_, settingsLoaded_);
  if (dialog.doModal(services()) == kIdOk) confirmed(kLineColourDone);
}

void CSfcToJwcDlg::onLineType() {
  CLineTypeConvDlg dialog(tables_.settings, settingsLoaded_);
  if (dialog.doModal(services()) == kIdOk) confirmed(kLineTypeDone);
}

// The three dialogs may be confirmed in any order, and repeating one adds nothing: text and line
// colour give 1 | 2 = 3, and line type then makes 3 | 4 = 7, which shows the buttons. Without a
// current file they stay hidden.
void CSfcToJwcDlg::confirmed(int bit) {
  subDialogsDone_ |= bit;
  if (subDialogsDone_ != kAllDone || !files_.hasFile()) return;
  show(kExecuteId, true);
  show(kWriteSettingsId, true);
}

void CSfcToJwcDlg::onReadSettings() {
  FileRequest request;
  request.filter = std::string(kSettingsFilter);
  request.defaultExtension = std::string(kSettingsExtension);
  const std::optional<fs::path> path = services().chooseFile(request);
  if (!path) return;
  // Read into copies: a damaged file changes nothing.
  sfc2jwc::SfcToJwcSettings settings = tables_.settings;
  // The row pens are copied along with the settings and both are assigned together after a full
  // read, so the two always come from the same file.
  sfc2jwc::ColourRowPens rows = colourRowPen_;
  switch (sfc2jwc::readSt2File(*path, settings, rows)) {
    case SettingsReadStatus::kRead:
      tables_.settings = settings;
      colourRowPen_ = rows;
      settingsLoaded_ = true;
      // The sub-dialogs are to show the loaded tables before the next conversion.
      subDialogsDone_ = 0;
      break;
    case SettingsReadStatus::kDamaged:
      services().messageBox(msg::kDamagedFile);
      break;
    // Nothing is shown and nothing changes when the file cannot be opened; only a damaged one gets
    // a message.
    case SettingsReadStatus::kCannotOpen:
      break;
  }
}

// Saves the settings together with the row pens, the same pair onReadSettings loads. The button
// appears only after all three dialogs are confirmed, so a file is written from confirmed tables.
void CSfcToJwcDlg::onWriteSettings() {
  FileRequest request;
  request.kind = FileRequest::Kind::kSave;
  request.filter = std::string(kSettingsFilter);
  request.defaultExtension = std::string(kSettingsExtension);
  request.mustExist = false;
  const std::optional<fs::path> path = services().chooseFile(request);
  if (!path) return;
  if (!sfc2jwc::writeSt2File(*path, tables_.settings, colourRowPen_)) {
    services().messageBox(msg::kCannotOpenFile);
  }
}

void CSfcToJwcDlg::onExecute() {
  tables_.settings.otherColourPen = main_.config().otherColourPen;
  converted_ = false;
  work_.run(
      [this, source = files_.source(), dest = files_.dest()](Reporter& reporter,
                                                             NoteSink& notes) -> std::size_t {
        // A file the reader refuses is not written, so a drawing already there stays.
        app::FileCounts counts;
        converted_ = app::convertSfcFileToJwc(drawing_, store_, source, dest, tables_.settings,
                                              sfc2jwc::Mapping::kManualTables, tables_.styles,
                                              reporter, notes, &counts);
        return counts.drawableLeftOut;
      },
      [this] {
        subDialogsDone_ = 0;
        if (converted_) services().messageBox(msg::kConversionFinished);
        advance();
      });
}

// Runs after a failed conversion too, so a file that cannot be converted does not stop the folder.
void CSfcToJwcDlg::advance() {
  // For a single file the dialog stays usable: confirming all three dialogs again brings the
  // execute button back for the same file.
  if (!files_.folderUnit()) {
    show(kExecuteId, false);
    return;
  }
  if (!files_.next()) {
    showEndState();
    return;
  }
  // The buttons are hidden before the next file is shown, and with the bits at 0 only a new round
  // of confirmations returns them.
  show(kExecuteId, false);
  show(kWriteSettingsId, false);
  showPaths();
  // All-files mode keeps the analysis of the whole folder.
  if (!allFiles_) analyse({files_.source()}, {});
}

// Used when the folder has no files and when its last one is done. Focus moves to OK because the
// button that held it may be among those hidden.
void CSfcToJwcDlg::showEndState() {
  for (int id :
       {kExecuteId, kReadSettingsId, kWriteSettingsId, kTextId, kLineColourId, kLineTypeId}) {
    show(id, false);
  }
  setFocus(kOkId);
}

}  // namespace plovik::ui
