// The Win32 host under a user: the real dialog windows of the desktop driven with real messages
// through the main paths of each dialog, their files compared with those of plovik.exe. The
// behaviour is the scripted host's to test; these prove the host.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "app/config.h"
#include "app/conversion_job.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "common/utf8_path.h"
#include "dialog_driver.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"
#include "ui/about_dlg.h"
#include "ui/item_settings_dlg.h"
#include "ui/jwc_to_sfc_dlg.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"
#include "ui/main_dlg.h"
#include "ui/manual_dialogs.h"
#include "ui/report_dlg.h"
#include "ui/sfc_to_jwc_dlg.h"
#include "ui/text_conv_dlg.h"
#include "win32/choice_dialog.h"
#include "win32/file_dialogs.h"
#include "win32/wide.h"
#include "win32/win32_host.h"

namespace plovik::win32 {
namespace {

namespace fs = std::filesystem;
using test::DialogDriver;
using ui::CMainDlg;

constexpr const char* kEpoch = "1700000000";

// The host with the file and folder choosers answered by the test, as a user would answer them.
class AnsweringHost final : public Win32Host {
 public:
  void answerFile(fs::path path) {
    const std::lock_guard lock(mutex_);
    files_.push_back(std::move(path));
  }
  std::optional<fs::path> chooseFile(const ui::FileRequest&) override {
    const std::lock_guard lock(mutex_);
    if (files_.empty()) return std::nullopt;
    fs::path path = files_.front();
    files_.pop_front();
    return path;
  }
  std::optional<fs::path> chooseFolder(const ui::FolderRequest&) override { return std::nullopt; }
  void showHelp(const ui::HelpRequest&) override { ++helpShown_; }
  int helpShown() const { return helpShown_; }

 private:
  std::mutex mutex_;
  std::deque<fs::path> files_;
  std::atomic<int> helpShown_{0};
};

std::string bytesOf(const fs::path& file) {
  std::string bytes;
  std::error_code ec;
  EXPECT_TRUE(readWholeFile(file, bytes, ec)) << utf8Of(file) << ": " << ec.message();
  return bytes;
}

class Win32DialogsTest : public plovik::test::TempDirTest {
 protected:
  void SetUp() override {
    // A window needs a screen: Wine without an X display has none.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) GTEST_SKIP() << "no display to show windows on";
    DestroyWindow(probe);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    host_ = std::make_unique<AnsweringHost>();
    for (const fs::path& f : {in_, out_, cli_, install_}) fs::create_directories(f);
  }
  void TearDown() override {
    host_.reset();
    CoUninitialize();
  }

  /// A PLOVIK.CFG with these choices and the paths of the direction's slot.
  void configure(std::int16_t mode, std::int16_t direction, std::int16_t unit,
                 const std::string& sourceFile = {}, const std::string& destFile = {}) {
    app::ProgramConfig config;
    config.setDefaults();
    config.modeChoice = mode;
    config.directionChoice = direction;
    config.unitChoice = unit;
    config.savedSuffix.clear();
    const std::size_t slot = app::pathSlot(direction, unit);
    config.sourceFolders[slot] = sjis::fromUtf8(utf8Of(in_));
    config.destFolders[slot] = sjis::fromUtf8(utf8Of(out_));
    config.sourceFiles[slot] = sjis::fromUtf8(sourceFile);
    config.destFiles[slot] = sjis::fromUtf8(destFile);
    ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));
  }

  CMainDlg::Options options() {
    CMainDlg::Options o;
    o.installDir = install_;
    o.clock = app::clockFromEnvironment([](std::string_view name) -> std::optional<std::string> {
      if (name == "SOURCE_DATE_EPOCH") return kEpoch;
      return std::nullopt;
    });
    o.jobs = 1;
    o.manualDialogs = &manual_;
    return o;
  }

