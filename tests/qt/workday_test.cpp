// A working day's sequences in real windows on the offscreen platform, the main dialog run
// modally as the program runs it: a folder run with its report, then a manual run, then the main
// window's buttons, help and the ways out; a folder of P21 files to JWC, then a drawing to P21.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <string>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "support/sfc_files.h"
#include "support/test_files.h"
#include "ui/jwc_to_sfc_dlg.h"
#include "ui/main_dlg.h"
#include "ui/manual_dialogs.h"
#include "ui/report_dlg.h"
#include "widget_checks.h"
#include "window_script.h"

namespace plovik::qt {
namespace {

namespace fs = std::filesystem;
using C = ui::CMainDlg;
using J = ui::CJwcToSfcDlg;

class WorkdayTest : public ui::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
    in_ = folder("in");
    out_ = folder("out");
    for (int n = 1; n <= 2; ++n) {
      ui::test::writeDrawing(in_ / ("d" + std::to_string(n) + ".jwc"), ui::test::sampleDrawing(n));
    }
    // Automatic, JWC to SFC, folder unit; the file unit of the direction names d1.jwc.
    app::ProgramConfig config;
    config.setDefaults();
    config.sourceFolders[0] = in_.string();
    config.destFolders[0] = out_.string();
    const std::size_t fileSlot = app::pathSlot(app::kDirectionJwcToSfc, app::kUnitFile);
    config.sourceFolders[fileSlot] = in_.string();
    config.sourceFiles[fileSlot] = "d1.jwc";
    config.destFolders[fileSlot] = out_.string();
    config.destFiles[fileSlot] = "manual.sfc";
    ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));
  }

  C::Options options() {
    C::Options o;
    o.installDir = install_;
    o.manualPage = dir_ / "manual.html";
    o.manualDialogs = &manualDialogs_;
    return o;
  }

  // The folder run and its report, opened from the final box and closed with OK, then a manual run
  // of the file unit closed with OK: the steps after which the main window used to stop answering.
  void folderRunThenManualRun(WindowScript& script, C& main) {
    script
        .step(
            "execute", [] { return windowTitled("PLOVIK") != nullptr; },
            [] { clickButton(*windowTitled("PLOVIK"), C::kExecuteId); })
        .step(
            "report OK", [] { return windowTitled(ui::CReportDlg::kTitle) != nullptr; },
            [] { clickButton(*windowTitled(ui::CReportDlg::kTitle), ui::CReportDlg::kOkId); })
        .step(
            "manual mode, file unit, マニュアル設定",
            [&main] { return windowTitled(ui::CReportDlg::kTitle) == nullptr && !main.running(); },
            [] {
              DialogWindow& window = *windowTitled("PLOVIK");
              clickButton(window, C::kManualId);
              clickButton(window, C::kFileUnitId);
              clickButton(window, C::kManualSettingsId);
            })
        .step(
            "manual execute",
            [] {
              DialogWindow* manual = windowTitled(J::kTitle);
              return manual != nullptr && manual->widget(J::kExecuteId)->isVisible() &&
                     manual->widget(J::kExecuteId)->isEnabled();
            },
            [] { clickButton(*windowTitled(J::kTitle), J::kExecuteId); })
        .step(
            "manual OK",
            [] {
              DialogWindow* manual = windowTitled(J::kTitle);
              return manual != nullptr && !manual->widget(J::kExecuteId)->isVisible() &&
                     manual->widget(J::kOkId)->isEnabled();
            },
            [] { clickButton(*windowTitled(J::kTitle), J::kOkId); });
  }

  ui::ManualModeDialogs manualDialogs_;
  fs::path install_, in_, out_;
};

