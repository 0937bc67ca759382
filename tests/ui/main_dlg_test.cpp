// CMainDlg through the scripted host: what it opens with, how it remembers paths, the checks of
// its fields and buttons, conversions started from it, and what it saves.
#include "ui/main_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/conversion_job.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "support/scripted_host.h"
#include "support/test_files.h"
#include "ui/about_dlg.h"
#include "ui/preview.h"
#include "ui/report_dlg.h"

namespace plovik::ui {
namespace {

namespace fs = std::filesystem;
using test::answer;
using test::answerFile;
using test::answerFolder;
using test::cancelFile;
using test::cancelFolder;
using test::choose;
using test::click;
using test::closeBox;
using test::enter;
using test::escape;
using test::expectDialog;
using test::helpKey;
using test::inspect;
using test::leave;
using test::ScriptedHost;
using test::sysCommand;
using test::type;

using Strings = std::vector<std::string>;
using C = CMainDlg;

// Records which manual dialog the main dialog asked for, and the paths it handed over.
class RecordingManualDialogs final : public CMainDlg::ManualDialogs {
 public:
  void openJwcToSfc(CMainDlg& main) override {
    opened.push_back("jwc2sfc " + main.sourceFolder() + " " + main.destFolder());
  }
  void openSfcToJwc(CMainDlg& main, bool allFiles) override {
    opened.push_back((allFiles ? "sfc2jwc all " : "sfc2jwc file ") + main.sourceFolder() + " " +
                     main.destFolder());
  }
  Strings opened;
};

std::string sjisOf(const std::string& utf8) {
  return sjis::fromUtf8(utf8);
}

class CMainDlgTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
  }

  CMainDlg::Options options(bool withManualDialogs = true) {
    CMainDlg::Options o;
    o.installDir = install_;
    o.manualPage = dir_ / "manual" / "index.html";
    o.clock = [] { return sxf::SxfTimeStamp{2023, 11, 14, 22, 13, 20}; };
    o.jobs = 1;
    if (withManualDialogs) o.manualDialogs = &manual_;
    return o;
  }

  static app::ProgramConfig defaults() {
    app::ProgramConfig config;
    config.setDefaults();
    return config;
  }

  fs::path configFile() const { return install_ / "PLOVIK.CFG"; }

  void writeConfig(const app::ProgramConfig& config) {
    ASSERT_FALSE(writeFileAtomically(configFile(), app::encodeConfig(config)));
  }

  std::string savedBytes() const {
    std::string bytes;
    std::error_code ec;
    EXPECT_TRUE(readWholeFile(configFile(), bytes, ec)) << configFile();
    return bytes;
  }

  // The defaults with the given choices and the paths of their slot.
  app::ProgramConfig withPaths(std::int16_t direction, std::int16_t unit, const std::string& source,
                               const std::string& sourceFile, const std::string& dest,
                               const std::string& destFile) {
    app::ProgramConfig config = defaults();
    config.directionChoice = direction;
    config.unitChoice = unit;
    const std::size_t slot = app::pathSlot(direction, unit);
    config.sourceFolders[slot] = sjisOf(source);
    config.sourceFiles[slot] = sjisOf(sourceFile);
    config.destFolders[slot] = sjisOf(dest);
    config.destFiles[slot] = sjisOf(destFile);
    return config;
  }

  fs::path install_;
  RecordingManualDialogs manual_;
};

// Every control a user can operate, for checking that a run disables them all.
std::vector<int> operableControls(const Dialog& d) {
  std::vector<int> ids;
  for (const ControlDef& def : d.controls()) {
    if (def.id != kNoId && takesFocus(def.kind)) ids.push_back(def.id);
  }
  return ids;
}

// Whether control `id` of the main dialog is one its choice of unit and direction leaves without
// use, and so disabled.
bool unusedInTheChoice(Dialog& d, int id) {
  const app::ProgramConfig& config = static_cast<CMainDlg&>(d).config();
  const bool folderUnit = config.unitChoice == app::kUnitFolder;
  return (id == C::kDestFileId && folderUnit) || (id == C::kSuffixId && !folderUnit) ||
         (id == C::kItemSettingsId && config.directionChoice != app::kDirectionJwcToSfc);
}

