// CReportDlg.
#include "ui/report_dlg.h"

#include <charconv>
#include <cmath>

#include "common/messages.h"
#include "common/sjis.h"

namespace plovik::ui {

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kButtonRow = -2;

constexpr int kListChars = 90;
constexpr std::string_view kConverted = "変換済";
constexpr std::string_view kFailed = "失敗";

using C = CReportDlg;

// Builds the controls top to bottom in one column: a caption and list for the files, a caption and
// list for the details, then a right-aligned panel with the two buttons. The details list has 12
// rows against 10 because a file gives at least four lines there.
std::vector<ControlDef> reportTemplate() {
  return {
      label("ファイル", at(0, 0)),
      listBox(C::kFilesId, {}, at(1, 0)).width(kListChars).rows(10),
      label("内容", at(2, 0)),
      listBox(C::kDetailsId, {}, at(3, 0)).width(kListChars).rows(12),
      panel(kButtonRow, at(4, 0)).align(Place::Align::kRight),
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
    if (!text.empty()) text += ", ";
    text += c.kind;
    text += ' ';
    text += std::to_string(c.count);
  }
  return text;
}

// Texts of drawings and of the library are Shift_JIS; plain ASCII needs no converter.
std::string shownText(std::string_view s) {
  // The cast matters where char is signed: a byte such as 0x83 would be negative there and never
  // reach 0x80. One such byte sends the whole string through the converter, because the second
  // byte of a Shift_JIS character can lie in the ASCII range.
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return sjis::toUtf8(s);
  }
  return std::string(s);
}

std::string millimetres(double v) {
  char buf[32];
  const double rounded = std::round(v * 100) / 100;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

// The two totals are always present, while the message and note counts appear only when they are
// not zero, so a row that ends after the written total had neither.
std::string CReportDlg::fileRow(const app::FileReport& f) {
  std::string row(f.converted ? kConverted : kFailed);
  row += "  ";
  row += f.source.filename().string();
  row += " → ";
  row += f.output.filename().string();
  row += "  読込 " + std::to_string(total(f.counts.read));
  row += " / 書込 " + std::to_string(total(f.counts.written));
  if (!f.messages.empty()) row += "  メッセージ " + std::to_string(f.messages.size());
  if (!f.notes.empty()) row += "  注記 " + std::to_string(f.notes.size());
  return row;
}

// The first four lines are fixed, then comes one line per message and one per note: a file with 2
// messages and 3 notes gives 9 lines.
std::vector<std::string> CReportDlg::detailRows(const app::FileReport& f) {
  std::vector<std::string> rows = {
      "変換元: " + f.source.string(),
      "変換先: " + f.output.string(),
      "読込: " + countsText(f.counts.read),
      "書込: " + countsText(f.counts.written),
  };
  for (const std::string& m : f.messages) rows.push_back("メッセージ: " + m);
  for (const Note& n : f.notes) {
    std::string row = shownText(noteLine(n));
    // A note without a position keeps its text alone; otherwise the place follows as "(x, y)" in
    // millimetres.
    if (n.position) {
      row += "  (" + millimetres(n.position->xMm) + ", " + millimetres(n.position->yMm) + ")";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The report is held by reference and read again on each selection and on saving, so it must
// outlive the dialog; the suggested path is the dialog's own.
CReportDlg::CReportDlg(const app::RunReport& report, std::filesystem::path suggestedFile)
    : Dialog(std::string(kTitle), reportTemplate()),
      report_(report),
      suggestedFile_(std::move(suggestedFile)) {
  setHandlers<C>({
      {kFilesId, Event::kSelChange, &C::onFileChange},
      {kSaveId, Event::kClicked, &C::onSave},
  });
}

bool CReportDlg::onInitDialog() {
  Dialog::onInitDialog();
  std::vector<Item> rows;
  rows.reserve(report_.files.size());
  // Rows go in the order of the report's files, without sorting or skipping, because showDetails
  // uses the selected row number directly as the index into them.
  for (const app::FileReport& f : report_.files) rows.push_back(Item{fileRow(f), -1});
  setItems(kFilesId, std::move(rows));
  // The first file with something to read about, else the first.
  int first = report_.files.empty() ? -1 : 0;
  // Stops at the first file that failed or has a message or note: if files 0 and 1 have none and
  // file 2 has a note, row 2 is selected. With no such file row 0 stays, and with no files at all
  // -1.
  for (std::size_t i = 0; i < report_.files.size(); ++i) {
    const app::FileReport& f = report_.files[i];
    if (!f.converted || !f.messages.empty() || !f.notes.empty()) {
      first = static_cast<int>(i);
      break;
    }
  }
  setSelection(kFilesId, first);
  showDetails(first);
  setFocus(kFilesId);
  return false;
}

void CReportDlg::onFileChange() {
  showDetails(selection(kFilesId));
}

// An index outside the report, such as -1 for no selection, leaves the details list empty, so
// lines of an earlier file never remain.
void CReportDlg::showDetails(int file) {
  std::vector<Item> rows;
  if (file >= 0 && static_cast<std::size_t>(file) < report_.files.size()) {
    for (std::string& row : detailRows(report_.files[static_cast<std::size_t>(file)])) {
      rows.push_back(Item{std::move(row), -1});
    }
  }
  setItems(kDetailsId, std::move(rows));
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
