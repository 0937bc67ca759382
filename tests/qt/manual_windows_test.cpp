// The manual dialogs as real windows on the offscreen platform: every row a widget with its
// pictures, and the analysis of a large SFC file off the UI thread with the window disabled until
// it ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/sjis.h"
#include "support/test_files.h"
#include "ui/jwc_to_sfc_dlg.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"
#include "ui/sfc_to_jwc_dlg.h"
#include "ui/text_conv_dlg.h"
#include "widget_checks.h"

namespace plovik::qt {
namespace {

namespace fs = std::filesystem;

// Each pass blocks until an event arrives, so the loop does not spin while a worker is busy. The
// end of a task has to reach this thread's event loop to be noticed, which is why events are
// processed here rather than the thread just sleeping.
void waitForTasks(const QtHost& host) {
  while (host.runningTasks() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // One more pass without blocking handles events still queued when the count reached zero. With
  // no task running, this is the only pass.
  QCoreApplication::processEvents();
}

// Gives null when the control is some other kind of widget; expectPictureItems turns that into a
// test failure.
QComboBox* comboOf(DialogWindow& window, int id) {
  return qobject_cast<QComboBox*>(window.widget(id));
}

// Every item of a picture list shows its picture.
void expectPictureItems(DialogWindow& window, int id, int count) {
  // A failed ASSERT leaves only this helper, so a caller looping over several ids still checks the
  // rest. The count is asserted before the loop so that each index names an existing item.
  QComboBox* combo = comboOf(window, id);
  ASSERT_NE(combo, nullptr) << id;
  ASSERT_EQ(combo->count(), count) << id;
  for (int i = 0; i < count; ++i) EXPECT_FALSE(combo->itemIcon(i).isNull()) << id << " " << i;
}

TEST(ManualWindowsTest, TheSubDialogsHaveTheirTwentyFiveSixteenAndFifteenRows) {
  sfc2jwc::TextStyleTable styles;
  // Thirty styles are more than the text dialog has rows for. The third value rises with r, from
  // 21 to 50, so each row can be told apart by its width. The fifth stays within 1 to 16: r = 15
  // gives 16, and r = 16 starts again at 1.
  for (int r = 1; r <= 30; ++r) {
    styles.rows().push_back(sfc2jwc::TextStyle{100 - r, 20.0, 20.0 + r, 0.0, r % 16 + 1, -1});
  }
  sfc2jwc::SfcToJwcSettings settings;
  // Cleared first, so that only the combinations marked below count as used: ten colours at two
  // widths each, twenty in all.
  sfc2jwc::clearColourWidthUse(settings);
  for (int colour = 1; colour <= 10; ++colour) {
    for (int width : {1, 5}) {
      settings.colourWidthUse[static_cast<std::size_t>(sfc2jwc::colourWidthIndex(colour, width))]
          .count = 1;
    }
  }
  sfc2jwc::ColourRowPens rows{};

  ui::CTextConvDlg text(settings, styles, false);
  expectEveryControlAsAWidget(text);
  ui::CLineColorConvDlg colours(settings, rows, false);
  expectEveryControlAsAWidget(colours);
  ui::CLineTypeConvDlg lineTypes(settings, false);
  expectEveryControlAsAWidget(lineTypes);

  RecordingHost host;
  {
    // A fresh dialog for each block, declared before its window so that the window is released
    // first.
    ui::CTextConvDlg dlg(settings, styles, false);
    const auto window = host.open(dlg);
    for (int r = 1; r <= ui::CTextConvDlg::kRows; ++r) {
      EXPECT_EQ(comboOf(*window, ui::CTextConvDlg::styleKindId(r))->count(), 10) << r;
      // The width 20.0 + r is shown without decimals: "21" in row 1, "45" in row 25.
      EXPECT_EQ(static_cast<QLineEdit*>(window->widget(ui::CTextConvDlg::styleWidthId(r)))->text(),
                QString::number(20 + r));
      EXPECT_FALSE(static_cast<QLabel*>(window->widget(ui::CTextConvDlg::styleColourId(r)))
                       ->pixmap()
                       .isNull())
          << r;
    }
    EXPECT_EQ(comboOf(*window, ui::CTextConvDlg::styleKindId(3))->itemText(2), "ｆ・3");
    // Thirty styles less the twenty-five rows leave five that do not fit.
    EXPECT_EQ(static_cast<QLabel*>(window->widget(ui::CTextConvDlg::kOverflowTextIds[1]))->text(),
              "5");
  }
  {
    ui::CLineColorConvDlg dlg(settings, rows, false);
    const auto window = host.open(dlg);
    for (int r = 1; r <= ui::CLineColorConvDlg::kRows; ++r) {
      expectPictureItems(*window, ui::CLineColorConvDlg::penId(r), 6);
    }
  }
  {
    ui::CLineTypeConvDlg dlg(settings, false);
    const auto window = host.open(dlg);
    for (int id : ui::CLineTypeConvDlg::kLineTypeIds) expectPictureItems(*window, id, 9);
  }
}

TEST(ManualWindowsTest, TheTextDialogFitsALowScreenWithItsHeadingsOverTheirColumns) {
  using T = ui::CTextConvDlg;
  const auto stylesOf = [](int n) {
    sfc2jwc::TextStyleTable styles;
    for (int r = 1; r <= n; ++r) {
      styles.rows().push_back(sfc2jwc::TextStyle{100 - r, 20.0, 20.0 + r, 0.0, r % 16 + 1, -1});
    }
    return styles;
  };
  sfc2jwc::SfcToJwcSettings settings;
  RecordingHost host;
  const sfc2jwc::TextStyleTable many = stylesOf(30), few = stylesOf(3);
  T manyDlg(settings, many, false), fewDlg(settings, few, false);
  const auto manyWindow = host.open(manyDlg);
  const auto fewWindow = host.open(fewDlg);
  for (DialogWindow* window : {manyWindow.get(), fewWindow.get()}) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  // A 1366 x 768 screen, less a title bar and a panel.
  EXPECT_LE(manyWindow->height(), 700);
  EXPECT_LE(manyWindow->width(), 1366);
  EXPECT_LE(fewWindow->height(), manyWindow->height());

  // The headings of the rows stand over their columns, though the rows scroll.
  const auto& controls = manyDlg.controls();
  for (const char* heading : {"幅", "高", "間隔"}) {
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const ui::ControlDef& d) {
      return d.caption == heading;  // the first is the style side's
    });
    ASSERT_NE(it, controls.end());
    QWidget* label = manyWindow->widgetAt(static_cast<std::size_t>(it - controls.begin()));
    const int column = std::string_view(heading) == "幅"   ? T::styleWidthId(1)
                       : std::string_view(heading) == "高" ? T::styleHeightId(1)
                                                           : T::styleSpacingId(1);
    QWidget* field = manyWindow->widget(column);
    const int x = label->mapTo(manyWindow.get(), label->rect().topLeft()).x();
    const int left = field->mapTo(manyWindow.get(), QPoint(0, 0)).x();
    EXPECT_NEAR(x, left, 1) << heading;
  }

