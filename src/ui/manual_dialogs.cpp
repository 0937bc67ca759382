// ManualModeDialogs.
#include "ui/manual_dialogs.h"

#include "ui/jwc_to_sfc_dlg.h"

namespace plovik::ui {

// Each opening builds its dialog on the stack and runs it modally, so only `tables_` carries over
// to the next opening.
void ManualModeDialogs::openJwcToSfc(CMainDlg& main) {
  CJwcToSfcDlg dialog(main);
  dialog.doModal(main.services());
}

void ManualModeDialogs::openSfcToJwc(CMainDlg& main, bool allFiles) {
  CSfcToJwcDlg dialog(main, tables_, allFiles);
  dialog.doModal(main.services());
}

}  // namespace plovik::ui