  /// Runs `dialog` modally on this thread while `user` works its windows on another; a user who
  /// gives up leaves every window cancelled, so the run always ends. The id it ended with.
  int run(ui::Dialog& dialog, const std::function<void(DialogDriver&)>& user) {
    std::atomic<bool> ended{false};
    std::thread player([&, ui = GetCurrentThreadId()] {
      DialogDriver driver(ui);
      user(driver);
      for (int round = 0; !ended && round < 300; ++round) {
        Sleep(100);
        if (ended) break;
        EnumThreadWindows(
            ui,
            [](HWND w, LPARAM) {
              if (IsWindowVisible(w)) PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
              return TRUE;
            },
            0);
      }
    });
    const int result = host_->runModal(dialog);
    ended = true;
    player.join();
    return result;
  }

  /// What plovik.exe writes for `args`, with the same clock.
  void runCli(const std::vector<std::string>& args) {
    const int status = plovik::test::runProgram(PLOVIK_EXE, args, {{"SOURCE_DATE_EPOCH", kEpoch}},
                                                dir_ / "cli.out", dir_ / "cli.err", 120);
    EXPECT_EQ(status, 0) << bytesOf(dir_ / "cli.err");
  }

  void copyExample(const char* name, const fs::path& to) {
    fs::copy_file(fs::path(PLOVIK_SOURCE_DIR) / "examples" / name, to);
  }

  const fs::path in_ = dir_ / "in", out_ = dir_ / "out", cli_ = dir_ / "cli",
                 install_ = dir_ / "install";
  std::unique_ptr<AnsweringHost> host_;
  ui::ManualModeDialogs manual_;
};

TEST(Win32FilterTest, FiltersAndExtensionsAsTheChooserTakesThem) {
  using Specs = std::vector<std::pair<std::wstring, std::wstring>>;
  EXPECT_EQ(filterSpecs("jwc Files (*.jwc)|*.jwc||"), (Specs{{L"jwc Files (*.jwc)", L"*.jwc"}}));
  EXPECT_EQ(filterSpecs("設定ファイル (*.st1)|*.st1||"),
            (Specs{{L"設定ファイル (*.st1)", L"*.st1"}}));
  EXPECT_EQ(filterSpecs("a|*.a|b|*.b;*.c||"), (Specs{{L"a", L"*.a"}, {L"b", L"*.b;*.c"}}));
  EXPECT_EQ(filterSpecs(""), Specs{});
  EXPECT_EQ(defaultExtension("*.jwc"), L"jwc");
  EXPECT_EQ(defaultExtension(".st1"), L"st1");
  EXPECT_EQ(defaultExtension(""), L"");
}

TEST_F(Win32DialogsTest, FolderRunWritesWhatTheCommandLineWrites) {
  copyExample("floor-plan.jwc", in_ / "floor-plan.jwc");
  copyExample("site-plan.jwc", in_ / pathFromUtf8("配置図.jwc"));
  configure(app::kModeAutomatic, app::kDirectionJwcToSfc, app::kUnitFolder);
  CMainDlg main(options());
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(user.text(w, CMainDlg::kSourceFolderId), utf8Of(in_));
    user.click(w, CMainDlg::kExecuteId);
    HWND box = user.waitForBox(std::string(msg::kConversionFinished));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(user.boxText(box).find('2'), std::string::npos) << user.boxText(box);
    user.click(box, ChoiceDialog::buttonId(CMainDlg::kCloseFinal));
    user.waitUntilGone(box);
    // The controls came back once the run had ended.
    EXPECT_TRUE(
        user.waitUntil([&] { return IsWindowEnabled(user.control(w, CMainDlg::kReportId)); }));
    EXPECT_TRUE(IsWindowEnabled(user.control(w, CMainDlg::kExecuteId)));
    user.click(w, CMainDlg::kReportId);
    HWND report = user.waitForWindow(ui::CReportDlg::kTitle);
    ASSERT_NE(report, nullptr);
    host_->answerFile(dir_ / "gui.json");
    user.click(report, ui::CReportDlg::kSaveId);
    EXPECT_TRUE(user.waitUntil([&] { return fs::exists(dir_ / "gui.json"); }));
    user.click(report, ui::CReportDlg::kOkId);
    user.waitUntilGone(report);
    user.click(w, CMainDlg::kExitId);
  });
  EXPECT_EQ(result, ui::kIdOk);
  const std::vector<std::string> names = {"floor-plan.sfc", "配置図.sfc"};
  std::vector<std::string> written(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    written[i] = bytesOf(out_ / pathFromUtf8(names[i]));
  // The same run from the command line, into the same folder, so its report names the same files.
  runCli({"-q", utf8Of(in_), "-o", utf8Of(out_), "--report", utf8Of(dir_ / "cli.json")});
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(written[i], bytesOf(out_ / pathFromUtf8(names[i]))) << names[i];
  }
  EXPECT_EQ(bytesOf(dir_ / "gui.json"), bytesOf(dir_ / "cli.json"));
}

