// ChoiceDialog.
#include "win32/choice_dialog.h"

namespace plovik::win32 {

namespace {

constexpr int kButtonRow = -2;

std::vector<ui::ControlDef> choiceTemplate(std::string_view text,
                                           const std::vector<std::string>& captions) {
  std::vector<ui::ControlDef> rows = {
      ui::staticText(ChoiceDialog::kTextId, text, ui::at(0, 0)),
      ui::panel(kButtonRow, ui::at(1, 0)).align(ui::Place::Align::kRight),
  };
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const int id = ChoiceDialog::buttonId(static_cast<int>(i));
    const ui::Place place = ui::in(kButtonRow, 0, static_cast<int>(i));
    rows.push_back(i == 0 ? ui::defaultButton(id, captions[i], place)
                          : ui::button(id, captions[i], place));
  }
  return rows;
}

}  // namespace

ChoiceDialog::ChoiceDialog(std::string_view text, const std::vector<std::string>& captions)
    : Dialog("PLOVIK", choiceTemplate(text, captions)), count_(static_cast<int>(captions.size())) {}

void ChoiceDialog::onCommand(int id) {
  if (id >= buttonId(0) && id < buttonId(count_)) {
    chosen_ = id - buttonId(0);
    endDialog(id);
    return;
  }
  Dialog::onCommand(id);
}

void ChoiceDialog::onCancel() {
  chosen_ = 0;
  endDialog(buttonId(0));
}

}  // namespace plovik::win32
