// The Win32 host: runs dialogs as real modal dialog windows and gives them the platform's
// services (message boxes, the common item dialogs, the wait cursor, HTML Help, background work
// on a thread with its events posted back). Lives on the UI thread, which has COM initialised.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/dialog.h"
#include "ui/services.h"
#include "win32/help.h"

namespace plovik::win32 {

class DialogWindow;
class PreviewWindow;

/// The dialog font: "Meiryo UI" where the system has it, else "MS UI Gothic".
std::wstring chooseDialogFace();

class Win32Host : public ui::Services {
 public:
  Win32Host();
  ~Win32Host() override;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  /// Builds the window of `dialog` owned by the top window, runs its initialisation and
  /// arranges it, without showing it (for tests and pictures of the dialogs).
  std::unique_ptr<DialogWindow> open(ui::Dialog& dialog);

  const std::wstring& dialogFace() const { return face_; }
  /// Device pixels per pixel at 100 % for `window`.
  double scaleOf(HWND window) const;
  /// The open dialog windows, the first opened first.
  const std::vector<DialogWindow*>& windows() const { return windows_; }
  std::vector<PreviewWindow*> previewWindows() const;
  /// Brings every open window up to date with its dialog, marking those that ended.
  void refreshAll();
  /// Handles one message of the UI thread's queue, waiting for one; false on WM_QUIT.
  bool pumpMessage();
  /// Background tasks that have not finished yet.
  int runningTasks() const { return static_cast<int>(running_.size()); }
  bool waitCursorShown() const { return waitCursor_ > 0; }
  /// Whether help loaded the HTML Help control (after the first help request for a file).
  bool helpControlLoaded() const { return help_.loaded(); }

  ui::Answer messageBox(std::string_view text, ui::Buttons buttons) override;
  int choiceBox(std::string_view text, const std::vector<std::string>& captions) override;
  /// A chooser that names no file starts in the folder of the last file chosen with the same
  /// filter while the program runs.
  std::optional<std::filesystem::path> chooseFile(const ui::FileRequest& request) override;
  std::optional<std::filesystem::path> chooseFolder(const ui::FolderRequest& request) override;
  void beginWaitCursor() override;
  void endWaitCursor() override;
  /// The help file shown when the install directory holds none: the one beside the program, for
  /// a copy that runs without being installed.
  void setProgramHelpFile(std::filesystem::path file) { programHelpFile_ = std::move(file); }
  /// The help file (else the program's) in HTML Help when it exists and the control loads, else
  /// the manual page in the default browser; nothing when neither can be shown.
  void showHelp(const ui::HelpRequest& request) override;
  void showPreview(const ui::PreviewRequest& request) override;
  int runModal(ui::Dialog& dialog) override;
  void runInBackground(std::function<void(ui::UiQueue&)> work,
                       std::function<void()> finished) override;

  // For DialogWindow and PreviewWindow.
  void windowOpened(DialogWindow* window) { windows_.push_back(window); }
  void windowClosed(DialogWindow* window);
  void previewClosed(PreviewWindow* window);
  /// The window new windows are owned by: the last dialog window shown.
  HWND topWindow() const;

 private:
  class Queue;
  struct Task;
  static LRESULT CALLBACK messageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void dispatch(MSG& message);
  void waitForTasks(std::uint64_t first);
  void finishTask(std::uint64_t task);

  std::wstring face_;
  HWND messages_ = nullptr;
  DWORD uiThread_ = 0;
  std::vector<DialogWindow*> windows_;
  std::vector<std::unique_ptr<PreviewWindow>> previews_;
  std::map<std::uint64_t, std::unique_ptr<Task>> running_;
  std::uint64_t nextTask_ = 0;
  int waitCursor_ = 0;
  HtmlHelpViewer help_;
  std::filesystem::path programHelpFile_;
  /// By file filter: the folder of the last file chosen.
  std::map<std::string, std::filesystem::path> lastFolders_;
};

}  // namespace plovik::win32
