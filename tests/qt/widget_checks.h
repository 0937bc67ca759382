// Checks shared by the tests of real windows: a host that records its message boxes, and the
// widget each control of a template must have become.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "qt/dialog_window.h"
#include "qt/execute_button.h"
#include "qt/qt_host.h"
#include "qt/text.h"

namespace plovik::qt {

using ui::ControlKind;

// The Qt host with its message boxes recorded instead of shown; nested dialogs and help too, when
// asked to.
class RecordingHost final : public QtHost {
 public:
  ui::Answer messageBox(std::string_view text, ui::Buttons) override {
    messages.emplace_back(text);
    return ui::Answer::kOk;
  }
  int choiceBox(std::string_view text, const std::vector<std::string>& captions) override {
    messages.emplace_back(text);
    choices.push_back(captions);
    return choiceAnswer;
  }
  int runModal(ui::Dialog& dialog) override {
    if (!recordModals) return QtHost::runModal(dialog);
    modals.push_back(dialog.title());
    return ui::kIdCancel;
  }
  void showHelp(const ui::HelpRequest& request) override {
    if (!recordHelp) return QtHost::showHelp(request);
    help.push_back(request);
  }
  bool recordModals = false;
  bool recordHelp = false;
  /// The button every box of captions is answered with.
  int choiceAnswer = 0;
  std::vector<std::string> messages;
  std::vector<std::vector<std::string>> choices;
  std::vector<std::string> modals;
  std::vector<ui::HelpRequest> help;
};

// The caption a widget shows, whatever its kind.
inline QString captionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->isEditable()) {
    return combo->currentText();
  }
  return {};
}

inline bool hasTheWidgetOfItsKind(QWidget* w, ControlKind kind) {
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

inline void expectEveryControlAsAWidget(ui::Dialog& dialog) {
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
    // A picture draws whenever it names one of its kind's images (a swatch of a pen or colour
    // that has none stays empty).
    const ui::Image image = dialog.stateAt(row).picture;
    if (def.kind == ControlKind::kPicture && image.index >= 0 &&
        image.index < ui::imageCount(image.kind)) {
      EXPECT_FALSE(static_cast<QLabel*>(w)->pixmap().isNull()) << dialog.title() << " row " << row;
    }
    if (def.place.parent != ui::kBody) {
      // Inside its frame (a scrolling panel holds its controls in a widget of its own).
      EXPECT_TRUE(window->widget(def.place.parent)->isAncestorOf(w)) << row;
    }
  }
}

}  // namespace plovik::qt
