// The Qt host's services.
#include "qt/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QThread>
#include <QUrl>
#include <algorithm>

#include <algorithm>

#include "common/messages.h"
#include "qt/dialog_window.h"
#include "qt/preview_window.h"
#include "qt/text.h"
#include "ui/report_dlg.h"

namespace plovik::qt {

namespace {

// Carries out what the dialogs ask of their host: modal windows, message boxes, file choice, help,
// previews and background work. runModal opens a dialog's window, runs its event loop and then
// waits for background tasks before giving the result. Tasks reach the UI thread through QueuedUi,
// and each event run that way ends in refreshAll, which brings windows up to date and closes those
// whose dialog has ended. receiver_ is the object these queued calls are addressed to, so it has
// to outlive the tasks.
constexpr const char* kProgramName = "PLOVIK";

// Viewers of the help file looked for on PATH, in this order.
const char* const kChmViewers[] = {"xchm", "kchmviewer"};

// Families tried, in this order, when the application's font has no Japanese.
const char* const kJapaneseFamilies[] = {"Noto Sans CJK JP", "IPAPGothic", "IPAexGothic",
                                         "IPAGothic",        "VL PGothic", "Takao PGothic"};

// Takes the first that fits: the application's font if it has Japanese, the first listed family
// that is installed, whichever Japanese family comes first, or the font unchanged. The former
// family stays second in the list for characters the new one lacks.
QFont chooseFont() {
  QFont font = QApplication::font();
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (japanese.contains(font.family())) return font;
  for (const char* family : kJapaneseFamilies) {
    if (japanese.contains(QString::fromLatin1(family))) {
      font.setFamilies({QString::fromLatin1(family), font.family()});
      return font;
    }
  }
  if (!japanese.isEmpty()) font.setFamilies({japanese.front(), font.family()});
  return font;
}

// Runs a background task's events on the UI thread.
class QueuedUi final : public ui::UiQueue {
 public:
  QueuedUi(QtHost& host, QObject* receiver) : host_(host), receiver_(receiver) {}

  void post(std::function<void()> event) override {
    QtHost* host = &host_;
    // Returns at once. The queued call owns the event and holds the host instead of this object,
    // so it can still run after the queue itself is gone.
    QMetaObject::invokeMethod(
        receiver_,
        [host, event = std::move(event)] {
          event();
          host->refreshAll();
        },
        Qt::QueuedConnection);
  }

  void call(std::function<void()> event) override {
    QtHost* host = &host_;
    // Holding event by reference is enough, since call() does not return before it has run.
    const auto run = [host, &event] {
      event();
      host->refreshAll();
    };
    // A blocking queued call to the caller's own thread would deadlock, so there the event runs
    // directly.
    if (QThread::currentThread() == receiver_->thread()) {
      run();
    } else {
      QMetaObject::invokeMethod(receiver_, run, Qt::BlockingQueuedConnection);
    }
  }

 private:
  QtHost& host_;
  QObject* receiver_;
};

// The manual in a window of its own, which Escape and the platform's close key close too.
class HelpWindow final : public QTextBrowser {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(event);
  }
};

}  // namespace

QStringList nameFilters(std::string_view filter) {
  const QStringList parts = toQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    QString patterns = parts[i + 1];
    if (description.isEmpty() && patterns.isEmpty()) break;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open < 0) {
      filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
      continue;
    }
    // Qt takes the patterns of the parentheses apart at spaces, where the description as the
    // dialogs write it separates them by semicolons.
    filters << description.left(open) +
                   description.mid(open).replace(QLatin1Char(';'), QLatin1Char(' '));
  }
  return filters;
}

QtHost::QtHost() : font_(chooseFont()), receiver_(new QObject) {}

QtHost::~QtHost() {
  waitForTasks(0);
  // The help viewers end with the program, as its help windows do.
  for (const QPointer<QProcess>& viewer : helpViewers_) {
    if (viewer.isNull() || viewer->state() == QProcess::NotRunning) continue;
    viewer->terminate();
    if (!viewer->waitForFinished(2000)) viewer->kill();
    viewer->waitForFinished(1000);
  }
  delete helpWindow_.data();
  for (const QPointer<PreviewWindow>& preview : previews_) delete preview.data();
  delete receiver_;
}