  // Only the rows found show; a row the focus goes to scrolls into view.
  EXPECT_TRUE(fewWindow->widget(T::styleKindId(3))->isVisible());
  EXPECT_FALSE(fewWindow->widget(T::styleKindId(4))->isVisible());
  EXPECT_FALSE(fewWindow->widget(T::kOtherKindId)->isVisible());
  QWidget* last = manyWindow->widget(T::styleKindId(25));
  QWidget* rows = last->parentWidget();
  const auto inView = [&] {
    const QRect seen = rows->visibleRegion().boundingRect();
    return seen.contains(last->geometry());
  };
  EXPECT_FALSE(inView());
  manyWindow->deliver([&] { manyDlg.setFocus(T::styleKindId(25)); });
  EXPECT_TRUE(inView());
}

// The manual dialogs take a main dialog, which gets its folders from the configuration in the
// install folder. A test therefore calls configure() before it builds the main dialog from
// options().
class ManualMainWindowsTest : public ui::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
  }

  void configure(std::int16_t direction, const fs::path& in, const fs::path& out) {
    app::ProgramConfig config;
    config.setDefaults();
    config.modeChoice = app::kModeManual;
    config.directionChoice = direction;
    // The slot is the one for the folder unit, while unitChoice keeps its default; the two have to
    // agree for these paths to be used.
    const std::size_t slot = app::pathSlot(direction, app::kUnitFolder);
    // The configuration holds its paths in Shift_JIS, so the UTF-8 path is converted first.
    config.sourceFolders[slot] = sjis::fromUtf8(in.string());
    config.destFolders[slot] = sjis::fromUtf8(out.string());
    // A false result means the file was written. A failure here ends configure() but not the test
    // that called it.
    ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));
  }

  ui::CMainDlg::Options options() {
    ui::CMainDlg::Options o;
    // Must be the folder configure() writes PLOVIK.CFG to.
    o.installDir = install_;
    return o;
  }

  fs::path install_;
};

