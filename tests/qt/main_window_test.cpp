// The main dialog as a real window on the offscreen platform: its widgets, the buttons that come
// and go with the mode, a folder converted by a click on the execute button while the window
// stays live, the version entry's key, and help through a viewer or the manual window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <set>
#include <string>
#include <vector>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "qt/preview_window.h"
#include "support/test_files.h"
#include "ui/about_dlg.h"
#include "ui/main_dlg.h"
#include "ui/report_dlg.h"
#include "widget_checks.h"

namespace plovik::qt {
namespace {

namespace fs = std::filesystem;
using C = ui::CMainDlg;

class MainWindowTest : public ui::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
  }

  ui::CMainDlg::Options options() {
    ui::CMainDlg::Options o;
    o.installDir = install_;
    o.manualPage = dir_ / "manual.html";
    return o;
  }

  // A configuration whose JWC to SFC folder unit converts `in` into `out`.
  void configureFolderRun(const fs::path& in, const fs::path& out) {
    app::ProgramConfig config;
    config.setDefaults();
    config.sourceFolders[0] = in.string();
    config.destFolders[0] = out.string();
    ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));
  }

  // A click as the button's own signal reports it (a radio button takes clicks only on its
  // circle and text, which need not be the middle of its cell).
  static void click(DialogWindow& window, int id) {
    static_cast<QAbstractButton*>(window.widget(id))->click();
  }

  fs::path install_;
};

