// A user at the screen of the Win32 host, on a thread of its own: it finds the program's windows
// as the system lists them and works their controls with the messages a mouse and a keyboard
// give (BM_CLICK, WM_SETTEXT, CB_SETCURSEL with the notification a choice sends, focus moves,
// WM_SYSCOMMAND, IDOK and IDCANCEL), while the UI thread runs its modal loops.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

namespace plovik::win32::test {

class DialogDriver {
 public:
  /// Drives the windows of the thread `uiThread`.
  explicit DialogDriver(DWORD uiThread) : uiThread_(uiThread) {}

  /// The visible window titled `title` the UI thread shows last; null after the timeout (a
  /// failure of the running test).
  HWND waitForWindow(std::string_view title);
  /// A box (message box or box of captions) titled "PLOVIK" whose text starts with `start`.
  HWND waitForBox(std::string_view start);
  /// Waits until `window` is no longer shown.
  bool waitUntilGone(HWND window);
  /// Waits until `test` holds, checking it again and again.
  template <class Test>
  bool waitUntil(Test test) {
    const auto end = std::chrono::steady_clock::now() + timeout_;
    while (std::chrono::steady_clock::now() < end) {
      if (test()) return true;
      Sleep(20);
    }
    return false;
  }

  /// The control `id` anywhere in `dialog` (in a scrolling panel too).
  HWND control(HWND dialog, int id) const;
  /// The focus moved to `id` by the user (the dialog manager's next control), as Tab or a
  /// click would move it.
  void focus(HWND dialog, int id);
  /// A click of the button `id`; it takes the focus as a mouse click does.
  void click(HWND dialog, int id);
  /// The whole text of the edit `id` replaced by `utf8`, after moving the focus to it.
  void type(HWND dialog, int id, std::string_view utf8);
  /// Item `index` of the list `id` chosen, after moving the focus to it.
  void choose(HWND dialog, int id, int index);
  /// A command of the window's system menu.
  void systemCommand(HWND dialog, int command);
  /// The dialog manager's OK (Enter) or Cancel (Escape) to `dialog`.
  void command(HWND dialog, int id);
  /// Waits until the UI thread has handled everything sent before.
  void settle(HWND window);

  std::string text(HWND dialog, int id) const;
  /// The text of a box: its message.
  std::string boxText(HWND box) const;
  bool checked(HWND dialog, int id) const;
  bool shown(HWND dialog, int id) const;
  int selection(HWND dialog, int id) const;
  /// The control of `dialog` with the keyboard focus (its id), -1 for none.
  int focusedId(HWND dialog) const;

 private:
  DWORD uiThread_;
  std::chrono::milliseconds timeout_{30000};
};

}  // namespace plovik::win32::test
