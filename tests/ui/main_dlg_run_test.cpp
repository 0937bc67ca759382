// The runs of CMainDlg through the scripted host: folder and file runs, what their boxes say and
// offer, the check of the destination, the stop, the report they open, and the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/run_report.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/utf8_path.h"
#include "main_dlg_support.h"
#include "support/scripted_host.h"
#include "support/sfc_files.h"
#include "ui/main_dlg.h"
#include "ui/preview.h"
#include "ui/report_dlg.h"

namespace plovik::ui {
namespace {

namespace fs = std::filesystem;
using test::answer;
using test::answerFile;
using test::choice;
using test::choose;
using test::click;
using test::CMainDlgTest;
using test::expectDialog;
using test::inspect;
using test::operableControls;
using test::ScriptedHost;
using test::Strings;
using C = CMainDlg;

// The texts of the items of list `id`.
Strings rows(const Dialog& d, int id) {
  Strings texts;
  for (const Item& item : d.items(id)) texts.push_back(item.text);
  return texts;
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
  // While a box of the run shows, every control is disabled but "中止", which takes the place of
  // the report's button, and neither the close box, Escape nor Enter ends the dialog.
  const auto duringTheRun = [](Dialog& d) {
    for (int id : operableControls(d)) {
      if (id != C::kStopId) {
        EXPECT_FALSE(d.state(id).enabled) << id;
      }
    }
    EXPECT_TRUE(d.isActive(C::kStopId));
    EXPECT_FALSE(d.isShown(C::kReportId));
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
                        inspect([](Dialog& d) {
                          for (int id : operableControls(d)) {
                            if (id != C::kStopId) {
                              EXPECT_EQ(d.state(id).enabled, !test::unusedInTheChoice(d, id)) << id;
                            }
                          }
                          EXPECT_FALSE(d.isShown(C::kStopId));
                          EXPECT_TRUE(d.isActive(C::kReportId));
                          EXPECT_EQ(d.focus(), C::kExitId);
                          EXPECT_EQ(d.state(C::kProgressId).position, 0);
                        }),
                        click(C::kCancelId),
                    });
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(host.backgroundRuns(), 1);
  EXPECT_EQ(host.messages(), (Strings{"bad.jwc\n" + std::string(msg::kNotJwcData),
                                      std::string(msg::kConversionFinished) +
                                          "\n2 ファイルを変換しました（出力先: " + out.string() +
                                          "）\n" + std::string(msg::kFilesNotConverted) + "1"}));
  EXPECT_EQ(host.choices(),
            (std::vector<Strings>{{"続ける", "以降は表示しない", "中止"}, {"OK", "レポート表示"}}));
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
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kConversionFinished) +
                                     "\n1 ファイルを変換しました（出力先: " + out.string() + "）"});
  EXPECT_TRUE(fs::exists(out / "a_.jwc"));
}