QWidget* QtHost::helpWindow() const {
  return helpWindow_.data();
}

// The newest visible window, so that boxes open over what the user sees. If none is visible yet,
// as while the first dialog is initialised, the newest one serves; without windows the result is
// null and the box has no parent.
QWidget* QtHost::topWindow() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->isVisible()) return *it;
  }
  return windows_.empty() ? nullptr : windows_.back();
}

void QtHost::refreshAll() {
  // A copy: closing a window may end a nested loop that destroys it.
  const std::vector<DialogWindow*> windows = windows_;
  for (DialogWindow* window : windows) {
    // open() keeps busy_ raised while initDialog runs, so an event arriving meanwhile neither
    // shows nor closes a half-initialised dialog.
    if (window->busy_ > 0) continue;
    window->sync();
    window->closeIfEnded();
  }
}

std::unique_ptr<DialogWindow> QtHost::open(ui::Dialog& dialog) {
  auto window = std::make_unique<DialogWindow>(dialog, *this, topWindow());
  ++window->busy_;
  dialog.initDialog(*this);
  --window->busy_;
  // Makes up for the refreshes skipped while the window was busy.
  window->sync();
  return window;
}

int QtHost::runModal(ui::Dialog& dialog) {
  // The work this dialog starts refers to it, so it outlives that work; the work of the windows
  // below it goes on, and may be what opened it.
  const std::uint64_t firstTask = nextTask_;
  const std::unique_ptr<DialogWindow> window = open(dialog);
  // Modal to the windows below it and to nothing else: the help and preview windows stay
  // usable, and the first window blocks nothing.
  window->setWindowModality(Qt::WindowModal);
  if (!dialog.ended()) window->exec();
  waitForTasks(firstTask);
  return dialog.ended() ? dialog.result() : ui::kIdCancel;
}

ui::Answer QtHost::messageBox(std::string_view text, ui::Buttons buttons) {
  QMessageBox box(topWindow());
  box.setWindowModality(Qt::WindowModal);
  box.setWindowTitle(QString::fromLatin1(kProgramName));
  box.setText(toQString(text));
  box.setFont(font_);
  switch (buttons) {
    case ui::Buttons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case ui::Buttons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case ui::Buttons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return ui::Answer::kCancel;
    case QMessageBox::Yes:
      return ui::Answer::kYes;
    case QMessageBox::No:
      return ui::Answer::kNo;
    default:
      return buttons == ui::Buttons::kOkCancel ? ui::Answer::kCancel : ui::Answer::kOk;
  }
}

int QtHost::choiceBox(std::string_view text, const std::vector<std::string>& captions) {
  QMessageBox box(topWindow());
  box.setWindowModality(Qt::WindowModal);
  box.setWindowTitle(QString::fromLatin1(kProgramName));
  box.setText(toQString(text));
  box.setFont(font_);
  std::vector<QPushButton*> buttons;
  buttons.reserve(captions.size());
  for (const std::string& caption : captions) {
    buttons.push_back(box.addButton(toQString(caption), QMessageBox::AcceptRole));
  }
  if (!buttons.empty()) {
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.front());
  }
  box.exec();
  const auto pressed = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  return pressed == buttons.end() ? 0 : static_cast<int>(pressed - buttons.begin());
}

std::optional<std::filesystem::path> QtHost::chooseFile(const ui::FileRequest& request) {
  const bool save = request.kind == ui::FileRequest::Kind::kSave;
  QFileDialog dialog(topWindow());
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setFont(font_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(nameFilters(request.filter));
  QString suffix = toQString(request.defaultExtension);
  while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.'))) {
    suffix.remove(0, 1);
  }
  if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.askOverwrite);
  if (!request.initialFile.empty()) {
    const QFileInfo initial(pathToQString(request.initialFile));
    dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
  } else if (const auto last = lastFolders_.find(request.filter); last != lastFolders_.end()) {
    // A chooser that names no file starts where the last file of its kind was.
    dialog.setDirectory(last->second);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  lastFolders_[request.filter] = QFileInfo(chosen).absolutePath();
  if (!save && request.askCreate && !QFileInfo::exists(chosen)) {
    const std::string question =
        toUtf8(QFileInfo(chosen).fileName()) + "\n" + std::string(msg::kCreateFilePrompt);
    if (messageBox(question, ui::Buttons::kYesNo) != ui::Answer::kYes) return std::nullopt;
  }
  return toPath(chosen);
}

