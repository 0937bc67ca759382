// The Qt host's services that need no user: background work and file filters.
#include "qt/qt_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "qt/text.h"
#include "qt/translations.h"
#include "support/test_files.h"

namespace plovik::qt {
namespace {

namespace fs = std::filesystem;

// The test's own thread plays the UI thread, so posted and called lambdas can run only while the
// loop below pumps events.
TEST(QtHostTest, BackgroundWorkRunsOffTheUiThreadAndItsEventsOnIt) {
  QtHost host;
  std::vector<std::string> events;
  bool workOffUiThread = false;
  bool eventsOnUiThread = true;
  bool done = false;
  QThread* ui = QThread::currentThread();
  host.runInBackground(
      [&](ui::UiQueue& queue) {
        workOffUiThread = QThread::currentThread() != ui;
        for (int i = 1; i <= 3; ++i) {
          // The index is captured by value because the lambda may run after the worker's loop has
          // moved on or ended.
          queue.post([&, i] {
            eventsOnUiThread = eventsOnUiThread && QThread::currentThread() == ui;
            events.push_back("progress " + std::to_string(i));
          });
        }
        // A call waits for the UI thread, as a message box must.
        bool seen = false;
        queue.call([&] {
          eventsOnUiThread = eventsOnUiThread && QThread::currentThread() == ui;
          events.push_back("message");
          seen = true;
        });
        // The call has returned, so the posts queued ahead of it have run too, and the worker can
        // append here before the finish callback does.
        if (seen) events.push_back("after message");
      },
      [&] {
        events.push_back("finished");
        done = true;
      });
  // Still one for certain: the worker cannot get past its blocking call until events are pumped.
  EXPECT_EQ(host.runningTasks(), 1);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(workOffUiThread);
  EXPECT_TRUE(eventsOnUiThread);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 1", "progress 2", "progress 3", "message",
                                              "after message", "finished"}));
  EXPECT_EQ(host.runningTasks(), 0);
}

TEST(QtHostTest, FiltersBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // clang-format off
  const Case cases[] = {
      {"jwc Files (*.jwc)|*.jwc||", {"jwc Files (*.jwc)"}},
      {"設定ファイル (*.st1)|*.st1||", {"設定ファイル (*.st1)"}},
      {"Drawings|*.jwc;*.sfc|All|*.*||", {"Drawings (*.jwc *.sfc)", "All (*.*)"}},
      {"sxf Files (*.sfc;*.p21)|*.sfc;*.p21|p21 Files (*.p21)|*.p21||",
       {"sxf Files (*.sfc *.p21)", "p21 Files (*.p21)"}},
      {"", {}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(nameFilters(c.filter), c.expected) << c.filter;
}

TEST(QtHostTest, QtsOwnTextsSpeakTheLocaleAndJapaneseWhereNoneIsSet) {
  EXPECT_EQ(uiLocale(QLocale::c()), QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(uiLocale(QLocale(QLocale::German, QLocale::Germany)),
            QLocale(QLocale::German, QLocale::Germany));

  // This process runs in the "C" locale: the choosers and boxes speak Japanese.
  ASSERT_EQ(QLocale::system().language(), QLocale::C);
  QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Choose"), QStringLiteral("選択(&C)"));
  QCoreApplication::removeTranslator(translator);
  delete translator;
  QLocale::setDefault(QLocale::c());
}

// Runs `inspect` on the chooser the host opens, then closes it with `accept`'s answer.
template <class Inspect>
void whenAChooserOpens(Inspect inspect, bool accept) {
  QTimer::singleShot(0, [inspect, accept] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    inspect(*dialog);
    // Through QDialog, whose accept the chooser overrides out of reach.
    QDialog* box = dialog;
    accept ? box->accept() : box->reject();
  });
}

class QtHostChooserTest : public ui::test::TempDirTest {};

TEST_F(QtHostChooserTest, FolderBrowsersHaveTheirTitleAndStartFolder) {
  QtHost host;
  const fs::path start = folder("納品");
  whenAChooserOpens(
      [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("変換先フォルダの選択"));
        EXPECT_EQ(dialog.directory().absolutePath(), pathToQString(start));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
      },
      true);
  const std::optional<fs::path> chosen = host.chooseFolder({"変換先フォルダの選択", start});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, start);
}

TEST_F(QtHostChooserTest, AChooserThatNamesNoFileStartsWhereTheLastOfItsFilterWas) {
  QtHost host;
  const fs::path st1Folder = folder("設定"), st2Folder = folder("他");
  ASSERT_FALSE(writeFileAtomically(st1Folder / "a.st1", "x"));
  ASSERT_FALSE(writeFileAtomically(st2Folder / "b.st2", "x"));
  ui::FileRequest st1;
  st1.filter = "設定ファイル (*.st1)|*.st1||";
  st1.defaultExtension = ".st1";
  ui::FileRequest st2 = st1;
  st2.filter = "設定ファイル (*.st2)|*.st2||";
  st2.defaultExtension = ".st2";
  const auto choose = [](const fs::path& file) {
    whenAChooserOpens([file](QFileDialog& dialog) { dialog.selectFile(pathToQString(file)); },
                      true);
  };
  choose(st1Folder / "a.st1");
  EXPECT_EQ(host.chooseFile(st1), std::optional<fs::path>(st1Folder / "a.st1"));
  choose(st2Folder / "b.st2");
  EXPECT_EQ(host.chooseFile(st2), std::optional<fs::path>(st2Folder / "b.st2"));
  // The ".st1" chooser starts at the last ".st1" file, not where the last chooser was.
  whenAChooserOpens(
      [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), pathToQString(st1Folder));
      },
      false);
  EXPECT_FALSE(host.chooseFile(st1));
}

}  // namespace
}  // namespace plovik::qt