TEST_F(MainWindowTest, EveryControlIsAWidgetWithItsCaption) {
  C dlg(options());
  expectEveryControlAsAWidget(dlg);

  RecordingHost host;
  C again(options());
  const auto window = host.open(again);
  auto* pens = static_cast<QComboBox*>(window->widget(C::kOtherPenId));
  ASSERT_EQ(pens->count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(pens->itemIcon(i).isNull()) << i;
  EXPECT_EQ(static_cast<QLabel*>(window->widget(C::kOtherPenLabelId))->text(), "６線色以外");
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(window->windowTitle(), "PLOVIK");
}

TEST_F(MainWindowTest, ButtonsComeAndGoWithTheModeAndTheDirectionPictureTurns) {
  RecordingHost host;
  C dlg(options());
  const auto window = host.open(dlg);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize size = window->size();
  auto* picture = static_cast<QLabel*>(window->widget(C::kDirectionPictureId));
  const QImage jwcToSfc = picture->pixmap().toImage();

  const auto shown = [&](int id) { return window->widget(id)->isVisible(); };
  EXPECT_TRUE(shown(C::kExecuteId));
  EXPECT_FALSE(shown(C::kManualSettingsId));
  click(*window, C::kManualId);
  EXPECT_FALSE(shown(C::kExecuteId));
  EXPECT_FALSE(shown(C::kItemSettingsId));
  EXPECT_FALSE(shown(C::kOtherPenId));
  EXPECT_TRUE(shown(C::kManualSettingsId));
  EXPECT_FALSE(shown(C::kAllFilesSettingsId));
  click(*window, C::kSfcToJwcId);
  EXPECT_TRUE(shown(C::kAllFilesSettingsId));
  EXPECT_TRUE(static_cast<QRadioButton*>(window->widget(C::kSfcToJwcId))->isChecked());
  EXPECT_FALSE(static_cast<QRadioButton*>(window->widget(C::kJwcToSfcId))->isChecked());
  EXPECT_NE(picture->pixmap().toImage(), jwcToSfc);
  click(*window, C::kFileUnitId);
  EXPECT_FALSE(shown(C::kAllFilesSettingsId));
  click(*window, C::kAutomaticId);
  EXPECT_TRUE(shown(C::kExecuteId));
  EXPECT_FALSE(shown(C::kManualSettingsId));
  // Buttons that come and go keep their places, so the window keeps its size.
  EXPECT_EQ(window->size(), size);
}

TEST_F(MainWindowTest, PreviewOpensBesideTheWindowOnceBuiltOnItsThread) {
  const fs::path in = folder("in"), out = folder("out");
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", in / "D0LS004Z.SFC");
  app::ProgramConfig config;
  config.setDefaults();
  config.directionChoice = app::kDirectionSfcToJwc;
  config.unitChoice = app::kUnitFile;
  const std::size_t slot = app::pathSlot(config.directionChoice, config.unitChoice);
  config.sourceFolders[slot] = in.string();
  config.sourceFiles[slot] = "D0LS004Z.SFC";
  config.destFolders[slot] = out.string();
  config.destFiles[slot] = "D0LS004Z.jwc";
  ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));

  RecordingHost host;
  C dlg(options());
  const auto window = host.open(dlg);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTest::mouseClick(window->widget(C::kPreviewId), Qt::LeftButton);
  while (host.runningTasks() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();

  ASSERT_EQ(host.previewWindows().size(), 1u);
  PreviewWindow* preview = host.previewWindows().front();
  // A window of its own, owned by the dialog, which its modal loop leaves usable.
  EXPECT_TRUE(preview->isWindow());
  EXPECT_EQ(preview->parentWidget(), window.get());
  EXPECT_TRUE(preview->isVisible());
  EXPECT_TRUE(window->widget(C::kPreviewId)->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(MainWindowTest, ReportDialogListsTheFilesAndTheChosenFilesNotes) {
  app::RunReport report;
  app::FileReport failed;
  failed.source = "/in/bad.jwc";
  failed.output = "/out/bad.sfc";
  failed.messages = {std::string(msg::kNotJwcData)};
  app::FileReport noted;
  noted.source = "/in/plan.jwc";
  noted.output = "/out/plan.sfc";
  noted.converted = true;
  noted.notes = {Note{NoteKind::kLeftOut, "CIRCLE", 1, NotePosition{5, 5}, "skipped"}};
  report.files = {failed, noted};
  ui::CReportDlg dlg(report, "/out/report.json");
  expectEveryControlAsAWidget(dlg);

  RecordingHost host;
  ui::CReportDlg again(report, "/out/report.json");
  const auto window = host.open(again);
  auto* files = static_cast<QListWidget*>(window->widget(ui::CReportDlg::kFilesId));
  auto* details = static_cast<QListWidget*>(window->widget(ui::CReportDlg::kDetailsId));
  ASSERT_EQ(files->count(), 2);
  EXPECT_EQ(files->currentRow(), 0);
  files->setCurrentRow(1);  // as a click does
  ASSERT_EQ(details->count(), 6);
  EXPECT_EQ(details->item(5)->text(),
            QStringLiteral("注記: CIRCLE 1 番目: skipped（5.00, 5.00 mm）"));
  // The choice of files lists those not converted.
  auto* filter = static_cast<QComboBox*>(window->widget(ui::CReportDlg::kFilterId));
  ASSERT_EQ(filter->count(), 3);
  filter->setCurrentIndex(1);
  emit filter->activated(1);  // as a choice in the list does
  EXPECT_EQ(files->count(), 1);
}

// A run of files in folders of long names: the report fits a 1366 x 768 screen, and its lists
// wrap what is longer than they are wide rather than scroll sideways.
TEST_F(MainWindowTest, ReportFitsASmallScreenWithoutScrollingSideways) {
  const std::string deep =
      "/home/利用者/図面/2024年度/国道123号線道路改良工事/第3工区/実施設計/受領図面/構造物/";
  app::RunReport report;
  for (int n = 0; n < 40; ++n) {
    app::FileReport f;
    f.source = deep + "側溝・集水桝・管渠の標準構造図その" + std::to_string(n) + ".jwc";
    f.output = deep + "納品/側溝・集水桝・管渠の標準構造図その" + std::to_string(n) + ".sfc";
    f.converted = n % 3 != 0;
    f.counts.read = {{"lines", 3320}, {"circles", 15}, {"arcs", 21},
                     {"ellipses", 0}, {"texts", 460},  {"points", 0}};
    f.counts.written = {{"line_feature", 3320},
                        {"circle_feature", 15},
                        {"arc_feature", 21},
                        {"text_string_feature", 460},
                        {"sfig_locate_feature", 1}};
    for (int k = 1; k <= 20; ++k) {
      f.notes.push_back(Note{NoteKind::kLibrary, "SXFread_next_feature", 2001, std::nullopt,
                             std::string(msg::kSxfSyntax) + ": #" + std::to_string(k * 1000) +
                                 " at byte " + std::to_string(k * 123456)});
    }
    report.files.push_back(f);
  }
  RecordingHost host;
  ui::CReportDlg dlg(report, deep + "変換レポート.json");
  const auto window = host.open(dlg);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_LE(window->frameGeometry().width(), 1366);
  EXPECT_LE(window->frameGeometry().height(), 768 - 40);  // a task bar's room
  for (int id : {ui::CReportDlg::kFilesId, ui::CReportDlg::kDetailsId}) {
    auto* list = static_cast<QListWidget*>(window->widget(id));
    QApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << id;
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << id;
  }
  // The library's lines say in Japanese what went wrong, beside their code.
  auto* details = static_cast<QListWidget*>(window->widget(ui::CReportDlg::kDetailsId));
  ASSERT_GT(details->count(), 6);
  EXPECT_EQ(details->item(5)->text(),
            QStringLiteral("注記: SXFread_next_feature : 2001 : インスタンスを読めません: #1000 at "
                           "byte 123456"));
}

TEST_F(MainWindowTest, ExecuteButtonConvertsAFolderWhileTheWindowStaysLive) {
  const fs::path in = folder("in"), out = folder("out");
  // Nine files, so each file's name is on the screen when the bar moves on from it.
  constexpr int kFiles = 9;
  std::set<QString> names;
  for (int n = 1; n <= kFiles; ++n) {
    const std::string name = "d" + std::to_string(100 + n) + ".jwc";
    ui::test::writeDrawing(in / name, n);
    names.insert(QString::fromStdString(name));
  }
  configureFolderRun(in, out);

  RecordingHost host;
  host.recordModals = true;
  C dlg(options());
  const auto window = host.open(dlg);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

  // What the window shows while the run goes on, each time the bar moves.
  auto* bar = static_cast<QProgressBar*>(window->widget(C::kProgressId));
  auto* sourceFile = static_cast<QLabel*>(window->widget(C::kSourceFileId));
  std::vector<int> positions;
  std::set<QString> shownNames;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
    positions.push_back(value);
    if (!sourceFile->text().isEmpty()) shownNames.insert(sourceFile->text());
  });

  QTest::mouseClick(window->widget(C::kExecuteId), Qt::LeftButton);
  // The run has started on its own thread; the window is disabled and cannot be closed.
  EXPECT_EQ(host.runningTasks(), 1);
  EXPECT_TRUE(dlg.running());
  for (int id : {C::kExecuteId, C::kSourceButtonId, C::kAutomaticId, C::kSuffixId, C::kExitId,
                 C::kCancelId}) {
    EXPECT_FALSE(window->widget(id)->isEnabled()) << id;
  }
  window->close();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());

  EXPECT_TRUE(QTest::qWaitFor([&] { return host.runningTasks() == 0; }, 120000));
  EXPECT_EQ(host.messages,
            std::vector<std::string>{std::string(msg::kConversionFinished) +
                                     "\n9 ファイルを変換しました（出力先: " + out.string() + "）"});
  // The report is one click away in the final box.
  EXPECT_EQ(host.choices, (std::vector<std::vector<std::string>>{{"OK", "レポート表示"}}));
  EXPECT_TRUE(host.modals.empty());
  EXPECT_FALSE(dlg.running());
  EXPECT_TRUE(window->widget(C::kExecuteId)->isEnabled());
  EXPECT_TRUE(window->widget(C::kExitId)->hasFocus());
  EXPECT_EQ(bar->value(), 0);
  // The bar went through every file's number, to 10 at the end and back to 0; the names of the
  // files were shown as they were written.
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
  EXPECT_EQ(shownNames, names);
  for (int n = 1; n <= kFiles; ++n) {
    EXPECT_TRUE(fs::exists(out / ("d" + std::to_string(100 + n) + ".sfc"))) << n;
  }
}