TEST_F(CMainDlgTest, OpensWithTheDefaultsWithoutAConfigurationFileAndSavesThemOnExit) {
  CMainDlg dlg(options());
  ScriptedHost host;
  const auto opened = [](Dialog& d) {
    for (int id : {C::kAutomaticId, C::kJwcToSfcId, C::kFolderUnitId}) EXPECT_TRUE(d.isChecked(id));
    for (int id : {C::kManualId, C::kSfcToJwcId, C::kFileUnitId}) EXPECT_FALSE(d.isChecked(id));
    for (int id : {C::kItemSettingsId, C::kOtherPenId, C::kExecuteId}) EXPECT_TRUE(d.isShown(id));
    for (int id : {C::kManualSettingsId, C::kAllFilesSettingsId}) EXPECT_FALSE(d.isShown(id));
    EXPECT_EQ(d.text(C::kOtherPenLabelId), "６線色以外");
    EXPECT_EQ(d.state(C::kOtherPenId).imageList, ImageKind::kJwcPen);
    EXPECT_EQ(d.items(C::kOtherPenId),
              (std::vector<Item>{{"", 0}, {"", 1}, {"", 2}, {"", 3}, {"", 4}, {"", 5}}));
    EXPECT_EQ(d.selection(C::kOtherPenId), 0);
    EXPECT_EQ(d.state(C::kDirectionPictureId).picture, (Image{ImageKind::kDirection, 0}));
    EXPECT_EQ(d.state(C::kSuffixId).textLimit, 1);
    for (int id : {C::kSuffixId, C::kSourceFolderId, C::kSourceFileId, C::kDestFolderId,
                   C::kDestFileId, C::kCurrentDestFileId}) {
      EXPECT_EQ(d.text(id), "") << id;
    }
    ASSERT_EQ(d.systemMenu().size(), 2u);
    EXPECT_EQ(d.systemMenu()[0].command, 0);
    EXPECT_EQ(d.systemMenu()[1].command, 16);
    EXPECT_EQ(d.systemMenu()[1].text, "PLOVIK のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_EQ(d.systemMenu()[1].shortcut, "Alt+A");
    EXPECT_EQ(d.icon(), (Image{ImageKind::kProgramIcon, 0}));
  };
  EXPECT_EQ(host.run(dlg, {inspect(opened), click(C::kExitId)}), kIdOk);
  EXPECT_TRUE(host.messages().empty());
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();

  // The 28 values and 161 empty strings.
  const std::string bytes = savedBytes();
  EXPECT_EQ(bytes.size(), 217u);
  EXPECT_EQ(bytes, app::encodeConfig(defaults()));
}

TEST_F(CMainDlgTest, OpensWithTheSavedChoicesAndSavesThemBackUnchanged) {
  app::ProgramConfig config = withPaths(app::kDirectionSfcToJwc, app::kUnitFolder,
                                        "/home/利用者/図面", "", "/tmp/出力", "");
  config.modeChoice = app::kModeManual;
  config.savedSuffix = "x";
  config.otherColourPen = 3;
  config.jwcToSfc.penColour[2] = 9;
  config.sourceFolders[0] = "/elsewhere";
  writeConfig(config);
  const std::string written = app::encodeConfig(config);

  CMainDlg dlg(options());
  ScriptedHost host;
  const auto opened = [](Dialog& d) {
    for (int id : {C::kManualId, C::kSfcToJwcId, C::kFolderUnitId}) EXPECT_TRUE(d.isChecked(id));
    for (int id : {C::kManualSettingsId, C::kAllFilesSettingsId}) EXPECT_TRUE(d.isShown(id));
    for (int id : {C::kItemSettingsId, C::kOtherPenId, C::kExecuteId}) EXPECT_FALSE(d.isShown(id));
    EXPECT_EQ(d.text(C::kOtherPenLabelId), "     ");
    EXPECT_EQ(d.text(C::kSuffixId), "x");
    EXPECT_EQ(d.text(C::kSourceFolderId), "/home/利用者/図面");
    EXPECT_EQ(d.text(C::kDestFolderId), "/tmp/出力");
    EXPECT_EQ(d.selection(C::kOtherPenId), 3);
    EXPECT_EQ(d.state(C::kDirectionPictureId).picture, (Image{ImageKind::kDirection, 1}));
  };
  EXPECT_EQ(host.run(dlg, {inspect(opened), click(C::kExitId)}), kIdOk);
  EXPECT_EQ(dlg.sourceFolder(), sjisOf("/home/利用者/図面"));
  EXPECT_EQ(savedBytes(), written);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_F(CMainDlgTest, DamagedOrStrangeConfigurationsOpenAsTheProgramReadsThem) {
  // A file that ends early is said to be damaged, and the defaults apply.
  ASSERT_FALSE(writeFileAtomically(configFile(), app::encodeConfig(defaults()).substr(0, 40)));
  {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {});
    EXPECT_EQ(host.messages(), Strings{std::string(msg::kDamagedFile)});
    EXPECT_TRUE(dlg.isChecked(C::kAutomaticId));
    EXPECT_EQ(dlg.config().jwcToSfc.sfcLineType, defaults().jwcToSfc.sfcLineType);
  }
  // Choices that are none of their buttons read as every other choice does: only 1016 is
  // automatic, only 1060 JWC to SFC, only 1066 the folder unit.
  app::ProgramConfig odd = defaults();
  odd.modeChoice = 0;
  odd.directionChoice = 7;
  odd.unitChoice = -1;
  writeConfig(odd);
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {});
  EXPECT_TRUE(host.messages().empty());
  for (int id : {C::kManualId, C::kSfcToJwcId, C::kFileUnitId}) EXPECT_TRUE(dlg.isChecked(id));
  EXPECT_FALSE(dlg.isShown(C::kExecuteId));
}

