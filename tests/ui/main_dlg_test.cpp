// CMainDlg through the scripted host: what it opens with, how it remembers paths, the checks of
// its fields and buttons, and what it saves. Its runs are in main_dlg_run_test.cpp.
#include "ui/main_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "common/utf8_path.h"
#include "main_dlg_support.h"
#include "support/scripted_host.h"
#include "ui/about_dlg.h"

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
using test::CMainDlgTest;
using test::enter;
using test::escape;
using test::expectDialog;
using test::helpKey;
using test::inspect;
using test::leave;
using test::ScriptedHost;
using test::sysCommand;
using test::type;

using test::operableControls;
using test::sjisOf;
using test::Strings;
using C = CMainDlg;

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

  // The 28 values, 161 empty strings and the form.
  const std::string bytes = savedBytes();
  EXPECT_EQ(bytes.size(), 219u);
  EXPECT_EQ(bytes, app::encodeConfig(defaults()));
}

TEST_F(CMainDlgTest, OpensWithTheSavedChoicesAndSavesThemBackUnchanged) {
  app::ProgramConfig config = withPaths(app::kDirectionSfcToJwc, app::kUnitFolder,
                                        "/home/利用者/図面", "", "/tmp/出力", "");
  config.modeChoice = app::kModeManual;
  config.savedSuffix = "x";
  config.otherColourPen = 3;
  // Neither this pen colour nor the folder in slot 0 below appears on the dialog as it opens here,
  // the first belonging to the item settings and the second to the other direction. Both must
  // still come back unchanged when everything is saved.
  config.jwcToSfc.penColour[2] = 9;
  config.sourceFolders[0] = "/elsewhere";
  writeConfig(config);
  // Encoded before the dialog opens, so the comparison at the end is byte for byte with what was
  // on disk.
  const std::string written = app::encodeConfig(config);

  CMainDlg dlg(options());
  ScriptedHost host;
  const auto opened = [](Dialog& d) {
    for (int id : {C::kManualId, C::kSfcToJwcId, C::kFolderUnitId}) EXPECT_TRUE(d.isChecked(id));
    for (int id : {C::kManualSettingsId, C::kAllFilesSettingsId}) EXPECT_TRUE(d.isShown(id));
    for (int id : {C::kItemSettingsId, C::kOtherPenId, C::kExecuteId}) EXPECT_FALSE(d.isShown(id));
    // In manual mode the label is not hidden but blanked with five spaces, so the exact text
    // matters here.
    EXPECT_EQ(d.text(C::kOtherPenLabelId), "     ");
    EXPECT_EQ(d.text(C::kSuffixId), "x");
    EXPECT_EQ(d.text(C::kSourceFolderId), "/home/利用者/図面");
    EXPECT_EQ(d.text(C::kDestFolderId), "/tmp/出力");
    // The pen list is hidden in manual mode and still holds the saved pen, ready for a switch back
    // to automatic.
    EXPECT_EQ(d.selection(C::kOtherPenId), 3);
    EXPECT_EQ(d.state(C::kDirectionPictureId).picture, (Image{ImageKind::kDirection, 1}));
  };
  EXPECT_EQ(host.run(dlg, {inspect(opened), click(C::kExitId)}), kIdOk);
  // The accessor returns Shift_JIS and can be called after the run has ended, while the control
  // text checked above was UTF-8.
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
    // An empty script: the dialog opens and nothing is operated. Its state can still be read
    // afterwards.
    host.run(dlg, {});
    EXPECT_EQ(host.messages(), Strings{std::string(msg::kDamagedFile)});
    EXPECT_TRUE(dlg.isChecked(C::kAutomaticId));
    // Compares a setting that the main dialog does not show, so the defaults must have reached the
    // whole configuration and not just the visible controls.
    EXPECT_EQ(dlg.config().jwcToSfc.sfcLineType, defaults().jwcToSfc.sfcLineType);
  }
  // Choices that are none of their buttons read as every other choice does: only 1016 is
  // automatic, only 1060 JWC to SFC, only 1066 the folder unit.
  app::ProgramConfig odd = defaults();
  // None of the three numbers is the id of a button in its group. They fall to manual, SFC to JWC
  // and file, the opposite of the defaults in each group.
  odd.modeChoice = 0;
  odd.directionChoice = 7;
  odd.unitChoice = -1;
  writeConfig(odd);
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {});
  EXPECT_TRUE(host.messages().empty());
  for (int id : {C::kManualId, C::kSfcToJwcId, C::kFileUnitId}) EXPECT_TRUE(dlg.isChecked(id));
  // The mode that was read takes effect on the other controls too: the execute button is hidden,
  // as it is for a properly saved manual mode.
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
    // SXF is read in either form: the form is chosen for JWC to SXF only, in either mode.
    for (int id : {C::kFormLabelId, C::kFormSfcId, C::kFormP21Id}) {
      EXPECT_EQ(dlg.state(id).enabled, c.direction == C::kJwcToSfcId) << row << ": " << id;
    }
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
                                        answerFolder(pathFromUtf8("/sfc/図面")),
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

