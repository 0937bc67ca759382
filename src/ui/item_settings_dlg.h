// CItemSettingsDlg "項目設定": the automatic JWC to SFC mapping of pen colours, pen widths, line
// types and the colour of real dimension points. Colour choices take effect at once; widths and
// line types only through "OK".
#pragma once

#include <array>
#include <string>

#include "app/config.h"
#include "ui/dialog.h"

namespace plovik::ui {

class CItemSettingsDlg : public Dialog {
 public:
  /// Colour of pens 1 to 6, width of pens 1 to 6, SXF line type of the JWC line types solid to
  /// double-chain 2.
  static constexpr std::array<int, 6> kPenColourIds = {1002, 1009, 1010, 1011, 1012, 1013};
  static constexpr std::array<int, 6> kPenWidthIds = {1049, 1050, 1051, 1052, 1053, 1054};
  static constexpr std::array<int, 8> kLineTypeIds = {1004, 1027, 1028, 1029,
                                                      1030, 1031, 1032, 1033};
  static constexpr int kDimPointColourId = 1006;
  static constexpr int kOkId = 3;
  static constexpr int kCancelId = 2;

  /// Works directly on `config`, which must outlive the dialog.
  explicit CItemSettingsDlg(app::ProgramConfig& config);

 protected:
  bool onInitDialog() override;
  void exchangeData(DataExchange& dx) override;

 private:
  void onPenColourChange(int id);
  void onDimPointColourChange();
  void onWidthKillFocus(int id);
  void onConfirm();

  app::ProgramConfig& config_;
  std::array<int, 6> penColour_;
  std::array<int, 8> lineType_;
  int dimPointColour_ = -1;
  std::array<std::string, 6> widthText_;
};

}  // namespace plovik::ui
