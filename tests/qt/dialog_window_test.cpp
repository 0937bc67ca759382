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
#include "qt/execute_button.h"
#include "qt/qt_host.h"
#include "qt/text.h"
#include "ui/about_dlg.h"
#include "ui/item_settings_dlg.h"

namespace plovik::qt {
namespace {

using ui::ControlKind;
using Dlg = ui::CItemSettingsDlg;

// The Qt host with its message boxes recorded instead of shown.
class RecordingHost final : public QtHost {
 public:
  ui::Answer messageBox(std::string_view text, ui::Buttons) override {
    messages.emplace_back(text);
    return ui::Answer::kOk;
  }
  std::vector<std::string> messages;
};

// The caption a widget shows, whatever its kind.
QString captionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->isEditable()) {
    return combo->currentText();
  }
  return {};
}

bool hasTheWidgetOfItsKind(QWidget* w, ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
      return qobject_cast<QGroupBox*>(w) != nullptr;
    case ControlKind::kStatic:
    case ControlKind::kPicture:
      return qobject_cast<QLabel*>(w) != nullptr;
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
      return qobject_cast<QPushButton*>(w) != nullptr;
    case ControlKind::kExecuteButton:
      return dynamic_cast<ExecuteButton*>(w) != nullptr;
    case ControlKind::kRadio:
      return qobject_cast<QRadioButton*>(w) != nullptr;
    case ControlKind::kDropDownList:
    case ControlKind::kPictureCombo:
      return qobject_cast<QComboBox*>(w) != nullptr && !qobject_cast<QComboBox*>(w)->isEditable();
    case ControlKind::kEditCombo:
      return qobject_cast<QComboBox*>(w) != nullptr && qobject_cast<QComboBox*>(w)->isEditable();
    case ControlKind::kEdit:
      return qobject_cast<QLineEdit*>(w) != nullptr;
    case ControlKind::kProgressBar:
      return qobject_cast<QProgressBar*>(w) != nullptr;
    default:
      return w != nullptr;
  }
}

void expectEveryControlAsAWidget(ui::Dialog& dialog) {
  RecordingHost host;
  const auto window = host.open(dialog);
  EXPECT_EQ(window->windowTitle(), toQString(dialog.title()));
  const auto& controls = dialog.controls();
  for (std::size_t row = 0; row < controls.size(); ++row) {
    const ui::ControlDef& def = controls[row];
    QWidget* w = window->widgetAt(row);
    ASSERT_NE(w, nullptr) << row;
    EXPECT_TRUE(hasTheWidgetOfItsKind(w, def.kind)) << dialog.title() << " row " << row;
    EXPECT_EQ(captionOf(w), toQString(dialog.stateAt(row).text))
        << dialog.title() << " row " << row;
    if (def.kind == ControlKind::kPicture) {
      EXPECT_FALSE(static_cast<QLabel*>(w)->pixmap().isNull()) << row;
    }
    if (def.place.parent != ui::kBody) {
      EXPECT_EQ(w->parentWidget(), window->widget(def.place.parent)) << row;
    }
  }
}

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
