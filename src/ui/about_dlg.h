// CAboutDlg: the program's name, version and copyright, opened from the main dialog's system
// menu.
#pragma once

#include <string>

#include "ui/dialog.h"

namespace plovik::ui {

class CAboutDlg : public Dialog {
 public:
  static constexpr int kVersionId = 1100;
  static constexpr int kCopyrightId = 1101;

  CAboutDlg();

  /// "PLOVIK Version " and the program's version.
  static std::string versionText();
};

}  // namespace plovik::ui