// The form is remembered, and the file unit's destination follows it even while the folder unit
// shows, so that the name shown says what a run writes.
TEST_F(CMainDlgTest, FormIsRememberedAndNamesTheFileUnitsDestination) {
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFile, "/in", "plan.jwc", "/out", "plan.sfc"));
  {
    CMainDlg dlg(options());
    ScriptedHost host;
    const auto shows = [](int form, const std::string& destFile) {
      return inspect([form, destFile](Dialog& d) {
        EXPECT_TRUE(d.isChecked(form));
        EXPECT_FALSE(d.isChecked(form == C::kFormSfcId ? C::kFormP21Id : C::kFormSfcId));
        EXPECT_EQ(d.text(C::kDestFileId), destFile);
      });
    };
    EXPECT_EQ(host.run(dlg, {shows(C::kFormSfcId, "plan.sfc"), click(C::kFormP21Id),
                             shows(C::kFormP21Id, "plan.p21"), click(C::kFolderUnitId),
                             click(C::kFormSfcId), click(C::kFileUnitId),
                             shows(C::kFormSfcId, "plan.sfc"), click(C::kFolderUnitId),
                             click(C::kFormP21Id), shows(C::kFormP21Id, ""), click(C::kExitId)}),
              kIdOk);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }
  app::ProgramConfig saved;
  ASSERT_EQ(app::loadConfig(install_, saved), app::ConfigLoadStatus::kLoaded);
  EXPECT_EQ(saved.formChoice, app::kFormP21);
  EXPECT_EQ(saved.destFiles[10], "plan.p21");
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {});
  EXPECT_TRUE(dlg.isChecked(C::kFormP21Id));
}

// A file that ends at the paths opens with its choices and names, and SFC, and one with a
// stray byte after them likewise, without a word; saving writes the form after the paths.
TEST_F(CMainDlgTest, ConfigurationThatEndsAtThePathsOpensWithSfc) {
  app::ProgramConfig config =
      withPaths(app::kDirectionJwcToSfc, app::kUnitFile, "/in", "a.jwc", "/out", "a.txt");
  config.modeChoice = app::kModeManual;
  config.formChoice = app::kFormP21;
  const std::string withForm = app::encodeConfig(config);
  const std::string paths = withForm.substr(0, withForm.size() - 2);
  for (const std::string& bytes : {paths, paths + "\x3c"}) {
    ASSERT_FALSE(writeFileAtomically(configFile(), bytes));
    CMainDlg dlg(options());
    ScriptedHost host;
    EXPECT_EQ(host.run(dlg, {click(C::kExitId)}), kIdOk);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(dlg.isChecked(C::kManualId));
    EXPECT_TRUE(dlg.isChecked(C::kFormSfcId));
    EXPECT_FALSE(dlg.isChecked(C::kFormP21Id));
    // The names are shown as they were stored.
    EXPECT_EQ(dlg.text(C::kDestFileId), "a.txt");
    EXPECT_EQ(savedBytes(), paths + "\x3b\x04") << bytes.size();
  }
}

