#include "app/render_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "jwc/reader.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::TempDirTest;

const fs::path kRealFile = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

using RenderFileTest = TempDirTest;

// The drawing an SFC file is shown as is the one its conversion writes, to the byte.
TEST_F(RenderFileTest, SfcFileIsShownAsTheDrawingItsConversionWrites) {
  RecordingReporter reporter;
  NoteLog fileNotes, memoryNotes;
  const sfc2jwc::SfcToJwcSettings settings;
  ASSERT_TRUE(convertSfcFileToJwc(kRealFile, dir_ / "real.jwc", settings,
                                  sfc2jwc::Mapping::kAutomatic, {}, reporter, fileNotes));
  jwc::JwcDrawing written;
  ASSERT_EQ(jwc::readJwcFile(written, dir_ / "real.jwc", reporter), 1);
  const std::optional<jwc::JwcDrawing> shown =
      sfcFileAsJwcDrawing(kRealFile, settings, reporter, memoryNotes);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(shown->readLines, written.readLines);
  EXPECT_EQ(shown->readArcs, written.readArcs);
  EXPECT_EQ(shown->readTexts, written.readTexts);
  EXPECT_EQ(shown->readPoints, written.readPoints);
  EXPECT_EQ(shown->textPool, written.textPool);
  EXPECT_EQ(shown->headerValues, written.headerValues);
  EXPECT_EQ(shown->textKinds, written.textKinds);
  EXPECT_EQ(memoryNotes.text(), fileNotes.text());
  EXPECT_FALSE(fs::exists(dir_ / "real.svg"));  // nothing is written

  ProgramConfig config;
  config.setDefaults();
  const std::optional<render::Scene> scene = sceneOfFile(kRealFile, config, reporter, memoryNotes);
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->lines.size(), shown->readLines.size());
}

TEST_F(RenderFileTest, FailuresAreReportedOnce) {
  ProgramConfig config;
  config.setDefaults();
  struct Case {
    fs::path source;
    std::string_view message;
  };
  const Case cases[] = {
      {dir_ / "missing.jwc", msg::kCannotOpenFile},
      {dir_ / "missing.SFC", msg::kFileOpenError},
  };
  for (const Case& c : cases) {
    RecordingReporter reporter;
    NoteLog notes;
    EXPECT_FALSE(sceneOfFile(c.source, config, reporter, notes));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(c.message)});
  }
  RecordingReporter reporter;
  NoteLog notes;
  EXPECT_FALSE(renderSvgFile(kRealFile, dir_ / "none" / "real.svg", config, {}, reporter, notes));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(msg::kFileOpenError)});
  EXPECT_TRUE(renderSvgFile(kRealFile, dir_ / "real.svg", config, {}, reporter, notes));
  EXPECT_GT(fs::file_size(dir_ / "real.svg"), 100000u);
}

}  // namespace
}  // namespace plovik::app