TEST_F(CMainDlgTest, ModeDirectionAndUnitDecideWhichButtonsShow) {
  struct Case {
    int mode, direction, unit;
    bool automaticControls, manualSettings, allFilesSettings, preview, report;
  };
  // What takes no part in a choice cannot be used: the destination file in the folder unit, the
  // suffix in the file unit, the JWC to SFC item settings in the other direction.
  // The preview and the report show what the automatic conversion does: one file, a folder.
  // clang-format off
  const Case cases[] = {
      {C::kAutomaticId, C::kJwcToSfcId, C::kFolderUnitId, true,  false, false, false, true},
      {C::kAutomaticId, C::kJwcToSfcId, C::kFileUnitId,   true,  false, false, true,  false},
      {C::kAutomaticId, C::kSfcToJwcId, C::kFolderUnitId, true,  false, false, false, true},
      {C::kAutomaticId, C::kSfcToJwcId, C::kFileUnitId,   true,  false, false, true,  false},
      {C::kManualId,    C::kJwcToSfcId, C::kFolderUnitId, false, true,  false, false, false},
      {C::kManualId,    C::kJwcToSfcId, C::kFileUnitId,   false, true,  false, false, false},
      {C::kManualId,    C::kSfcToJwcId, C::kFolderUnitId, false, true,  true,  false, false},
      {C::kManualId,    C::kSfcToJwcId, C::kFileUnitId,   false, true,  false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(c.mode), click(c.direction), click(c.unit)});
    const std::string row =
        std::to_string(c.mode) + " " + std::to_string(c.direction) + " " + std::to_string(c.unit);
    const bool fileUnit = c.unit == C::kFileUnitId;
    EXPECT_EQ(dlg.state(C::kDestFileId).enabled, fileUnit) << row;
    EXPECT_EQ(dlg.state(C::kSuffixId).enabled, !fileUnit) << row;
    EXPECT_EQ(dlg.state(C::kItemSettingsId).enabled, c.direction == C::kJwcToSfcId) << row;
    for (int id : {C::kItemSettingsId, C::kOtherPenId, C::kExecuteId}) {
      EXPECT_EQ(dlg.isShown(id), c.automaticControls) << row << ": " << id;
    }
    EXPECT_EQ(dlg.text(C::kOtherPenLabelId), c.automaticControls ? "６線色以外" : "     ") << row;
    EXPECT_EQ(dlg.isShown(C::kManualSettingsId), c.manualSettings) << row;
    EXPECT_EQ(dlg.isShown(C::kAllFilesSettingsId), c.allFilesSettings) << row;
    EXPECT_EQ(dlg.isShown(C::kPreviewId), c.preview) << row;
    EXPECT_EQ(dlg.isShown(C::kReportId), c.report) << row;
    // No folder has run yet: there is no report to show.
    EXPECT_FALSE(dlg.isActive(C::kReportId)) << row;
    EXPECT_EQ(dlg.config().modeChoice, c.mode) << row;
    EXPECT_TRUE(host.errors().empty()) << row << ": " << host.errors().front();
  }
}

TEST_F(CMainDlgTest, EachDirectionAndUnitRemembersItsOwnPaths) {
  CMainDlg dlg(options());
  ScriptedHost host;
  const auto shows = [](const std::string& source, const std::string& dest) {
    return inspect([source, dest](Dialog& d) {
      EXPECT_EQ(d.text(C::kSourceFolderId), source);
      EXPECT_EQ(d.text(C::kDestFolderId), dest);
    });
  };
  const auto result = host.run(dlg, {
                                        click(C::kSourceButtonId),
                                        answerFolder("/jwc/in"),
                                        click(C::kDestButtonId),
                                        answerFolder("/jwc/out"),
                                        click(C::kSfcToJwcId),
                                        shows("", ""),
                                        click(C::kSourceButtonId),
                                        answerFolder("/sfc/図面"),
                                        click(C::kJwcToSfcId),
                                        shows("/jwc/in", "/jwc/out"),
                                        click(C::kFileUnitId),
                                        shows("", ""),
                                        click(C::kFolderUnitId),
                                        shows("/jwc/in", "/jwc/out"),
                                        click(C::kSfcToJwcId),
                                        shows("/sfc/図面", ""),
                                        // A cancelled browser changes nothing.
                                        click(C::kSourceButtonId),
                                        cancelFolder(),
                                        shows("/sfc/図面", ""),
                                        click(C::kExitId),
                                    });
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(host.folderRequests().size(), 4u);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  app::ProgramConfig saved;
  ASSERT_EQ(app::loadConfig(install_, saved), app::ConfigLoadStatus::kLoaded);
  EXPECT_EQ(saved.sourceFolders[0], "/jwc/in");
  EXPECT_EQ(saved.destFolders[0], "/jwc/out");
  EXPECT_EQ(saved.sourceFolders[20], sjisOf("/sfc/図面"));
  EXPECT_EQ(saved.directionChoice, app::kDirectionSfcToJwc);
}

TEST_F(CMainDlgTest, FolderBrowsersSayWhichFolderTheyChooseAndStartAtTheLastOne) {
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kSourceButtonId), answerFolder("/jwc/in"), click(C::kDestButtonId),
                 answerFolder("/jwc/納品"), click(C::kDestButtonId), cancelFolder(),
                 click(C::kSourceButtonId), cancelFolder()});
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  const std::string source = "変換元フォルダの選択", dest = "変換先フォルダの選択";
  EXPECT_EQ(host.folderRequests(),
            (std::vector<FolderRequest>{
                {source, ""}, {dest, ""}, {dest, "/jwc/納品"}, {source, "/jwc/in"}}));
}

