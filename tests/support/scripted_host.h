// The scripted host: plays a user's actions into a dialog and the dialogs it opens, answers file
// choosers and message boxes from the same script, and records what was shown. No screen.
//
//   app::ProgramConfig config;
//   CItemSettingsDlg dlg(config);
//   ScriptedHost host;
//   auto result = host.run(dlg, {choose(1010, 4), type(1049, "0.3"), click(3)});
//   EXPECT_EQ(host.messages(), (std::vector<std::string>{"リストにありません。"}));
//
// Actions go to the innermost open dialog. Acting on a control a user cannot reach (hidden,
// disabled, no such id, not of that kind) is a fault of the script: it is recorded in `errors()`
// and skipped. A click or a choice first moves the focus to the control, as a mouse does; when
// a kill-focus handler takes the focus back, the click is lost, as on the screen.
//
// Message boxes are answered with their first button unless the next action is `answer(...)`
// (or `choice(...)` for a box of captions), whose check runs while the box shows. File and folder
// choosers take the next action, which must answer them. Background work runs at once on the
// calling thread, its events delivered as they are posted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/preview.h"
#include "ui/services.h"

namespace plovik::ui::test {

struct Action {
  enum class Kind {
    kClick,
    kType,
    kFocus,
    kLeave,
    kChoose,
    kEnter,
    kEscape,
    kHelpKey,
    kCloseBox,
    kSysCommand,
    kExpectDialog,
    kInspect,
    kAnswer,
    kChoice,
    kAnswerFile,
    kCancelFile,
    kAnswerFolder,
    kCancelFolder,
  };
  Kind kind = Kind::kClick;
  int id = kNoId;
  std::string text;
  int index = 0;
  std::filesystem::path path;
  Answer answer = Answer::kOk;
  std::function<void(Dialog&)> check;
};

/// Focus to `id` (a button or box), then its click.
Action click(int id);
/// Focus to the edit `id`, then its whole text replaced by `text` (UTF-8).
Action type(int id, std::string text);
/// The focus moved to `id` by the mouse.
Action focus(int id);
/// The focus, which must be on `id`, moves on to the next control (Tab).
Action leave(int id);
/// Focus to the list `id`, then item `index` chosen.
Action choose(int id, int index);
Action enter();
Action escape();
/// The help key (F1).
Action helpKey();
Action closeBox();
Action sysCommand(int command);
/// A fault unless the innermost open dialog has this title.
Action expectDialog(std::string title);
/// Runs `check` on the innermost open dialog.
Action inspect(std::function<void(Dialog&)> check);
/// The button pressed in the message box just shown; `check` runs on the innermost open dialog
/// while the box shows. A box of captions takes it as its first button.
Action answer(Answer button, std::function<void(Dialog&)> check = {});
/// The button `index` pressed in the box of captions just shown; `check` as for `answer`.
Action choice(int index, std::function<void(Dialog&)> check = {});
Action answerFile(std::filesystem::path path);
Action cancelFile();
Action answerFolder(std::filesystem::path path);
Action cancelFolder();

class ScriptedHost final : public Services {
 public:
  /// Opens `dialog` and plays `script` into it. Returns the id it ended with, or nothing when the
  /// script ran out with the dialog still open (its state can then be inspected).
  std::optional<int> run(Dialog& dialog, std::vector<Action> script);
  /// Runs `program`, which opens its dialogs through this host, with `script` played into them;
  /// returns what `program` returns.
  int runProgram(const std::function<int()>& program, std::vector<Action> script = {});

  /// The texts of every message box and box of captions, in order.
  const std::vector<std::string>& messages() const { return messages_; }
  /// The captions of every box of captions, in order.
  const std::vector<std::vector<std::string>>& choices() const { return choices_; }
  const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
  const std::vector<FolderRequest>& folderRequests() const { return folderRequests_; }
  const std::vector<HelpRequest>& helpRequests() const { return helpRequests_; }
  /// Every preview the dialogs asked to show, with what was built for it.
  const std::vector<PreviewRequest>& previewRequests() const { return previewRequests_; }
  /// Titles of every dialog opened, the first one included, in order.
  const std::vector<std::string>& dialogsOpened() const { return dialogsOpened_; }
  int waitCursorDepth() const { return waitCursorDepth_; }
  int waitCursorBegins() const { return waitCursorBegins_; }
  int backgroundRuns() const { return backgroundRuns_; }
  /// Faults of the script, in the order they happened; empty when it played as written.
  const std::vector<std::string>& errors() const { return errors_; }

  Answer messageBox(std::string_view text, Buttons buttons) override;
  int choiceBox(std::string_view text, const std::vector<std::string>& captions) override;
  std::optional<std::filesystem::path> chooseFile(const FileRequest& request) override;
  std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) override;
  void beginWaitCursor() override;
  void endWaitCursor() override;
  void showHelp(const HelpRequest& request) override;
  void showPreview(const PreviewRequest& request) override;
  int runModal(Dialog& dialog) override;
  void runInBackground(std::function<void(UiQueue&)> work, std::function<void()> finished) override;

 private:
  void play(Dialog& dialog);
  void act(Dialog& dialog, const Action& action);
  bool reachable(Dialog& dialog, const Action& action, const char* what);
  const Action* peek() const;
  void fault(std::string text) { errors_.push_back(std::move(text)); }

  std::vector<Action> script_;
  std::size_t next_ = 0;
  std::vector<Dialog*> open_;
  std::vector<std::string> messages_;
  std::vector<std::vector<std::string>> choices_;
  std::vector<FileRequest> fileRequests_;
  std::vector<FolderRequest> folderRequests_;
  std::vector<HelpRequest> helpRequests_;
  std::vector<PreviewRequest> previewRequests_;
  std::vector<std::string> dialogsOpened_;
  int waitCursorDepth_ = 0;
  int waitCursorBegins_ = 0;
  int backgroundRuns_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace plovik::ui::test
