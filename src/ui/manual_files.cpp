// ManualFiles.
#include "ui/manual_files.h"

#include <map>
#include <utility>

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
      outputForm_(app::outputFormOf(main.config().formChoice)),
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
  const std::string extension(app::outputExtension(direction_, outputForm_));
  // One name in both SXF forms would write one drawing twice, the later over the earlier: the
  // later source is left out with the message a folder run gives it.
  std::map<fs::path, std::string> firstSourceOf;
  for (const std::string& name : names) {
    fs::path dest = destFolder_ / pathFromUtf8(app::outputBaseName(name, suffix_) + extension);
    const auto [first, added] = firstSourceOf.try_emplace(dest, name);
    if (!added) {
      reporter.report(name + ": " + std::string(msg::kOutputNameTaken) + first->second);
      continue;
    }
    sources_.push_back(sourceFolder_ / pathFromUtf8(name));
    dests_.push_back(std::move(dest));
  }
  return true;
}

bool ManualFiles::first() {
  if (sources_.empty()) return false;
  makeCurrent(0);
  return true;
}

bool ManualFiles::next() {
  // Setting the position to the list size makes `hasFile` false.
  if (!folderUnit_ || current_ + 1 >= sources_.size()) {
    current_ = sources_.size();
    return false;
  }
  makeCurrent(current_ + 1);
  return true;
}

// The paths are copied out of the lists, which is why `source` and `dest` still name the last file
// after `next` has run out.
void ManualFiles::makeCurrent(std::size_t index) {
  current_ = index;
  source_ = sources_[index];
  dest_ = dests_[index];
}

}  // namespace plovik::ui