TEST_F(CMainDlgTest, ChosenSourceFileIsSplitAtTheLastSeparator) {
  struct Case {
    int direction;
    fs::path chosen;
    std::string folder, file, destFile;
  };
  // clang-format off
  const Case cases[] = {
      {C::kJwcToSfcId, "/a/plan.jwc",           "/a",       "plan.jwc",     "plan.sfc"},
      {C::kSfcToJwcId, "/b/c/plan.x.sfc",       "/b/c",     "plan.x.sfc",   "plan.x.jwc"},
      {C::kJwcToSfcId, "/home/図面/平面図.jwc", "/home/図面", "平面図.jwc", "平面図.sfc"},
      {C::kJwcToSfcId, "/top.jwc",              "/",        "top.jwc",      "top.sfc"},
      {C::kJwcToSfcId, "/a/noext",              "/a",       "noext",        "noext.sfc"},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kFileUnitId), click(c.direction), click(C::kSourceButtonId),
                   answerFile(c.chosen)});
    EXPECT_EQ(dlg.text(C::kSourceFolderId), c.folder) << c.chosen;
    EXPECT_EQ(dlg.text(C::kDestFolderId), c.folder) << c.chosen;
    EXPECT_EQ(dlg.text(C::kSourceFileId), c.file) << c.chosen;
    EXPECT_EQ(dlg.text(C::kDestFileId), c.destFile) << c.chosen;
    const std::size_t slot = app::pathSlot(dlg.config().directionChoice, app::kUnitFile);
    EXPECT_EQ(dlg.config().sourceFiles[slot], sjisOf(c.file)) << c.chosen;
    EXPECT_EQ(dlg.config().destFiles[slot], sjisOf(c.destFile)) << c.chosen;
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }

  // The chooser filters by the direction and starts at the file chosen before, once its name
  // has more than two characters; a cancelled chooser changes nothing.
  writeConfig(withPaths(app::kDirectionSfcToJwc, app::kUnitFile, "/in", "ab", "/out", "ab.jwc"));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kSourceButtonId), answerFile("/in/abc.sfc"), click(C::kSourceButtonId),
                 cancelFile()});
  ASSERT_EQ(host.fileRequests().size(), 2u);
  FileRequest first;
  first.filter = "sfc Files (*.sfc)|*.sfc||";
  first.defaultExtension = "*.sfc";
  EXPECT_EQ(host.fileRequests()[0], first);
  FileRequest second = first;
  second.initialFile = "/in/abc.sfc";
  EXPECT_EQ(host.fileRequests()[1], second);
  EXPECT_EQ(dlg.text(C::kSourceFileId), "abc.sfc");
  EXPECT_EQ(dlg.text(C::kDestFileId), "abc.jwc");
}

TEST_F(CMainDlgTest, ChosenDestinationKeepsItsNameAndAFolderEmptiesTheFile) {
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {
                    click(C::kFileUnitId),
                    click(C::kDestButtonId),
                    answerFile("/out/new.name.txt"),
                    inspect([](Dialog& d) {
                      EXPECT_EQ(d.text(C::kDestFolderId), "/out");
                      EXPECT_EQ(d.text(C::kDestFileId), "new.name.txt");
                    }),
                    click(C::kFolderUnitId),
                    click(C::kDestButtonId),
                    answerFolder("/folder/out"),
                });
  ASSERT_EQ(host.fileRequests().size(), 1u);
  FileRequest request;
  request.filter = "sfc Files (*.sfc)|*.sfc||";
  request.defaultExtension = "*.sfc";
  request.mustExist = false;  // a name that does not exist yet may be typed
  EXPECT_EQ(host.fileRequests()[0], request);
  EXPECT_EQ(dlg.text(C::kDestFolderId), "/folder/out");
  EXPECT_EQ(dlg.text(C::kDestFileId), "");
  EXPECT_EQ(dlg.config().destFiles[0], "");
  EXPECT_EQ(dlg.config().destFiles[10], "new.name.txt");
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_F(CMainDlgTest, DestinationFileTakesTheOutputExtensionWhenItsFieldIsLeft) {
  struct Case {
    int unit, direction;
    std::string typed, shown;
  };
  // clang-format off
  const Case cases[] = {
      {C::kFileUnitId,   C::kSfcToJwcId, "plan.x.y",   "plan.x.jwc"},
      {C::kFileUnitId,   C::kJwcToSfcId, "plan",       "plan.sfc"},
      {C::kFileUnitId,   C::kJwcToSfcId, "平面図.jwc", "平面図.sfc"},
      {C::kFileUnitId,   C::kJwcToSfcId, "",           ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(c.unit), click(c.direction), type(C::kDestFileId, c.typed),
                   leave(C::kDestFileId)});
    EXPECT_EQ(dlg.text(C::kDestFileId), c.shown) << c.typed;
    const std::size_t slot = app::pathSlot(dlg.config().directionChoice, dlg.config().unitChoice);
    EXPECT_EQ(dlg.config().destFiles[slot], sjisOf(c.shown)) << c.typed;
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }
}

TEST_F(CMainDlgTest, SuffixIsCheckedWhenItsFieldIsLeft) {
  struct Case {
    std::string typed;
    bool refused;
    std::string kept;
  };
  // clang-format off
  const Case cases[] = {
      {"+",  true,  "+"},
      {"*",  true,  "*"},
      {".",  true,  "."},
      {"/",  true,  "/"},   // would write outside the destination folder
      {"\\", true,  "\\"},
      {"_",  false, "_"},
      {"ｱ",  false, "ｱ"},   // one byte in Shift_JIS
      {"ab", false, "a"},   // the field takes one byte
      {"",   false, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    app::ProgramConfig config = defaults();
    config.savedSuffix = "x";
    writeConfig(config);
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {type(C::kSuffixId, c.typed), leave(C::kSuffixId)});
    EXPECT_EQ(host.messages(),
              c.refused ? Strings{std::string(msg::kUnsuitableFileName)} : Strings{})
        << c.typed;
    EXPECT_EQ(dlg.focus() == C::kSuffixId, c.refused) << c.typed;
    EXPECT_EQ(dlg.suffix(), sjisOf(c.kept)) << c.typed;
    EXPECT_EQ(dlg.config().savedSuffix, c.refused ? "x" : sjisOf(c.kept)) << c.typed;
  }
}

TEST_F(CMainDlgTest, OtherColourPenIsStoredAtOnce) {
  CMainDlg dlg(options());
  ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {choose(C::kOtherPenId, 4),
                           inspect([](Dialog& d) { EXPECT_EQ(d.focus(), C::kSfcToJwcId); }),
                           click(C::kExitId)}),
            kIdOk);
  app::ProgramConfig saved;
  ASSERT_EQ(app::loadConfig(install_, saved), app::ConfigLoadStatus::kLoaded);
  EXPECT_EQ(saved.otherColourPen, 4);
}