// JWC to SXF writes the form chosen, in a folder's names and in a file's contents; SXF to JWC
// takes the files of both forms in a folder.
TEST_F(CMainDlgTest, RunsWriteTheChosenFormAndReadBoth) {
  const fs::path in = folder("in");
  test::writeDrawing(in / "a.jwc", 1);
  test::writeDrawing(in / "b.jwc", 2);
  test::writeSfc(in / "c.p21", {{1, 2}});
  test::writeSfc(in / "d.SFC", {{3, 4}});
  ASSERT_EQ(test::sxfFormOf(in / "c.p21"), sxf::SxfForm::kP21);
  struct Case {
    const char* what;
    std::int16_t direction, unit, form;
    std::string sourceFile, destFile, shownLast;
    std::vector<std::pair<std::string, std::optional<sxf::SxfForm>>> outputs;
  };
  const auto p21 = sxf::SxfForm::kP21, sfc = sxf::SxfForm::kSfc;
  const std::nullopt_t jwc = std::nullopt;
  // clang-format off
  const Case cases[] = {
      {"JWC to P21 folder", app::kDirectionJwcToSfc, app::kUnitFolder, app::kFormP21, "", "",
       "b_.p21", {{"a_.p21", p21}, {"b_.p21", p21}}},
      {"JWC to SFC folder", app::kDirectionJwcToSfc, app::kUnitFolder, app::kFormSfc, "", "",
       "b_.sfc", {{"a_.sfc", sfc}, {"b_.sfc", sfc}}},
      {"JWC to P21 file",   app::kDirectionJwcToSfc, app::kUnitFile,   app::kFormP21, "a.jwc",
       "plan.p21", "", {{"plan.p21", p21}}},
      {"SXF to JWC folder", app::kDirectionSfcToJwc, app::kUnitFolder, app::kFormP21, "", "",
       "d_.jwc", {{"c_.jwc", jwc}, {"d_.jwc", jwc}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const fs::path out = folder(std::string("out ") + c.what);
    app::ProgramConfig config =
        withPaths(c.direction, c.unit, in.string(), c.sourceFile, out.string(), c.destFile);
    config.formChoice = c.form;
    config.savedSuffix = "_";
    writeConfig(config);
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kExecuteId), inspect([&](Dialog& d) {
                     EXPECT_EQ(d.text(C::kCurrentDestFileId), c.shownLast) << c.what;
                   })});
    ASSERT_EQ(host.messages().size(), 1u) << c.what << ": " << host.messages().front();
    EXPECT_EQ(host.messages()[0].substr(0, host.messages()[0].find('\n')), msg::kConversionFinished)
        << c.what;
    std::size_t files = 0;
    for (const auto& [name, form] : c.outputs) {
      ASSERT_TRUE(fs::exists(out / name)) << c.what << ": " << name;
      EXPECT_EQ(test::sxfFormOf(out / name), form) << c.what << ": " << name;
    }
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
    EXPECT_EQ(files, c.outputs.size()) << c.what;
    EXPECT_TRUE(host.errors().empty()) << c.what << ": " << host.errors().front();
  }
}

