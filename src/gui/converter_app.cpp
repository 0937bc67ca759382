// CConverterApp.
#include "gui/converter_app.h"

#include <optional>
#include <system_error>

#include "app/conversion_job.h"

namespace plovik::gui {

namespace fs = std::filesystem;

int CConverterApp::run() {
  ui::MessageBoxReporter reporter(services_);
  // The reporter takes the messages of the search, so an empty result needs no further report here
  // and only sets the exit status.
  const std::optional<fs::path> installDir =
      app::findInstallDir(options_.environment, reporter, app::InstallDirMode::kCreate);
  if (!installDir) return 1;

  ui::CMainDlg::Options options;
  options.installDir = *installDir;
  options.manualPage = options_.manualPage;
  options.clock = app::clockFromEnvironment(options_.environment);
  options.manualDialogs = options_.manualDialogs;
  ui::CMainDlg main(std::move(options));
  main.doModal(services_);
  return 0;
}

fs::path findManualPage(const fs::path& programDir) {
  const fs::path installed = programDir / PLOVIK_MANUAL_FROM_BINDIR / "index.html";
  fs::path built = programDir / "manual" / "index.html";
  std::error_code ec;
  // With `ec` a path that cannot be examined counts as absent instead of throwing. The built page
  // is used only when the installed one is absent.
  if (!fs::exists(installed, ec) && fs::exists(built, ec)) return built;
  // Folds any ".." by text alone, so it works on a path that does not exist.
  return installed.lexically_normal();
}

}  // namespace plovik::gui
