// CConverterApp through the scripted host: the start-up messages, the install directory made on
// first start, and a desktop session whose files and settings the command line reproduces byte
// for byte.
#include "gui/converter_app.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"
#include "support/scripted_host.h"
#include "support/sfc_files.h"
#include "support/test_files.h"
#include "ui/jwc_to_sfc_dlg.h"
#include "ui/manual_dialogs.h"
#include "ui/sfc_to_jwc_dlg.h"

namespace plovik::gui {
namespace {

namespace fs = std::filesystem;
using ui::CMainDlg;
using ui::test::answer;
using ui::test::answerFile;
using ui::test::answerFolder;
using ui::test::choice;
using ui::test::choose;
using ui::test::click;
using ui::test::expectDialog;
using ui::test::inspect;
using ui::test::ScriptedHost;
using ui::test::type;
using Strings = std::vector<std::string>;
using Variables = std::map<std::string, std::string>;

// The lambda keeps its own copy of the map, so the environment stays valid after the caller's map
// is gone. A name not in the map gives nullopt, while one with an empty value counts as set. The
// test process's own variables are never consulted.
app::Environment environmentOf(const Variables& variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

// Reads the direct entries of a folder into a map from file name to contents. The parent path is
// left out and the map sorts by name, so two folders compare equal whatever their location or the
// order in which the directory lists them. A file that cannot be read fails the test without
// stopping it.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string bytes;
    std::error_code ec;
    EXPECT_TRUE(readWholeFile(entry.path(), bytes, ec)) << entry.path();
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

class CConverterAppTest : public ui::test::TempDirTest {
 protected:
  // Runs plovik with `args` in the environment the desktop had; its exit status.
  int plovik(const Variables& variables, std::vector<std::string> args) {
    // The program runs in a child process because clearing and refilling the environment would
    // otherwise change it for the rest of the tests. The parent only waits.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::clearenv();
      // After the clearing, these variables are all the child sees, so a HOME or XDG_CONFIG_HOME
      // of the machine running the tests cannot steer it to other settings.
      for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
      // execv takes pointers to non-const char but does not write through them, hence the casts.
      // The first entry is the program's own name, and "-q" comes before whatever the caller
      // passes.
      std::vector<char*> argv{const_cast<char*>(PLOVIK_EXE), const_cast<char*>("-q")};
      // These pointers lead into the strings of `args`, which is not changed from here on, so they
      // stay valid until execv copies them.
      for (std::string& a : args) argv.push_back(a.data());
      // execv finds the end of the argument list by this null pointer.
      argv.push_back(nullptr);
      // Exit codes 126 and 127 keep a failed redirection and a failed exec apart from success.
      // _exit is used instead of exit so that the child does not flush stdio buffers or run exit
      // handlers it inherited from the test process.
      if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
      ::execv(PLOVIK_EXE, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal gives -1, which no exit status can equal, since those lie in 0
    // to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(CConverterAppTest, StartUpFailuresShowTheirMessageAndEndWithoutTheDialog) {
  // The write function's result is false on success, hence ASSERT_FALSE. A plain file serves as
  // HOME below: no directory can be made under it, even by root, which a mere lack of permission
  // would not guarantee.
  ASSERT_FALSE(writeFileAtomically(dir_ / "a-file", "x"));
  struct Case {
    Variables variables;
    std::string_view message;
  };
  // The last case also has a usable HOME. Its failure therefore shows that a wrong PLOVIK_DIR is
  // reported and not replaced by the per-user folder.
  const Case cases[] = {
      // No home to keep the settings in.
      {{}, msg::kReinstall},
      // The per-user folder cannot be made.
      {{{"HOME", (dir_ / "a-file").string()}}, msg::kReinstall},
      // An install directory named that does not exist.
      {{{"PLOVIK_DIR", (dir_ / "missing").string()}, {"HOME", dir_.string()}},
       msg::kCannotSetCurrentDir},
  };
  for (const Case& c : cases) {
    // A fresh host for each case keeps the messages apart, so the check below means exactly one
    // message per start.
    ScriptedHost host;
    CConverterApp converter(host, {environmentOf(c.variables), {}, nullptr});
    EXPECT_EQ(host.runProgram([&] { return converter.run(); }), 1);
    EXPECT_EQ(host.messages(), Strings{std::string(c.message)});
    EXPECT_TRUE(host.dialogsOpened().empty());
  }
}

TEST_F(CConverterAppTest, FirstStartMakesTheInstallDirectoryAndOpensWithTheDefaults) {
  const fs::path cwd = fs::current_path();
  struct Case {
    Variables variables;
    fs::path installDir;
  };
  const Case cases[] = {
      {{{"HOME", (dir_ / "home").string()}}, dir_ / "home" / ".config" / "plovik"},
      {{{"HOME", (dir_ / "home").string()}, {"XDG_CONFIG_HOME", (dir_ / "xdg").string()}},
       dir_ / "xdg" / "plovik"},
      {{{"PLOVIK_DIR", folder("install").string()}}, dir_ / "install"},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    CConverterApp converter(host, {environmentOf(c.variables), dir_ / "manual.html", nullptr});
    EXPECT_EQ(host.runProgram([&] { return converter.run(); },
                              {expectDialog("PLOVIK"), inspect([](ui::Dialog& d) {
                                 EXPECT_TRUE(d.isChecked(CMainDlg::kAutomaticId));
                                 EXPECT_TRUE(d.isChecked(CMainDlg::kJwcToSfcId));
                                 EXPECT_TRUE(d.isChecked(CMainDlg::kFolderUnitId));
                               }),
                               click(CMainDlg::kHelpId), click(CMainDlg::kExitId)}),
              0);
    EXPECT_TRUE(host.messages().empty()) << c.installDir;
    // The 28 values, the 161 empty strings and the form.
    EXPECT_EQ(fs::file_size(c.installDir / "PLOVIK.CFG"), 219u) << c.installDir;
    ASSERT_EQ(host.helpRequests().size(), 1u);
    EXPECT_EQ(host.helpRequests()[0].helpFile, c.installDir / "Plovik.chm");
    EXPECT_EQ(host.helpRequests()[0].manualPage, dir_ / "manual.html");
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }
  EXPECT_EQ(fs::current_path(), cwd);
}

// A session: the mapping changed in the item settings dialog, the other-colour pen chosen, a
// folder converted each way; then the command line, reading the PLOVIK.CFG the session saved,
// writes the same bytes for the same folders.
TEST_F(CConverterAppTest, FolderRunsMatchTheCommandLineByteForByte) {
  const fs::path install = folder("install");
  const fs::path jwcIn = folder("jwc-in"), sfcOut = folder("sfc-out");
  const fs::path sfcIn = folder("sfc-in"), jwcOut = folder("jwc-out");
  for (int n = 1; n <= 5; ++n)
    ui::test::writeDrawing(jwcIn / ("図面" + std::to_string(n) + ".jwc"), n);
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", sfcIn / "real.sfc");
  ui::test::writeDrawing(dir_ / "one.jwc", 7);
  const Variables variables = {{"PLOVIK_DIR", install.string()},
                               {"SOURCE_DATE_EPOCH", "1700000000"}};

  ScriptedHost host;
  CConverterApp converter(host, {environmentOf(variables), {}, nullptr});
  const auto finished = answer(ui::Answer::kOk);
  EXPECT_EQ(host.runProgram([&] { return converter.run(); },
                            {
                                click(CMainDlg::kItemSettingsId),
                                expectDialog("項目設定"),
                                choose(1009, 12),  // pen 2 in SXF colour 13
                                choose(1027, 8),   // dotted 1 as SXF line type 9
                                click(3),
                                type(CMainDlg::kSuffixId, "_"),
                                click(CMainDlg::kSourceButtonId),
                                answerFolder(jwcIn),
                                click(CMainDlg::kDestButtonId),
                                answerFolder(sfcOut),
                                click(CMainDlg::kExecuteId),
                                choice(CMainDlg::kOpenReport),
                                expectDialog("変換レポート"),
                                click(ui::kIdOk),
                                click(CMainDlg::kSfcToJwcId),
                                choose(CMainDlg::kOtherPenId, 4),
                                click(CMainDlg::kSourceButtonId),
                                answerFolder(sfcIn),
                                click(CMainDlg::kDestButtonId),
                                answerFolder(jwcOut),
                                click(CMainDlg::kExecuteId),
                                finished,
                                click(CMainDlg::kExitId),
                            }),
            0);
  EXPECT_EQ(host.messages(),
            (Strings{std::string(msg::kConversionFinished) +
                         "\n5 ファイルを変換しました（出力先: " + sfcOut.string() + "）",
                     std::string(msg::kConversionFinished) +
                         "\n1 ファイルを変換しました（出力先: " + jwcOut.string() + "）"}));
  ASSERT_TRUE(host.errors().empty()) << host.errors().front();
  const auto desktopSfc = filesIn(sfcOut);
  const auto desktopJwc = filesIn(jwcOut);
  ASSERT_EQ(desktopSfc.size(), 5u);
  EXPECT_EQ(desktopSfc.count("図面3_.sfc"), 1u);
  ASSERT_EQ(desktopJwc.size(), 1u);
  EXPECT_EQ(desktopJwc.count("real_.jwc"), 1u);

  EXPECT_EQ(plovik(variables, {"--suffix", "_", jwcIn.string(), "-o", folder("cli-sfc").string()}),
            0);
  EXPECT_EQ(plovik(variables, {"--to", "jwc", "--suffix", "_", sfcIn.string(), "-o",
                               folder("cli-jwc").string()}),
            0);
  EXPECT_EQ(filesIn(dir_ / "cli-sfc"), desktopSfc);
  EXPECT_EQ(filesIn(dir_ / "cli-jwc"), desktopJwc);

  // The session's mapping reached the files: with the defaults they come out otherwise.
  const fs::path defaults = folder("defaults");
  EXPECT_EQ(plovik({{"PLOVIK_DIR", defaults.string()}, {"SOURCE_DATE_EPOCH", "1700000000"}},
                   {"--suffix", "_", jwcIn.string(), "-o", folder("cli-defaults").string()}),
            0);
  EXPECT_NE(filesIn(dir_ / "cli-defaults"), desktopSfc);
}

// Manual runs through the dialogs, the values of a ".st1" file read before each drawing and the
// tables of a ".st2" file read before each SFC file and confirmed unchanged: the command line
// with the same settings files writes the same bytes.
TEST_F(CConverterAppTest, ManualRunsMatchTheCommandLineWithTheSameSettingsFiles) {
  const fs::path install = folder("install");
  const fs::path jwcIn = folder("jwc-in"), sfcOut = folder("sfc-out");
  const fs::path sfcIn = folder("sfc-in"), jwcOut = folder("jwc-out");
  for (int n = 1; n <= 3; ++n)
    ui::test::writeDrawing(jwcIn / ("p" + std::to_string(n) + ".jwc"), n);
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", sfcIn / "real.sfc");
  std::vector<ui::test::SfcTextStyle> styles;
  for (int r = 1; r <= 28; ++r) styles.push_back({1 + r / 8.0, 2, 0.5, r % 16, 30 - r});
  ui::test::writeSfc(sfcIn / "texts.sfc", {{0, 0}, {1, 2}, {2, 4}, {1, 2}}, styles);

  jwc2sfc::ManualRunValues values;
  values.penColour = {3, 4, 5, 6, 7, 8};
  values.dimPointColour = 11;
  values.lineType = {14, 13, 12, 11, 10, 9, 8, 7};
  values.penWidth = {8, 7, 6, 5, 4, 3};
  for (std::size_t k = 0; k < 10; ++k) {
    const auto n = static_cast<std::int32_t>(k);
    values.textWidth[k] = 20 + n;
    values.textHeight[k] = 25 + 2 * n;
    values.textSpacing[k] = n;
    values.textColour[k] = 15 - n;
  }
  ASSERT_TRUE(jwc2sfc::writeSt1File(dir_ / "manual.st1", values));
  sfc2jwc::SfcToJwcSettings tables;
  for (std::size_t r = 0; r < 25; ++r) tables.textStyleKind[r] = static_cast<int>((r * 7) % 10);
  tables.otherTextKind = 4;
  for (std::size_t k = 0; k < 10; ++k) {
    const auto n = static_cast<std::int32_t>(k);
    tables.jwcTextKinds[k] = {30 + n, 40 - n, n % 3, n % 6 + 1};
  }
  for (std::size_t c = 0; c < 16; ++c) tables.lineTypeMap[c] = static_cast<int>((c * 5) % 9);
  sfc2jwc::ColourRowPens rows;
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<int>((r * 5) % 6);
  ASSERT_TRUE(sfc2jwc::writeSt2File(dir_ / "manual.st2", tables, rows));

  const Variables variables = {{"PLOVIK_DIR", install.string()},
                               {"SOURCE_DATE_EPOCH", "1700000000"}};
  ui::ManualModeDialogs manual;
  ScriptedHost host;
  CConverterApp converter(host, {environmentOf(variables), {}, &manual});
  const auto finished = answer(ui::Answer::kOk);
  std::vector<ui::test::Action> script = {
      click(CMainDlg::kManualId),         type(CMainDlg::kSuffixId, "_"),
      click(CMainDlg::kSourceButtonId),   answerFolder(jwcIn),
      click(CMainDlg::kDestButtonId),     answerFolder(sfcOut),
      click(CMainDlg::kManualSettingsId), expectDialog("ＪＷＣ--＞ＳＦＣ")};
  for (int n = 1; n <= 3; ++n) {
    script.push_back(click(ui::CJwcToSfcDlg::kReadSettingsId));
    script.push_back(answerFile(dir_ / "manual.st1"));
    script.push_back(click(ui::CJwcToSfcDlg::kExecuteId));
    script.push_back(finished);
  }
  script.push_back(click(ui::CJwcToSfcDlg::kOkId));
  for (const ui::test::Action& a :
       {click(CMainDlg::kSfcToJwcId), click(CMainDlg::kSourceButtonId), answerFolder(sfcIn),
        click(CMainDlg::kDestButtonId), answerFolder(jwcOut), click(CMainDlg::kManualSettingsId),
        expectDialog("SFC-->JWC")}) {
    script.push_back(a);
  }
  for (int n = 1; n <= 2; ++n) {
    script.push_back(click(ui::CSfcToJwcDlg::kReadSettingsId));
    script.push_back(answerFile(dir_ / "manual.st2"));
    for (int button : {ui::CSfcToJwcDlg::kTextId, ui::CSfcToJwcDlg::kLineColourId,
                       ui::CSfcToJwcDlg::kLineTypeId}) {
      script.push_back(click(button));
      script.push_back(click(3));
    }
    script.push_back(click(ui::CSfcToJwcDlg::kExecuteId));
    script.push_back(finished);
  }
  script.push_back(click(ui::CSfcToJwcDlg::kOkId));
  script.push_back(click(CMainDlg::kExitId));
  EXPECT_EQ(host.runProgram([&] { return converter.run(); }, script), 0);
  ASSERT_TRUE(host.errors().empty()) << host.errors().front();
  // The real drawing's external hatch cannot be drawn, which its conversion says before it ends.
  Strings expected(3, std::string(msg::kConversionFinished));
  expected.push_back(std::string(msg::kSfcFeaturesLeftOut) + "1");
  expected.insert(expected.end(), 2, std::string(msg::kConversionFinished));
  EXPECT_EQ(host.messages(), expected);
  const auto desktopSfc = filesIn(sfcOut);
  const auto desktopJwc = filesIn(jwcOut);
  EXPECT_EQ(desktopSfc.size(), 3u);
  EXPECT_EQ(desktopJwc.size(), 2u);
  EXPECT_EQ(desktopJwc.count("texts_.jwc"), 1u);

  EXPECT_EQ(plovik(variables, {"--st1", (dir_ / "manual.st1").string(), "--suffix", "_",
                               jwcIn.string(), "-o", folder("cli-sfc").string()}),
            0);
  EXPECT_EQ(plovik(variables, {"--to", "jwc", "--st2", (dir_ / "manual.st2").string(), "--suffix",
                               "_", sfcIn.string(), "-o", folder("cli-jwc").string()}),
            0);
  EXPECT_EQ(filesIn(dir_ / "cli-sfc"), desktopSfc);
  EXPECT_EQ(filesIn(dir_ / "cli-jwc"), desktopJwc);

  // The settings files reached the files: without them the command line writes other bytes.
  EXPECT_EQ(plovik(variables, {"--to", "jwc", "--suffix", "_", sfcIn.string(), "-o",
                               folder("cli-automatic").string()}),
            0);
  EXPECT_NE(filesIn(dir_ / "cli-automatic").at("texts_.jwc"), desktopJwc.at("texts_.jwc"));
}

// The three checks build on each other: neither page exists, then only the one beside the program,
// then both. The installed page must come last, because once it exists it wins and would hide the
// fallback.
TEST_F(CConverterAppTest, ManualIsFoundInstalledElseBesideTheBuiltProgram) {
  const fs::path bin = folder("prefix/bin");
  const fs::path installed = dir_ / "prefix" / "share" / "plovik" / "manual" / "index.html";
  // Neither there: the installed place, so help shows nothing rather than something else.
  EXPECT_EQ(findManualPage(bin), installed);
  fs::create_directories(bin / "manual");
  ASSERT_FALSE(writeFileAtomically(bin / "manual" / "index.html", "built"));
  EXPECT_EQ(findManualPage(bin), bin / "manual" / "index.html");
  fs::create_directories(installed.parent_path());
  ASSERT_FALSE(writeFileAtomically(installed, "installed"));
  EXPECT_EQ(findManualPage(bin), installed);
}

}  // namespace
}  // namespace plovik::gui
