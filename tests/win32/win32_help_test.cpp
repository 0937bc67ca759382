// Help on Windows: the help file built from the manual, shown by the HTML Help control that the
// host loads when help is first asked for.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include "common/sjis.h"
#include "support/temp_dir.h"
#include "win32/wide.h"
#include "win32/win32_host.h"

namespace plovik::win32 {
namespace {

namespace fs = std::filesystem;

struct Found {
  DWORD process;
  HWND window = nullptr;
};

// The HTML Help viewer's window of this process.
HWND helpWindow() {
  Found found{GetCurrentProcessId()};
  EnumWindows(
      [](HWND w, LPARAM data) {
        auto& f = *reinterpret_cast<Found*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        wchar_t name[32] = {};
        GetClassNameW(w, name, 32);
        if (process != f.process || lstrcmpW(name, L"HH Parent") != 0) return TRUE;
        f.window = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.window;
}

class Win32HelpTest : public plovik::test::TempDirTest {};

TEST_F(Win32HelpTest, TheProgramsHelpFileOpensWhenTheInstallDirectoryHasNone) {
#ifndef PLOVIK_CHM
  GTEST_SKIP() << "built without the CHM compiler";
#else
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) GTEST_SKIP() << "no display to show windows on";
  DestroyWindow(probe);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    Win32Host host;
    host.setProgramHelpFile(PLOVIK_CHM);
    // The control is loaded for the first request, not before.
    EXPECT_EQ(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
    host.showHelp(ui::HelpRequest{dir_ / "Plovik.chm", dir_ / "none.html"});
    EXPECT_TRUE(host.helpControlLoaded());
    EXPECT_NE(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
    HWND viewer = helpWindow();
    ASSERT_NE(viewer, nullptr);
    // The manual's title, compiled in the Japanese code page: the viewer reads it in the
    // system's, which is that one on a Japanese Windows.
    const std::string title = sjis::fromUtf8("PLOVIK 利用の手引き");
    std::wstring expected(title.size(), L'\0');
    expected.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, title.data(), static_cast<int>(title.size()),
                            expected.data(), static_cast<int>(expected.size()))));
    EXPECT_EQ(windowText(viewer), expected);
  }
  CoUninitialize();
#endif
}

}  // namespace
}  // namespace plovik::win32