TEST_F(Win32DialogsTest, ItemSettingsAreStoredAndAWidthOutsideTheListIsRefused) {
  configure(app::kModeAutomatic, app::kDirectionJwcToSfc, app::kUnitFolder);
  CMainDlg main(options());
  using I = ui::CItemSettingsDlg;
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    user.click(w, CMainDlg::kItemSettingsId);
    HWND d = user.waitForWindow("項目設定");
    ASSERT_NE(d, nullptr);
    user.choose(d, I::kPenColourIds[2], 4);
    user.type(d, I::kPenWidthIds[0], "0.3");
    user.focus(d, I::kPenWidthIds[1]);
    HWND box = user.waitForBox(std::string(msg::kNotInList));
    ASSERT_NE(box, nullptr);
    user.command(box, IDOK);
    user.waitUntilGone(box);
    EXPECT_TRUE(user.waitUntil([&] { return user.focusedId(d) == I::kPenWidthIds[0]; }));
    user.type(d, I::kPenWidthIds[0], "1");
    user.focus(d, I::kPenWidthIds[1]);
    EXPECT_EQ(user.focusedId(d), I::kPenWidthIds[1]);
    // The typed width shows as the list has it.
    EXPECT_TRUE(user.waitUntil([&] { return user.text(d, I::kPenWidthIds[0]) == "1.0"; }))
        << user.text(d, I::kPenWidthIds[0]);
    user.click(d, I::kOkId);
    user.waitUntilGone(d);
    user.click(w, CMainDlg::kExitId);
  });
  EXPECT_EQ(result, ui::kIdOk);
  app::ProgramConfig saved;
  ASSERT_EQ(app::loadConfig(install_, saved), app::ConfigLoadStatus::kLoaded);
  EXPECT_EQ(saved.jwcToSfc.penColour[2], 4);
  EXPECT_EQ(saved.jwcToSfc.penWidth[0], 6);
}

TEST_F(Win32DialogsTest, ManualJwcToSfcWritesWhatTheCommandLineWritesWithTheSameValues) {
  copyExample("floor-plan.jwc", in_ / "floor-plan.jwc");
  configure(app::kModeManual, app::kDirectionJwcToSfc, app::kUnitFile, "floor-plan.jwc",
            "floor-plan.sfc");
  CMainDlg main(options());
  using J = ui::CJwcToSfcDlg;
  const fs::path settings = dir_ / "values.st1";
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    user.click(w, CMainDlg::kManualSettingsId);
    HWND d = user.waitForWindow(J::kTitle);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(user.text(d, J::kSourcePathId), utf8Of(in_ / "floor-plan.jwc"));
    user.type(d, J::kSfcHeightIds[0], "33");
    user.choose(d, J::kPenColourIds[1], 3);
    user.choose(d, J::kLineTypeIds[1], 5);
    host_->answerFile(settings);
    user.click(d, J::kWriteSettingsId);
    EXPECT_TRUE(user.waitUntil([&] { return fs::exists(settings); }));
    user.click(d, J::kExecuteId);
    HWND box = user.waitForBox(std::string(msg::kConversionFinished));
    ASSERT_NE(box, nullptr);
    user.command(box, IDOK);
    user.waitUntilGone(box);
    EXPECT_TRUE(user.waitUntil([&] { return !user.shown(d, J::kExecuteId); }));
    user.click(d, J::kCancelId);
    user.waitUntilGone(d);
    user.click(w, CMainDlg::kCancelId);
  });
  EXPECT_EQ(result, ui::kIdCancel);
  runCli({"-q", utf8Of(in_ / "floor-plan.jwc"), "-o", utf8Of(cli_ / "floor-plan.sfc"), "--st1",
          utf8Of(settings)});
  EXPECT_EQ(bytesOf(out_ / "floor-plan.sfc"), bytesOf(cli_ / "floor-plan.sfc"));
}

