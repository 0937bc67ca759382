// CMainDlg.
#include "ui/main_dlg.h"

#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/conversion_job.h"
#include "app/driver.h"
#include "app/file_kind.h"
#include "app/memory_reuse.h"
#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "common/utf8_path.h"
#include "ui/about_dlg.h"
#include "ui/item_settings_dlg.h"
#include "ui/main_run_listener.h"
#include "ui/preview.h"
#include "ui/report_dlg.h"

namespace plovik::ui {

namespace fs = std::filesystem;

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kModeGroup = -2;
constexpr int kDirectionGroup = -3;
constexpr int kUnitGroup = -4;
constexpr int kPathRows = -5;
constexpr int kRunRow = -6;
constexpr int kButtonRow = -7;
constexpr int kManualButtons = -8;
constexpr int kEndButtons = -9;
constexpr int kFormRow = -10;

constexpr std::string_view kOtherPenCaption = "６線色以外";
// The label keeps its place in manual mode, where the pen it names is hidden.
constexpr std::string_view kOtherPenBlank = "     ";

constexpr int kPathChars = 40;
constexpr int kNameChars = 22;

std::vector<ControlDef> mainTemplate() {
  using C = CMainDlg;
  return {
      groupBox(kModeGroup, "変換モード", at(0, 0)),
      radio(C::kAutomaticId, "自動モード", 1, in(kModeGroup, 0, 0)),
      radio(C::kManualId, "マニュアルモード", 1, in(kModeGroup, 1, 0)),

      groupBox(kDirectionGroup, "変換方向", at(0, 1)),
      radio(C::kJwcToSfcId, "JWC → SFC", 2, in(kDirectionGroup, 0, 0)),
      radio(C::kSfcToJwcId, "JWC ← SFC", 2, in(kDirectionGroup, 1, 0)),
      button(C::kItemSettingsId, "変換項目設定", in(kDirectionGroup, 0, 1, 1, 2)),
      // Wide enough for its caption also while it shows blanks, so the frames stay put.
      staticText(C::kOtherPenLabelId, kOtherPenCaption, in(kDirectionGroup, 1, 1)).width(10),
      pictureCombo(C::kOtherPenId, ImageKind::kJwcPen, in(kDirectionGroup, 1, 2)),

      groupBox(kUnitGroup, "変換単位", at(0, 2)),
      radio(C::kFolderUnitId, "フォルダ単位", 3, in(kUnitGroup, 0, 0, 1, 2)),
      radio(C::kFileUnitId, "ファイル単位", 3, in(kUnitGroup, 1, 0, 1, 2)),
      label("後置文字付加", in(kUnitGroup, 2, 0)),
      edit(C::kSuffixId, in(kUnitGroup, 2, 1)).limit(1).width(3),

      panel(kPathRows, at(1, 0, 1, 3)),
      picture(C::kDirectionPictureId, Image{ImageKind::kDirection, 0}, in(kPathRows, 1, 0)),
      // In the row of the picture, which holds nothing else, so that no other control moves.
      panel(kFormRow, in(kPathRows, 1, 1)).align(Place::Align::kLeft),
      staticText(C::kFormLabelId, "出力形式", in(kFormRow, 0, 0)),
      radio(C::kFormSfcId, "SFC", 4, in(kFormRow, 0, 1)),
      radio(C::kFormP21Id, "P21", 4, in(kFormRow, 0, 2)),
      button(C::kSourceButtonId, "変換元", in(kPathRows, 0, 0)),
      staticText(C::kSourceFolderId, "", in(kPathRows, 0, 1)).width(kPathChars),
      staticText(C::kSourceFileId, "", in(kPathRows, 0, 2)).width(kNameChars),
      button(C::kDestButtonId, "変換先", in(kPathRows, 2, 0)),
      staticText(C::kDestFolderId, "", in(kPathRows, 2, 1)).width(kPathChars),
      edit(C::kDestFileId, in(kPathRows, 2, 2)).width(kNameChars),
      staticText(C::kCurrentDestFileId, "", in(kPathRows, 3, 2)).width(kNameChars),

      panel(kRunRow, at(2, 0, 1, 3)),
      executeButton(C::kExecuteId, "exc", in(kRunRow, 0, 0)),
      progressBar(C::kProgressId, in(kRunRow, 0, 1)).width(kPathChars),
      // One place for both: the preview shows in the file unit, the report in the folder unit.
      button(C::kPreviewId, "プレビュー", in(kRunRow, 0, 2)),
      button(C::kReportId, "レポート", in(kRunRow, 0, 2)),
      button(C::kStopId, "中止", in(kRunRow, 0, 2)),

      panel(kButtonRow, at(3, 0, 1, 3)),
      panel(kManualButtons, in(kButtonRow, 0, 0)).align(Place::Align::kLeft),
      button(C::kManualSettingsId, "マニュアル設定", in(kManualButtons, 0, 0)),
      button(C::kAllFilesSettingsId, "全ファイル一括設定", in(kManualButtons, 0, 1)),
      panel(kEndButtons, in(kButtonRow, 0, 1)).align(Place::Align::kRight),
      button(C::kExitId, "終了", in(kEndButtons, 0, 0)),
      button(C::kCancelId, "ｷｬﾝｾﾙ", in(kEndButtons, 0, 1)),
      button(C::kHelpId, "ﾍﾙﾌﾟ(&H)", in(kEndButtons, 0, 2)),
  };
}

// A path of the configuration (Shift_JIS) as the file system names it, and back.
fs::path pathOf(const std::string& sjisText) {
  return pathFromUtf8(sjis::toUtf8(sjisText));
}

std::string systemText(const fs::path& path) {
  return sjis::fromUtf8(utf8Of(path));
}

bool isShorterThan(const std::string& sjisText, std::size_t chars) {
  return sjis::countChars(sjisText) < chars;
}

// The choosers of the two kinds of file. SXF files are read in either form; those written are
// offered in the chosen form first, whose extension a name typed without one takes.
constexpr std::string_view kJwcFilter = "jwc Files (*.jwc)|*.jwc||";
constexpr std::string_view kJwcExtension = "*.jwc";
constexpr std::string_view kSxfSourceFilter =
    "sxf Files (*.sfc;*.p21)|*.sfc;*.p21|sfc Files (*.sfc)|*.sfc|p21 Files (*.p21)|*.p21||";
constexpr std::string_view kSfcFirstFilter = "sfc Files (*.sfc)|*.sfc|p21 Files (*.p21)|*.p21||";
constexpr std::string_view kP21FirstFilter = "p21 Files (*.p21)|*.p21|sfc Files (*.sfc)|*.sfc||";

// The folder browsers say which of the two folders they choose.
constexpr std::string_view kSourceBrowserTitle = "変換元フォルダの選択";
constexpr std::string_view kDestBrowserTitle = "変換先フォルダの選択";

// The refusals of a check on the UI thread, each as a message box.
class BoxListener final : public app::DriverListener {
 public:
  explicit BoxListener(Services& services) : services_(services) {}
  void message(const app::WorkItem*, std::string_view text) override { services_.messageBox(text); }

