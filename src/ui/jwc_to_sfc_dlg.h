// CJwcToSfcDlg "ＪＷＣ--＞ＳＦＣ": the manual JWC to SFC conversion, one drawing per click of its
// execute button. It shows the ten text kinds of the loaded drawing and offers the SFC values of
// text kinds, pens and line types, reset to the drawing's defaults whenever a drawing is loaded;
// it converts with exactly these values and moves on to the next drawing of the folder. ".st1"
// settings files keep the values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/jwc2sfc/settings.h"
#include "jwc/drawing.h"
#include "ui/dialog.h"
#include "ui/file_work.h"
#include "ui/main_dlg.h"
#include "ui/manual_files.h"

namespace plovik::ui {

class CJwcToSfcDlg : public Dialog {
 public:
  static constexpr std::string_view kTitle = "ＪＷＣ--＞ＳＦＣ";

  static constexpr int kSourcePathId = 1021;
  static constexpr int kDestPathId = 1022;
  static constexpr int kReadSettingsId = 1023;
  static constexpr int kWriteSettingsId = 1024;
  static constexpr int kExecuteId = 1025;
  static constexpr int kOkId = 1073;
  static constexpr int kCancelId = kIdCancel;

  /// Text kinds 1 to 10, the drawing's side: width, height, spacing and the swatch of the pen.
  static constexpr std::array<int, 10> kJwcWidthIds = {1074, 1075, 1076, 1077, 1078,
                                                       1079, 1080, 1081, 1082, 1083};
  static constexpr std::array<int, 10> kJwcHeightIds = {1084, 1085, 1086, 1087, 1088,
                                                        1089, 1090, 1091, 1092, 1093};
  static constexpr std::array<int, 10> kJwcSpacingIds = {1094, 1095, 1096, 1097, 1098,
                                                         1099, 1100, 1101, 1102, 1103};
  static constexpr std::array<int, 10> kJwcPenIds = {1104, 1105, 1106, 1107, 1108,
                                                     1109, 1110, 1111, 1112, 1113};
  /// Text kinds 1 to 10, the SFC side: width, height and spacing (0.1 mm) and colour.
  static constexpr std::array<int, 10> kSfcWidthIds = {1031, 1034, 1037, 1040, 1043,
                                                       1046, 1049, 1052, 1055, 1058};
  static constexpr std::array<int, 10> kSfcHeightIds = {1032, 1035, 1038, 1041, 1044,
                                                        1047, 1050, 1053, 1056, 1059};
  static constexpr std::array<int, 10> kSfcSpacingIds = {1033, 1036, 1039, 1042, 1045,
                                                         1048, 1051, 1054, 1057, 1060};
  static constexpr std::array<int, 10> kTextColourIds = {1068, 1003, 1004, 1005, 1006,
                                                         1007, 1008, 1069, 1070, 1011};
  /// Pens 1 to 6: swatch, SFC colour, SFC width.
  static constexpr std::array<int, 6> kPenSwatchIds = {1114, 1115, 1116, 1117, 1118, 1119};
  static constexpr std::array<int, 6> kPenColourIds = {1018, 1019, 1020, 1026, 1027, 1028};
  static constexpr std::array<int, 6> kPenWidthIds = {1124, 1125, 1126, 1127, 1128, 1129};
  static constexpr int kDimPointColourId = 1029;
  /// SFC line type of the JWC line types solid to double-chain 2.
  static constexpr std::array<int, 8> kLineTypeIds = {1072, 1061, 1062, 1063,
                                                      1064, 1065, 1066, 1067};

  /// Converts with the paths, the unit and the suffix `main` shows when the dialog opens, and
  /// fills `main.config().jwcToSfc` before each conversion. `main` must outlive the dialog.
  explicit CJwcToSfcDlg(CMainDlg& main);

 protected:
  bool onInitDialog() override;
  void exchangeData(DataExchange& dx) override;
  /// Enter closes the dialog, as "OK", "ｷｬﾝｾﾙ", Escape and the close box do, except while a
  /// drawing is read or converted.
  void onOK() override;

 private:
  void onExecute();
  void onReadSettings();
  void onWriteSettings();
  void onWidthKillFocus(int id);
  void onCloseClicked(int id);

  void showPaths();
  /// Reads the current drawing and, when it has been read, shows its text kinds and the values
  /// the conversion starts from.
  void loadFile();
  void showDrawing();
  /// After a conversion: the next drawing of the folder, or the execute button hidden.
  void advance();

  CMainDlg& main_;
  ManualFiles files_;
  FileWork work_;
  jwc::JwcDrawing drawing_;
  jwc2sfc::ManualRunValues values_;
  // What the last work step left for the UI thread.
  bool read_ = false;
  bool converted_ = false;
};

}  // namespace plovik::ui
