// CTextConvDlg "文字変換", opened by "文字変換": which JWC text kind each of the 25 most frequent
// SXF text styles of the analysis becomes, one kind for all further styles, and the sizes and pens
// the ten JWC text kinds are written with, which a CAD environment file (".jwf") can supply. Only
// the rows of the styles found show, ten at a time; only "OK" stores anything.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/text_styles.h"
#include "ui/dialog.h"

namespace plovik::ui {

class CTextConvDlg : public Dialog {
 public:
  static constexpr std::string_view kTitle = "文字変換";
  static constexpr int kRows = sfc2jwc::kStyleKindRows;

  /// Style rows 1 to 25: the SXF side's width, height, spacing and colour swatch.
  static constexpr int styleWidthId(int row) { return row == 1 ? 1 : 1198 + 4 * (row - 1); }
  static constexpr int styleHeightId(int row) { return 1199 + 4 * (row - 1); }
  static constexpr int styleSpacingId(int row) { return 1200 + 4 * (row - 1); }
  static constexpr int styleColourId(int row) { return 1201 + 4 * (row - 1); }
  /// Style rows 1 to 25: the row's number (no handler refers to it).
  static constexpr int styleNumberId(int row) { return -100 - row; }
  /// Style rows 1 to 25: the list of JWC text kinds "ｆ・1" to "ｆ・10".
  static constexpr int styleKindId(int row) { return row == 1 ? 1131 : 1152 + row; }

  /// JWC text kinds 1 to 10: width, height, spacing and pen swatch.
  static constexpr std::array<std::array<int, 4>, 10> kKindIds = {{{1132, 1133, 1134, 1135},
                                                                   {1136, 1137, 1138, 1139},
                                                                   {1140, 1141, 1142, 1143},
                                                                   {1144, 1145, 1146, 1147},
                                                                   {1148, 1149, 1150, 1151},
                                                                   {1152, 1153, 1179, 1180},
                                                                   {1181, 1182, 1183, 1184},
                                                                   {1185, 1186, 1187, 1188},
                                                                   {1189, 1190, 1191, 1192},
                                                                   {1193, 1194, 1195, 1196}}};

  static constexpr int kImportId = 1197;
  /// The note on styles beyond the 25th: three texts on one line, one below, and their kind.
  static constexpr std::array<int, 4> kOverflowTextIds = {1299, 1300, 1301, 1302};
  /// The box around the note and its list (no handler refers to it).
  static constexpr int kOverflowBoxId = -5;
  static constexpr int kOtherKindId = 1178;
  static constexpr int kOkId = 3;
  static constexpr int kCancelId = kIdCancel;

  /// Shows the rows of `styles` and, with `settingsLoaded`, starts from the tables of `settings`
  /// (read from a settings file) rather than the defaults; "OK" stores `textStyleKind`,
  /// `otherTextKind` and `jwcTextKinds` in `settings`. Both must outlive the dialog.
  CTextConvDlg(sfc2jwc::SfcToJwcSettings& settings, const sfc2jwc::TextStyleTable& styles,
               bool settingsLoaded);

 protected:
  bool onInitDialog() override;
  void exchangeData(DataExchange& dx) override;

 private:
  void onListKillFocus();
  void onImport();
  void onConfirm();

  void showPen(std::size_t kind);

  sfc2jwc::SfcToJwcSettings& settings_;
  const sfc2jwc::TextStyleTable& styles_;
  bool settingsLoaded_;
  std::array<int, kRows> styleKind_;
  int otherKind_ = -1;
  std::array<std::string, 10> kindWidth_;
  std::array<std::string, 10> kindHeight_;
  std::array<std::string, 10> kindSpacing_;
  std::array<std::int32_t, 10> kindPen_{};
  std::filesystem::path lastImport_;
};

/// A size of a JWC text kind as the text dialog reads its field: the leading integer of the text
/// (spaces, a sign, digits; 32 bits at most, beyond that the nearest), 0 when there is none.
std::int32_t leadingInteger(std::string_view text);

}  // namespace plovik::ui
