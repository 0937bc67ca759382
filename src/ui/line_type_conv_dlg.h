// CLineTypeConvDlg "線種変換": the JWC line type of each of the 15 SXF predefined line types.
// Only "OK" stores anything.
#pragma once

#include <array>
#include <string_view>

#include "convert/sfc2jwc/settings.h"
#include "ui/dialog.h"

namespace plovik::ui {

class CLineTypeConvDlg : public Dialog {
 public:
  static constexpr std::string_view kTitle = "線種変換";

  /// The lists of SXF line type codes 1 to 15, each of the nine JWC line types in the order of
  /// `lineTypeMap` positions: auxiliary, solid, dotted 1 to 3, chain 1 and 2, double-chain 1 and 2.
  static constexpr std::array<int, 15> kLineTypeIds = {
      1003, 1004, 1005, 1006, 1007, 1008, 1252, 1253, 1254, 1255, 1256, 1014, 1015, 1016, 1017};
  static constexpr int kOkId = 3;
  static constexpr int kCancelId = kIdCancel;

  /// The picture of JWC line type list position `position` (0 auxiliary, 1 to 8 solid to
  /// double-chain 2) among the JWC line type pictures (solid 0 to auxiliary 8).
  static constexpr int positionImage(int position) { return position == 0 ? 8 : position - 1; }

  /// Starts from the defaults, or with `settingsLoaded` from `settings.lineTypeMap` (read from a
  /// settings file); "OK" stores all 16 entries in it. `settings` must outlive the dialog.
  CLineTypeConvDlg(sfc2jwc::SfcToJwcSettings& settings, bool settingsLoaded);

 protected:
  bool onInitDialog() override;

 private:
  void onConfirm();

  sfc2jwc::SfcToJwcSettings& settings_;
  bool settingsLoaded_;
  std::array<std::int32_t, sfc2jwc::kLineTypeCodes> entries_{};
};

}  // namespace plovik::ui