// "中止" takes the place of the report's button while a folder run goes on, takes a click while
// the files convert, and ends the run there: the outputs sent stay, nothing more is put in place.
TEST_F(MainWindowTest, StopButtonEndsAFolderRunWhileItGoesOn) {
  const fs::path in = folder("in"), out = folder("out");
  constexpr int kFiles = 400;
  for (int n = 0; n < kFiles; ++n) {
    ui::test::writeDrawing(in / ("d" + std::to_string(1000 + n) + ".jwc"), 1 + n % 5);
  }
  configureFolderRun(in, out);
  RecordingHost host;
  C dlg(options());
  const auto window = host.open(dlg);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QWidget* stop = window->widget(C::kStopId);
  EXPECT_FALSE(stop->isVisible());
  auto* bar = static_cast<QProgressBar*>(window->widget(C::kProgressId));
  bool pressed = false;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
    if (pressed || value < 1) return;
    pressed = true;
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(window->widget(C::kReportId)->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(stop->isEnabled());
  });
  QTest::mouseClick(window->widget(C::kExecuteId), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.runningTasks() == 0; }, 120000));
  ASSERT_TRUE(pressed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind(std::string(msg::kConversionStopped) + "\n", 0), 0u)
      << host.messages[0];
  ASSERT_NE(dlg.lastReport(), nullptr);
  std::size_t converted = 0;
  for (const app::FileReport& f : dlg.lastReport()->files) {
    EXPECT_EQ(fs::exists(f.output), f.converted) << f.output;
    converted += f.converted ? 1 : 0;
  }
  EXPECT_LT(converted, static_cast<std::size_t>(kFiles));
  EXPECT_FALSE(stop->isVisible());
  EXPECT_TRUE(window->widget(C::kReportId)->isVisible());
  EXPECT_TRUE(window->widget(C::kExecuteId)->isEnabled());
}

