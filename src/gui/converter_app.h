// CConverterApp: the desktop program's start-up. It finds the install directory, shows the main
// dialog modally and ends the program when that dialog closes. No Qt: it runs on any host.
#pragma once

#include <filesystem>

#include "app/install_dir.h"
#include "ui/main_dlg.h"
#include "ui/services.h"

namespace plovik::gui {

class CConverterApp {
 public:
  struct Options {
    /// Where `PLOVIK_DIR`, `XDG_CONFIG_HOME`, `HOME` and `SOURCE_DATE_EPOCH` come from.
    app::Environment environment;
    /// The bundled manual (`findManualPage`).
    std::filesystem::path manualPage;
    /// The manual dialogs; none leaves the manual buttons without a dialog to open.
    ui::CMainDlg::ManualDialogs* manualDialogs = nullptr;
  };

  CConverterApp(ui::Services& services, Options options)
      : services_(services), options_(std::move(options)) {}

  /// Start-up: the install directory (`app::findInstallDir`, created on first start; its messages
  /// "インストールをやり直して下さい。" and "カレント ディレクトリが設定できません" as boxes,
  /// after which the program ends), then the main dialog. Returns the program's exit status: 0
  /// once the main dialog has closed, 1 when start-up failed. The working directory is never
  /// changed.
  int run();

 private:
  ui::Services& services_;
  Options options_;
};

/// The manual's first page for a program in `programDir`: the installed one (the data folder
/// beside the program's folder), else the one the build puts beside the program. The installed
/// path when neither exists, so help shows nothing rather than something else.
std::filesystem::path findManualPage(const std::filesystem::path& programDir);

}  // namespace plovik::gui