TEST_F(Win32DialogsTest, ManualSfcToJwcThroughItsThreeDialogsWritesWhatTheCommandLineWrites) {
  fs::copy_file(fs::path(PLOVIK_SOURCE_DIR) / "tests" / "fixtures" / "sfc" / "D0LS004Z.SFC",
                in_ / "D0LS004Z.SFC");
  configure(app::kModeManual, app::kDirectionSfcToJwc, app::kUnitFile, "D0LS004Z.SFC",
            "D0LS004Z.jwc");
  CMainDlg main(options());
  using S = ui::CSfcToJwcDlg;
  const fs::path settings = dir_ / "tables.st2";
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    user.click(w, CMainDlg::kManualSettingsId);
    HWND d = user.waitForWindow(S::kTitle);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(user.shown(d, S::kExecuteId));
    user.click(d, S::kTextId);
    HWND text = user.waitForWindow(ui::CTextConvDlg::kTitle);
    ASSERT_NE(text, nullptr);
    user.choose(text, ui::CTextConvDlg::styleKindId(1), 2);
    user.click(text, ui::CTextConvDlg::kOkId);
    user.waitUntilGone(text);
    user.click(d, S::kLineColourId);
    HWND colours = user.waitForWindow(ui::CLineColorConvDlg::kTitle);
    ASSERT_NE(colours, nullptr);
    user.choose(colours, ui::CLineColorConvDlg::penId(1), 2);
    user.click(colours, ui::CLineColorConvDlg::kOkId);
    user.waitUntilGone(colours);
    EXPECT_FALSE(user.shown(d, S::kExecuteId));
    user.click(d, S::kLineTypeId);
    HWND types = user.waitForWindow(ui::CLineTypeConvDlg::kTitle);
    ASSERT_NE(types, nullptr);
    user.choose(types, ui::CLineTypeConvDlg::kLineTypeIds[0], 3);
    user.click(types, ui::CLineTypeConvDlg::kOkId);
    user.waitUntilGone(types);
    EXPECT_TRUE(user.waitUntil([&] { return user.shown(d, S::kExecuteId); }));
    host_->answerFile(settings);
    user.click(d, S::kWriteSettingsId);
    EXPECT_TRUE(user.waitUntil([&] { return fs::exists(settings); }));
    user.click(d, S::kExecuteId);
    // The drawing's hatch without a pattern is said first.
    HWND leftOut = user.waitForBox(std::string(msg::kSfcFeaturesLeftOut));
    ASSERT_NE(leftOut, nullptr);
    user.command(leftOut, IDOK);
    user.waitUntilGone(leftOut);
    HWND box = user.waitForBox(std::string(msg::kConversionFinished));
    ASSERT_NE(box, nullptr);
    user.command(box, IDOK);
    user.waitUntilGone(box);
    user.click(d, S::kCancelId);
    user.waitUntilGone(d);
    user.click(w, CMainDlg::kCancelId);
  });
  EXPECT_EQ(result, ui::kIdCancel);
  runCli({"-q", utf8Of(in_ / "D0LS004Z.SFC"), "-o", utf8Of(cli_ / "D0LS004Z.jwc"), "--st2",
          utf8Of(settings)});
  EXPECT_EQ(bytesOf(out_ / "D0LS004Z.jwc"), bytesOf(cli_ / "D0LS004Z.jwc"));
}