 private:
  Services& services_;
};

}  // namespace

CMainDlg::CMainDlg(Options options)
    : Dialog("PLOVIK", mainTemplate()), options_(std::move(options)) {
  using C = CMainDlg;
  // The platform's own rows (paint and drag icon: the host draws the icon given by `setIcon`;
  // window destroyed: the host closes its help viewer with the program) need no handler here.
  setHandlers<C>({
      {kItemSettingsId, Event::kClicked, &C::onItemSettings},
      {{kAutomaticId, kManualId}, Event::kClicked, &C::onModeClicked},
      {{kJwcToSfcId, kSfcToJwcId}, Event::kClicked, &C::onDirectionClicked},
      {{kFolderUnitId, kFileUnitId}, Event::kClicked, &C::onUnitClicked},
      {{kFormSfcId, kFormP21Id}, Event::kClicked, &C::onFormClicked},
      {kSourceButtonId, Event::kClicked, &C::chooseSource},
      {kDestButtonId, Event::kClicked, &C::chooseDestination},
      {kDestFileId, Event::kKillFocus, &C::checkDestFile},
      {kSuffixId, Event::kKillFocus, &C::checkSuffix},
      {kOtherPenId, Event::kSelChange, &C::onOtherPenChange},
      {kExecuteId, Event::kClicked, &C::runConversion},
      {kManualSettingsId, Event::kClicked, &C::onManualSettings},
      {kAllFilesSettingsId, Event::kClicked, &C::onAllFilesSettings},
      {kPreviewId, Event::kClicked, &C::showPreview},
      {kReportId, Event::kClicked, &C::showReport},
      {kStopId, Event::kClicked, &C::stopRun},
      {kExitId, Event::kClicked, &C::exitAndSave},
      {kHelpId, Event::kClicked, &C::showHelp},
  });
}