TEST_F(WorkdayTest, AfterAFolderRunAndAManualRunTheMainWindowStillAnswers) {
  RecordingHost host;
  // The final box of the folder run is left by "レポート表示", which opens the run's report.
  host.choiceAnswer = C::kOpenReport;
  C main(options());
  WindowScript script;
  folderRunThenManualRun(script, main);
  QImage jwcToSfcPicture;
  script
      .step(
          "JWC ← SFC", [] { return windowTitled(J::kTitle) == nullptr; },
          [&] {
            DialogWindow& window = *windowTitled("PLOVIK");
            jwcToSfcPicture =
                static_cast<QLabel*>(window.widget(C::kDirectionPictureId))->pixmap().toImage();
            clickButton(window, C::kSfcToJwcId);
            // One direction checked, the picture and the paths of the other direction shown.
            const auto checked = [&](int id) {
              return static_cast<QRadioButton*>(window.widget(id))->isChecked();
            };
            EXPECT_TRUE(checked(C::kSfcToJwcId));
            EXPECT_FALSE(checked(C::kJwcToSfcId));
            EXPECT_TRUE(
                static_cast<QLabel*>(window.widget(C::kDirectionPictureId))->pixmap().toImage() !=
                jwcToSfcPicture);
            EXPECT_TRUE(static_cast<QLabel*>(window.widget(C::kSourceFileId))->text().isEmpty());
            // The unit buttons alike.
            clickButton(window, C::kFolderUnitId);
            EXPECT_TRUE(checked(C::kFolderUnitId));
            EXPECT_FALSE(checked(C::kFileUnitId));
            clickButton(window, C::kFolderUnitId);
            EXPECT_TRUE(checked(C::kFolderUnitId));
          })
      .step(
          "Escape", [] { return true; },
          [] { QTest::keyClick(windowTitled("PLOVIK"), Qt::Key_Escape); });
  script.start();
  EXPECT_EQ(host.runModal(main), ui::kIdCancel);
  script.returned();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(windowTitled("PLOVIK"), nullptr);
  EXPECT_TRUE(fs::exists(out_ / "manual.sfc"));
}

// A folder of both SXF forms converted to JWC, then, in the file unit, a drawing written as P21
// through the form's buttons beside the direction's picture.
TEST_F(WorkdayTest, AFolderOfP21FilesToJwcThenADrawingToP21) {
  ui::test::writeSfc(in_ / "p1.p21", {{1, 2}});
  ui::test::writeSfc(in_ / "s1.sfc", {{3, 4}});
  app::ProgramConfig config;
  ASSERT_EQ(app::loadConfig(install_, config), app::ConfigLoadStatus::kLoaded);
  config.directionChoice = app::kDirectionSfcToJwc;
  const std::size_t folderSlot = app::pathSlot(app::kDirectionSfcToJwc, app::kUnitFolder);
  config.sourceFolders[folderSlot] = in_.string();
  config.destFolders[folderSlot] = out_.string();
  config.destFiles[app::pathSlot(app::kDirectionJwcToSfc, app::kUnitFile)] = "d1.sfc";
  ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));

  RecordingHost host;
  C main(options());
  WindowScript script;
  script
      .step(
          "execute the folder", [] { return windowTitled("PLOVIK") != nullptr; },
          [] {
            DialogWindow& window = *windowTitled("PLOVIK");
            // The form is JWC to SXF's alone.
            EXPECT_FALSE(window.widget(C::kFormP21Id)->isEnabled());
            clickButton(window, C::kExecuteId);
          })
      .step(
          "JWC → SFC, file unit, P21", [&main] { return !main.running(); },
          [&] {
            EXPECT_TRUE(fs::exists(out_ / "p1.jwc"));
            EXPECT_TRUE(fs::exists(out_ / "s1.jwc"));
            DialogWindow& window = *windowTitled("PLOVIK");
            clickButton(window, C::kJwcToSfcId);
            clickButton(window, C::kFileUnitId);
            clickButton(window, C::kFormP21Id);
            EXPECT_TRUE(static_cast<QRadioButton*>(window.widget(C::kFormP21Id))->isChecked());
            EXPECT_FALSE(static_cast<QRadioButton*>(window.widget(C::kFormSfcId))->isChecked());
            EXPECT_EQ(static_cast<QLineEdit*>(window.widget(C::kDestFileId))->text(), "d1.p21");
            // Beside the picture, whole inside the window and clear of the paths above and below.
            const auto box = [&window](int id) {
              QWidget* w = window.widget(id);
              return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
            };
            const QRect form = box(C::kFormLabelId).united(box(C::kFormP21Id));
            EXPECT_TRUE(window.rect().contains(form));
            EXPECT_GT(form.left(), box(C::kDirectionPictureId).right());
            EXPECT_FALSE(form.intersects(box(C::kSourceFolderId)));
            EXPECT_FALSE(form.intersects(box(C::kDestFolderId)));
            EXPECT_GE(box(C::kFormP21Id).width(),
                      static_cast<QRadioButton*>(window.widget(C::kFormP21Id))->sizeHint().width());
            clickButton(window, C::kExecuteId);
          })
      .step(
          "Escape", [&] { return !main.running() && fs::exists(out_ / "d1.p21"); },
          [] { QTest::keyClick(windowTitled("PLOVIK"), Qt::Key_Escape); });
  script.start();
  EXPECT_EQ(host.runModal(main), ui::kIdCancel);
  script.returned();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(ui::test::sxfFormOf(out_ / "d1.p21"), sxf::SxfForm::kP21);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].rfind(std::string(msg::kConversionFinished) + "\n2 ", 0), 0u)
      << host.messages[0];
  EXPECT_EQ(host.messages[1].rfind(std::string(msg::kConversionFinished), 0), 0u)
      << host.messages[1];
}