TEST_F(CMainDlgTest, FolderBrowsersSayWhichFolderTheyChooseAndStartAtTheLastOne) {
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kSourceButtonId), answerFolder("/jwc/in"), click(C::kDestButtonId),
                 answerFolder(pathFromUtf8("/jwc/納品")), click(C::kDestButtonId), cancelFolder(),
                 click(C::kSourceButtonId), cancelFolder()});
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  const std::string source = "変換元フォルダの選択", dest = "変換先フォルダの選択";
  EXPECT_EQ(host.folderRequests(),
            (std::vector<FolderRequest>{
                {source, ""}, {dest, ""}, {dest, pathFromUtf8("/jwc/納品")}, {source, "/jwc/in"}}));
}

TEST_F(CMainDlgTest, ChosenSourceFileIsSplitAtTheLastSeparator) {
  struct Case {
    int direction, form;
    fs::path chosen;
    std::string folder, file, destFile;
  };
  const int sfc = C::kFormSfcId, p21 = C::kFormP21Id;
  // clang-format off
  const Case cases[] = {
      {C::kJwcToSfcId, sfc, "/a/plan.jwc",           "/a",       "plan.jwc",     "plan.sfc"},
      {C::kSfcToJwcId, sfc, "/b/c/plan.x.sfc",       "/b/c",     "plan.x.sfc",   "plan.x.jwc"},
      {C::kJwcToSfcId, sfc, pathFromUtf8("/home/図面/平面図.jwc"), "/home/図面", "平面図.jwc", "平面図.sfc"},
      {C::kJwcToSfcId, sfc, "/top.jwc",              "/",        "top.jwc",      "top.sfc"},
      {C::kJwcToSfcId, sfc, "/a/noext",              "/a",       "noext",        "noext.sfc"},
      // The destination takes the extension of the form chosen; either form converts to JWC.
      {C::kJwcToSfcId, p21, "/a/plan.jwc",           "/a",       "plan.jwc",     "plan.p21"},
      {C::kSfcToJwcId, p21, "/b/plan.P21",           "/b",       "plan.P21",     "plan.jwc"},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kFileUnitId), click(c.form), click(c.direction),
                   click(C::kSourceButtonId), answerFile(c.chosen)});
    EXPECT_EQ(dlg.text(C::kSourceFolderId), c.folder) << c.chosen;
    EXPECT_EQ(dlg.text(C::kDestFolderId), c.folder) << c.chosen;
    EXPECT_EQ(dlg.text(C::kSourceFileId), c.file) << c.chosen;
    EXPECT_EQ(dlg.text(C::kDestFileId), c.destFile) << c.chosen;
    const std::size_t slot = app::pathSlot(dlg.config().directionChoice, app::kUnitFile);
    EXPECT_EQ(dlg.config().sourceFiles[slot], sjisOf(c.file)) << c.chosen;
    EXPECT_EQ(dlg.config().destFiles[slot], sjisOf(c.destFile)) << c.chosen;
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }

  // The chooser filters by the direction, SXF files of either form together, and starts at the
  // file chosen before, once its name has more than two characters; a cancelled chooser changes
  // nothing.
  writeConfig(withPaths(app::kDirectionSfcToJwc, app::kUnitFile, "/in", "ab", "/out", "ab.jwc"));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kSourceButtonId), answerFile("/in/abc.sfc"), click(C::kSourceButtonId),
                 cancelFile(), click(C::kJwcToSfcId), click(C::kSourceButtonId), cancelFile()});
  ASSERT_EQ(host.fileRequests().size(), 3u);
  FileRequest first;
  first.filter =
      "sxf Files (*.sfc;*.p21)|*.sfc;*.p21|sfc Files (*.sfc)|*.sfc|p21 Files (*.p21)|*.p21||";
  first.defaultExtension = "*.sfc";
  EXPECT_EQ(host.fileRequests()[0], first);
  FileRequest second = first;
  second.initialFile = "/in/abc.sfc";
  EXPECT_EQ(host.fileRequests()[1], second);
  FileRequest jwc;
  jwc.filter = "jwc Files (*.jwc)|*.jwc||";
  jwc.defaultExtension = "*.jwc";
  EXPECT_EQ(host.fileRequests()[2], jwc);
  EXPECT_EQ(dlg.config().sourceFiles[30], "abc.sfc");
  EXPECT_EQ(dlg.config().destFiles[30], "abc.jwc");
}

