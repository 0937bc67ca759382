// CReportDlg.
#include "ui/report_dlg.h"

#include "common/messages.h"
#include "common/utf8_path.h"
#include "ui/report_texts.h"

namespace plovik::ui {

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kFilterRow = -2;
constexpr int kButtonRow = -3;

// Wide enough for a row of long names, narrow enough for a 1366 pixel screen; what is longer is
// cut in its middle, and its tool tip shows it whole.
constexpr int kListChars = 96;
constexpr std::string_view kConverted = "変換済";
constexpr std::string_view kFailed = "失敗";
constexpr std::string_view kStopped = "未変換";

using C = CReportDlg;

std::vector<ControlDef> reportTemplate() {
  return {
      staticText(C::kTotalsId, "", at(0, 0)).width(kListChars),
      panel(kFilterRow, at(1, 0)).align(Place::Align::kLeft),
      label("表示するファイル", in(kFilterRow, 0, 0)),
      dropDownList(
          C::kFilterId,
          {"すべてのファイル", "変換できなかったファイル", "注記・メッセージのあるファイル"},
          in(kFilterRow, 0, 1)),
      label("ファイル", at(2, 0)),
      listBox(C::kFilesId, {}, at(3, 0)).width(kListChars).rows(10),
      label("内容", at(4, 0)),
      listBox(C::kDetailsId, {}, at(5, 0)).width(kListChars).rows(12),
      panel(kButtonRow, at(6, 0)).align(Place::Align::kRight),
      button(C::kSaveId, "レポート保存", in(kButtonRow, 0, 0)),
      defaultButton(C::kOkId, "OK", in(kButtonRow, 0, 1)),
  };
}

// Adds the counts of all kinds; an empty list gives 0, so a file that read nothing still shows a
// number in its row.
std::size_t total(const app::KindCounts& counts) {
  std::size_t n = 0;
  for (const app::KindCount& c : counts) n += c.count;
  return n;
}

std::string countsText(const app::KindCounts& counts) {
  if (counts.empty()) return "なし";
  std::string text;
  for (const app::KindCount& c : counts) {
    if (!text.empty()) text += "、";
    text += kindLabel(c.kind);
    text += ' ';
    text += std::to_string(c.count);
  }
  return text;
}

std::string_view statusWord(const app::FileReport& f) {
  return f.converted ? kConverted : f.stopped ? kStopped : kFailed;
}

bool hasSomethingToSay(const app::FileReport& f) {
  return !f.messages.empty() || !f.notes.empty();
}

}  // namespace

std::string CReportDlg::totalsText(const app::RunReport& report) {
  std::size_t converted = 0, failed = 0, stopped = 0, noted = 0, read = 0, written = 0;
  for (const app::FileReport& f : report.files) {
    ++(f.converted ? converted : f.stopped ? stopped : failed);
    if (hasSomethingToSay(f)) ++noted;
    read += total(f.counts.read);
    written += total(f.counts.written);
  }
  std::string text = "ファイル " + std::to_string(report.files.size()) + "（変換済 " +
                     std::to_string(converted) + "・失敗 " + std::to_string(failed);
  if (stopped > 0) text += "・中止により未変換 " + std::to_string(stopped);
  text += "）　注記・メッセージのあるファイル " + std::to_string(noted) + "　要素 読込 " +
          std::to_string(read) + "・書込 " + std::to_string(written);
  return text;
}

std::string CReportDlg::fileRow(const app::FileReport& f) {
  std::string row(statusWord(f));
  row += "  ";
  row += utf8Of(f.source.filename());
  row += " → ";
  row += utf8Of(f.output.filename());
  if (f.stopped) return row;
  row += "  読込 " + std::to_string(total(f.counts.read));
  row += "・書込 " + std::to_string(total(f.counts.written));
  if (!f.messages.empty()) row += "  メッセージ " + std::to_string(f.messages.size());
  if (!f.notes.empty()) row += "  注記 " + std::to_string(f.notes.size());
  return row;
}