TEST_F(WorkdayTest, HelpIsReadScrolledAndClosedBesideTheMainWindow) {
  // A manual longer than its window, with a link from its top to its end.
  std::string page =
      "<html><head><meta charset=\"utf-8\"></head><body><p><a href=\"#end\">最後へ</a></p>";
  for (int i = 0; i < 200; ++i) page += "<p>段落 " + std::to_string(i) + "</p>";
  page += "<h2><a name=\"end\"></a>最後</h2></body></html>";
  ASSERT_FALSE(writeFileAtomically(dir_ / "manual.html", page));

  QtHost host;
  C main(options());
  QTextBrowser* help = nullptr;
  // Input as the window system delivers it, which a modal window may block.
  const auto key = [&help](Qt::Key k) { QTest::keyClick(help->windowHandle(), k); };
  WindowScript script;
  script
      .step(
          "ﾍﾙﾌﾟ", [] { return windowTitled("PLOVIK") != nullptr; },
          [] { clickButton(*windowTitled("PLOVIK"), C::kHelpId); })
      .step(
          "help shows",
          [&] {
            help = qobject_cast<QTextBrowser*>(host.helpWindow());
            // Shown in front, and the manual laid out to its end (a long page is laid out a
            // piece at a time), longer than the window.
            if (help == nullptr || !help->isVisible() || !help->windowHandle()->isExposed() ||
                QApplication::activeWindow() != help) {
              return false;
            }
            const QTextDocument& manual = *help->document();
            return manual.documentLayout()->blockBoundingRect(manual.lastBlock()).top() > 0 &&
                   help->verticalScrollBar()->maximum() > 0;
          },
          [&] {
            QScrollBar* bar = help->verticalScrollBar();
            key(Qt::Key_PageDown);
            EXPECT_GT(bar->value(), 0);
            key(Qt::Key_Home);
            EXPECT_EQ(bar->value(), 0);
            // The link at the top leads to the end of the page.
            const QTextCursor link = help->document()->find(QStringLiteral("最後へ"));
            QTextCursor inside(help->document());
            inside.setPosition(link.selectionStart() + 1);
            const QPoint at = help->viewport()->mapTo(help, help->cursorRect(inside).center());
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
            // The page scrolls once the link's target has been looked up.
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > bar->maximum() / 2; }, 10000))
                << help->source().toString().toStdString();
            key(Qt::Key_Escape);
            EXPECT_FALSE(help->isVisible());
          })
      .step(
          "Escape in the main window", [] { return true; },
          [] {
            DialogWindow* window = windowTitled("PLOVIK");
            // Back to the main window, as a click on it does.
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
          });
  script.start();
  EXPECT_EQ(host.runModal(main), ui::kIdCancel);
  script.returned();
}

}  // namespace
}  // namespace plovik::qt
