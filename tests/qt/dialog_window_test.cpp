// Real widgets from the dialogs' templates on the offscreen platform: each control becomes a
// widget with its caption, and the widgets and the control state follow each other.
#include "qt/dialog_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "common/messages.h"
#include "qt/qt_host.h"
#include "qt/text.h"
#include "ui/about_dlg.h"
#include "ui/item_settings_dlg.h"
#include "widget_checks.h"

namespace plovik::qt {
namespace {

using Dlg = ui::CItemSettingsDlg;

TEST(DialogWindowTest, EveryControlOfTheTemplateIsAWidgetWithItsCaption) {
  app::ProgramConfig config;
  config.setDefaults();
  Dlg settings(config);
  expectEveryControlAsAWidget(settings);
  ui::CAboutDlg about;
  expectEveryControlAsAWidget(about);

  // The lists show the state's items: sixteen swatches, the width texts.
  RecordingHost host;
  Dlg again(config);
  const auto window = host.open(again);
  auto* colours = static_cast<QComboBox*>(window->widget(Dlg::kPenColourIds[3]));
  ASSERT_EQ(colours->count(), 16);
  EXPECT_FALSE(colours->itemIcon(15).isNull());
  EXPECT_EQ(colours->currentIndex(), 3);
  auto* widths = static_cast<QComboBox*>(window->widget(Dlg::kPenWidthIds[0]));
  EXPECT_EQ(widths->itemText(8), "2.0");
  EXPECT_EQ(widths->currentText(), "0.13");
}

TEST(DialogWindowTest, VisibilityAndEnabledStateFollowTheControls) {
  app::ProgramConfig config;
  config.setDefaults();
  Dlg dlg(config);
  RecordingHost host;
  const auto window = host.open(dlg);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize size = window->size();
  // The group box that frames the pens.
  std::size_t groupRow = 0;
  while (dlg.controls()[groupRow].kind != ControlKind::kGroupBox) ++groupRow;
  const int group = dlg.controls()[groupRow].id;

  dlg.show(Dlg::kPenColourIds[0], false);
  dlg.enable(Dlg::kPenWidthIds[1], false);
  window->sync();
  EXPECT_FALSE(window->widget(Dlg::kPenColourIds[0])->isVisible());
  EXPECT_FALSE(window->widget(Dlg::kPenWidthIds[1])->isEnabled());
  EXPECT_TRUE(window->widget(Dlg::kPenColourIds[1])->isVisible());
  EXPECT_EQ(window->size(), size);  // a hidden control keeps its place

  dlg.show(Dlg::kPenColourIds[0], true);
  dlg.enable(Dlg::kPenWidthIds[1], true);
  dlg.show(group, false);
  window->sync();
  EXPECT_FALSE(window->widget(Dlg::kPenColourIds[0])->isVisible());  // inside the hidden group
  EXPECT_TRUE(window->widget(Dlg::kPenWidthIds[1])->isEnabled());
  EXPECT_TRUE(window->widget(Dlg::kLineTypeIds[0])->isVisible());
}

TEST(DialogWindowTest, WhatTheUserDoesReachesTheHandlers) {
  app::ProgramConfig config;
  config.setDefaults();
  Dlg dlg(config);
  RecordingHost host;
  const auto window = host.open(dlg);
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_TRUE(window->widget(Dlg::kCancelId)->hasFocus());

  // A colour chosen in the list is stored at once, and the focus goes to the cancel button.
  auto* pen3 = static_cast<QComboBox*>(window->widget(Dlg::kPenColourIds[2]));
  pen3->setFocus(Qt::MouseFocusReason);
  emit pen3->activated(7);
  EXPECT_EQ(config.jwcToSfc.penColour[2], 7);
  EXPECT_TRUE(window->widget(Dlg::kCancelId)->hasFocus());

  // A width typed and left is checked; a refused one keeps the focus in its box.
  auto* width = static_cast<QComboBox*>(window->widget(Dlg::kPenWidthIds[0]));
  width->setFocus(Qt::MouseFocusReason);
  width->lineEdit()->selectAll();
  QTest::keyClicks(width->lineEdit(), "0.3");
  EXPECT_EQ(dlg.text(Dlg::kPenWidthIds[0]), "0.3");
  window->widget(Dlg::kPenWidthIds[1])->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(host.messages, std::vector<std::string>{std::string(msg::kNotInList)});
  EXPECT_TRUE(width->hasFocus());
  EXPECT_EQ(dlg.focus(), Dlg::kPenWidthIds[0]);

  width->lineEdit()->selectAll();
  QTest::keyClicks(width->lineEdit(), "1");
  window->widget(Dlg::kPenWidthIds[1])->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(width->currentText(), "1.0");
  EXPECT_EQ(width->currentIndex(), 6);

  // "OK" stores the width and closes the window.
  static_cast<QPushButton*>(window->widget(Dlg::kOkId))->click();
  EXPECT_TRUE(dlg.ended());
  EXPECT_EQ(dlg.result(), ui::kIdOk);
  EXPECT_EQ(config.jwcToSfc.penWidth[0], 6);
  EXPECT_FALSE(window->isVisible());
}

TEST(DialogWindowTest, AClickWhoseFocusAKillFocusHandlerRefusedIsLost) {
  // A width not in the list, then the mouse on "OK": the box keeps the focus with its message,
  // and the press that tried to take the focus clicks nothing.
  app::ProgramConfig config;
  config.setDefaults();
  Dlg dlg(config);
  RecordingHost host;
  const auto window = host.open(dlg);
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* width = static_cast<QComboBox*>(window->widget(Dlg::kPenWidthIds[1]));
  width->setFocus(Qt::MouseFocusReason);
  width->lineEdit()->selectAll();
  QTest::keyClicks(width->lineEdit(), "0.3");
  QWidget* ok = window->widget(Dlg::kOkId);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    ok->mapTo(window.get(), ok->rect().center()));
  EXPECT_EQ(host.messages, std::vector<std::string>{std::string(msg::kNotInList)});
  EXPECT_FALSE(dlg.ended());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(width->hasFocus());
  EXPECT_EQ(config.jwcToSfc.penWidth[1], 0);

  // Mended, the same click goes through.
  width->lineEdit()->selectAll();
  QTest::keyClicks(width->lineEdit(), "0.35");
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    ok->mapTo(window.get(), ok->rect().center()));
  EXPECT_TRUE(dlg.ended());
  EXPECT_EQ(config.jwcToSfc.penWidth[1], 3);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST(DialogWindowTest, EscapeAndEnterGoToTheDialog) {
  app::ProgramConfig config;
  config.setDefaults();
  {
    Dlg dlg(config);
    RecordingHost host;
    const auto window = host.open(dlg);
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), ui::kIdCancel);
    EXPECT_FALSE(window->isVisible());
  }
  {
    // Enter in a width box is the platform's confirmation: the dialog closes as confirmed, and
    // only "OK" would have stored the typed width.
    Dlg dlg(config);
    RecordingHost host;
    const auto window = host.open(dlg);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* width = static_cast<QComboBox*>(window->widget(Dlg::kPenWidthIds[0]));
    width->setFocus(Qt::MouseFocusReason);
    width->lineEdit()->selectAll();
    QTest::keyClicks(width->lineEdit(), "2.0");
    QTest::keyClick(width->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), ui::kIdOk);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(config.jwcToSfc.penWidth[0], 0);
  }
  {
    ui::CAboutDlg about;
    RecordingHost host;
    const auto window = host.open(about);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(about.result(), ui::kIdOk);
  }
}

}  // namespace
}  // namespace plovik::qt