TEST_F(CMainDlgTest, ItemSettingsOpenOnTheConfigurationAndReachTheFile) {
  CMainDlg dlg(options());
  ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {click(C::kItemSettingsId), expectDialog("項目設定"), choose(1010, 7),
                           click(2), click(C::kExitId)}),
            kIdOk);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  app::ProgramConfig saved;
  ASSERT_EQ(app::loadConfig(install_, saved), app::ConfigLoadStatus::kLoaded);
  EXPECT_EQ(saved.jwcToSfc.penColour[2], 7);
}

TEST_F(CMainDlgTest, ManualButtonsCheckThePathsBeforeOpeningADialog) {
  struct Case {
    std::int16_t direction, unit;
    std::string source, sourceFile, dest, destFile;
    int button;
    std::string_view message;
    std::string opened;
  };
  const std::string_view none;
  // clang-format off
  const Case cases[] = {
      {app::kDirectionJwcToSfc, app::kUnitFolder, "",   "",      "/d", "",      C::kManualSettingsId,   msg::kFolderError,   ""},
      {app::kDirectionJwcToSfc, app::kUnitFolder, "/s", "",      "d",  "",      C::kManualSettingsId,   msg::kFolderError,   ""},
      {app::kDirectionJwcToSfc, app::kUnitFolder, "C:", "",      "/d", "",      C::kManualSettingsId,   none,                "jwc2sfc C: /d"},
      {app::kDirectionJwcToSfc, app::kUnitFile,   "/s", "a.jwc", "/d", "",      C::kManualSettingsId,   msg::kFileSpecError, ""},
      {app::kDirectionJwcToSfc, app::kUnitFile,   "/s", "a",     "/d", "a.sfc", C::kManualSettingsId,   msg::kFileSpecError, ""},
      {app::kDirectionSfcToJwc, app::kUnitFile,   "/s", "ab",    "/d", "ab",    C::kManualSettingsId,   none,                "sfc2jwc file /s /d"},
      {app::kDirectionSfcToJwc, app::kUnitFolder, "/s", "",      "/d", "",      C::kManualSettingsId,   none,                "sfc2jwc file /s /d"},
      {app::kDirectionSfcToJwc, app::kUnitFolder, "/s", "",      "/d", "",      C::kAllFilesSettingsId, none,                "sfc2jwc all /s /d"},
      {app::kDirectionSfcToJwc, app::kUnitFolder, "/s", "",      "/",  "",      C::kAllFilesSettingsId, msg::kFolderError,   ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    app::ProgramConfig config =
        withPaths(c.direction, c.unit, c.source, c.sourceFile, c.dest, c.destFile);
    config.modeChoice = app::kModeManual;
    writeConfig(config);
    manual_.opened.clear();
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(c.button)});
    const std::string row = c.source + "|" + c.sourceFile + "|" + c.dest + "|" + c.destFile;
    EXPECT_EQ(host.messages(), c.message.empty() ? Strings{} : Strings{std::string(c.message)})
        << row;
    EXPECT_EQ(manual_.opened, c.opened.empty() ? Strings{} : Strings{c.opened}) << row;
    if (!c.message.empty()) {
      EXPECT_EQ(dlg.focus(), C::kExitId) << row;
    }
    EXPECT_TRUE(host.errors().empty()) << row << ": " << host.errors().front();
  }

  // With no manual dialogs installed the checks still run, and nothing opens after them.
  app::ProgramConfig config =
      withPaths(app::kDirectionSfcToJwc, app::kUnitFolder, "/s", "", "/d", "");
  config.modeChoice = app::kModeManual;
  writeConfig(config);
  CMainDlg dlg(options(false));
  ScriptedHost host;
  host.run(dlg, {click(C::kManualSettingsId), click(C::kAllFilesSettingsId)});
  EXPECT_TRUE(host.messages().empty());
  EXPECT_EQ(host.dialogsOpened(), Strings{"PLOVIK"});
}