std::vector<std::string> CReportDlg::detailRows(const app::FileReport& f) {
  std::vector<std::string> rows = {
      "変換元: " + utf8Of(f.source),
      "変換先: " + utf8Of(f.output),
  };
  if (f.stopped) {
    rows.push_back("状態: 変換を中止したため変換していません（変換先は元のままです）");
    return rows;
  }
  rows.push_back("状態: " + std::string(f.converted ? "変換済" : "失敗"));
  rows.push_back("読込: " + countsText(f.counts.read));
  rows.push_back("書込: " + countsText(f.counts.written));
  for (const std::string& m : f.messages) rows.push_back("メッセージ: " + japaneseMessage(m));
  for (const Note& n : f.notes) rows.push_back("注記: " + noteRow(n));
  return rows;
}

bool CReportDlg::lists(Filter filter, const app::FileReport& f) {
  switch (filter) {
    case Filter::kAll:
      return true;
    case Filter::kNotConverted:
      return !f.converted;
    case Filter::kWithNotes:
      return hasSomethingToSay(f);
  }
  return true;
}

CReportDlg::CReportDlg(const app::RunReport& report, std::filesystem::path suggestedFile)
    : Dialog(std::string(kTitle), reportTemplate()),
      report_(report),
      suggestedFile_(std::move(suggestedFile)) {
  setHandlers<C>({
      {kFilterId, Event::kSelChange, &C::onFilterChange},
      {kFilesId, Event::kSelChange, &C::onFileChange},
      {kSaveId, Event::kClicked, &C::onSave},
  });
}

bool CReportDlg::onInitDialog() {
  Dialog::onInitDialog();
  setText(kTotalsId, totalsText(report_));
  setSelection(kFilterId, static_cast<int>(Filter::kAll));
  showFiles(Filter::kAll);
  setFocus(kFilesId);
  return false;
}

void CReportDlg::onFilterChange() {
  showFiles(static_cast<Filter>(selection(kFilterId)));
}

void CReportDlg::showFiles(Filter filter) {
  rows_.clear();
  std::vector<Item> items;
  for (std::size_t i = 0; i < report_.files.size(); ++i) {
    if (!lists(filter, report_.files[i])) continue;
    rows_.push_back(i);
    items.push_back(Item{fileRow(report_.files[i]), -1});
  }
  setItems(kFilesId, std::move(items));
  // The first file with something to read about, else the first.
  int first = rows_.empty() ? -1 : 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const app::FileReport& f = report_.files[rows_[r]];
    if (!f.converted || hasSomethingToSay(f)) {
      first = static_cast<int>(r);
      break;
    }
  }
  setSelection(kFilesId, first);
  showDetails(first);
}

void CReportDlg::onFileChange() {
  showDetails(selection(kFilesId));
}

void CReportDlg::showDetails(int row) {
  std::vector<Item> items;
  if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
    for (std::string& text : detailRows(report_.files[rows_[static_cast<std::size_t>(row)]])) {
      items.push_back(Item{std::move(text), -1});
    }
  }
  setItems(kDetailsId, std::move(items));
}

// Cancelling the chooser writes nothing. A failed write shows the path and the system's error
// text, and a successful one closes without a message.
void CReportDlg::onSave() {
  FileRequest request;
  request.kind = FileRequest::Kind::kSave;
  request.filter = "json Files (*.json)|*.json||";
  request.defaultExtension = ".json";
  request.initialFile = suggestedFile_;
  request.mustExist = false;
  request.askOverwrite = true;
  const std::optional<std::filesystem::path> chosen = services().chooseFile(request);
  if (!chosen) return;
  if (const std::error_code ec = app::writeRunReport(*chosen, report_)) {
    services().messageBox(withDetail(msg::kFileOpenError, {*chosen, ec.message()}));
  }
}

}  // namespace plovik::ui