// A single file's run says in its final box where the drawing went and how many features it left
// out, and opens the report of the one file, which says which, how many and where.
TEST_F(CMainDlgTest, FileRunTellsWhatWasLeftOutAndOpensItsReport) {
  const fs::path in = folder("in"), out = folder("out");
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", in / "a.sfc");
  writeConfig(withPaths(app::kDirectionSfcToJwc, app::kUnitFile, in.string(), "a.sfc", out.string(),
                        "a.jwc"));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kExecuteId), choice(C::kOpenReport), expectDialog("変換レポート"),
                 inspect([&](Dialog& d) {
                   ASSERT_EQ(d.items(CReportDlg::kFilesId).size(), 1u);
                   EXPECT_EQ(d.selection(CReportDlg::kFilesId), 0);
                   const Strings details = rows(d, CReportDlg::kDetailsId);
                   // The real drawing's external hatch cannot be drawn.
                   EXPECT_NE(std::find(details.begin(), details.end(),
                                       "注記: EXTERNALLY_DEFINED_HATCH: 描画できなかった要素 1 件"),
                             details.end());
                 }),
                 click(kIdOk)});
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  EXPECT_EQ(host.messages(),
            Strings{std::string(msg::kConversionFinished) +
                    "\n1 ファイルを変換しました（出力先: " + (out / "a.jwc").string() + "）\n" +
                    std::string(msg::kSfcFeaturesLeftOut) + "1"});
  EXPECT_TRUE(fs::exists(out / "a.jwc"));
  ASSERT_NE(dlg.lastReport(), nullptr);
  EXPECT_EQ(dlg.lastReport()->files.size(), 1u);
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
      // No drawing in the folder: said so, and nothing is converted.
      {app::kUnitFolder, empty.string(), "",      (dir_ / "out").string(), "",      msg::kNoFilesInFolder,     "",      ""},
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
    ASSERT_EQ(host.messages().size(), 1u) << row;
    // A run that converts says more after its first line.
    EXPECT_EQ(host.messages()[0].substr(0, host.messages()[0].find('\n')), c.message) << row;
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
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "p21" / "D0LS004Z.P21", in / "D0LS004Z.P21");
  struct Case {
    std::int16_t directionChoice, form;
    const char *source, *output;
    app::Direction direction;
    const char *sourceForm, *resultForm;
  };
  // clang-format off
  const Case cases[] = {
      {app::kDirectionJwcToSfc, app::kFormSfc, "plan.jwc",     "plan.sfc",     app::Direction::kJwcToSfc, "JWC", "SFC"},
      {app::kDirectionJwcToSfc, app::kFormP21, "plan.jwc",     "plan.p21",     app::Direction::kJwcToSfc, "JWC", "P21"},
      {app::kDirectionSfcToJwc, app::kFormSfc, "D0LS004Z.SFC", "D0LS004Z.jwc", app::Direction::kSfcToJwc, "SFC", "JWC"},
      {app::kDirectionSfcToJwc, app::kFormSfc, "D0LS004Z.P21", "D0LS004Z.jwc", app::Direction::kSfcToJwc, "P21", "JWC"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    app::ProgramConfig config =
        withPaths(c.directionChoice, app::kUnitFile, in.string(), c.source, out.string(), c.output);
    config.formChoice = c.form;
    writeConfig(config);
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kPreviewId), inspect([](Dialog& d) {
                     for (int id : operableControls(d)) {
                       if (id != C::kReportId && id != C::kStopId) {
                         EXPECT_EQ(d.state(id).enabled, !test::unusedInTheChoice(d, id)) << id;
                       }
                     }
                     // Building a preview cannot be stopped, so its button stays hidden.
                     EXPECT_FALSE(d.isShown(C::kStopId));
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
    EXPECT_EQ(request.content->sides[kSourceSide].caption,
              std::string("変換元: ") + c.source + " (" + c.sourceForm + ")");
    EXPECT_EQ(request.content->sides[kResultSide].caption,
              std::string("変換後: ") + c.output + " (" + c.resultForm + ")");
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
                            EXPECT_FALSE(d.isShown(C::kStopId));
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

TEST_F(CMainDlgTest, FinalBoxOpensTheReportOfEveryFileInJapanese) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", 1);
  ASSERT_FALSE(writeFileAtomically(in / "bad.jwc", "hello"));
  test::writeDrawing(in / "notes.jwc", drawingWithANote());
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));

  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(
      dlg,
      {
          click(C::kExecuteId),
          choice(C::kGoOn),        // bad.jwc
          choice(C::kOpenReport),  // the final message
          expectDialog("変換レポート"),
          inspect([&](Dialog& d) {
            EXPECT_EQ(d.text(CReportDlg::kTotalsId),
                      "ファイル 3（変換済 2・失敗 1）　注記・メッセージのあるファイル 2　要素 "
                      "読込 17・書込 18");
            EXPECT_EQ(rows(d, CReportDlg::kFilesId),
                      (Strings{"変換済  a.jwc → a.sfc  読込 8・書込 9",
                               "失敗  bad.jwc → bad.sfc  読込 0・書込 0  メッセージ 1",
                               "変換済  notes.jwc → notes.sfc  読込 9・書込 9  注記 1"}));
            // The first file with something to read about is shown.
            EXPECT_EQ(d.selection(CReportDlg::kFilesId), 1);
            EXPECT_EQ(rows(d, CReportDlg::kDetailsId),
                      (Strings{"変換元: " + (in / "bad.jwc").string(),
                               "変換先: " + (out / "bad.sfc").string(), "状態: 失敗", "読込: なし",
                               "書込: なし", "メッセージ: " + std::string(msg::kNotJwcData)}));
          }),
          choose(CReportDlg::kFilesId, 2),
          inspect([&](Dialog& d) {
            const Strings details = rows(d, CReportDlg::kDetailsId);
            ASSERT_EQ(details.size(), 6u);
            EXPECT_EQ(details[3], "読込: 線 6、円 2、円弧 0、楕円 0、文字 1、点 0");
            // SXF keywords stay as they are.
            EXPECT_EQ(details[4],
                      "書込: line_feature 6、circle_feature 1、text_string_feature 1、"
                      "sfig_locate_feature 1");
            EXPECT_EQ(details[5],
                      "注記: CIRCLE 1 番目: 半径のない要素を省きました（5.00, 5.00 mm）");
          }),
          // The files that did not convert, then those with something to say.
          choose(CReportDlg::kFilterId, 1),
          inspect([&](Dialog& d) {
            EXPECT_EQ(rows(d, CReportDlg::kFilesId),
                      Strings{"失敗  bad.jwc → bad.sfc  読込 0・書込 0  メッセージ 1"});
            EXPECT_EQ(d.selection(CReportDlg::kFilesId), 0);
            EXPECT_EQ(rows(d, CReportDlg::kDetailsId)[0], "変換元: " + (in / "bad.jwc").string());
          }),
          choose(CReportDlg::kFilterId, 2),
          inspect([&](Dialog& d) {
            EXPECT_EQ(d.items(CReportDlg::kFilesId).size(), 2u);
            EXPECT_EQ(rows(d, CReportDlg::kDetailsId)[0], "変換元: " + (in / "bad.jwc").string());
          }),
          choose(CReportDlg::kFilesId, 1),
          inspect([&](Dialog& d) {
            EXPECT_EQ(rows(d, CReportDlg::kDetailsId)[0], "変換元: " + (in / "notes.jwc").string());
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
  EXPECT_EQ(save.initialFile, out / pathFromUtf8("変換レポート.json"));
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

// The report is one click away from the final box, never in the way: a clean run's box closes
// with OK, and the button shows the report later.
TEST_F(CMainDlgTest, CleanFolderRunOffersItsReportAndTheButtonShowsItAgain) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", 1);
  test::writeDrawing(in / "b.jwc", 2);
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kExecuteId), choice(C::kCloseFinal),
                 inspect([](Dialog& d) { EXPECT_TRUE(d.isActive(C::kReportId)); }),
                 click(C::kReportId), expectDialog("変換レポート"), inspect([](Dialog& d) {
                   EXPECT_EQ(d.items(CReportDlg::kFilesId).size(), 2u);
                   EXPECT_EQ(d.selection(CReportDlg::kFilesId), 0);
                 }),
                 click(kIdOk)});
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kConversionFinished) +
                                     "\n2 ファイルを変換しました（出力先: " + out.string() + "）"});
  EXPECT_EQ(host.dialogsOpened(), (Strings{"PLOVIK", "変換レポート"}));
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

