// Starts the desktop program as a user does and watches it: a program of the Windows subsystem
// (no console window behind it) with its icon, its window titled "PLOVIK" must come up and show
// something; it is photographed, the source folder it shows is printed, and it is
// closed with its close box, after which the program must end with status 0.
//
//   plovik_gui_probe PROGRAM PICTURE.bmp
//   plovik_gui_probe --config DIR FOLDER    writes DIR/PLOVIK.CFG naming FOLDER as the source
//                                           folder of the automatic JWC to SFC folder run
//
// Exit status 0 when all of that held, 1 when it did not, 77 when there is no display to show
// windows on (a test that is skipped).
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/sjis.h"
#include "ui/main_dlg.h"
#include "win32/wide.h"
#include "win32/window_picture.h"

namespace {

using namespace plovik::win32;

constexpr int kSkipped = 77;

struct Search {
  DWORD process;
  int id = 0;
  HWND found = nullptr;
};

HWND programWindow(DWORD process) {
  Search search{process};
  EnumWindows(
      [](HWND w, LPARAM data) {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != s.process || !IsWindowVisible(w) || windowText(w) != L"PLOVIK") return TRUE;
        s.found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The control `id` anywhere in `window`, in its panels too.
HWND controlOf(HWND window, int id) {
  Search search{0, id};
  EnumChildWindows(
      window,
      [](HWND w, LPARAM data) {
        auto& s = *reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(w) != s.id) return TRUE;
        s.found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring textOf(HWND control) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, 10000, &got);
  text.resize(got);
  return text;
}

int fail(const char* what) {
  std::fprintf(stderr, "plovik_gui_probe: %s\n", what);
  return 1;
}

// Whether `program` is built for the Windows subsystem, which starts it without a console.
bool windowsSubsystem(const std::filesystem::path& program) {
  std::ifstream in(program, std::ios::binary);
  IMAGE_DOS_HEADER dos{};
  in.read(reinterpret_cast<char*>(&dos), sizeof dos);
  IMAGE_NT_HEADERS64 nt{};
  in.seekg(dos.e_lfanew);
  in.read(reinterpret_cast<char*>(&nt), sizeof nt);
  return in && dos.e_magic == IMAGE_DOS_SIGNATURE && nt.Signature == IMAGE_NT_SIGNATURE &&
         nt.OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

// Whether `program` holds the icon group the Explorer, the Start menu and its windows show.
bool hasIcon(const std::filesystem::path& program) {
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return false;
  const bool found = FindResourceW(module, MAKEINTRESOURCEW(128), RT_GROUP_ICON) != nullptr;
  FreeLibrary(module);
  return found;
}

int writeConfig(const std::filesystem::path& dir, const std::wstring& folder) {
  using namespace plovik;
  app::ProgramConfig config;
  config.setDefaults();
  config.modeChoice = app::kModeAutomatic;
  config.directionChoice = app::kDirectionJwcToSfc;
  config.unitChoice = app::kUnitFolder;
  config.sourceFolders[app::pathSlot(app::kDirectionJwcToSfc, app::kUnitFolder)] =
      sjis::fromUtf8(toUtf8(folder));
  if (writeFileAtomically(dir / "PLOVIK.CFG", app::encodeConfig(config))) {
    return fail("the configuration cannot be written");
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wstring_view(argv[1]) == L"--config") return writeConfig(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: plovik_gui_probe PROGRAM PICTURE.bmp\n");
    return 2;
  }
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) {
    std::fprintf(stderr, "plovik_gui_probe: no display to show windows on\n");
    return kSkipped;
  }
  DestroyWindow(probe);

  int status = 0;
  if (!windowsSubsystem(argv[1])) status = fail("a console program");
  if (!hasIcon(argv[1])) status = fail("no icon for the Explorer and the Start menu");
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program{};
  if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &program)) {
    return fail("the program does not start");
  }
  CloseHandle(program.hThread);

  HWND window = nullptr;
  for (int tenth = 0; tenth < 600 && window == nullptr; ++tenth) {
    if (WaitForSingleObject(program.hProcess, 100) == WAIT_OBJECT_0) {
      return fail("the program ended without showing its window");
    }
    window = programWindow(program.dwProcessId);
  }
  if (window == nullptr) {
    TerminateProcess(program.hProcess, 1);
    return fail("no window titled PLOVIK within a minute");
  }
  // Answering again, and painted.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
  Sleep(1000);
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);

  const WindowPicture picture = takeWindowPicture(window);
  std::printf("window: %d x %d, %zu colours\n", picture.width, picture.height,
              picture.colourCount());
  if (!picture.writeBmp(argv[2])) status = fail("the picture cannot be written");
  // A dialog with its frame, texts and controls drawn has many colours; a blank one two or so.
  if (picture.width < 200 || picture.height < 100 || picture.colourCount() < 8) {
    status = fail("the window shows nothing");
  }
  if (HWND source = controlOf(window, plovik::ui::CMainDlg::kSourceFolderId)) {
    std::printf("source: %s\n", toUtf8(textOf(source)).c_str());
  } else {
    status = fail("the window shows no source folder");
  }

  // The close box.
  PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (WaitForSingleObject(program.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(program.hProcess, 1);
    return fail("the program did not end after its close box");
  }
  DWORD code = 1;
  GetExitCodeProcess(program.hProcess, &code);
  CloseHandle(program.hProcess);
  std::printf("ended: %lu\n", code);
  if (code != 0) status = fail("the program ended with a failure");
  std::fflush(stdout);
  return status;
}
