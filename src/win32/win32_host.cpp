// The Win32 host's services and its modal runs.
#include "win32/win32_host.h"

#include <future>
#include <utility>

#include "common/utf8_path.h"
#include "ui/preview.h"
#include "ui/report_dlg.h"
#include "win32/choice_dialog.h"
#include "win32/dialog_window.h"
#include "win32/file_dialogs.h"
#include "win32/preview_window.h"
#include "win32/wide.h"

namespace plovik::win32 {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kProgramName = L"PLOVIK";
constexpr const wchar_t* kMessageClass = L"PlovikHostMessages";
// A background task's event to run, the end of a task, a preview window to delete.
constexpr UINT kRunEvent = WM_APP + 1;
constexpr UINT kTaskDone = WM_APP + 2;
constexpr UINT kDeletePreview = WM_APP + 3;

int CALLBACK fontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

}  // namespace

std::wstring chooseDialogFace() {
  LOGFONTW font{};
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(font.lfFaceName, L"Meiryo UI");
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &font, &fontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found ? L"Meiryo UI" : L"MS UI Gothic";
}

// Runs a background task's events on the UI thread, in the order they were posted.
class Win32Host::Queue final : public ui::UiQueue {
 public:
  explicit Queue(Win32Host& host) : host_(host) {}

  void post(std::function<void()> event) override {
    auto* copy = new std::function<void()>(std::move(event));
    PostMessageW(host_.messages_, kRunEvent, 0, reinterpret_cast<LPARAM>(copy));
  }

  void call(std::function<void()> event) override {
    if (GetCurrentThreadId() == host_.uiThread_) {
      event();
      host_.refreshAll();
      return;
    }
    std::promise<void> done;
    post([&] {
      event();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  Win32Host& host_;
};

struct Win32Host::Task {
  std::thread thread;
  std::function<void()> finished;
};

Win32Host::Win32Host() : face_(chooseDialogFace()), uiThread_(GetCurrentThreadId()) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Host::messageProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMessageClass;
  RegisterClassExW(&wc);
  messages_ = CreateWindowExW(0, kMessageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Host::~Win32Host() {
  waitForTasks(0);
  previews_.clear();
  SetWindowLongPtrW(messages_, GWLP_USERDATA, 0);
  DestroyWindow(messages_);
}

LRESULT CALLBACK Win32Host::messageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kRunEvent: {
      std::unique_ptr<std::function<void()>> event(
          reinterpret_cast<std::function<void()>*>(lParam));
      (*event)();
      if (host != nullptr) host->refreshAll();
      return 0;
    }
    case kTaskDone:
      if (host != nullptr) host->finishTask(static_cast<std::uint64_t>(wParam));
      return 0;
    case kDeletePreview:
      if (host != nullptr) {
        auto* preview = reinterpret_cast<PreviewWindow*>(lParam);
        std::erase_if(host->previews_, [preview](const std::unique_ptr<PreviewWindow>& p) {
          return p.get() == preview;
        });
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

double Win32Host::scaleOf(HWND window) const {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = getDpi != nullptr && window != nullptr ? getDpi(window) : 0;
  if (dpi == 0) {
    HDC dc = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
    ReleaseDC(nullptr, dc);
  }
  return dpi / 96.0;
}

HWND Win32Host::topWindow() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (IsWindowVisible((*it)->hwnd()) && !(*it)->finished()) return (*it)->hwnd();
  }
  return nullptr;
}

void Win32Host::windowClosed(DialogWindow* window) {
  std::erase(windows_, window);
}

void Win32Host::previewClosed(PreviewWindow* window) {
  PostMessageW(messages_, kDeletePreview, 0, reinterpret_cast<LPARAM>(window));
}

std::vector<PreviewWindow*> Win32Host::previewWindows() const {
  std::vector<PreviewWindow*> open;
  for (const auto& p : previews_) {
    if (p->isOpen()) open.push_back(p.get());
  }
  return open;
}

void Win32Host::refreshAll() {
  // A copy: a window may close while the others are brought up to date.
  const std::vector<DialogWindow*> windows = windows_;
  for (DialogWindow* window : windows) {
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) continue;
    if (window->busy()) continue;
    window->sync();
    window->closeIfEnded();
  }
}

std::unique_ptr<DialogWindow> Win32Host::open(ui::Dialog& dialog) {
  auto window = std::make_unique<DialogWindow>(dialog, *this, topWindow());
  window->start(*this);
  return window;
}

bool Win32Host::pumpMessage() {
  MSG message{};
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    // The end of the program: the loops below this one see it too.
    PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 1);
    return false;
  }
  dispatch(message);
  return true;
}