std::optional<std::filesystem::path> QtHost::chooseFolder(const ui::FolderRequest& request) {
  QFileDialog dialog(topWindow(), toQString(request.title));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setFont(font_);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!request.initialFolder.empty()) dialog.setDirectory(pathToQString(request.initialFolder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().front();
  if (folder.isEmpty()) return std::nullopt;
  return toPath(folder);
}

void QtHost::beginWaitCursor() {
  // Qt stacks override cursors, so nested waits work as long as each begin is matched by one end.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtHost::endWaitCursor() {
  QApplication::restoreOverrideCursor();
}

QString findChmViewer() {
  for (const char* name : kChmViewers) {
    QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

void QtHost::showHelp(const ui::HelpRequest& request) {
  const QString helpFile = pathToQString(request.helpFile);
  if (!request.helpFile.empty() && QFileInfo::exists(helpFile)) {
    const QString viewer = findChmViewer();
    if (!viewer.isEmpty()) {
      // The file is one argument of the program, never part of a command line a shell reads.
      auto* process = new QProcess(receiver_);
      process->setProgram(viewer);
      process->setArguments({helpFile});
      QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
      process->start();
      if (process->waitForStarted()) {
        std::erase_if(helpViewers_, [](const QPointer<QProcess>& p) { return p.isNull(); });
        helpViewers_.push_back(process);
        return;
      }
      delete process;
    }
  }
  const QString manual = pathToQString(request.manualPage);
  if (request.manualPage.empty() || !QFileInfo::exists(manual)) return;
  if (helpWindow_.isNull()) {
    // A window of its own, which no dialog blocks: it is read beside the dialogs and closed
    // whenever the user likes (its close box, Escape or the platform's close key).
    helpWindow_ = new HelpWindow;
    helpWindow_->setWindowTitle(QStringLiteral("PLOVIK ヘルプ"));
    helpWindow_->setFont(font_);
    helpWindow_->setOpenExternalLinks(true);
    helpWindow_->resize(760, 680);
  }
  helpWindow_->setSource(QUrl::fromLocalFile(manual));
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

void QtHost::showPreview(const ui::PreviewRequest& request) {
  if (!request.content) return;
  // A child of the dialog that asked, so the modal dialog leaves it usable.
  auto* window = new PreviewWindow(request.content, font_, topWindow());
  // The conversion's notes in the report window of a run, as one file.
  const std::filesystem::path reportFile =
      request.output.parent_path() / std::string(ui::kReportFileName);
  window->setShowNotes([this, content = request.content, reportFile] {
    ui::CReportDlg dialog(content->report, reportFile);
    runModal(dialog);
  });
  std::erase_if(previews_, [](const QPointer<PreviewWindow>& p) { return p.isNull(); });
  previews_.push_back(window);
  window->show();
  window->raise();
  window->activateWindow();
}

std::vector<PreviewWindow*> QtHost::previewWindows() const {
  std::vector<PreviewWindow*> open;
  for (const QPointer<PreviewWindow>& p : previews_) {
    if (!p.isNull()) open.push_back(p.data());
  }
  return open;
}

void QtHost::runInBackground(std::function<void(ui::UiQueue&)> work,
                             std::function<void()> finished) {
  const std::uint64_t task = nextTask_++;
  running_.push_back(task);
  QThread* thread = QThread::create([this, work = std::move(work)] {
    QueuedUi queue(*this, receiver_);
    work(queue);
  });
  // Queued to the UI thread after every event the task posted. The task counts as ended before
  // `finished` runs, which may open a modal window of its own.
  QObject::connect(thread, &QThread::finished, receiver_,
                   [this, thread, task, finished = std::move(finished)] {
                     std::erase(running_, task);
                     thread->deleteLater();
                     if (finished) finished();
                     refreshAll();
                   });
  thread->start();
}

void QtHost::waitForTasks(std::uint64_t first) {
  while (std::any_of(running_.begin(), running_.end(),
                     [first](std::uint64_t task) { return task >= first; })) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace plovik::qt