TEST_F(ManualMainWindowsTest, TheJwcToSfcWindowShowsTheDrawingWithItsPictures) {
  const fs::path in = folder("in");
  fs::copy_file(fs::path(PLOVIK_SOURCE_DIR) / "examples" / "floor-plan.jwc", in / "floor-plan.jwc");
  configure(app::kDirectionJwcToSfc, in, folder("out"));
  RecordingHost host;
  // Declared before the dialogs that are given it, so it outlives them.
  ui::CMainDlg main(options());
  const auto mainWindow = host.open(main);
  ui::CJwcToSfcDlg dlg(main);
  expectEveryControlAsAWidget(dlg);
  ui::CJwcToSfcDlg again(main);
  const auto window = host.open(again);
  // Work begun by opening the dialog has to end before its lists and fields are checked.
  waitForTasks(host);
  EXPECT_TRUE(host.messages.empty());
  using D = ui::CJwcToSfcDlg;
  for (int id : D::kTextColourIds) expectPictureItems(*window, id, 16);
  for (int id : D::kPenColourIds) expectPictureItems(*window, id, 16);
  for (int id : D::kLineTypeIds) expectPictureItems(*window, id, 15);
  EXPECT_EQ(comboOf(*window, D::kPenWidthIds[0])->currentText(), "0.13");
  // Only the folder was configured; the file name comes from the one drawing in it.
  EXPECT_EQ(static_cast<QLineEdit*>(window->widget(D::kSourcePathId))->text(),
            pathToQString(in / "floor-plan.jwc"));
  for (int id : D::kPenSwatchIds) {
    EXPECT_FALSE(static_cast<QLabel*>(window->widget(id))->pixmap().isNull()) << id;
  }
  EXPECT_TRUE(window->widget(D::kExecuteId)->isEnabled());
}

TEST_F(ManualMainWindowsTest, AnalysisRunsOffTheUiThreadWithTheWindowDisabledUntilItEnds) {
  const fs::path in = folder("in");
  fs::copy_file(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC", in / "D0LS004Z.SFC");
  configure(app::kDirectionSfcToJwc, in, folder("out"));
  RecordingHost host;
  ui::CMainDlg main(options());
  const auto mainWindow = host.open(main);
  // Starts empty and is handed to the dialog, so the styles counted at the end can only come from
  // the analysis.
  ui::SfcToJwcManualTables tables;
  ui::CSfcToJwcDlg dlg(main, tables, false);
  const auto window = host.open(dlg);
  using D = ui::CSfcToJwcDlg;
  // Until the analysis has ended, which the UI thread only learns from its event loop, nothing
  // can be clicked and the wait cursor shows.
  EXPECT_EQ(host.runningTasks(), 1);
  // No events are processed between opening the window and these checks, so they hold however
  // quickly the worker finishes.
  EXPECT_FALSE(window->widget(D::kTextId)->isEnabled());
  EXPECT_FALSE(window->widget(D::kReadSettingsId)->isEnabled());
  // Asserted because the next line reads through the pointer, which is null when no override
  // cursor is set.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Nor can the window be closed under the work.
  dlg.pressEscape();
  // Escape, the close box and Enter are each tried while the task is still counted as running;
  // none may end the dialog.
  dlg.closeBox();
  dlg.pressEnter();
  EXPECT_FALSE(dlg.ended());
  waitForTasks(host);
  EXPECT_TRUE(window->widget(D::kTextId)->isEnabled());
  // Null means that every override cursor set for the work has been taken back.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_GT(tables.styles.size(), 0u);
  EXPECT_FALSE(window->widget(D::kExecuteId)->isVisible());
  expectEveryControlAsAWidget(dlg);
}

}  // namespace
}  // namespace plovik::qt
