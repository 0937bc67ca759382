// What an automatic run of the main dialog tells its user: the driver's events carried to the UI
// thread, a box for each file that fails (which offers to go on without further boxes, or to
// stop), and the final box that counts what was converted and opens the report.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "ui/main_dlg.h"
#include "ui/services.h"

namespace plovik::ui {

/// What the user chose in the boxes of a run, read on the UI thread once it has ended.
struct RunChoices {
  /// The final box's "レポート表示".
  bool openReport = false;
};

/// Lives on the run's thread; every box it shows runs on the UI thread, the run waiting until it
/// is closed. The file's names go to the dialog as they come.
class CMainDlg::RunListener final : public app::DriverListener {
 public:
  RunListener(CMainDlg& dialog, UiQueue& queue, const app::ConversionRequest& request,
              std::shared_ptr<RunChoices> choices);

  void progress(int position) override;
  void converting(const app::WorkItem& item) override;
  void message(const app::WorkItem* item, std::string_view text) override;
  void notes(const app::WorkItem& item, std::string_view text) override;
  void recorded(const app::WorkItem& item, const app::FileRecord& record) override;
  void fileDone(const app::WorkItem& item, bool converted) override;
  void notConverted(const app::WorkItem& item) override;

  /// A modal OK box on the UI thread; returns when it has been closed.
  void call(const std::string& text);

 private:
  /// A folder run's box for a file's message, unless the user asked for no more of them.
  void fileMessage(const app::WorkItem& item, std::string_view text);
  /// The final box: `first` ("変換終了しました" or "変換を中止しました。"), then what was
  /// converted, where it went and what was not.
  void finalMessage(std::string_view first);
  int choose(const std::string& text, const std::vector<std::string>& captions);

  CMainDlg& dialog_;
  UiQueue& queue_;
  app::Unit unit_;
  std::filesystem::path destination_;
  std::shared_ptr<RunChoices> choices_;
  bool quiet_ = false;
  std::size_t converted_ = 0;
  std::size_t failed_ = 0;
  std::size_t stoppedFiles_ = 0;
  std::string leftOut_;  // the file unit's line on features left out
  // Items of the plan, which outlives the run: the one whose names the dialog shows, and the last
  // one shown whose events were all sent.
  const app::WorkItem* shown_ = nullptr;
  const app::WorkItem* shownAndSent_ = nullptr;
};

}  // namespace plovik::ui