void Win32Host::dispatch(MSG& message) {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->translate(message)) return;
  }
  for (const auto& preview : previews_) {
    if (preview->translate(message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int Win32Host::runModal(ui::Dialog& dialog) {
  // The work this dialog starts refers to it, so it outlives that work; the work of the windows
  // below it goes on, and may be what opened it.
  const std::uint64_t firstTask = nextTask_;
  std::unique_ptr<DialogWindow> window = open(dialog);
  HWND owner = window->owner();
  if (!dialog.ended()) {
    // Modal to the windows below it and to nothing else: help and the previews stay usable.
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (owner != nullptr) EnableWindow(owner, FALSE);
    ShowWindow(window->hwnd(), SW_SHOW);
    SetForegroundWindow(window->hwnd());
    window->sync();
    bool quit = false;
    while (!window->finished() && !quit) quit = !pumpMessage();
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
  }
  ShowWindow(window->hwnd(), SW_HIDE);
  waitForTasks(firstTask);
  window.reset();
  refreshAll();
  return dialog.ended() ? dialog.result() : ui::kIdCancel;
}

ui::Answer Win32Host::messageBox(std::string_view text, ui::Buttons buttons) {
  UINT type = MB_OK | MB_ICONEXCLAMATION;
  if (buttons == ui::Buttons::kOkCancel) type = MB_OKCANCEL | MB_ICONEXCLAMATION;
  if (buttons == ui::Buttons::kYesNo) type = MB_YESNO | MB_ICONQUESTION;
  HWND owner = topWindow();
  const int pressed = MessageBoxW(owner, toWide(text).c_str(), kProgramName,
                                  type | MB_SETFOREGROUND | (owner == nullptr ? MB_TASKMODAL : 0));
  refreshAll();
  switch (pressed) {
    case IDCANCEL:
      return ui::Answer::kCancel;
    case IDYES:
      return ui::Answer::kYes;
    case IDNO:
      return ui::Answer::kNo;
    default:
      return buttons == ui::Buttons::kOkCancel ? ui::Answer::kCancel : ui::Answer::kOk;
  }
}

int Win32Host::choiceBox(std::string_view text, const std::vector<std::string>& captions) {
  ChoiceDialog box(text, captions);
  runModal(box);
  return box.chosen();
}

std::optional<fs::path> Win32Host::chooseFile(const ui::FileRequest& request) {
  const auto last = lastFolders_.find(request.filter);
  std::optional<fs::path> chosen = chooseFileWithSystem(
      topWindow(), request, last != lastFolders_.end() ? last->second : fs::path());
  if (chosen) lastFolders_[request.filter] = chosen->parent_path();
  refreshAll();
  return chosen;
}

std::optional<fs::path> Win32Host::chooseFolder(const ui::FolderRequest& request) {
  std::optional<fs::path> chosen = chooseFolderWithSystem(topWindow(), request);
  refreshAll();
  return chosen;
}

void Win32Host::beginWaitCursor() {
  if (waitCursor_++ == 0) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void Win32Host::endWaitCursor() {
  if (waitCursor_ == 0 || --waitCursor_ > 0) return;
  // The cursor of whatever is under the mouse again, without waiting for it to move.
  POINT at{};
  GetCursorPos(&at);
  SetCursorPos(at.x, at.y);
}

void Win32Host::showHelp(const ui::HelpRequest& request) {
  std::error_code ec;
  for (const fs::path& file : {request.helpFile, programHelpFile_}) {
    if (!file.empty() && fs::is_regular_file(file, ec) && help_.show(file)) return;
  }
  if (!request.manualPage.empty() && fs::is_regular_file(request.manualPage, ec)) {
    openInBrowser(request.manualPage);
  }
}

void Win32Host::showPreview(const ui::PreviewRequest& request) {
  if (!request.content) return;
  // The conversion's notes in the report window of a run, as one file.
  const fs::path reportFile = request.output.parent_path() / pathFromUtf8(ui::kReportFileName);
  auto window = std::make_unique<PreviewWindow>(
      request.content, *this, topWindow(), [this, content = request.content, reportFile] {
        ui::CReportDlg dialog(content->report, reportFile);
        runModal(dialog);
      });
  PreviewWindow* shown = window.get();
  previews_.push_back(std::move(window));
  shown->show();
}

void Win32Host::runInBackground(std::function<void(ui::UiQueue&)> work,
                                std::function<void()> finished) {
  const std::uint64_t task = nextTask_++;
  auto entry = std::make_unique<Task>();
  entry->finished = std::move(finished);
  Task& t = *entry;
  running_[task] = std::move(entry);
  // Posted after every event the task posted; the task counts as ended before `finished`
  // runs, which may open a modal window of its own.
  t.thread = std::thread([this, task, work = std::move(work)] {
    Queue queue(*this);
    work(queue);
    PostMessageW(messages_, kTaskDone, static_cast<WPARAM>(task), 0);
  });
}

void Win32Host::finishTask(std::uint64_t task) {
  const auto it = running_.find(task);
  if (it == running_.end()) return;
  it->second->thread.join();
  std::function<void()> finished = std::move(it->second->finished);
  running_.erase(it);
  if (finished) finished();
  refreshAll();
}

void Win32Host::waitForTasks(std::uint64_t first) {
  while (running_.lower_bound(first) != running_.end()) {
    if (!pumpMessage()) {
      // The program ends: the tasks still end before their dialogs go.
      for (auto& [task, entry] : running_) entry->thread.join();
      running_.clear();
      return;
    }
  }
}

}  // namespace plovik::win32
