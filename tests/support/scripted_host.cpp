// The scripted host.
#include "support/scripted_host.h"

#include <utility>

namespace plovik::ui::test {

namespace {

Action make(Action::Kind kind, int id = kNoId) {
  Action action;
  action.kind = kind;
  action.id = id;
  return action;
}

bool isAnswer(Action::Kind kind) {
  return kind == Action::Kind::kAnswer || kind == Action::Kind::kChoice ||
         kind == Action::Kind::kAnswerFile || kind == Action::Kind::kCancelFile ||
         kind == Action::Kind::kAnswerFolder || kind == Action::Kind::kCancelFolder;
}

// Runs events as they are posted: the scripted host has one thread.
class ImmediateQueue final : public UiQueue {
 public:
  void post(std::function<void()> event) override { event(); }
  void call(std::function<void()> event) override { event(); }
};

}  // namespace

Action click(int id) {
  return make(Action::Kind::kClick, id);
}

Action type(int id, std::string text) {
  Action action = make(Action::Kind::kType, id);
  action.text = std::move(text);
  return action;
}

Action focus(int id) {
  return make(Action::Kind::kFocus, id);
}
Action leave(int id) {
  return make(Action::Kind::kLeave, id);
}

Action choose(int id, int index) {
  Action action = make(Action::Kind::kChoose, id);
  action.index = index;
  return action;
}

Action enter() {
  return make(Action::Kind::kEnter);
}
Action escape() {
  return make(Action::Kind::kEscape);
}
Action helpKey() {
  return make(Action::Kind::kHelpKey);
}
Action closeBox() {
  return make(Action::Kind::kCloseBox);
}
Action sysCommand(int command) {
  return make(Action::Kind::kSysCommand, command);
}

Action expectDialog(std::string title) {
  Action action = make(Action::Kind::kExpectDialog);
  action.text = std::move(title);
  return action;
}

Action inspect(std::function<void(Dialog&)> check) {
  Action action = make(Action::Kind::kInspect);
  action.check = std::move(check);
  return action;
}

Action answer(Answer button, std::function<void(Dialog&)> check) {
  Action action = make(Action::Kind::kAnswer);
  action.answer = button;
  action.check = std::move(check);
  return action;
}

Action choice(int index, std::function<void(Dialog&)> check) {
  Action action = make(Action::Kind::kChoice);
  action.index = index;
  action.check = std::move(check);
  return action;
}

Action answerFile(std::filesystem::path path) {
  Action action = make(Action::Kind::kAnswerFile);
  action.path = std::move(path);
  return action;
}

Action cancelFile() {
  return make(Action::Kind::kCancelFile);
}

Action answerFolder(std::filesystem::path path) {
  Action action = make(Action::Kind::kAnswerFolder);
  action.path = std::move(path);
  return action;
}

Action cancelFolder() {
  return make(Action::Kind::kCancelFolder);
}

std::optional<int> ScriptedHost::run(Dialog& dialog, std::vector<Action> script) {
  script_ = std::move(script);
  next_ = 0;
  dialogsOpened_.push_back(dialog.title());
  open_.push_back(&dialog);
  dialog.initDialog(*this);
  play(dialog);
  open_.pop_back();
  if (!dialog.ended()) return std::nullopt;
  if (next_ < script_.size()) fault(dialog.title() + ": actions left after it closed");
  return dialog.result();
}

int ScriptedHost::runProgram(const std::function<int()>& program, std::vector<Action> script) {
  script_ = std::move(script);
  next_ = 0;
  const int result = program();
  if (next_ < script_.size()) fault("actions left after the program ended");
  return result;
}

int ScriptedHost::runModal(Dialog& dialog) {
  dialogsOpened_.push_back(dialog.title());
  open_.push_back(&dialog);
  dialog.initDialog(*this);
  play(dialog);
  open_.pop_back();
  if (!dialog.ended()) {
    fault(dialog.title() + ": the script ended with it open");
    return kIdCancel;
  }
  return dialog.result();
}

void ScriptedHost::play(Dialog& dialog) {
  while (!dialog.ended() && next_ < script_.size()) {
    const Action action = script_[next_++];
    act(dialog, action);
  }
}

const Action* ScriptedHost::peek() const {
  return next_ < script_.size() ? &script_[next_] : nullptr;
}

bool ScriptedHost::reachable(Dialog& dialog, const Action& action, const char* what) {
  const std::string where = dialog.title() + ": " + what + " " + std::to_string(action.id);
  if (!dialog.hasControl(action.id)) {
    fault(where + ": no such control");
    return false;
  }
  if (!dialog.isShown(action.id)) {
    fault(where + ": hidden");
    return false;
  }
  if (!dialog.isActive(action.id)) {
    fault(where + ": disabled");
    return false;
  }
  return true;
}

void ScriptedHost::act(Dialog& dialog, const Action& action) {
  using Kind = Action::Kind;
  if (isAnswer(action.kind)) {
    fault(dialog.title() + ": an answer where nothing was asked");
    return;
  }
  switch (action.kind) {
    case Kind::kClick: {
      if (!reachable(dialog, action, "click")) return;
      const ControlKind kind = dialog.controls()[dialog.rowOf(action.id)].kind;
      if (takesFocus(kind)) {
        dialog.userFocus(action.id);
        if (dialog.ended() || dialog.focus() != action.id) return;
      }
      dialog.userClick(action.id);
      return;
    }
    case Kind::kType: {
      if (!reachable(dialog, action, "type into")) return;
      const ControlDef& def = dialog.controls()[dialog.rowOf(action.id)];
      if ((def.kind != ControlKind::kEdit && def.kind != ControlKind::kEditCombo) || def.readOnly) {
        fault(dialog.title() + ": type into " + std::to_string(action.id) + ": not editable");
        return;
      }
      dialog.userFocus(action.id);
      if (dialog.ended() || dialog.focus() != action.id) return;
      dialog.userText(action.id, action.text);
      return;
    }
    case Kind::kFocus:
      if (!reachable(dialog, action, "focus")) return;
      dialog.userFocus(action.id);
      return;
    case Kind::kLeave:
      if (dialog.focus() != action.id) {
        fault(dialog.title() + ": leave " + std::to_string(action.id) + ": it has no focus");
        return;
      }
      dialog.userFocus(dialog.nextTabStop(action.id));
      return;
    case Kind::kChoose: {
      if (!reachable(dialog, action, "choose in")) return;
      const ControlDef& def = dialog.controls()[dialog.rowOf(action.id)];
      if (!hasItems(def.kind) || action.index < 0 ||
          action.index >= static_cast<int>(dialog.items(action.id).size())) {
        fault(dialog.title() + ": choose in " + std::to_string(action.id) + ": no item " +
              std::to_string(action.index));
        return;
      }
      dialog.userFocus(action.id);
      if (dialog.ended() || dialog.focus() != action.id) return;
      dialog.userSelect(action.id, action.index);
      return;
    }
    case Kind::kEnter:
      dialog.pressEnter();
      return;
    case Kind::kEscape:
      dialog.pressEscape();
      return;
    case Kind::kHelpKey:
      dialog.pressHelpKey();
      return;
    case Kind::kCloseBox:
      dialog.closeBox();
      return;
    case Kind::kSysCommand:
      dialog.systemCommand(action.id);
      return;
    case Kind::kExpectDialog:
      if (dialog.title() != action.text) {
        fault("expected dialog " + action.text + ", found " + dialog.title());
      }
      return;
    case Kind::kInspect:
      action.check(dialog);
      return;
    default:
      return;
  }
}

Answer ScriptedHost::messageBox(std::string_view text, Buttons buttons) {
  messages_.emplace_back(text);
  if (peek() != nullptr && peek()->kind == Action::Kind::kAnswer) {
    const Action action = script_[next_++];
    if (action.check && !open_.empty()) action.check(*open_.back());
    return action.answer;
  }
  switch (buttons) {
    case Buttons::kOk:
    case Buttons::kOkCancel:
      return Answer::kOk;
    case Buttons::kYesNo:
      fault("question not answered: " + std::string(text));
      return Answer::kNo;
  }
  return Answer::kOk;
}

int ScriptedHost::choiceBox(std::string_view text, const std::vector<std::string>& captions) {
  messages_.emplace_back(text);
  choices_.push_back(captions);
  const Action* next = peek();
  if (next == nullptr ||
      (next->kind != Action::Kind::kChoice && next->kind != Action::Kind::kAnswer)) {
    return 0;
  }
  const Action action = script_[next_++];
  if (action.check && !open_.empty()) action.check(*open_.back());
  if (action.kind == Action::Kind::kAnswer) return 0;
  if (action.index < 0 || action.index >= static_cast<int>(captions.size())) {
    fault("no button " + std::to_string(action.index) + " in the box: " + std::string(text));
    return 0;
  }
  return action.index;
}

std::optional<std::filesystem::path> ScriptedHost::chooseFile(const FileRequest& request) {
  fileRequests_.push_back(request);
  const Action* action = peek();
  if (action != nullptr && action->kind == Action::Kind::kAnswerFile) return script_[next_++].path;
  if (action != nullptr && action->kind == Action::Kind::kCancelFile) {
    ++next_;
    return std::nullopt;
  }
  fault("file chooser not answered");
  return std::nullopt;
}

std::optional<std::filesystem::path> ScriptedHost::chooseFolder(const FolderRequest& request) {
  folderRequests_.push_back(request);
  const Action* action = peek();
  if (action != nullptr && action->kind == Action::Kind::kAnswerFolder) {
    return script_[next_++].path;
  }
  if (action != nullptr && action->kind == Action::Kind::kCancelFolder) {
    ++next_;
    return std::nullopt;
  }
  fault("folder chooser not answered");
  return std::nullopt;
}

void ScriptedHost::beginWaitCursor() {
  ++waitCursorDepth_;
  ++waitCursorBegins_;
}

void ScriptedHost::endWaitCursor() {
  if (waitCursorDepth_ == 0) {
    fault("wait cursor ended more often than begun");
    return;
  }
  --waitCursorDepth_;
}

void ScriptedHost::showPreview(const PreviewRequest& request) {
  previewRequests_.push_back(request);
}

void ScriptedHost::showHelp(const HelpRequest& request) {
  helpRequests_.push_back(request);
}

void ScriptedHost::runInBackground(std::function<void(UiQueue&)> work,
                                   std::function<void()> finished) {
  ++backgroundRuns_;
  ImmediateQueue queue;
  work(queue);
  if (finished) finished();
}

}  // namespace plovik::ui::test