void CMainDlg::exchangeData(DataExchange& dx) {
  dx.systemText(kSuffixId, suffix_);
  dx.systemText(kSourceFolderId, sourceFolder_);
  dx.systemText(kSourceFileId, sourceFile_);
  dx.systemText(kDestFolderId, destFolder_);
  dx.systemText(kDestFileId, destFile_);
  dx.systemText(kCurrentDestFileId, currentDestFile_);
}

bool CMainDlg::onInitDialog() {
  Dialog::onInitDialog();
  appendSystemMenu(0, "");
  appendSystemMenu(kAboutCommand, std::string(kAboutEntry), std::string(kAboutShortcut));
  setIcon(Image{ImageKind::kProgramIcon, 0});

  // Without an install directory there is no file to read: a relative name would find one in
  // whatever folder the program was started from.
  if (options_.installDir.empty()) {
    config_.setDefaults();
  } else {
    MessageBoxReporter reporter(services());
    config_ = app::loadConfigOrDefaults(options_.installDir, reporter);
  }
  // Choices that are none of their buttons count as everything else reads them: automatic only
  // as 1016, JWC to SFC only as 1060, the folder unit only as 1066.
  if (config_.modeChoice != app::kModeAutomatic) config_.modeChoice = app::kModeManual;
  if (config_.directionChoice != app::kDirectionJwcToSfc) {
    config_.directionChoice = app::kDirectionSfcToJwc;
  }
  if (config_.unitChoice != app::kUnitFolder) config_.unitChoice = app::kUnitFile;
  if (config_.formChoice != app::kFormP21) config_.formChoice = app::kFormSfc;

  suffix_ = config_.savedSuffix;
  checkRadio(config_.modeChoice);
  checkRadio(config_.directionChoice);
  checkRadio(config_.unitChoice);
  checkRadio(config_.formChoice);
  enable(kExecuteId, true);
  enable(kReportId, false);
  show(kStopId, false);
  updateModeControls();
  showDirectionPicture();
  fillPenCombo();
  setSelection(kOtherPenId, config_.otherColourPen);
  loadSlotPaths();
  return true;
}

void CMainDlg::onSysCommand(int command) {
  if (command != kAboutCommand) return;
  CAboutDlg about;
  about.doModal(services());
}

void CMainDlg::onOK() {
  if (running_) return;
  Dialog::onOK();
}

void CMainDlg::onCancel() {
  if (running_) return;
  Dialog::onCancel();
}

void CMainDlg::onItemSettings() {
  CItemSettingsDlg settings(config_);
  settings.doModal(services());
}

void CMainDlg::onModeClicked(int id) {
  if (config_.modeChoice == id) return;
  config_.modeChoice = static_cast<std::int16_t>(id);
  updateModeControls();
}

