// What the tests of the main dialog share: its options on a test folder, configurations written
// for it, and the controls a run disables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/sjis.h"
#include "support/test_files.h"
#include "ui/main_dlg.h"

namespace plovik::ui::test {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Records which manual dialog the main dialog asked for, and the paths it handed over.
class RecordingManualDialogs final : public CMainDlg::ManualDialogs {
 public:
  void openJwcToSfc(CMainDlg& main) override {
    opened.push_back("jwc2sfc " + main.sourceFolder() + " " + main.destFolder());
  }
  void openSfcToJwc(CMainDlg& main, bool allFiles) override {
    opened.push_back((allFiles ? "sfc2jwc all " : "sfc2jwc file ") + main.sourceFolder() + " " +
                     main.destFolder());
  }
  Strings opened;
};

inline std::string sjisOf(const std::string& utf8) {
  return sjis::fromUtf8(utf8);
}

class CMainDlgTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
  }

  CMainDlg::Options options(bool withManualDialogs = true) {
    CMainDlg::Options o;
    o.installDir = install_;
    o.manualPage = dir_ / "manual" / "index.html";
    o.clock = [] { return sxf::SxfTimeStamp{2023, 11, 14, 22, 13, 20}; };
    o.jobs = 1;
    if (withManualDialogs) o.manualDialogs = &manual_;
    return o;
  }

  static app::ProgramConfig defaults() {
    app::ProgramConfig config;
    config.setDefaults();
    return config;
  }

  fs::path configFile() const { return install_ / "PLOVIK.CFG"; }

  void writeConfig(const app::ProgramConfig& config) {
    ASSERT_FALSE(writeFileAtomically(configFile(), app::encodeConfig(config)));
  }

  std::string savedBytes() const {
    std::string bytes;
    std::error_code ec;
    EXPECT_TRUE(readWholeFile(configFile(), bytes, ec)) << configFile();
    return bytes;
  }

  // The defaults with the given choices and the paths of their slot.
  app::ProgramConfig withPaths(std::int16_t direction, std::int16_t unit, const std::string& source,
                               const std::string& sourceFile, const std::string& dest,
                               const std::string& destFile) {
    app::ProgramConfig config = defaults();
    config.directionChoice = direction;
    config.unitChoice = unit;
    const std::size_t slot = app::pathSlot(direction, unit);
    config.sourceFolders[slot] = sjisOf(source);
    config.sourceFiles[slot] = sjisOf(sourceFile);
    config.destFolders[slot] = sjisOf(dest);
    config.destFiles[slot] = sjisOf(destFile);
    return config;
  }

  fs::path install_;
  RecordingManualDialogs manual_;
};

// Every control a user can operate, for checking that a run disables them all.
inline std::vector<int> operableControls(const Dialog& d) {
  std::vector<int> ids;
  for (const ControlDef& def : d.controls()) {
    if (def.id != kNoId && takesFocus(def.kind)) ids.push_back(def.id);
  }
  return ids;
}

// Whether control `id` of the main dialog is one its choice of unit and direction leaves without
// use, and so disabled.
inline bool unusedInTheChoice(Dialog& d, int id) {
  const app::ProgramConfig& config = static_cast<CMainDlg&>(d).config();
  const bool folderUnit = config.unitChoice == app::kUnitFolder;
  const bool toSxf = config.directionChoice == app::kDirectionJwcToSfc;
  return (id == CMainDlg::kDestFileId && folderUnit) ||
         (id == CMainDlg::kSuffixId && !folderUnit) ||
         ((id == CMainDlg::kItemSettingsId || id == CMainDlg::kFormSfcId ||
           id == CMainDlg::kFormP21Id) &&
          !toSxf);
}

}  // namespace plovik::ui::test
