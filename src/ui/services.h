// What a dialog asks of the platform: message boxes, file and folder choosers, the wait cursor,
// help, nested modal dialogs and long work off the UI thread. A host implements it; dialogs get
// it when they run, never from a global.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/reporter.h"

namespace plovik::ui {

class Dialog;
struct PreviewRequest;

enum class Buttons { kOk, kOkCancel, kYesNo };
enum class Answer { kOk, kCancel, kYes, kNo };

/// A file chooser. `filter` is written as the dialogs document it, description and pattern
/// separated by "|" and closed by "||": "jwc Files (*.jwc)|*.jwc||".
struct FileRequest {
  enum class Kind { kOpen, kSave };
  Kind kind = Kind::kOpen;
  std::string filter;
  /// Added to a typed name that has none: ".st1", or "*.jwc" (the "*" is ignored).
  std::string defaultExtension;
  /// Preselected file; empty for none.
  std::filesystem::path initialFile;
  /// Open: the file must exist. Off, a name that does not exist yet may be typed.
  bool mustExist = true;
  /// Open: a name that does not exist is confirmed by a question whether to create it.
  bool askCreate = false;
  /// Save: an existing file is confirmed by a question whether to replace it.
  bool askOverwrite = false;
  friend bool operator==(const FileRequest&, const FileRequest&) = default;
};

/// A folder browser: its title (what the folder is chosen for) and the folder it starts in
/// (empty: the platform's choice).
struct FolderRequest {
  std::string title;
  std::filesystem::path initialFolder;
  friend bool operator==(const FolderRequest&, const FolderRequest&) = default;
};

/// A help request: the help file when the desktop can show it, else the bundled manual page in a
/// help window; neither there does nothing.
struct HelpRequest {
  std::filesystem::path helpFile;
  std::filesystem::path manualPage;
  friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

/// Carries events from a background task to the UI thread.
class UiQueue {
 public:
  virtual ~UiQueue() = default;
  /// Runs `event` on the UI thread later, after the events posted before it.
  virtual void post(std::function<void()> event) = 0;
  /// Runs `event` on the UI thread and returns when it has run (for a modal message that the
  /// task must wait for).
  virtual void call(std::function<void()> event) = 0;
};

class Services {
 public:
  virtual ~Services() = default;

  /// A modal message box with the given buttons; the answer is the button pressed.
  virtual Answer messageBox(std::string_view text, Buttons buttons = Buttons::kOk) = 0;
  /// A modal message box with one button per caption (UTF-8), in their order; the first is the
  /// default, and Escape and the close box press it. The index of the button pressed.
  virtual int choiceBox(std::string_view text, const std::vector<std::string>& captions) = 0;
  /// The chosen file, or nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> chooseFile(const FileRequest& request) = 0;
  /// The chosen folder (file-system folders only), or nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) = 0;
  /// The wait cursor shows while begin calls outnumber end calls.
  virtual void beginWaitCursor() = 0;
  virtual void endWaitCursor() = 0;
  virtual void showHelp(const HelpRequest& request) = 0;
  /// Opens the preview window of `request` (ui/preview.h) beside the dialogs and returns at once;
  /// the window stays until the user closes it.
  virtual void showPreview(const PreviewRequest& request) = 0;
  /// Runs `dialog` modally, returns its result (the id it ended with).
  virtual int runModal(Dialog& dialog) = 0;
  /// Runs `work` off the UI thread; it talks to the dialog only through the queue it is given
  /// and must not throw. `finished` runs on the UI thread after the last event it posted. The
  /// caller keeps its controls disabled until then.
  virtual void runInBackground(std::function<void(UiQueue&)> work,
                               std::function<void()> finished) = 0;
};

/// The wait cursor for a scope.
class WaitCursor {
 public:
  explicit WaitCursor(Services& services) : services_(services) { services_.beginWaitCursor(); }
  ~WaitCursor() { services_.endWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Services& services_;
};

/// The core's messages as modal OK boxes.
class MessageBoxReporter final : public Reporter {
 public:
  explicit MessageBoxReporter(Services& services) : services_(services) {}
  void report(std::string_view message) override { services_.messageBox(message); }

 private:
  Services& services_;
};

/// The core's messages from a background task: each a modal OK box on the UI thread, the task
/// waiting until it is closed.
class QueuedMessageReporter final : public Reporter {
 public:
  QueuedMessageReporter(UiQueue& queue, Services& services) : queue_(queue), services_(services) {}
  void report(std::string_view message) override {
    const std::string text(message);
    queue_.call([this, &text] { services_.messageBox(text); });
  }

 private:
  UiQueue& queue_;
  Services& services_;
};

}  // namespace plovik::ui
