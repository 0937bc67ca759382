#include "app/render_file.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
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
  // Which message a missing source gives depends on its kind: the JWC and the SFC path use
  // different ones.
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
  // The source is good here and the folder of the output is missing, so the message comes from the
  // writing side.
  EXPECT_FALSE(renderSvgFile(kRealFile, dir_ / "none" / "real.svg", config, {}, reporter, notes));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(msg::kFileOpenError)});
  EXPECT_TRUE(renderSvgFile(kRealFile, dir_ / "real.svg", config, {}, reporter, notes));
  // The lower bound on the size tells a real drawing from an SVG with little more than its frame.
  EXPECT_GT(fs::file_size(dir_ / "real.svg"), 100000u);
}

TEST(PictureFormatTest, ByTheOutputsExtension) {
  EXPECT_EQ(pictureFormatOf("plan.svg"), PictureFormat::kSvg);
  EXPECT_EQ(pictureFormatOf("out/PLAN.Png"), PictureFormat::kPng);
  EXPECT_EQ(pictureFormatOf("plan.pdf"), std::nullopt);
  EXPECT_EQ(pictureFormatOf("svg"), std::nullopt);
}

// A PNG is painted by the painter passed in, with the scene and the width; what it cannot write
// is the output's failure, reported once with the painter's reason.
TEST_F(RenderFileTest, PngGoesToThePainterPassedIn) {
  ProgramConfig config;
  config.setDefaults();
  NoteLog notes;
  std::vector<std::string> painted;
  std::error_code answer;
  const PngPainter paint = [&](const render::Scene& scene, const fs::path& path, int widthPx) {
    painted.push_back(path.filename().string() + " " + std::to_string(widthPx) + " " +
                      std::to_string(scene.lines.size()));
    return answer;
  };
  RecordingReporter reporter;
  const std::size_t lines = sceneOfFile(kRealFile, config, reporter, notes)->lines.size();
  ASSERT_TRUE(renderFile(kRealFile, dir_ / "real.png", PictureFormat::kPng, 300, paint, config,
                         reporter, notes));
  EXPECT_EQ(painted, std::vector<std::string>{"real.png 300 " + std::to_string(lines)});
  EXPECT_TRUE(reporter.messages.empty());

  answer = std::make_error_code(std::errc::no_space_on_device);
  EXPECT_FALSE(renderFile(kRealFile, dir_ / "full.png", PictureFormat::kPng, 300, paint, config,
                          reporter, notes));
  EXPECT_FALSE(renderFile(kRealFile, dir_ / "none.png", PictureFormat::kPng, 300, {}, config,
                          reporter, notes));
  EXPECT_EQ(reporter.messages, (std::vector<std::string>{std::string(msg::kFileOpenError),
                                                         std::string(msg::kFileOpenError)}));
  EXPECT_EQ(reporter.details,
            (std::vector<MessageDetail>{
                {dir_ / "full.png", answer.message()},
                {dir_ / "none.png", std::make_error_code(std::errc::not_supported).message()}}));

  // A source that cannot be read never reaches the painter.
  painted.clear();
  RecordingReporter missing;
  EXPECT_FALSE(renderFile(dir_ / "missing.jwc", dir_ / "missing.png", PictureFormat::kPng, 300,
                          paint, config, missing, notes));
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(missing.messages, std::vector<std::string>{std::string(msg::kCannotOpenFile)});
}

}  // namespace
}  // namespace plovik::app
