// The Qt host: runs dialogs as real modal windows and gives them the platform's services
// (message boxes, file and folder choosers, the wait cursor, help, background work on a thread).
// Needs a QApplication; lives on the UI thread.
#pragma once

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/services.h"

class QObject;
class QProcess;
class QTextBrowser;

namespace plovik::qt {

class DialogWindow;
class PreviewWindow;

/// The help file viewer found on PATH (xchm, else kchmviewer); empty when there is none.
QString findChmViewer();

/// A filter written as the dialogs document it ("jwc Files (*.jwc)|*.jwc||") as Qt's name
/// filters, one per description and pattern pair ("jwc Files (*.jwc)"); patterns that a
/// semicolon separates are separated by a space ("sxf Files (*.sfc *.p21)").
QStringList nameFilters(std::string_view filter);

class QtHost : public ui::Services {
 public:
  QtHost();
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  /// Builds the window of `dialog` and runs its initialisation, without showing it (for tests and
  /// pictures of the dialogs).
  std::unique_ptr<DialogWindow> open(ui::Dialog& dialog);

  /// The window's font: the application's, or a Japanese one where that has no Japanese.
  const QFont& dialogFont() const { return font_; }
  /// Help: the help file with the first viewer `findChmViewer` finds when both exist, else the
  /// manual page in a help window of its own; nothing when neither can be shown.
  void showHelp(const ui::HelpRequest& request) override;
  /// The preview in a window of its own beside the dialogs, which stays open until it is closed
  /// (or its dialog is).
  void showPreview(const ui::PreviewRequest& request) override;
  /// The preview windows still open, oldest first.
  std::vector<PreviewWindow*> previewWindows() const;
  /// Brings every open window up to date with its dialog, closing those that ended.
  void refreshAll();
  /// Background tasks that have not finished yet.
  int runningTasks() const { return static_cast<int>(running_.size()); }
  /// The window that shows the bundled manual; null until help has shown it.
  QWidget* helpWindow() const;

  ui::Answer messageBox(std::string_view text, ui::Buttons buttons) override;
  int choiceBox(std::string_view text, const std::vector<std::string>& captions) override;
  /// A chooser that names no file starts in the folder of the last file chosen with the same
  /// filter while the program runs.
  std::optional<std::filesystem::path> chooseFile(const ui::FileRequest& request) override;
  std::optional<std::filesystem::path> chooseFolder(const ui::FolderRequest& request) override;
  void beginWaitCursor() override;
  void endWaitCursor() override;
  int runModal(ui::Dialog& dialog) override;
  void runInBackground(std::function<void(ui::UiQueue&)> work,
                       std::function<void()> finished) override;

 private:
  friend class DialogWindow;
  QWidget* topWindow() const;
  /// Runs the event loop until every task numbered `first` or later has finished.
  void waitForTasks(std::uint64_t first);

  std::vector<DialogWindow*> windows_;
  QFont font_;
  QObject* receiver_;
  /// The numbers of the tasks still running, in the order they started.
  std::vector<std::uint64_t> running_;
  std::uint64_t nextTask_ = 0;
  QPointer<QTextBrowser> helpWindow_;
  std::vector<QPointer<QProcess>> helpViewers_;
  std::vector<QPointer<PreviewWindow>> previews_;
  /// By file filter: the folder of the last file chosen.
  std::map<std::string, QString> lastFolders_;
};

}  // namespace plovik::qt