void CMainDlg::onDirectionClicked(int id) {
  config_.directionChoice = static_cast<std::int16_t>(id);
  loadSlotPaths();
  showDirectionPicture();
  updateModeControls();
}

void CMainDlg::onUnitClicked(int id) {
  config_.unitChoice = static_cast<std::int16_t>(id);
  loadSlotPaths();
  updateModeControls();
}

void CMainDlg::onFormClicked(int id) {
  config_.formChoice = static_cast<std::int16_t>(id);
  // The file unit's destination follows, also while the folder unit shows, so that the name it
  // shows when the unit changes says what a run writes.
  std::string& fileUnitDest =
      config_.destFiles[app::pathSlot(app::kDirectionJwcToSfc, app::kUnitFile)];
  if (!fileUnitDest.empty()) fileUnitDest = withOutputExtension(fileUnitDest);
  if (direction() == app::Direction::kJwcToSfc && !folderUnit()) destFile_ = fileUnitDest;
  showMembers();
}

void CMainDlg::onOtherPenChange() {
  config_.otherColourPen = static_cast<std::int16_t>(selection(kOtherPenId));
  setFocus(kSfcToJwcId);
}

void CMainDlg::onManualSettings() {
  if (!checkManualPaths(!folderUnit())) return;
  if (options_.manualDialogs == nullptr) return;
  if (direction() == app::Direction::kJwcToSfc) {
    options_.manualDialogs->openJwcToSfc(*this);
  } else {
    options_.manualDialogs->openSfcToJwc(*this, false);
  }
}

void CMainDlg::onAllFilesSettings() {
  if (!checkManualPaths(false)) return;
  if (options_.manualDialogs != nullptr) options_.manualDialogs->openSfcToJwc(*this, true);
}

bool CMainDlg::checkManualPaths(bool withFiles) {
  std::string_view failure;
  if (isShorterThan(sourceFolder_, 2) || isShorterThan(destFolder_, 2)) {
    failure = msg::kFolderError;
  } else if (withFiles && (isShorterThan(sourceFile_, 2) || isShorterThan(destFile_, 2))) {
    failure = msg::kFileSpecError;
  }
  if (failure.empty()) return true;
  services().messageBox(failure);
  setFocus(kExitId);
  enable(kExecuteId, true);
  return false;
}

void CMainDlg::updateModeControls() {
  const bool automatic = config_.modeChoice == app::kModeAutomatic;
  show(kItemSettingsId, automatic);
  show(kOtherPenId, automatic);
  show(kExecuteId, automatic);
  setText(kOtherPenLabelId, automatic ? kOtherPenCaption : kOtherPenBlank);
  show(kManualSettingsId, !automatic);
  show(kAllFilesSettingsId, !automatic && config_.directionChoice == app::kDirectionSfcToJwc &&
                                config_.unitChoice == app::kUnitFolder);
  // Both show what the automatic conversion does; the manual one converts with other tables.
  show(kPreviewId, automatic && !folderUnit());
  show(kReportId, automatic && folderUnit());
  // What takes no part in the choice cannot be used: a folder run names its outputs itself and
  // a single file takes no suffix; the item settings are those of JWC to SFC.
  enable(kDestFileId, !running_ && !folderUnit());
  enable(kSuffixId, !running_ && folderUnit());
  enable(kItemSettingsId, !running_ && direction() == app::Direction::kJwcToSfc);
  // SXF files are read in either form: the form is a choice of JWC to SXF alone.
  for (int id : {kFormLabelId, kFormSfcId, kFormP21Id}) {
    enable(id, !running_ && direction() == app::Direction::kJwcToSfc);
  }
}

void CMainDlg::showDirectionPicture() {
  setPicture(kDirectionPictureId,
             Image{ImageKind::kDirection, direction() == app::Direction::kJwcToSfc ? 0 : 1});
}

