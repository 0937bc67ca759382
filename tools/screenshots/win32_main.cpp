// Takes every dialog of the Win32 host, the preview and the report, as the screen shows them, to
// 24-bit BMP files: screenshots-win32 OUTDIR SUFFIX writes OUTDIR/NAME SUFFIX.bmp. Run under Wine
// on an X display at each scale (tools/screenshots-windows.sh turns the pictures into PNG).
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/conversion_job.h"
#include "app/run_report.h"
#include "common/atomic_file.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "common/utf8_path.h"
#include "ui/about_dlg.h"
#include "ui/item_settings_dlg.h"
#include "ui/jwc_to_sfc_dlg.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"
#include "ui/main_dlg.h"
#include "ui/preview.h"
#include "ui/report_dlg.h"
#include "ui/sfc_to_jwc_dlg.h"
#include "ui/text_conv_dlg.h"
#include "win32/choice_dialog.h"
#include "win32/dialog_window.h"
#include "win32/preview_window.h"
#include "win32/win32_host.h"
#include "win32/window_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace plovik;

fs::path g_folder;
std::wstring g_suffix;
bool g_ok = true;

// Lets the windows paint everything they were asked to.
void settle() {
  for (int round = 0; round < 8; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(40);
  }
}

// The window as the screen shows it, frame and caption included.
void take(HWND window, const std::string& name) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  settle();
  const fs::path path = g_folder / (pathFromUtf8(name).wstring() + g_suffix + L".bmp");
  const win32::WindowPicture picture = win32::takeWindowPicture(window);
  if (picture.pixels.empty()) {
    std::fprintf(stderr, "screenshots: no window to take for %s\n", name.c_str());
    g_ok = false;
    return;
  }
  if (!picture.writeBmp(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", utf8Of(path).c_str());
    g_ok = false;
  }
}

// The host with a camera at its boxes of captions: each box and the window under it are taken
// once shown, then the box is answered with its first button.
class ShootingHost final : public win32::Win32Host {
 public:
  void expect(std::vector<std::string> boxes, HWND window, std::string windowName) {
    boxes_ = std::move(boxes);
    window_ = window;
    windowName_ = std::move(windowName);
  }
  int choiceBox(std::string_view text, const std::vector<std::string>& captions) override {
    win32::ChoiceDialog box(text, captions);
    std::unique_ptr<win32::DialogWindow> shown = open(box);
    ShowWindow(shown->hwnd(), SW_SHOW);
    shown->sync();
    settle();
    if (window_ != nullptr) {
      take(window_, windowName_);
      window_ = nullptr;
    }
    if (!boxes_.empty()) {
      take(shown->hwnd(), boxes_.front());
      boxes_.erase(boxes_.begin());
    }
    return 0;
  }

 private:
  std::vector<std::string> boxes_;
  HWND window_ = nullptr;
  std::string windowName_;
};

fs::path g_root;

void writeConfig(const fs::path& installDir, const app::ProgramConfig& config) {
  fs::create_directories(installDir);
  if (writeFileAtomically(installDir / "PLOVIK.CFG", app::encodeConfig(config))) {
    std::fprintf(stderr, "screenshots: cannot write the configuration\n");
    g_ok = false;
  }
}

std::string sjisPath(const fs::path& path) {
  return sjis::fromUtf8(utf8Of(path));
}

// The main dialog as a user who has worked with it sees it: the given choices, and paths in the
// slots of both units of the direction.
std::unique_ptr<ui::CMainDlg> mainDialog(std::int16_t mode, std::int16_t direction,
                                         std::int16_t unit, const std::string& name) {
  const fs::path installDir = g_root / "install" / name;
  app::ProgramConfig config;
  config.setDefaults();
  config.modeChoice = mode;
  config.directionChoice = direction;
  config.unitChoice = unit;
  config.savedSuffix.assign(1, '_');
  const bool toSfc = direction == app::kDirectionJwcToSfc;
  const std::size_t folderSlot = app::pathSlot(direction, app::kUnitFolder);
  const std::size_t fileSlot = app::pathSlot(direction, app::kUnitFile);
  config.sourceFolders[folderSlot] = sjis::fromUtf8("C:\\Users\\user\\図面\\2024年度\\受領");
  config.destFolders[folderSlot] = sjis::fromUtf8("C:\\Users\\user\\図面\\2024年度\\納品");
  config.sourceFolders[fileSlot] = sjis::fromUtf8("C:\\Users\\user\\図面");
  config.sourceFiles[fileSlot] = sjis::fromUtf8(toSfc ? "1階平面図.jwc" : "1階平面図.sfc");
  config.destFolders[fileSlot] = sjis::fromUtf8("C:\\Users\\user\\図面");
  config.destFiles[fileSlot] = sjis::fromUtf8(toSfc ? "1階平面図.sfc" : "1階平面図.jwc");
  writeConfig(installDir, config);
  ui::CMainDlg::Options options;
  options.installDir = installDir;
  return std::make_unique<ui::CMainDlg>(std::move(options));
}

