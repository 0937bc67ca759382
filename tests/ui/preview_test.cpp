// The content of the preview window: both sides of a conversion built in memory, their layers
// in one list that hides a layer on both sides, what each side says below its picture.
#include "ui/preview.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "support/test_files.h"

namespace plovik::ui {
namespace {

namespace fs = std::filesystem;

const fs::path kRealFile = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

app::ProgramConfig defaults() {
  app::ProgramConfig config;
  config.setDefaults();
  return config;
}

std::map<render::ItemKind, std::size_t> kindsOf(const render::Scene& scene) {
  std::map<render::ItemKind, std::size_t> kinds;
  for (const render::Item& it : scene.items) ++kinds[it.kind];
  return kinds;
}

class PreviewTest : public test::TempDirTest {};

// Layers 0-5 ("壁"), 1-2 (no name) and 2-0 (hidden): the file numbers them 1, 2, 3.
TEST_F(PreviewTest, LayersOfTheDrawingAndOfItsFileInOneList) {
  jwc::JwcDrawing d = test::sampleDrawing(1);
  const std::string wall = sjis::fromUtf8("壁");
  std::memcpy(d.layerNames[0x05].data(), wall.data(), wall.size());
  const std::array<std::uint8_t, 6> lineLayers = {0x05, 0x05, 0x12, 0x12, 0x20, 0x20};
  for (std::size_t i = 0; i < d.writeLines.size(); ++i) d.writeLines[i].layer = lineLayers[i];
  d.writeArcs.front().layer = 0x05;
  d.writeTexts.front().layer = 0x05;
  d.layerFlagsA[0x20] = 0;
  const fs::path source = test::writeDrawing(dir_ / "plan.jwc", d);
  RecordingReporter reporter;
  const std::shared_ptr<PreviewContent> c =
      buildPreview(source, dir_ / "plan.sfc", app::Direction::kJwcToSfc, defaults(), reporter);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_FALSE(fs::exists(dir_ / "plan.sfc"));
  EXPECT_EQ(c->sides[kSourceSide].caption, "変換元: plan.jwc (JWC)");
  EXPECT_EQ(c->sides[kResultSide].caption, "変換後: plan.sfc (SFC)");

  ASSERT_EQ(c->layers.size(), 3u);
  EXPECT_EQ(c->layers[0].label, "[0-5] 壁");
  EXPECT_EQ(c->layerRowText(0), "[0-5] 壁  (4 / 4)");
  // A layer without a name gets one in the file.
  EXPECT_EQ(c->layers[1].label, "[1-2] → 1");
  EXPECT_EQ(c->layers[2].label.rfind("[2-0] ", 0), 0u);
  EXPECT_EQ(c->layers[0].layer, (std::array<int, 2>{0x05, 0}));
  EXPECT_EQ(c->layers[1].layer, (std::array<int, 2>{0x12, 1}));
  EXPECT_EQ(c->layers[2].layer, (std::array<int, 2>{0x20, 2}));
  for (const PreviewLayer& l : c->layers) EXPECT_EQ(l.items[0], l.items[1]) << l.label;
  // The hidden layer is listed, and starts off on both sides.
  EXPECT_TRUE(c->layers[0].shown);
  EXPECT_FALSE(c->layers[2].shown);
  EXPECT_TRUE(c->shownLayers(kSourceSide).test(0x05));
  EXPECT_FALSE(c->shownLayers(kSourceSide).test(0x20));
  EXPECT_FALSE(c->shownLayers(kResultSide).test(2));

  c->setLayerShown(0, false);
  c->setLayerShown(2, true);
  EXPECT_EQ(c->shownLayers(kSourceSide), render::LayerSet().set(0x12).set(0x20));
  EXPECT_EQ(c->shownLayers(kResultSide), render::LayerSet().set(1).set(2));
}

// The real drawing: its own colours on the left, the JWC drawing the conversion writes on the
// right; both draw every element, each from its own file.
TEST_F(PreviewTest, RealSfcFileAndTheDrawingItBecomes) {
  RecordingReporter reporter;
  const std::shared_ptr<PreviewContent> c = buildPreview(
      kRealFile, dir_ / "D0LS004Z.jwc", app::Direction::kSfcToJwc, defaults(), reporter);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_FALSE(fs::exists(dir_ / "D0LS004Z.jwc"));
  const render::Scene& sfc = c->sides[kSourceSide].scene;
  const render::Scene& jwc = c->sides[kResultSide].scene;
  EXPECT_EQ(kindsOf(sfc), kindsOf(jwc));
  EXPECT_GT(sfc.items.size(), 2000u);
  // Both show the same part of the sheet.
  EXPECT_NEAR(sfc.bounds.minX, jwc.bounds.minX, 0.5);
  EXPECT_NEAR(sfc.bounds.maxX, jwc.bounds.maxX, 0.5);
  EXPECT_NEAR(sfc.bounds.maxY, jwc.bounds.maxY, 0.5);
  // The file's colours are its own: red and yellow and white lines, white drawn black.
  std::set<std::tuple<int, int, int>> colours;
  for (const render::Style& s : sfc.styles)
    colours.insert({s.colour.red, s.colour.green, s.colour.blue});
  EXPECT_TRUE(colours.count({255, 0, 0}));
  EXPECT_TRUE(colours.count({0, 0, 0}));
  EXPECT_FALSE(colours.count({255, 255, 255}));
  // The drawing's pens in the CAD program's colours: black lines (pen 2, white on its screen)
  // stay black, red ones take the other colours' pen 1, cyan; nothing is red.
  const std::set<std::tuple<int, int, int>> screen = {{0, 0, 0},      {0, 255, 255}, {0, 255, 0},
                                                      {255, 252, 0},  {255, 0, 255}, {0, 0, 255},
                                                      {255, 105, 180}};
  std::set<std::tuple<int, int, int>> pens;
  for (const render::Style& s : jwc.styles) {
    pens.insert({s.colour.red, s.colour.green, s.colour.blue});
    EXPECT_TRUE(screen.count({s.colour.red, s.colour.green, s.colour.blue}))
        << int(s.colour.red) << "," << int(s.colour.green) << "," << int(s.colour.blue);
  }
  EXPECT_TRUE(pens.count({0, 0, 0}));
  EXPECT_TRUE(pens.count({0, 255, 255}));

  ASSERT_EQ(c->layers.size(), 11u);
  EXPECT_EQ(c->layers[0].label, "[0-0] D-TTL");
  // A name the JWC drawing cuts to 8 bytes shows as the drawing holds it, whole in its tip.
  EXPECT_EQ(c->layers[1].label, "[0-1] D-TTL-FR");
  EXPECT_EQ(c->layerRowTip(1), "D-TTL-FRAM（JWC の図面のレイヤ名は 8 バイトまでです）");
  EXPECT_EQ(c->layerRowTip(0), "");
  for (const PreviewLayer& l : c->layers) EXPECT_EQ(l.layer[0], l.layer[1]);
  EXPECT_EQ(c->status(kSourceSide), "要素 3,816  描画しない要素: EXTERNALLY_DEFINED_HATCH 1");
  // The eight names cut, the hatch left out and the attribute without a drawing.
  EXPECT_EQ(c->status(kResultSide), "要素 3,816  変換の注記 10");
  ASSERT_EQ(c->report.files.size(), 1u);
  const app::FileReport& file = c->report.files.front();
  EXPECT_EQ(file.source, kRealFile);
  EXPECT_EQ(file.output, dir_ / "D0LS004Z.jwc");
  EXPECT_EQ(file.notes.front(), (Note{NoteKind::kChanged, "LAYER", 2, std::nullopt,
                                      std::string(msg::kSfcNoteLayerNameCut) + "D-TTL-FRAM"}));
  EXPECT_FALSE(file.counts.read.empty());
  EXPECT_FALSE(file.counts.written.empty());
  const render::BoxMm frame = c->frame();
  EXPECT_LE(frame.minX, 0);
  EXPECT_GE(frame.maxX, sfc.paper.maxX);
}

TEST_F(PreviewTest, FilesThatCannotBeReadAreReportedOnce) {
  struct Case {
    const char* name;
    const char* bytes;
    app::Direction direction;
    std::string_view message;
  };
  const Case cases[] = {
      {"bad.jwc", "hello", app::Direction::kJwcToSfc, msg::kNotJwcData},
      {"bad.sfc", "hello", app::Direction::kSfcToJwc, msg::kFileOpenError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(writeFileAtomically(dir_ / c.name, c.bytes));
    RecordingReporter reporter;
    EXPECT_EQ(buildPreview(dir_ / c.name, dir_ / "out", c.direction, defaults(), reporter),
              nullptr);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(c.message)});
  }
}

}  // namespace
}  // namespace plovik::ui
