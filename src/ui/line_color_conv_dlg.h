// CLineColorConvDlg "線色変換": the JWC pen of each pair of SXF colour and SXF width that the
// analysis found, up to 16 pairs in colour order, then width order. Pairs beyond the 16th get
// pen 0 as soon as the dialog opens; everything else changes only through "OK".
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "convert/sfc2jwc/settings.h"
#include "ui/dialog.h"

namespace plovik::ui {

class CLineColorConvDlg : public Dialog {
 public:
  static constexpr std::string_view kTitle = "線色変換";
  static constexpr int kRows = sfc2jwc::kColourRows;

  /// Rows 1 to 16: the SXF colour's swatch, the SXF width, the list of pens 1 to 6.
  static constexpr int swatchId(int row) { return 4000 + row; }
  static constexpr int widthId(int row) { return 1208 + row; }
  static constexpr int penId(int row) { return 5000 + row; }
  static constexpr int kOkId = 3;
  static constexpr int kCancelId = kIdCancel;

  /// Lists the used pairs of `settings.colourWidthUse`; with `settingsLoaded` the rows start
  /// from `colourRowPen` (read from a settings file), else from the pen of each pair's colour.
  /// "OK" stores each row's choice in `colourRowPen` and gives its pair that pen. Both must
  /// outlive the dialog.
  CLineColorConvDlg(sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::ColourRowPens& colourRowPen,
                    bool settingsLoaded);

 protected:
  bool onInitDialog() override;

 private:
  void onConfirm();

  sfc2jwc::SfcToJwcSettings& settings_;
  sfc2jwc::ColourRowPens& colourRowPen_;
  bool settingsLoaded_;
  std::vector<int> records_;  // the colourWidthUse record of each filled row
};

}  // namespace plovik::ui
