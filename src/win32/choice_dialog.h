// The box of captions: a text and one button per caption, the first the default, which Escape
// and the close box press too. A dialog of the framework, so it behaves as every other does.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog.h"

namespace plovik::win32 {

class ChoiceDialog final : public ui::Dialog {
 public:
  /// The id of the button of caption `index`.
  static constexpr int buttonId(int index) { return 100 + index; }
  static constexpr int kTextId = 99;

  ChoiceDialog(std::string_view text, const std::vector<std::string>& captions);
  /// The index of the button that ended it.
  int chosen() const { return chosen_; }

 protected:
  void onCommand(int id) override;
  void onCancel() override;

 private:
  int count_;
  int chosen_ = 0;
};

}  // namespace plovik::win32