// A destination that takes no file is said once, before anything is converted: no box per file,
// no report.
TEST_F(CMainDlgTest, DestinationThatTakesNoFileIsSaidOnceBeforeTheRun) {
  const fs::path in = folder("in");
  for (int n = 1; n <= 5; ++n) test::writeDrawing(in / ("d" + std::to_string(n) + ".jwc"), n);
  ASSERT_FALSE(writeFileAtomically(dir_ / "plain", "a file"));
  struct Case {
    fs::path dest;
    std::string reason;
  };
  const Case cases[] = {
      {dir_ / "missing", std::make_error_code(std::errc::no_such_file_or_directory).message()},
      {dir_ / "plain", std::make_error_code(std::errc::not_a_directory).message()},
      // A folder in which no file can be made, even by root.
      {"/proc", ""},
  };
  for (const Case& c : cases) {
    writeConfig(
        withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", c.dest.string(), ""));
    CMainDlg dlg(options());
    ScriptedHost host;
    host.run(dlg, {click(C::kExecuteId)});
    ASSERT_EQ(host.messages().size(), 1u) << c.dest;
    const std::string& message = host.messages()[0];
    EXPECT_EQ(message.rfind(c.dest.string() + ": " + std::string(msg::kDestinationNotWritable), 0),
              0u)
        << message;
    if (!c.reason.empty()) {
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_TRUE(host.choices().empty()) << c.dest;
    EXPECT_EQ(dlg.lastReport(), nullptr) << c.dest;
    EXPECT_FALSE(dlg.running());
    EXPECT_EQ(dlg.focus(), C::kExitId);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Many files that fail: the first box offers to go on without further boxes, and the report
// then lists every failure; the final box counts them.
TEST_F(CMainDlgTest, FailuresOfAFolderRunCanGoOnWithoutFurtherBoxes) {
  const fs::path in = folder("in"), out = folder("out");
  for (int n = 1; n <= 30; ++n) {
    ASSERT_FALSE(writeFileAtomically(in / ("bad" + std::to_string(100 + n) + ".jwc"), "hello"));
  }
  test::writeDrawing(in / "good.jwc", 1);
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kExecuteId), choice(C::kGoOn), choice(C::kGoOnQuietly),
                 choice(C::kOpenReport), expectDialog("変換レポート"), inspect([](Dialog& d) {
                   EXPECT_EQ(d.items(CReportDlg::kFilesId).size(), 31u);
                   EXPECT_EQ(
                       d.text(CReportDlg::kTotalsId).rfind("ファイル 31（変換済 1・失敗 30）", 0),
                       0u);
                 }),
                 click(kIdOk)});
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  // Two boxes of files, then the final one.
  ASSERT_EQ(host.messages().size(), 3u);
  EXPECT_EQ(host.messages()[0], "bad101.jwc\n" + std::string(msg::kNotJwcData));
  EXPECT_EQ(host.messages()[1], "bad102.jwc\n" + std::string(msg::kNotJwcData));
  EXPECT_EQ(host.messages()[2], std::string(msg::kConversionFinished) +
                                    "\n1 ファイルを変換しました（出力先: " + out.string() + "）\n" +
                                    std::string(msg::kFilesNotConverted) + "30");
  ASSERT_NE(dlg.lastReport(), nullptr);
  for (std::size_t f = 0; f < 30; ++f) {
    EXPECT_EQ(dlg.lastReport()->files[f].messages, Strings{std::string(msg::kNotJwcData)});
  }
  EXPECT_TRUE(fs::exists(out / "good.sfc"));
}

// "中止" in a failed file's box ends the run there: the outputs sent are kept, nothing more is put
// in place, the final box says the run was stopped, and the report names the files not converted.
TEST_F(CMainDlgTest, StopInAFailedFilesBoxEndsTheRunThere) {
  const fs::path in = folder("in"), out = folder("out");
  ASSERT_FALSE(writeFileAtomically(in / "a.jwc", "hello"));
  constexpr int kGood = 60;
  for (int n = 0; n < kGood; ++n)
    test::writeDrawing(in / ("b" + std::to_string(100 + n) + ".jwc"), 1);
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kExecuteId), choice(C::kStopRun), choice(C::kCloseFinal)});
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  ASSERT_EQ(host.messages().size(), 2u);
  ASSERT_NE(dlg.lastReport(), nullptr);
  const app::RunReport& report = *dlg.lastReport();
  ASSERT_EQ(report.files.size(), static_cast<std::size_t>(kGood) + 1);
  std::size_t converted = 0, stopped = 0;
  for (const app::FileReport& f : report.files) {
    if (f.converted) {
      EXPECT_EQ(stopped, 0u) << "converted after a file not converted: " << f.source;
      ++converted;
    }
    if (f.stopped) ++stopped;
    EXPECT_EQ(fs::exists(f.output), f.converted) << f.output;
  }
  EXPECT_FALSE(report.files[0].converted);
  EXPECT_FALSE(report.files[0].stopped);
  // The files in the box's batch may have been put in place with it; the rest were not.
  EXPECT_GT(stopped, 0u);
  EXPECT_EQ(converted + stopped + 1, report.files.size());
  EXPECT_EQ(host.messages()[1],
            std::string(msg::kConversionStopped) + "\n" + std::to_string(converted) +
                " ファイルを変換しました（出力先: " + out.string() + "）\n" +
                std::string(msg::kFilesNotConverted) + "1\n" +
                std::string(msg::kFilesStoppedBefore) + std::to_string(stopped));
}