TEST_F(MainWindowTest, VersionEntryHasAKeyAndHelpHasF1) {
  RecordingHost host;
  host.recordModals = true;
  host.recordHelp = true;
  C dlg(options());
  const auto window = host.open(dlg);
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(host.modals, std::vector<std::string>{ui::CAboutDlg().title()});
  QTest::keyClick(window.get(), Qt::Key_F1);
  ASSERT_EQ(host.help.size(), 1u);
  EXPECT_EQ(host.help[0].helpFile, install_ / "Plovik.chm");
}

TEST_F(MainWindowTest, HelpFileOpensInAViewerWithItsPathAsOneArgument) {
  // A viewer on PATH that writes down the arguments it was given, one a line.
  const fs::path bin = folder("bin");
  const fs::path argsFile = dir_ / "args";
  const std::string script =
      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argsFile.string() + "'\n";
  ASSERT_FALSE(writeFileAtomically(bin / "xchm", script));
  fs::permissions(bin / "xchm", fs::perms::owner_all);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + oldPath);

  // A folder name a shell would act on.
  const fs::path odd = folder("it's $(touch pwned) \"quoted\"");
  ASSERT_FALSE(writeFileAtomically(odd / "Plovik.chm", "chm"));
  ui::HelpRequest request;
  request.helpFile = odd / "Plovik.chm";
  request.manualPage = dir_ / "manual.html";
  std::string args;
  {
    QtHost host;
    host.showHelp(request);
    std::error_code ec;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return readWholeFile(argsFile, args, ec) && !args.empty(); }, 30000));
    EXPECT_EQ(host.helpWindow(), nullptr);
  }
  qputenv("PATH", oldPath);
  EXPECT_EQ(args, request.helpFile.string() + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(odd / "pwned"));
}

TEST_F(MainWindowTest, WithoutAHelpFileTheManualShowsInAHelpWindow) {
  ASSERT_FALSE(
      writeFileAtomically(dir_ / "manual.html",
                          "<html><head><meta charset=\"utf-8\"><title>手引き</title></head>"
                          "<body><h1>PLOVIK 利用の手引き</h1></body></html>"));
  ui::HelpRequest request;
  request.helpFile = install_ / "Plovik.chm";  // not there
  request.manualPage = dir_ / "manual.html";
  QtHost host;
  host.showHelp(request);
  auto* window = qobject_cast<QTextBrowser*>(host.helpWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->source(), QUrl::fromLocalFile(QString::fromStdString(request.manualPage)));
  EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("利用の手引き")));

  // No manual either: nothing shows, and nothing breaks.
  QtHost bare;
  bare.showHelp(ui::HelpRequest{install_ / "Plovik.chm", dir_ / "none.html"});
  EXPECT_EQ(bare.helpWindow(), nullptr);
}

}  // namespace
}  // namespace plovik::qt