TEST_F(Win32DialogsTest, TheSystemMenuOpensTheAboutBoxAndTheCloseBoxCancels) {
  configure(app::kModeAutomatic, app::kDirectionJwcToSfc, app::kUnitFolder);
  CMainDlg main(options());
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    wchar_t entry[64] = {};
    GetMenuStringW(GetSystemMenu(w, FALSE), CMainDlg::kAboutCommand, entry, 64, MF_BYCOMMAND);
    EXPECT_EQ(toUtf8(entry), CMainDlg::kAboutEntry);
    user.systemCommand(w, CMainDlg::kAboutCommand);
    HWND about = user.waitForWindow("PLOVIK のﾊﾞｰｼﾞｮﾝ情報");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(user.text(about, ui::CAboutDlg::kVersionId), ui::CAboutDlg::versionText());
    // Modal to the main window only.
    EXPECT_FALSE(IsWindowEnabled(w));
    user.command(about, IDOK);
    user.waitUntilGone(about);
    EXPECT_TRUE(user.waitUntil([&] { return IsWindowEnabled(w) != FALSE; }));
    PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_EQ(result, ui::kIdCancel);
}

TEST_F(Win32DialogsTest, TabFollowsTheTemplateAndAltWithTheMarkedLetterPressesTheButton) {
  configure(app::kModeAutomatic, app::kDirectionJwcToSfc, app::kUnitFolder);
  CMainDlg main(options());
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    user.focus(w, CMainDlg::kSuffixId);
    // Keys reach the window with the focus through the program's queue, as typed ones do.
    PostMessageW(user.control(w, CMainDlg::kSuffixId), WM_KEYDOWN, VK_TAB, 0);
    // The next group's checked button: the form written, SFC.
    EXPECT_TRUE(user.waitUntil([&] { return user.focusedId(w) == CMainDlg::kFormSfcId; }))
        << user.focusedId(w);
    PostMessageW(user.control(w, CMainDlg::kFormSfcId), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(user.waitUntil([&] { return user.focusedId(w) == CMainDlg::kSourceButtonId; }))
        << user.focusedId(w);
    // Alt+H: "ﾍﾙﾌﾟ(&H)".
    PostMessageW(user.control(w, CMainDlg::kSourceButtonId), WM_SYSCHAR, L'h', 1 << 29);
    EXPECT_TRUE(user.waitUntil([&] { return host_->helpShown() == 1; }));
    user.click(w, CMainDlg::kCancelId);
  });
  EXPECT_EQ(result, ui::kIdCancel);
}

TEST_F(Win32DialogsTest, ARefusedSuffixKeepsTheFocusAndLosesTheClick) {
  configure(app::kModeAutomatic, app::kDirectionJwcToSfc, app::kUnitFolder);
  CMainDlg main(options());
  const int result = run(main, [&](DialogDriver& user) {
    HWND w = user.waitForWindow("PLOVIK");
    ASSERT_NE(w, nullptr);
    user.type(w, CMainDlg::kSuffixId, "+");
    // The click on "終了" moves the focus first; the suffix is refused, and the click is lost.
    user.click(w, CMainDlg::kExitId);
    HWND box = user.waitForBox(std::string(msg::kUnsuitableFileName));
    ASSERT_NE(box, nullptr);
    user.command(box, IDOK);
    user.waitUntilGone(box);
    EXPECT_TRUE(user.waitUntil([&] { return user.focusedId(w) == CMainDlg::kSuffixId; }));
    EXPECT_TRUE(IsWindowVisible(w));
    user.type(w, CMainDlg::kSuffixId, "_");
    user.click(w, CMainDlg::kExitId);
  });
  EXPECT_EQ(result, ui::kIdOk);
  EXPECT_EQ(main.config().savedSuffix, "_");
}

}  // namespace
}  // namespace plovik::win32