void shoot(win32::Win32Host& host, ui::Dialog& dialog, const std::string& name) {
  std::unique_ptr<win32::DialogWindow> window = host.open(dialog);
  // The work its opening started (the manual dialogs analyse their files first).
  while (host.runningTasks() > 0) host.pumpMessage();
  ShowWindow(window->hwnd(), SW_SHOW);
  window->sync();
  take(window->hwnd(), name);
  ShowWindow(window->hwnd(), SW_HIDE);
}

// A main dialog in manual mode whose window stands behind the manual dialogs, which read its
// texts and configuration and are owned by it as in the program.
struct ManualMain {
  std::unique_ptr<ui::CMainDlg> dialog;
  std::unique_ptr<win32::DialogWindow> window;
};

ManualMain manualMain(win32::Win32Host& host, std::int16_t direction, const fs::path& source,
                      const fs::path& dest, const std::string& name) {
  const fs::path installDir = g_root / "install" / name;
  app::ProgramConfig config;
  config.setDefaults();
  config.modeChoice = app::kModeManual;
  config.directionChoice = direction;
  const std::size_t slot = app::pathSlot(direction, app::kUnitFolder);
  config.sourceFolders[slot] = sjisPath(source);
  config.destFolders[slot] = sjisPath(dest);
  writeConfig(installDir, config);
  ui::CMainDlg::Options options;
  options.installDir = installDir;
  ManualMain main{std::make_unique<ui::CMainDlg>(std::move(options)), nullptr};
  main.window = host.open(*main.dialog);
  return main;
}

// Shows `window` while it lives, so the dialogs opened meanwhile are owned by it.
class Behind {
 public:
  explicit Behind(HWND window) : window_(window) { ShowWindow(window_, SW_SHOWNA); }
  ~Behind() { ShowWindow(window_, SW_HIDE); }
  Behind(const Behind&) = delete;
  Behind& operator=(const Behind&) = delete;

 private:
  HWND window_;
};

