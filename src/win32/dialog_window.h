// The window of one dialog: a real Win32 dialog made from an in-memory template, its controls
// created per template row and placed in dialog units, kept equal to the control state, and the
// user's actions on them (the notifications of the controls) turned into the dialog's events.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/dialog.h"
#include "win32/layout.h"

namespace plovik::win32 {

class Win32Host;
class ScrollPanel;

class DialogWindow {
 public:
  /// Creates the window and its controls, hidden; the dialog's initialisation is the host's to
  /// run, then `arrange`.
  DialogWindow(ui::Dialog& dialog, Win32Host& host, HWND owner);
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  ui::Dialog& dialog() const { return dialog_; }
  HWND hwnd() const { return hwnd_; }
  HWND owner() const { return owner_; }
  /// The window of template row `row` (none for plain panels).
  HWND controlAt(std::size_t row) const { return controls_[row]; }
  HWND control(int id) const { return controls_[dialog_.rowOf(id)]; }

  /// Runs the dialog's initialisation (its focus moves are not the user's), then `arrange`.
  void start(ui::Services& services);
  /// Measures and places the controls for what the dialog's initialisation put in them, sizes
  /// the window to them and centres it on its owner (or the screen); then `sync`.
  void arrange();
  /// Makes every control show its state, the focus included.
  void sync();
  /// Runs a user event: focus moves caused by what it shows are not the user's; afterwards all
  /// windows are brought up to date and a dialog that ended is marked finished.
  void deliver(const std::function<void()>& event);
  void closeIfEnded();
  /// True once the dialog has ended: the modal run closes the window.
  bool finished() const { return finished_; }
  /// Takes the keys that are the dialog's (Enter, Escape, F1) and the dialog manager's (Tab,
  /// arrows, mnemonics); false for a message that is none of these.
  bool translate(MSG& message);
  /// Device pixels per pixel at 100 %.
  double scale() const { return scale_; }
  /// Whether the host's work runs: the wait cursor shows over the window.
  bool busy() const { return busy_ > 0; }

 private:
  static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  HWND createControl(std::size_t row);
  Measure measure(std::size_t row, HDC dc) const;
  void place(const Layout& layout, bool all);
  std::vector<bool> absentRows() const;
  void onCommand(HWND control, int code);
  void onFocusGained(std::size_t row);
  void onDrawItem(DRAWITEMSTRUCT& item);
  void onMeasureItem(MEASUREITEMSTRUCT& item) const;
  void apply(std::size_t row, bool fresh);
  void applyFocus();
  void applyWindowParts();
  void updateTabStops();
  bool effectivelyEnabled(std::size_t row) const;
  std::size_t rowOfWindow(HWND window) const;
  std::size_t rowOfId(UINT id) const;
  ScrollPanel* panelOf(std::size_t row) const;
  int itemHeight() const;
  std::vector<std::wstring> wrapped(const std::wstring& text, int width) const;

  ui::Dialog& dialog_;
  Win32Host& host_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  double scale_ = 1;
  int lineHeight_ = 0;
  std::vector<HWND> controls_;
  std::unordered_map<HWND, std::size_t> rows_;
  std::unordered_map<std::size_t, std::unique_ptr<ScrollPanel>> panels_;
  /// Where each row sits in its window, and the field height of the combos.
  std::vector<RECT> rects_;
  std::vector<bool> absent_;
  /// What each control shows, as far as the window set it or the user changed it.
  std::vector<ui::ControlState> shown_;
  std::vector<char> shownVisible_, shownEnabled_;
  HWND refusedFocus_ = nullptr;
  HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
  ui::Image shownIcon_;
  std::size_t menuEntries_ = 0;
  bool arranged_ = false;
  bool syncing_ = false;
  bool movingFocus_ = false;
  bool finished_ = false;
  int busy_ = 0;
};

}  // namespace plovik::win32
