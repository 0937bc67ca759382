// Help: the help file in the HTML Help viewer of the system, whose library is loaded when help is
// first asked for; else the bundled manual in the default browser.
#pragma once

#include <windows.h>

#include <filesystem>

namespace plovik::win32 {

class HtmlHelpViewer {
 public:
  HtmlHelpViewer() = default;
  /// Closes the viewer's windows, which end with the program.
  ~HtmlHelpViewer();
  HtmlHelpViewer(const HtmlHelpViewer&) = delete;
  HtmlHelpViewer& operator=(const HtmlHelpViewer&) = delete;

  /// Shows the default topic of `helpFile` with no owner window, so no dialog blocks it; false
  /// when the HTML Help control cannot be loaded (or does not open the file).
  bool show(const std::filesystem::path& helpFile);
  /// Whether the control was loaded (after the first `show`).
  bool loaded() const { return function_ != nullptr; }

 private:
  using HtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  bool load();

  HMODULE module_ = nullptr;
  HtmlHelpW function_ = nullptr;
  bool tried_ = false;
};

/// Opens `page` (an HTML file) in the default browser; false when nothing opened it.
bool openInBrowser(const std::filesystem::path& page);

}  // namespace plovik::win32
