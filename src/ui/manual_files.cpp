// ManualFiles.
#include "ui/manual_files.h"

#include "common/messages.h"
#include "common/sjis.h"
#include "common/utf8_path.h"

namespace plovik::ui {

namespace fs = std::filesystem;

namespace {

// A text of the main dialog (Shift_JIS) as the file system names it.
fs::path pathOf(const std::string& sjisText) {
  return pathFromUtf8(sjis::toUtf8(sjisText));
}

}  // namespace

ManualFiles::ManualFiles(CMainDlg& main, app::Direction direction)
    : direction_(direction),
      folderUnit_(main.config().unitChoice == app::kUnitFolder),
      suffix_(sjis::toUtf8(main.suffix())),
      sourceFolder_(pathOf(main.sourceFolder())),
      destFolder_(pathOf(main.destFolder())) {
  if (!folderUnit_) {
    sources_.push_back(sourceFolder_ / pathOf(main.sourceFile()));
    dests_.push_back(destFolder_ / pathOf(main.destFile()));
  }
}

bool ManualFiles::scan(Reporter& reporter) {
  if (!folderUnit_) return true;
  sources_.clear();
  dests_.clear();
  std::vector<std::string> names;
  if (!app::findSourceFiles(sourceFolder_, direction_, names)) {
    reporter.report(msg::kFolderError);
    return false;
  }
  if (names.empty()) {
    reporter.report(msg::kNoFilesInFolder);
    return false;
  }
  const std::string extension(app::outputExtension(direction_));
  for (const std::string& name : names) {
    sources_.push_back(sourceFolder_ / pathFromUtf8(name));
    dests_.push_back(destFolder_ / pathFromUtf8(app::outputBaseName(name, suffix_) + extension));
  }
  return true;
}

bool ManualFiles::first() {
  if (sources_.empty()) return false;
  makeCurrent(0);
  return true;
}

bool ManualFiles::next() {
  if (!folderUnit_ || current_ + 1 >= sources_.size()) {
    current_ = sources_.size();
    return false;
  }
  makeCurrent(current_ + 1);
  return true;
}

void ManualFiles::makeCurrent(std::size_t index) {
  current_ = index;
  source_ = sources_[index];
  dest_ = dests_[index];
}

}  // namespace plovik::ui
