// A panel that shows a few rows of its grid at once and scrolls the others: a child window of
// the dialog holding the controls of those rows, which passes their notifications on to the
// dialog, so they reach the dialog's window as from any other control.
#pragma once

#include <windows.h>

namespace plovik::win32 {

class ScrollPanel {
 public:
  /// Creates the panel's window in `dialog`, hidden, with the control id `id`.
  ScrollPanel(HWND dialog, int id);
  ~ScrollPanel();
  ScrollPanel(const ScrollPanel&) = delete;
  ScrollPanel& operator=(const ScrollPanel&) = delete;

  HWND hwnd() const { return hwnd_; }
  /// The canvas the rows are placed on; the view is the panel's client area.
  void setCanvas(SIZE canvas);
  /// Places `child` at `rect` of the canvas.
  void place(HWND child, const RECT& rect, int extraHeight = 0) const;
  /// Scrolls so that `rect` of the canvas is in view.
  void reveal(const RECT& rect);
  int position() const { return position_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void scrollTo(int position);
  int viewHeight() const;

  HWND hwnd_ = nullptr;
  SIZE canvas_{0, 0};
  int position_ = 0;
  int wheel_ = 0;
};

}  // namespace plovik::win32