TEST_F(CMainDlgTest, FolderRunConvertsEveryDrawingAndNamesTheFilesThatFailed) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", 1);
  test::writeDrawing(in / "b.jwc", 2);
  ASSERT_FALSE(writeFileAtomically(in / "bad.jwc", "hello"));
  ASSERT_FALSE(writeFileAtomically(in / "notes.txt", "not a drawing"));
  app::ProgramConfig config =
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), "");
  config.savedSuffix = "_";
  writeConfig(config);

  CMainDlg dlg(options());
  ScriptedHost host;
  // While a box of the run shows, every control is disabled, and neither the close box, Escape
  // nor Enter ends the dialog.
  const auto duringTheRun = [](Dialog& d) {
    for (int id : operableControls(d)) EXPECT_FALSE(d.state(id).enabled) << id;
    d.closeBox();
    d.pressEscape();
    d.pressEnter();
    EXPECT_FALSE(d.ended());
  };
  const auto result =
      host.run(dlg, {
                        click(C::kExecuteId),
                        answer(Answer::kOk, duringTheRun),
                        answer(Answer::kOk,
                               [&](Dialog& d) {
                                 duringTheRun(d);
                                 EXPECT_EQ(d.state(C::kProgressId).position, 10);
                                 EXPECT_EQ(d.state(C::kProgressId).rangeMax, 10);
                                 // The last file converted is still shown.
                                 EXPECT_EQ(d.text(C::kSourceFileId), "b.jwc");
                                 EXPECT_EQ(d.text(C::kCurrentDestFileId), "b_.sfc");
                               }),
                        // A file failed: the report follows the final message.
                        expectDialog("変換レポート"),
                        click(kIdOk),
                        inspect([](Dialog& d) {
                          for (int id : operableControls(d)) {
                            EXPECT_EQ(d.state(id).enabled, !unusedInTheChoice(d, id)) << id;
                          }
                          EXPECT_EQ(d.focus(), C::kExitId);
                          EXPECT_EQ(d.state(C::kProgressId).position, 0);
                        }),
                        click(C::kCancelId),
                    });
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(host.backgroundRuns(), 1);
  EXPECT_EQ(host.messages(), (Strings{"bad.jwc\n" + std::string(msg::kNotJwcData),
                                      std::string(msg::kConversionFinished) + "\n" +
                                          std::string(msg::kFilesNotConverted) + "1"}));
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  for (const char* name : {"a_.sfc", "b_.sfc"}) {
    std::string bytes;
    std::error_code ec;
    ASSERT_TRUE(readWholeFile(out / name, bytes, ec)) << name;
    EXPECT_EQ(bytes.rfind("ISO-10303-21;", 0), 0u) << name;
  }
  EXPECT_FALSE(fs::exists(out / "bad_.sfc"));
  EXPECT_EQ(savedBytes(), app::encodeConfig(config));  // Cancel saves nothing
}

TEST_F(CMainDlgTest, SfcFolderRunShowsTheNamesOfTheFileBeingWritten) {
  const fs::path in = folder("in"), out = folder("out");
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", in / "a.sfc");
  app::ProgramConfig config =
      withPaths(app::kDirectionSfcToJwc, app::kUnitFolder, in.string(), "", out.string(), "");
  config.savedSuffix = "_";
  writeConfig(config);
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kExecuteId), answer(Answer::kOk, [](Dialog& d) {
                   EXPECT_EQ(d.text(C::kSourceFileId), "a.sfc");
                   EXPECT_EQ(d.text(C::kCurrentDestFileId), "a_.jwc");
                 })});
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kConversionFinished)});
  EXPECT_TRUE(fs::exists(out / "a_.jwc"));
}

// A single file has no report, so a drawing that came out with gaps says so in a box, before
// the final message; a folder run lists them in the report it shows at its end.
TEST_F(CMainDlgTest, SfcFileRunSaysHowManyFeaturesCouldNotBeDrawn) {
  const fs::path in = folder("in"), out = folder("out");
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", in / "a.sfc");
  writeConfig(withPaths(app::kDirectionSfcToJwc, app::kUnitFile, in.string(), "a.sfc", out.string(),
                        "a.jwc"));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kExecuteId)});
  // The real drawing's external hatch cannot be drawn.
  EXPECT_EQ(host.messages(), (Strings{std::string(msg::kSfcFeaturesLeftOut) + "1",
                                      std::string(msg::kConversionFinished)}));
  EXPECT_TRUE(fs::exists(out / "a.jwc"));
}

TEST_F(CMainDlgTest, RunsThatAreRefusedOrFindNothing) {
  const fs::path in = folder("in"), empty = folder("empty");
  test::writeDrawing(in / "a.jwc", 1);
  struct Case {
    std::int16_t unit;
    std::string source, sourceFile, dest, destFile;
    std::string_view message;
    std::string sourceFileAfter, destFileAfter;
  };
  // clang-format off
  const Case cases[] = {
      // A folder of one character is too short; the names stay.
      {app::kUnitFolder, "a",            "",      (dir_ / "out").string(), "",      msg::kFolderError,         "",      ""},
      {app::kUnitFolder, in.string(),    "",      "b",                     "",      msg::kFolderError,         "",      ""},
      // No drawing in the folder: only the final message.
      {app::kUnitFolder, empty.string(), "",      (dir_ / "out").string(), "",      msg::kConversionFinished,  "",      ""},
      // Folder, separator and name too short: the names are emptied.
      {app::kUnitFile,   "",             "a",     in.string(),             "a.sfc", msg::kFileNameError,       "",      ""},
      // Writing over the source is refused as well.
      {app::kUnitFile,   in.string(),    "a.jwc", in.string(),             "a.jwc", msg::kFileNameError,       "",      ""},
      {app::kUnitFile,   in.string(),    "a.jwc", in.string(),             "b.sfc", msg::kConversionFinished,  "a.jwc", "b.sfc"},
  };
  // clang-format on
  for (const Case& c : cases) {
    writeConfig(
        withPaths(app::kDirectionJwcToSfc, c.unit, c.source, c.sourceFile, c.dest, c.destFile));
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kExecuteId)});
    const std::string row = c.source + "|" + c.sourceFile + "|" + c.dest + "|" + c.destFile;
    EXPECT_EQ(host.messages(), Strings{std::string(c.message)}) << row;
    EXPECT_EQ(dlg.text(C::kSourceFileId), c.sourceFileAfter) << row;
    EXPECT_EQ(dlg.text(C::kDestFileId), c.destFileAfter) << row;
    EXPECT_EQ(dlg.text(C::kCurrentDestFileId), "") << row;
    EXPECT_EQ(dlg.focus(), C::kExitId) << row;
    EXPECT_TRUE(dlg.isActive(C::kExecuteId)) << row;
    EXPECT_FALSE(dlg.running()) << row;
  }
  EXPECT_TRUE(fs::exists(in / "b.sfc"));
}

