// What the tests of the manual dialogs share: the main dialog in manual mode on given paths, with
// the real manual dialogs installed, and the files they read and write.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/sjis.h"
#include "support/scripted_host.h"
#include "support/test_files.h"
#include "ui/main_dlg.h"
#include "ui/manual_dialogs.h"

namespace plovik::ui::test {

using Strings = std::vector<std::string>;

class ManualDialogTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
  }

  /// A configuration in manual mode with the given direction, unit, paths (UTF-8), suffix and
  /// SXF form.
  void configure(std::int16_t direction, std::int16_t unit, const std::filesystem::path& source,
                 const std::string& sourceFile, const std::filesystem::path& dest,
                 const std::string& destFile, const std::string& suffix = "",
                 std::int16_t form = app::kFormSfc) {
    config_ = app::ProgramConfig{};
    config_.setDefaults();
    config_.formChoice = form;
    config_.modeChoice = app::kModeManual;
    config_.directionChoice = direction;
    config_.unitChoice = unit;
    config_.savedSuffix = sjis::fromUtf8(suffix);
    const std::size_t slot = app::pathSlot(direction, unit);
    config_.sourceFolders[slot] = sjis::fromUtf8(source.string());
    config_.sourceFiles[slot] = sjis::fromUtf8(sourceFile);
    config_.destFolders[slot] = sjis::fromUtf8(dest.string());
    config_.destFiles[slot] = sjis::fromUtf8(destFile);
    ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config_)));
  }

  CMainDlg::Options options() {
    CMainDlg::Options o;
    o.installDir = install_;
    o.clock = [] { return sxf::SxfTimeStamp{2023, 11, 14, 22, 13, 20}; };
    o.jobs = 1;
    o.manualDialogs = &manual_;
    return o;
  }

  /// Opens the main dialog, clicks `button` (manual settings by default) and plays `script` into
  /// the dialog that opens; the main dialog stays open afterwards.
  void run(std::vector<Action> script, int button = CMainDlg::kManualSettingsId) {
    main_.emplace(options());
    script.insert(script.begin(), click(button));
    host_ = ScriptedHost{};
    host_.run(*main_, std::move(script));
    EXPECT_TRUE(host_.errors().empty()) << host_.errors().front();
    EXPECT_EQ(host_.waitCursorDepth(), 0);
  }

  static std::string bytesOf(const std::filesystem::path& path) {
    std::string bytes;
    std::error_code ec;
    EXPECT_TRUE(readWholeFile(path, bytes, ec)) << path;
    return bytes;
  }

  std::filesystem::path install_;
  app::ProgramConfig config_;
  ManualModeDialogs manual_;
  std::optional<CMainDlg> main_;
  ScriptedHost host_;
};

}  // namespace plovik::ui::test
