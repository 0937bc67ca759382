// The manual dialogs the main dialog opens in manual mode, and the SFC to JWC manual tables they
// keep from one opening to the next for as long as the program runs.
#pragma once

#include "ui/main_dlg.h"
#include "ui/sfc_to_jwc_dlg.h"

namespace plovik::ui {

class ManualModeDialogs final : public CMainDlg::ManualDialogs {
 public:
  void openJwcToSfc(CMainDlg& main) override;
  void openSfcToJwc(CMainDlg& main, bool allFiles) override;

  SfcToJwcManualTables& tables() { return tables_; }

 private:
  SfcToJwcManualTables tables_;
};

}  // namespace plovik::ui