void CMainDlg::fillPenCombo() {
  setImageList(kOtherPenId, ImageKind::kJwcPen);
  std::vector<Item> pens;
  pens.reserve(6);
  for (int i = 0; i < 6; ++i) pens.push_back(Item{"", i});
  setItems(kOtherPenId, std::move(pens));
}

void CMainDlg::loadSlotPaths() {
  const std::size_t slot = app::pathSlot(config_.directionChoice, config_.unitChoice);
  currentDestFile_.clear();
  sourceFolder_ = config_.sourceFolders[slot];
  sourceFile_ = config_.sourceFiles[slot];
  destFolder_ = config_.destFolders[slot];
  destFile_ = config_.destFiles[slot];
  showMembers();
}

void CMainDlg::storeSlotPaths() {
  const std::size_t slot = app::pathSlot(config_.directionChoice, config_.unitChoice);
  currentDestFile_.clear();
  config_.sourceFolders[slot] = sourceFolder_;
  config_.sourceFiles[slot] = sourceFile_;
  config_.destFolders[slot] = destFolder_;
  config_.destFiles[slot] = destFile_;
  showMembers();
}

void CMainDlg::chooseSource() {
  if (folderUnit()) {
    const std::optional<fs::path> folder =
        services().chooseFolder({std::string(kSourceBrowserTitle), pathOf(sourceFolder_)});
    if (!folder) return;
    sourceFolder_ = systemText(*folder);
    sourceFile_.clear();
    storeSlotPaths();
    return;
  }
  const bool toSfc = direction() == app::Direction::kJwcToSfc;
  FileRequest request;
  request.filter = std::string(toSfc ? kJwcFilter : kSxfSourceFilter);
  request.defaultExtension = toSfc ? std::string(kJwcExtension) : "*.sfc";
  if (!isShorterThan(sourceFile_, 3)) {
    request.initialFile = pathOf(sourceFolder_) / pathOf(sourceFile_);
  }
  const std::optional<fs::path> chosen = services().chooseFile(request);
  if (!chosen) return;
  // Split at the platform's last separator: the folder and the file's name.
  sourceFolder_ = systemText(chosen->parent_path());
  destFolder_ = sourceFolder_;
  sourceFile_ = systemText(chosen->filename());
  destFile_ = withOutputExtension(sourceFile_);
  storeSlotPaths();
}

void CMainDlg::chooseDestination() {
  if (folderUnit()) {
    const std::optional<fs::path> folder =
        services().chooseFolder({std::string(kDestBrowserTitle), pathOf(destFolder_)});
    if (!folder) return;
    destFolder_ = systemText(*folder);
    destFile_.clear();
    storeSlotPaths();
    return;
  }
  const bool toSfc = direction() == app::Direction::kJwcToSfc;
  const bool p21 = outputForm() == sxf::SxfForm::kP21;
  FileRequest request;
  request.filter = std::string(!toSfc ? kJwcFilter : p21 ? kP21FirstFilter : kSfcFirstFilter);
  request.defaultExtension = !toSfc ? std::string(kJwcExtension) : p21 ? "*.p21" : "*.sfc";
  // The output usually does not exist yet.
  request.mustExist = false;
  if (!isShorterThan(destFile_, 3)) request.initialFile = pathOf(destFolder_) / pathOf(destFile_);
  const std::optional<fs::path> chosen = services().chooseFile(request);
  if (!chosen) return;
  destFolder_ = systemText(chosen->parent_path());
  destFile_ = systemText(chosen->filename());
  // The name says the form an SXF file is written in: an SXF name chooses it, another one
  // takes its extension, as when the field is left.
  if (direction() == app::Direction::kJwcToSfc) {
    takeFormOfName(destFile_);
    destFile_ = withOutputExtension(destFile_);
  }
  storeSlotPaths();
}

