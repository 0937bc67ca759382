// plovik-gui.exe: the desktop program on Windows. Builds the Win32 host and hands over to
// CConverterApp; a program of the Windows subsystem, so no console window stands behind it.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <filesystem>
#include <string>

#include "gui/converter_app.h"
#include "ui/manual_dialogs.h"
#include "win32/win32_host.h"

namespace {

std::filesystem::path programDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The file choosers are COM objects of the shell, which want a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                     ICC_LISTVIEW_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);
  int status = 0;
  {
    plovik::win32::Win32Host host;
    host.setProgramHelpFile(programDir() / "Plovik.chm");
    // Lives as long as the program: the manual tables outlast each opening of their dialog.
    plovik::ui::ManualModeDialogs manualDialogs;
    plovik::gui::CConverterApp::Options options;
    options.environment = plovik::app::processEnvironment();
    options.manualPage = plovik::gui::findManualPage(programDir());
    options.manualDialogs = &manualDialogs;
    plovik::gui::CConverterApp converter(host, std::move(options));
    status = converter.run();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