// "中止" itself: shown and usable while a folder run goes on, gone once it ends.
TEST_F(CMainDlgTest, StopButtonEndsTheFolderRunAfterTheFilesSent) {
  const fs::path in = folder("in"), out = folder("out");
  ASSERT_FALSE(writeFileAtomically(in / "a.jwc", "hello"));
  for (int n = 0; n < 60; ++n) test::writeDrawing(in / ("b" + std::to_string(100 + n) + ".jwc"), 1);
  writeConfig(
      withPaths(app::kDirectionJwcToSfc, app::kUnitFolder, in.string(), "", out.string(), ""));
  CMainDlg dlg(options());
  ScriptedHost host;
  // The scripted host runs the work on its own thread, so the button is pressed while the box of
  // the first file holds the run, as a click on it would between two files.
  host.run(dlg, {click(C::kExecuteId),
                 choice(C::kGoOnQuietly,
                        [](Dialog& d) {
                          ASSERT_TRUE(d.isActive(C::kStopId));
                          d.userClick(C::kStopId);
                          EXPECT_FALSE(d.isActive(C::kStopId));
                        }),
                 choice(C::kCloseFinal)});
  ASSERT_EQ(host.messages().size(), 2u);
  EXPECT_EQ(host.messages()[1].rfind(std::string(msg::kConversionStopped) + "\n", 0), 0u);
  EXPECT_FALSE(dlg.isShown(C::kStopId));
  EXPECT_TRUE(dlg.isShown(C::kReportId));
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

// The file unit's preview offers the notes of its conversion as the report of one file.
TEST_F(CMainDlgTest, PreviewCarriesTheReportOfItsConversion) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "notes.jwc", drawingWithANote());
  writeConfig(withPaths(app::kDirectionJwcToSfc, app::kUnitFile, in.string(), "notes.jwc",
                        out.string(), "notes.sfc"));
  CMainDlg dlg(options());
  ScriptedHost host;
  host.run(dlg, {click(C::kPreviewId)});
  ASSERT_EQ(host.previewRequests().size(), 1u);
  const PreviewContent& content = *host.previewRequests().front().content;
  ASSERT_EQ(content.report.files.size(), 1u);
  const app::FileReport& file = content.report.files.front();
  EXPECT_EQ(file.source, in / "notes.jwc");
  EXPECT_EQ(file.output, out / "notes.sfc");
  EXPECT_TRUE(file.converted);
  ASSERT_EQ(file.notes.size(), 1u);
  EXPECT_EQ(file.notes[0].keyword, "CIRCLE");
  EXPECT_EQ(content.status(kResultSide).substr(content.status(kResultSide).rfind("変換の注記")),
            "変換の注記 1");
  CReportDlg report(content.report, out / "変換レポート.json");
  ScriptedHost reportHost;
  reportHost.run(report, {inspect([](Dialog& d) {
                   EXPECT_EQ(d.items(CReportDlg::kFilesId).size(), 1u);
                   EXPECT_EQ(d.items(CReportDlg::kDetailsId).back().text,
                             "注記: CIRCLE 1 番目: 半径のない要素を省きました（5.00, 5.00 mm）");
                 })});
  EXPECT_TRUE(reportHost.errors().empty()) << reportHost.errors().front();
}

}  // namespace
}  // namespace plovik::ui