// The name of an SXF output says its form: a chosen name of either form chooses it, another one
// takes the chosen form's extension. A JWC output keeps the name chosen.
TEST_F(CMainDlgTest, ChosenDestinationNamesTheFormAndAFolderEmptiesTheFile) {
  struct Case {
    int direction, form;
    fs::path chosen;
    std::string shown;
    int formAfter;
    std::string filter, defaultExtension;
  };
  const int sfc = C::kFormSfcId, p21 = C::kFormP21Id;
  const std::string sfcFirst = "sfc Files (*.sfc)|*.sfc|p21 Files (*.p21)|*.p21||";
  const std::string p21First = "p21 Files (*.p21)|*.p21|sfc Files (*.sfc)|*.sfc||";
  const std::string jwc = "jwc Files (*.jwc)|*.jwc||";
  // clang-format off
  const Case cases[] = {
      {C::kJwcToSfcId, sfc, "/out/new.name.txt", "new.name.sfc", sfc, sfcFirst, "*.sfc"},
      {C::kJwcToSfcId, sfc, "/out/plan.p21",     "plan.p21",     p21, sfcFirst, "*.sfc"},
      {C::kJwcToSfcId, p21, "/out/plan.SFC",     "plan.sfc",     sfc, p21First, "*.p21"},
      {C::kJwcToSfcId, p21, "/out/plan.txt",     "plan.p21",     p21, p21First, "*.p21"},
      {C::kSfcToJwcId, sfc, "/out/new.name.txt", "new.name.txt", sfc, jwc,      "*.jwc"},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kFileUnitId), click(c.form), click(c.direction),
                   click(C::kDestButtonId), answerFile(c.chosen)});
    EXPECT_EQ(dlg.text(C::kDestFolderId), "/out") << c.chosen;
    EXPECT_EQ(dlg.text(C::kDestFileId), c.shown) << c.chosen;
    EXPECT_EQ(dlg.config().destFiles[app::pathSlot(dlg.config().directionChoice, app::kUnitFile)],
              c.shown)
        << c.chosen;
    EXPECT_TRUE(dlg.isChecked(c.formAfter)) << c.chosen;
    EXPECT_EQ(dlg.config().formChoice, c.formAfter) << c.chosen;
    ASSERT_EQ(host.fileRequests().size(), 1u);
    FileRequest request;
    request.filter = c.filter;
    request.defaultExtension = c.defaultExtension;
    request.mustExist = false;  // a name that does not exist yet may be typed
    EXPECT_EQ(host.fileRequests()[0], request) << c.chosen;
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }

  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kFileUnitId), click(C::kDestButtonId), answerFile("/out/plan.sfc"),
                 click(C::kFolderUnitId), click(C::kDestButtonId), answerFolder("/folder/out")});
  EXPECT_EQ(dlg.text(C::kDestFolderId), "/folder/out");
  EXPECT_EQ(dlg.text(C::kDestFileId), "");
  EXPECT_EQ(dlg.config().destFiles[0], "");
  EXPECT_EQ(dlg.config().destFiles[10], "plan.sfc");
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_F(CMainDlgTest, DestinationFileTakesTheOutputExtensionWhenItsFieldIsLeft) {
  struct Case {
    int unit, direction, form;
    std::string typed, shown;
    int formAfter;
  };
  const int sfc = C::kFormSfcId, p21 = C::kFormP21Id;
  // clang-format off
  const Case cases[] = {
      {C::kFileUnitId,   C::kSfcToJwcId, sfc, "plan.x.y",   "plan.x.jwc", sfc},
      {C::kFileUnitId,   C::kJwcToSfcId, sfc, "plan",       "plan.sfc",   sfc},
      {C::kFileUnitId,   C::kJwcToSfcId, sfc, "平面図.jwc", "平面図.sfc", sfc},
      {C::kFileUnitId,   C::kJwcToSfcId, sfc, "",           "",           sfc},
      // A name typed with the extension of an SXF form chooses that form.
      {C::kFileUnitId,   C::kJwcToSfcId, sfc, "PLAN.P21",   "PLAN.p21",   p21},
      {C::kFileUnitId,   C::kJwcToSfcId, p21, "plan.sfc",   "plan.sfc",   sfc},
      {C::kFileUnitId,   C::kJwcToSfcId, p21, "plan.x",     "plan.p21",   p21},
      // JWC written: the form stays as it was.
      {C::kFileUnitId,   C::kSfcToJwcId, p21, "plan.sfc",   "plan.jwc",   p21},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(c.unit), click(c.form), click(c.direction), type(C::kDestFileId, c.typed),
                   leave(C::kDestFileId)});
    EXPECT_EQ(dlg.text(C::kDestFileId), c.shown) << c.typed;
    const std::size_t slot = app::pathSlot(dlg.config().directionChoice, dlg.config().unitChoice);
    EXPECT_EQ(dlg.config().destFiles[slot], sjisOf(c.shown)) << c.typed;
    EXPECT_TRUE(dlg.isChecked(c.formAfter)) << c.typed;
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }
}

