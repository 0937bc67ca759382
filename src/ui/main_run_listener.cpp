// CMainDlg::RunListener.
#include "ui/main_run_listener.h"

#include <iostream>
#include <utility>

#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "common/utf8_path.h"
#include "ui/report_texts.h"

namespace plovik::ui {

namespace {

// The buttons of a failed file's box and of the final box, in the order of their indexes in
// CMainDlg.
const std::vector<std::string>& failureButtons() {
  static const std::vector<std::string> buttons = {"続ける", "以降は表示しない", "中止"};
  return buttons;
}

const std::vector<std::string>& finalButtons() {
  static const std::vector<std::string> buttons = {"OK", "レポート表示"};
  return buttons;
}

}  // namespace

CMainDlg::RunListener::RunListener(CMainDlg& dialog, UiQueue& queue,
                                   const app::ConversionRequest& request,
                                   std::shared_ptr<RunChoices> choices)
    : dialog_(dialog),
      queue_(queue),
      unit_(request.unit),
      // Where the outputs went: the folder of a folder run, the one file of the file unit.
      destination_(request.unit == app::Unit::kFolder ? request.destFolder
                                                      : request.destFolder / request.destFile),
      choices_(std::move(choices)) {}

void CMainDlg::RunListener::progress(int position) {
  CMainDlg* d = &dialog_;
  queue_.post([d, position] { d->setProgress(kProgressId, position); });
}

void CMainDlg::RunListener::converting(const app::WorkItem& item) {
  // The file unit shows the names the user chose; only a folder run names each file.
  if (unit_ != app::Unit::kFolder) return;
  shown_ = &item;
  CMainDlg* d = &dialog_;
  queue_.post(
      [d, source = sjis::fromUtf8(item.sourceName), output = sjis::fromUtf8(item.outputName)] {
        d->sourceFile_ = source;
        d->currentDestFile_ = output;
        d->showMembers();
      });
}

void CMainDlg::RunListener::message(const app::WorkItem* item, std::string_view text) {
  if (item == nullptr) {
    if (text == msg::kConversionFinished || text == msg::kConversionStopped) {
      finalMessage(text);
    } else {
      call(std::string(text));
    }
    return;
  }
  // A message that carries the SXF library's English shows it in Japanese; the report keeps the
  // message as it came.
  const std::string shown = japaneseMessage(text);
  if (unit_ == app::Unit::kFolder) {
    fileMessage(*item, shown);
  } else {
    call(shown);
  }
}

void CMainDlg::RunListener::fileMessage(const app::WorkItem& item, std::string_view text) {
  // The report lists every message; the user who asked for no more boxes reads them there.
  if (quiet_) return;
  // The names shown in the dialog belong to the last file read, so the box names its file.
  switch (choose(item.sourceName + "\n" + std::string(text), failureButtons())) {
    case kGoOnQuietly:
      quiet_ = true;
      break;
    case kStopRun: {
      quiet_ = true;
      CMainDlg* d = &dialog_;
      queue_.call([d] { d->stopRun(); });
      break;
    }
    default:
      break;
  }
}

void CMainDlg::RunListener::notes(const app::WorkItem&, std::string_view text) {
  // The SXF library's lines and the notes on elements go to standard output, in the form the
  // command line prints them, so a log of the desktop reads like one of `plovik`.
  std::cout << text;
  std::cout.flush();
}

void CMainDlg::RunListener::recorded(const app::WorkItem&, const app::FileRecord& record) {
  // A single drawing that came out with gaps says so in the final box; a folder run's report
  // lists them file by file.
  if (unit_ == app::Unit::kFile) leftOut_ = app::featuresLeftOutLine(record.counts.drawableLeftOut);
}

void CMainDlg::RunListener::fileDone(const app::WorkItem& item, bool converted) {
  ++(converted ? converted_ : failed_);
  if (shown_ == &item) shownAndSent_ = &item;
}

void CMainDlg::RunListener::notConverted(const app::WorkItem& item) {
  ++stoppedFiles_;
  // The names of a file shown before the stop came give way to those of the last file sent.
  if (shown_ == &item) {
    CMainDlg* d = &dialog_;
    const app::WorkItem* last = shownAndSent_;
    queue_.post([d, source = last ? sjis::fromUtf8(last->sourceName) : std::string(),
                 output = last ? sjis::fromUtf8(last->outputName) : std::string()] {
      d->sourceFile_ = source;
      d->currentDestFile_ = output;
      d->showMembers();
    });
  }
}

void CMainDlg::RunListener::finalMessage(std::string_view first) {
  // The first line as users and their scripts know it, then what became of the files.
  std::string text(first);
  text += "\n" + std::to_string(converted_) + std::string(msg::kConvertedFiles) +
          utf8Of(destination_) + std::string(msg::kConvertedFilesEnd);
  if (failed_ > 0) text += "\n" + std::string(msg::kFilesNotConverted) + std::to_string(failed_);
  if (stoppedFiles_ > 0)
    text += "\n" + std::string(msg::kFilesStoppedBefore) + std::to_string(stoppedFiles_);
  if (!leftOut_.empty()) text += "\n" + leftOut_;
  if (choose(text, finalButtons()) == kOpenReport) choices_->openReport = true;
}

int CMainDlg::RunListener::choose(const std::string& text,
                                  const std::vector<std::string>& captions) {
  CMainDlg* d = &dialog_;
  int pressed = 0;
  queue_.call(
      [d, &text, &captions, &pressed] { pressed = d->services().choiceBox(text, captions); });
  return pressed;
}

void CMainDlg::RunListener::call(const std::string& text) {
  CMainDlg* d = &dialog_;
  queue_.call([d, &text] { d->services().messageBox(text); });
}

}  // namespace plovik::ui