void CMainDlg::checkDestFile() {
  destFile_ = sjis::fromUtf8(text(kDestFileId));
  // An empty field names no file, and stays empty rather than naming only an extension.
  if (!folderUnit() && !destFile_.empty()) {
    takeFormOfName(destFile_);
    destFile_ = withOutputExtension(destFile_);
  }
  storeSlotPaths();
}

std::string CMainDlg::outputExtension() const {
  return std::string(app::outputExtension(direction(), outputForm()));
}

void CMainDlg::takeFormOfName(const std::string& name) {
  if (direction() != app::Direction::kJwcToSfc) return;
  const app::FileKind kind = app::fileKindOf(pathOf(name));
  if (!app::isSxf(kind)) return;
  config_.formChoice = kind == app::FileKind::kP21 ? app::kFormP21 : app::kFormSfc;
  checkRadio(config_.formChoice);
}

std::string CMainDlg::withOutputExtension(const std::string& name) const {
  return app::outputBaseName(name, "") + outputExtension();
}

void CMainDlg::checkSuffix() {
  // Checked as typed: a Shift_JIS trail byte may look like a backslash, a UTF-8 one never does.
  const std::string typed = text(kSuffixId);
  suffix_ = sjis::fromUtf8(typed);
  if (!app::isSuitableSuffix(typed)) {
    services().messageBox(msg::kUnsuitableFileName);
    setFocus(kSuffixId);
    return;
  }
  config_.savedSuffix = suffix_;
}

app::Direction CMainDlg::direction() const {
  return config_.directionChoice == app::kDirectionJwcToSfc ? app::Direction::kJwcToSfc
                                                            : app::Direction::kSfcToJwc;
}

app::ConversionRequest CMainDlg::conversionRequest() const {
  app::ConversionRequest request;
  request.direction = direction();
  request.unit = folderUnit() ? app::Unit::kFolder : app::Unit::kFile;
  request.sourceFolder = pathOf(sourceFolder_);
  request.destFolder = pathOf(destFolder_);
  request.sourceFile = pathOf(sourceFile_);
  request.destFile = pathOf(destFile_);
  request.suffix = sjis::toUtf8(suffix_);
  request.jobs = options_.jobs;
  request.outputForm = outputForm();
  return request;
}

void CMainDlg::setRunning(bool running, bool stoppable) {
  running_ = running;
  for (const ControlDef& def : controls()) {
    if (def.id != kNoId && takesFocus(def.kind)) enable(def.id, !running);
  }
  if (!running) enable(kReportId, lastReport_ != nullptr);
  // The stop takes the place of the preview and the report while a folder run goes on.
  const bool stopShown = running && stoppable;
  show(kStopId, stopShown);
  enable(kStopId, stopShown);
  if (stopShown) {
    show(kPreviewId, false);
    show(kReportId, false);
  }
  if (!running) updateModeControls();
}

void CMainDlg::stopRun() {
  stop_.request_stop();
  // Pressed once: the run ends after the files begun.
  enable(kStopId, false);
}