TEST_F(CMainDlgTest, PreviewConvertsTheFileInMemoryOffTheUiThreadAndWritesNothing) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "plan.jwc", 1);
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", in / "D0LS004Z.SFC");
  struct Case {
    std::int16_t directionChoice;
    const char *source, *output;
    app::Direction direction;
  };
  const Case cases[] = {
      {app::kDirectionJwcToSfc, "plan.jwc", "plan.sfc", app::Direction::kJwcToSfc},
      {app::kDirectionSfcToJwc, "D0LS004Z.SFC", "D0LS004Z.jwc", app::Direction::kSfcToJwc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    writeConfig(withPaths(c.directionChoice, app::kUnitFile, in.string(), c.source, out.string(),
                          c.output));
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kPreviewId), inspect([](Dialog& d) {
                     for (int id : operableControls(d)) {
                       if (id != C::kReportId) {
                         EXPECT_EQ(d.state(id).enabled, !unusedInTheChoice(d, id)) << id;
                       }
                     }
                     EXPECT_EQ(d.focus(), C::kPreviewId);
                   })});
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
    EXPECT_TRUE(host.messages().empty()) << host.messages().front();
    EXPECT_EQ(host.backgroundRuns(), 1);
    EXPECT_EQ(host.waitCursorBegins(), 1);
    EXPECT_EQ(host.waitCursorDepth(), 0);
    ASSERT_EQ(host.previewRequests().size(), 1u);
    const PreviewRequest& request = host.previewRequests().front();
    EXPECT_EQ(request.source, in / c.source);
    EXPECT_EQ(request.output, out / c.output);
    EXPECT_EQ(request.direction, c.direction);
    ASSERT_NE(request.content, nullptr);
    for (const PreviewSide& side : request.content->sides) {
      EXPECT_GT(side.scene.items.size(), 0u);
      ASSERT_TRUE(side.index);
      EXPECT_EQ(side.index->size(), side.scene.items.size());
    }
    EXPECT_TRUE(fs::is_empty(out));
  }
}

TEST_F(CMainDlgTest, PreviewSaysWhatKeepsItFromShowing) {
  const fs::path in = folder("in"), out = folder("out");
  ASSERT_FALSE(writeFileAtomically(in / "bad.jwc", "hello"));
  // A file the reader refuses: its message, while the dialog waits with its controls disabled.
  writeConfig(withPaths(app::kDirectionJwcToSfc, app::kUnitFile, in.string(), "bad.jwc",
                        out.string(), "bad.sfc"));
  {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kPreviewId),
                   answer(Answer::kOk,
                          [](Dialog& d) {
                            EXPECT_TRUE(static_cast<CMainDlg&>(d).running());
                            for (int id : operableControls(d))
                              EXPECT_FALSE(d.state(id).enabled) << id;
                          }),
                   inspect([](Dialog& d) { EXPECT_TRUE(d.isActive(C::kPreviewId)); })});
    EXPECT_EQ(host.messages(), Strings{std::string(msg::kNotJwcData)});
    EXPECT_TRUE(host.previewRequests().empty());
    EXPECT_EQ(host.waitCursorDepth(), 0);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }
  // No file chosen: the check of a run, before anything is read.
  writeConfig(withPaths(app::kDirectionJwcToSfc, app::kUnitFile, "", "", "", ""));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kPreviewId)});
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kFileNameError)});
  EXPECT_EQ(host.backgroundRuns(), 0);
  EXPECT_TRUE(host.previewRequests().empty());
  EXPECT_EQ(dlg.text(C::kSourceFileId), "");
}

// A drawing whose conversion notes something: a circle without a radius is left out.
jwc::JwcDrawing drawingWithANote() {
  jwc::JwcDrawing d = test::sampleDrawing(2);
  jwc::JwcArc dot = d.writeArcs.front();
  dot.cx = dot.cy = 5;
  dot.radius = 0;
  d.writeArcs.push_back(dot);
  d.headerValues[2] = static_cast<double>(d.writeArcs.size());
  return d;
}