TEST_F(CMainDlgTest, SuffixIsCheckedWhenItsFieldIsLeft) {
  // Here, kept is what the field still holds after it was left, whether or not the suffix was
  // accepted.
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
    // A known earlier suffix lets a refused entry be told from an accepted one: after "+" the
    // configuration still says "x", after "_" it says "_".
    config.savedSuffix = "x";
    writeConfig(config);
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {type(C::kSuffixId, c.typed), leave(C::kSuffixId)});
    EXPECT_EQ(host.messages(),
              c.refused ? Strings{std::string(msg::kUnsuitableFileName)} : Strings{})
        << c.typed;
    // The comparison works both ways: a refused suffix brings the focus back to its field, and an
    // accepted one must not.
    EXPECT_EQ(dlg.focus() == C::kSuffixId, c.refused) << c.typed;
    // suffix() reads the field, so it returns even a refused character. The configuration checked
    // next is the value that survives the refusal.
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
  // The list position is stored as the pen without an offset: entry 4 is saved as 4.
  EXPECT_EQ(saved.otherColourPen, 4);
}

TEST_F(CMainDlgTest, ItemSettingsOpenOnTheConfigurationAndReachTheFile) {
  CMainDlg dlg(options());
  ScriptedHost host;
  // After expectDialog the actions address the settings dialog, and once that has closed the exit
  // button is the main dialog's again. The choice has to pass from the inner dialog to the main
  // dialog's configuration and from there to the file.
  EXPECT_EQ(host.run(dlg, {click(C::kItemSettingsId), expectDialog("項目設定"), choose(1010, 7),
                           click(2), click(C::kExitId)}),
            kIdOk);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  app::ProgramConfig saved;
  ASSERT_EQ(app::loadConfig(install_, saved), app::ConfigLoadStatus::kLoaded);
  EXPECT_EQ(saved.jwcToSfc.penColour[2], 7);
}

