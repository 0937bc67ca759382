// The files a manual dialog converts one after the other, and the paths of each: in the folder
// unit every file of the source folder with the direction's extension (SXF: of either form), in
// the order the driver takes them (sorted by name), each written in the form the main dialog
// chose; in the file unit the one file the main dialog names.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/driver.h"
#include "common/reporter.h"
#include "ui/main_dlg.h"

namespace plovik::ui {

class ManualFiles {
 public:
  /// Copies the main dialog's suffix, folders, file names, unit and SXF form as they are now.
  ManualFiles(CMainDlg& main, app::Direction direction);

  bool folderUnit() const { return folderUnit_; }

  /// Lists the files. False, after its message to `reporter`, when the folder unit's source
  /// folder cannot be read ("フォルダ指定エラー。") or holds no file of the direction
  /// ("フォルダに変換するファイルがありません。").
  bool scan(Reporter& reporter);
  /// The source path of every file `scan` listed, in order.
  const std::vector<std::filesystem::path>& sources() const { return sources_; }

  /// Makes the first file current; false when `scan` found none (the paths stay empty).
  bool first();
  /// Folder unit: makes the next file current; false when none is left (the paths stay).
  bool next();
  bool hasFile() const { return current_ < sources_.size(); }

  /// The current file, and the file it is converted into; empty before `first`.
  const std::filesystem::path& source() const { return source_; }
  const std::filesystem::path& dest() const { return dest_; }

 private:
  void makeCurrent(std::size_t index);

  app::Direction direction_;
  bool folderUnit_;
  sxf::SxfForm outputForm_;
  std::string suffix_;  // UTF-8, like the names of the folder
  std::filesystem::path sourceFolder_;
  std::filesystem::path destFolder_;
  std::vector<std::filesystem::path> sources_;
  std::vector<std::filesystem::path> dests_;
  std::size_t current_ = static_cast<std::size_t>(-1);
  std::filesystem::path source_;
  std::filesystem::path dest_;
};

}  // namespace plovik::ui