TEST_F(CMainDlgTest, FolderRunShowsItsReportAfterTheFinalMessage) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", 1);
  ASSERT_FALSE(writeFileAtomically(in / "bad.jwc", "hello"));
  test::writeDrawing(in / "notes.jwc", drawingWithANote());
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));

  CMainDlg dlg(options());
  ScriptedHost host;
  const auto rows = [](const Dialog& d, int id) {
    Strings texts;
    for (const Item& item : d.items(id)) texts.push_back(item.text);
    return texts;
  };
  host.run(dlg,
           {
               click(C::kExecuteId),
               answer(Answer::kOk),  // bad.jwc
               answer(Answer::kOk),  // the final message
               expectDialog("変換レポート"),
               inspect([&](Dialog& d) {
                 EXPECT_EQ(rows(d, CReportDlg::kFilesId),
                           (Strings{"変換済  a.jwc → a.sfc  読込 8 / 書込 9",
                                    "失敗  bad.jwc → bad.sfc  読込 0 / 書込 0  メッセージ 1",
                                    "変換済  notes.jwc → notes.sfc  読込 9 / 書込 9  注記 1"}));
                 // The first file with something to read about is shown.
                 EXPECT_EQ(d.selection(CReportDlg::kFilesId), 1);
                 EXPECT_EQ(rows(d, CReportDlg::kDetailsId),
                           (Strings{"変換元: " + (in / "bad.jwc").string(),
                                    "変換先: " + (out / "bad.sfc").string(), "読込: なし",
                                    "書込: なし", "メッセージ: " + std::string(msg::kNotJwcData)}));
               }),
               choose(CReportDlg::kFilesId, 2),
               inspect([&](Dialog& d) {
                 const Strings details = rows(d, CReportDlg::kDetailsId);
                 ASSERT_EQ(details.size(), 5u);
                 EXPECT_EQ(details[2],
                           "読込: lines 6, circles 2, arcs 0, ellipses 0, texts 1, points 0");
                 EXPECT_EQ(details[4],
                           "CIRCLE : 1 : element without a positive radius skipped  (5.00, 5.00)");
               }),
               click(CReportDlg::kSaveId),
               answerFile(dir_ / "report.json"),
               click(CReportDlg::kSaveId),
               answerFile(dir_ / "no such folder" / "report.json"),
               click(kIdOk),
               // Shown again from its button, as long as the dialog is open.
               inspect([](Dialog& d) { EXPECT_TRUE(d.isActive(C::kReportId)); }),
               click(C::kReportId),
               expectDialog("変換レポート"),
               click(kIdOk),
           });
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  EXPECT_EQ(host.dialogsOpened(), (Strings{"PLOVIK", "変換レポート", "変換レポート"}));
  ASSERT_EQ(host.fileRequests().size(), 2u);
  const FileRequest& save = host.fileRequests().front();
  EXPECT_EQ(save.kind, FileRequest::Kind::kSave);
  EXPECT_EQ(save.initialFile, out / "変換レポート.json");
  EXPECT_TRUE(save.askOverwrite);
  // What `plovik --report` writes of the same run.
  ASSERT_NE(dlg.lastReport(), nullptr);
  std::string saved;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(dir_ / "report.json", saved, ec));
  EXPECT_EQ(saved, app::runReportJson(*dlg.lastReport()));
  ASSERT_EQ(host.messages().size(), 3u);
  EXPECT_EQ(host.messages()[2].rfind((dir_ / "no such folder" / "report.json").string() + ": " +
                                         std::string(msg::kFileOpenError),
                                     0),
            0u)
      << host.messages()[2];
}

TEST_F(CMainDlgTest, CleanFolderRunShowsItsReportAndTheButtonShowsItAgain) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", 1);
  test::writeDrawing(in / "b.jwc", 2);
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));
  CMainDlg dlg(options());
  ScriptedHost host;
  const auto twoFiles = inspect([](Dialog& d) {
    EXPECT_EQ(d.items(CReportDlg::kFilesId).size(), 2u);
    EXPECT_EQ(d.selection(CReportDlg::kFilesId), 0);
  });
  host.run(dlg, {click(C::kExecuteId), answer(Answer::kOk), expectDialog("変換レポート"), twoFiles,
                 click(kIdOk), inspect([](Dialog& d) { EXPECT_TRUE(d.isActive(C::kReportId)); }),
                 click(C::kReportId), expectDialog("変換レポート"), twoFiles, click(kIdOk)});
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kConversionFinished)});
  EXPECT_EQ(host.dialogsOpened(), (Strings{"PLOVIK", "変換レポート", "変換レポート"}));
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_F(CMainDlgTest, OnlyTheExitButtonSaves) {
  struct Case {
    test::Action leave;
    int result;
    bool saved;
  };
  const Case cases[] = {
      {click(C::kExitId), kIdOk, true},
      {click(C::kCancelId), kIdCancel, false},
      {closeBox(), kIdCancel, false},
      {escape(), kIdCancel, false},
      // Enter is the platform's confirmation: it ends the dialog, without the exit button's save.
      {enter(), kIdOk, false},
  };
  for (const Case& c : cases) {
    fs::remove(configFile());
    CMainDlg dlg(options());
    ScriptedHost host;
    EXPECT_EQ(host.run(dlg, {choose(C::kOtherPenId, 2), c.leave}), c.result);
    EXPECT_EQ(fs::exists(configFile()), c.saved) << c.result;
    EXPECT_TRUE(host.messages().empty());
  }
}

TEST_F(CMainDlgTest, ExitSaysWhenTheSettingsCouldNotBeSavedAndStillCloses) {
  // A folder in the configuration file's place cannot be replaced by the file.
  fs::create_directories(configFile());
  {
    CMainDlg dlg(options());
    ScriptedHost host;
    EXPECT_EQ(host.run(dlg, {click(C::kExitId)}), kIdOk);
    EXPECT_EQ(host.messages(), Strings{std::string(msg::kSettingsNotSaved)});
  }
  // An install directory that went away is said once, by its own message.
  CMainDlg dlg(options());
  ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {inspect([&](Dialog&) { fs::remove_all(install_); }), click(C::kExitId)}),
            kIdOk);
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kCannotChangeCurrent)});
}

TEST_F(CMainDlgTest, HelpAsksForTheHelpFileOfTheInstallDirectoryAndTheManual) {
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kHelpId), helpKey(), inspect([&](Dialog&) { fs::remove_all(install_); }),
                 click(C::kHelpId)});
  HelpRequest request;
  request.helpFile = install_ / "Plovik.chm";
  request.manualPage = dir_ / "manual" / "index.html";
  EXPECT_EQ(host.helpRequests(), (std::vector<HelpRequest>{request, request}));
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kCannotChangeCurrent)});
}

TEST_F(CMainDlgTest, VersionEntryOpensTheAboutDialog) {
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {sysCommand(C::kAboutCommand), expectDialog(CAboutDlg().title()), enter(),
                 sysCommand(61440)});
  EXPECT_EQ(host.dialogsOpened(), (Strings{"PLOVIK", CAboutDlg().title()}));
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

}  // namespace
}  // namespace plovik::ui