void CMainDlg::runConversion() {
  setProgressRange(kProgressId, 0, 10);
  setRunning(true);
  stop_ = std::stop_source();
  app::ConversionRequest request = conversionRequest();
  request.stop = stop_.get_token();
  app::ConversionJob job(config_);
  job.setClock(options_.clock);
  auto status = std::make_shared<app::RunStatus>(app::RunStatus::kFinished);
  auto report = std::make_shared<app::RunReport>();
  auto choices = std::make_shared<RunChoices>();
  services().runInBackground(
      [this, request, job = std::move(job), status, report, choices](UiQueue& queue) mutable {
        RunListener listener(*this, queue, request, choices);
        // The report is gathered from the same events the dialog shows.
        app::ReportingListener reporting(*report, request.direction, listener);
        try {
          const std::optional<std::vector<app::WorkItem>> items =
              app::planConversion(request, reporting);
          if (!items) {
            *status = app::RunStatus::kRefused;
            return;
          }
          if (request.unit == app::Unit::kFolder) {
            // A destination that takes no file is said once, before any file is converted.
            const std::error_code ec = items->empty()
                                           ? std::error_code()
                                           : app::destinationFolderError(request.destFolder);
            if (ec) {
              reporting.detailedMessage(nullptr, msg::kDestinationNotWritable,
                                        {request.destFolder, ec.message()});
              *status = app::RunStatus::kRefused;
              return;
            }
            // The files are about to convert: from now on the run can be stopped.
            queue.post([this] {
              sourceFile_.clear();
              currentDestFile_.clear();
              showMembers();
              setRunning(true, true);
            });
          }
          job.setFileThreads(app::threadsPerFile(items->size(), request.jobs));
          app::suitAllocatorToRun(items->size(), request.jobs);
          *status = app::runPlannedConversion(request, *items, job.pipelines(), reporting).status;
        } catch (...) {
          listener.call(std::string(msg::kConversionAborted));
          listener.progress(0);
        }
      },
      [this, status, report, choices] { endRun(*status, report, choices->openReport); });
}

void CMainDlg::endRun(app::RunStatus status, const std::shared_ptr<app::RunReport>& report,
                      bool openReport) {
  const bool ran = status == app::RunStatus::kFinished || status == app::RunStatus::kStopped;
  if (ran) {
    lastReport_ = report;
    lastReportFile_ = pathOf(destFolder_) / pathFromUtf8(kReportFileName);
  }
  setRunning(false);
  if (status == app::RunStatus::kRefused && !folderUnit()) {
    sourceFile_.clear();
    destFile_.clear();
    showMembers();
  }
  setFocus(kExitId);
  // Asked for in the final box; the button shows a folder run's report again later.
  if (ran && openReport) showReport();
}

void CMainDlg::showReport() {
  if (!lastReport_) return;
  CReportDlg dialog(*lastReport_, lastReportFile_);
  dialog.doModal(services());
}

void CMainDlg::showPreview() {
  const app::ConversionRequest request = conversionRequest();
  BoxListener refusals(services());
  const std::optional<std::vector<app::WorkItem>> items = app::planConversion(request, refusals);
  if (!items || items->empty()) return;
  PreviewRequest preview;
  preview.source = items->front().source;
  preview.output = items->front().output;
  preview.direction = request.direction;
  setRunning(true);
  services().beginWaitCursor();
  auto built = std::make_shared<std::shared_ptr<PreviewContent>>();
  services().runInBackground(
      [this, preview, config = config_, built](UiQueue& queue) {
        QueuedMessageReporter reporter(queue, services());
        try {
          *built =
              buildPreview(preview.source, preview.output, preview.direction, config, reporter);
        } catch (...) {
          // A drawing too large for the memory left shows no preview.
          reporter.report(msg::kConversionAborted);
        }
      },
      [this, preview, built]() mutable {
        services().endWaitCursor();
        setRunning(false);
        setFocus(kPreviewId);
        if (!*built) return;
        preview.content = std::move(*built);
        services().showPreview(preview);
      });
}

void CMainDlg::exitAndSave() {
  RecordingReporter reporter;
  const bool saved = app::saveConfig(options_.installDir, config_, reporter);
  for (const std::string& message : reporter.messages) services().messageBox(message);
  // Every setting of the session would be lost without a word.
  if (!saved && reporter.messages.empty()) services().messageBox(msg::kSettingsNotSaved);
  endDialog(kIdOk);
}

void CMainDlg::showHelp() {
  std::error_code ec;
  if (!fs::is_directory(options_.installDir, ec)) {
    services().messageBox(msg::kCannotChangeCurrent);
    return;
  }
  HelpRequest request;
  request.helpFile = options_.installDir / std::string(kHelpFileName);
  request.manualPage = options_.manualPage;
  services().showHelp(request);
}

}  // namespace plovik::ui