void shootAll(ShootingHost& host) {
  const fs::path source(PLOVIK_SOURCE_DIR);
  using namespace app;
  const struct {
    const char* name;
    std::int16_t mode, direction, unit;
  } mains[] = {
      {"main_automatic_jwc2sfc", kModeAutomatic, kDirectionJwcToSfc, kUnitFolder},
      {"main_automatic_sfc2jwc", kModeAutomatic, kDirectionSfcToJwc, kUnitFile},
      {"main_manual_jwc2sfc", kModeManual, kDirectionJwcToSfc, kUnitFile},
      {"main_manual_sfc2jwc", kModeManual, kDirectionSfcToJwc, kUnitFolder},
  };
  for (const auto& m : mains) {
    auto dialog = mainDialog(m.mode, m.direction, m.unit, m.name);
    shoot(host, *dialog, m.name);
  }
  {
    // The boxes the main dialog opens, owned by it.
    auto main = mainDialog(kModeAutomatic, kDirectionJwcToSfc, kUnitFolder, "owner");
    std::unique_ptr<win32::DialogWindow> mainWindow = host.open(*main);
    const Behind behind(mainWindow->hwnd());
    ui::CAboutDlg about;
    shoot(host, about, "about");
    ui::CItemSettingsDlg items(main->config());
    shoot(host, items, "item_settings");
  }

  // The manual dialogs at work: the JWC to SFC dialog on a drawing of examples/, the SFC to JWC
  // dialog and its three sub-dialogs on the analysis of a real SFC file.
  const fs::path received = g_root / pathFromUtf8("図面") / pathFromUtf8("受領");
  const fs::path delivered = g_root / pathFromUtf8("図面") / pathFromUtf8("納品");
  fs::create_directories(received);
  fs::create_directories(delivered);
  std::error_code ec;
  fs::copy_file(source / "examples" / "floor-plan.jwc", received / pathFromUtf8("1階平面図.jwc"),
                ec);
  fs::copy_file(source / "examples" / "site-plan.jwc", received / pathFromUtf8("配置図.jwc"), ec);
  fs::copy_file(source / "tests" / "fixtures" / "sfc" / "D0LS004Z.SFC", received / "D0LS004Z.SFC",
                ec);
  auto jwcMain = manualMain(host, kDirectionJwcToSfc, received, delivered, "manual-jwc");
  auto sfcMain = manualMain(host, kDirectionSfcToJwc, received, delivered, "manual-sfc");
  ui::SfcToJwcManualTables tables;
  {
    const Behind behind(jwcMain.window->hwnd());
    ui::CJwcToSfcDlg jwcToSfc(*jwcMain.dialog);
    shoot(host, jwcToSfc, "manual_jwc2sfc");
  }
  {
    const Behind behind(sfcMain.window->hwnd());
    ui::CSfcToJwcDlg sfcToJwc(*sfcMain.dialog, tables, false);
    shoot(host, sfcToJwc, "manual_sfc2jwc");
    ui::CTextConvDlg text(tables.settings, tables.styles, false);
    shoot(host, text, "manual_text");
    sfc2jwc::TextStyleTable many;
    for (int r = 1; r <= 31; ++r) {
      many.rows().push_back(sfc2jwc::TextStyle{200 - r, 25.0 + 5 * (r % 6), 25.0 + 5 * (r % 6),
                                               r % 3 == 0 ? 5.0 : 0.0, r % 8 + 1, -1});
    }
    ui::CTextConvDlg overflow(tables.settings, many, false);
    shoot(host, overflow, "manual_text_overflow");
    sfc2jwc::ColourRowPens rows{};
    ui::CLineColorConvDlg colours(tables.settings, rows, false);
    shoot(host, colours, "manual_line_colour");
    ui::CLineTypeConvDlg lineTypes(tables.settings, false);
    shoot(host, lineTypes, "manual_line_type");
  }

  // The previews of the real drawing and of an example.
  app::ProgramConfig config;
  config.setDefaults();
  const struct {
    const char* name;
    fs::path file, output;
    app::Direction direction;
  } previews[] = {
      {"preview_sfc2jwc", source / "tests" / "fixtures" / "sfc" / "D0LS004Z.SFC",
       delivered / "D0LS004Z.jwc", app::Direction::kSfcToJwc},
      {"preview_jwc2sfc", source / "examples" / "floor-plan.jwc", delivered / "floor-plan.sfc",
       app::Direction::kJwcToSfc},
  };
  for (const auto& p : previews) {
    RecordingReporter reporter;
    ui::PreviewRequest request{p.file, p.output, p.direction,
                               ui::buildPreview(p.file, p.output, p.direction, config, reporter)};
    if (!request.content) {
      std::fprintf(stderr, "screenshots: no preview of %s\n", utf8Of(p.file).c_str());
      g_ok = false;
      continue;
    }
    host.showPreview(request);
    if (host.previewWindows().empty()) {
      std::fprintf(stderr, "screenshots: the preview of %s did not open\n", utf8Of(p.file).c_str());
      g_ok = false;
      continue;
    }
    win32::PreviewWindow* window = host.previewWindows().back();
    settle();
    while (window->drawing()) host.pumpMessage();
    take(window->hwnd(), p.name);
    PostMessageW(window->hwnd(), WM_CLOSE, 0, 0);
    settle();
  }

  // A folder run of a file that is no drawing and two that are: the main dialog while the run
  // goes on, the box of the file that failed and the final box; then its report.
  const fs::path in = g_root / "run" / pathFromUtf8("受領"),
                 out = g_root / "run" / pathFromUtf8("納品");
  fs::create_directories(in);
  fs::create_directories(out);
  fs::copy_file(source / "examples" / "floor-plan.jwc", in / pathFromUtf8("1階平面図.jwc"), ec);
  fs::copy_file(source / "examples" / "site-plan.jwc", in / pathFromUtf8("配置図.jwc"), ec);
  if (writeFileAtomically(in / pathFromUtf8("壊れた図面.jwc"), "not a drawing")) g_ok = false;
  config.sourceFolders[0] = sjisPath(in);
  config.destFolders[0] = sjisPath(out);
  writeConfig(g_root / "install" / "run", config);
  ui::CMainDlg::Options options;
  options.installDir = g_root / "install" / "run";
  options.jobs = 1;
  ui::CMainDlg run(std::move(options));
  std::unique_ptr<win32::DialogWindow> window = host.open(run);
  ShowWindow(window->hwnd(), SW_SHOW);
  window->sync();
  settle();
  host.expect({"box_failed_file", "box_final"}, window->hwnd(), "main_running");
  window->deliver([&] { run.userClick(ui::CMainDlg::kExecuteId); });
  while (host.runningTasks() > 0) host.pumpMessage();
  settle();
  if (const app::RunReport* report = run.lastReport()) {
    ui::CReportDlg dialog(*report, out / pathFromUtf8(ui::kReportFileName));
    std::unique_ptr<win32::DialogWindow> shown = host.open(dialog);
    ShowWindow(shown->hwnd(), SW_SHOW);
    // The file that failed chosen, as a user looking for what went wrong would.
    int failed = 0;
    while (failed + 1 < static_cast<int>(report->files.size()) &&
           report->files[static_cast<std::size_t>(failed)].converted) {
      ++failed;
    }
    shown->deliver([&] { dialog.userSelect(ui::CReportDlg::kFilesId, failed); });
    take(shown->hwnd(), "report");
  } else {
    std::fprintf(stderr, "screenshots: the folder run left no report\n");
    g_ok = false;
  }
  ShowWindow(window->hwnd(), SW_HIDE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshots-win32 OUTDIR SUFFIX\n");
    return 2;
  }
  g_folder = argv[1];
  g_suffix = argv[2];
  std::error_code ec;
  fs::create_directories(g_folder, ec);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                     ICC_LISTVIEW_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);
  // A fixed place, so the paths the dialogs show are the same in every run.
  g_root = fs::temp_directory_path() / "plovik-screenshots";
  fs::remove_all(g_root, ec);
  {
    ShootingHost host;
    shootAll(host);
  }
  fs::remove_all(g_root, ec);
  CoUninitialize();
  return g_ok ? 0 : 1;
}