TEST_F(CMainDlgTest, ManualButtonsCheckThePathsBeforeOpeningADialog) {
  // An empty message means that the paths pass and a dialog opens; otherwise opened is empty. The
  // rows sit on both sides of the length limits: the folder "d" is refused and "C:" accepted, the
  // file name "a" is refused and "ab" accepted.
  struct Case {
    std::int16_t direction, unit;
    std::string source, sourceFile, dest, destFile;
    int button;
    std::string_view message;
    std::string opened;
  };
  // A default string_view is empty, which the checks below read as no message expected.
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
    // The two buttons show in manual mode alone, so the saved configuration has to select it
    // before they can be clicked.
    config.modeChoice = app::kModeManual;
    writeConfig(config);
    // The recorder belongs to the fixture and is shared by the rows, so entries of the row before
    // would otherwise be compared again.
    manual_.opened.clear();
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(c.button)});
    const std::string row = c.source + "|" + c.sourceFile + "|" + c.dest + "|" + c.destFile;
    EXPECT_EQ(host.messages(), c.message.empty() ? Strings{} : Strings{std::string(c.message)})
        << row;
    // For SFC to JWC with the folder unit both buttons check the same paths and then differ: the
    // settings button asks for the dialog of one file, the other for all files.
    EXPECT_EQ(manual_.opened, c.opened.empty() ? Strings{} : Strings{c.opened}) << row;
    // A refusal moves the focus to the exit button. When a dialog was opened, the focus is left
    // unchecked.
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
  // The main dialog is the one entry, so both clicks passed the path checks and then ended without
  // an error.
  EXPECT_EQ(host.dialogsOpened(), Strings{"PLOVIK"});
}

TEST_F(CMainDlgTest, OnlyTheExitButtonSaves) {
  // Result and saving are listed separately because kIdOk does not imply a saved file: the exit
  // button and Enter both return it, and only the first of them writes.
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
    // Removes what the row before may have saved, as the test looks at whether the file exists.
    // Removing a file that is not there is no error.
    fs::remove(configFile());
    CMainDlg dlg(options());
    ScriptedHost host;
    // A pen is chosen first, so there is a changed setting to lose in the rows that do not save.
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
    // The failed save does not hold the dialog open or change its result, which is kIdOk as after
    // a good save.
    EXPECT_EQ(host.run(dlg, {click(C::kExitId)}), kIdOk);
    EXPECT_EQ(host.messages(), Strings{std::string(msg::kSettingsNotSaved)});
  }
  // An install directory that went away is said once, by its own message.
  CMainDlg dlg(options());
  ScriptedHost host;
  // The directory is removed from within the script, after the dialog has opened. Removing it
  // earlier would test the opening and not the exit.
  EXPECT_EQ(host.run(dlg, {inspect([&](Dialog&) { fs::remove_all(install_); }), click(C::kExitId)}),
            kIdOk);
  // A single message: the one about failed saving, seen in the first part, must not follow it.
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kCannotChangeCurrent)});
}

TEST_F(CMainDlgTest, HelpAsksForTheHelpFileOfTheInstallDirectoryAndTheManual) {
  CMainDlg dlg(options());
  ScriptedHost host;
  // The button and the help key are used while the directory exists, and the button once more
  // after it is gone.
  host.run(dlg, {click(C::kHelpId), helpKey(), inspect([&](Dialog&) { fs::remove_all(install_); }),
                 click(C::kHelpId)});
  HelpRequest request;
  request.helpFile = install_ / "Plovik.chm";
  request.manualPage = dir_ / "manual" / "index.html";
  // The first two uses give the same request. The third gives none, just the message checked
  // below. The test creates neither the help file nor the manual page, so the request has to be
  // passed on without them.
  EXPECT_EQ(host.helpRequests(), (std::vector<HelpRequest>{request, request}));
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kCannotChangeCurrent)});
}

TEST_F(CMainDlgTest, VersionEntryOpensTheAboutDialog) {
  CMainDlg dlg(options());
  ScriptedHost host;
  // The expected title is taken from a dialog object, so its text is not repeated here. The second
  // system command is not the version entry's and must open nothing.
  host.run(dlg, {sysCommand(C::kAboutCommand), expectDialog(CAboutDlg().title()), enter(),
                 sysCommand(61440)});
  EXPECT_EQ(host.dialogsOpened(), (Strings{"PLOVIK", CAboutDlg().title()}));
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

}  // namespace
}  // namespace plovik::ui
