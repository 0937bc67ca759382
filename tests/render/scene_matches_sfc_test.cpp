// The scene shows what the SFC file holds: each item against the feature the conversion wrote
// for the same element, with the colour, width and line type the file's tables give it.
#include <gtest/gtest.h>
#include "common/platform.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/sjis.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/reader.h"
#include "render/scene_builder.h"
#include "small_drawing.h"
#include "sxf/sxf_file.h"

namespace plovik::render {
namespace {

namespace fs = std::filesystem;

constexpr double kTol = 1e-3;  // the file's numbers are written to a few decimals

// The maps are keyed by the ids the file gives its table entries; features refer to colours,
// widths, line types and layers by these ids.
struct SfcContent {
  std::map<int, sxf::Rgb> colours;
  std::map<int, double> widths;
  std::map<int, std::vector<double>> dashes;
  std::map<int, std::string> layers;
  std::vector<sxf::SXFfeature> features;  // of "sfig", in file order
};

// Reads the tables first and then the features of each figure, copying everything so that the
// result outlives the closed file.
SfcContent readSfc(const fs::path& path) {
  SfcContent c;
  std::ostringstream lines;
  sxf::SxfFile file(lines);
  EXPECT_GE(file.SXFopen_part21(path, sxf::kModeRead), 0) << lines.str();
  int end = 0;
  sxf::SXFlayer_rec layer;
  // The comma makes each pass read first and test the end flag after, so the id returned by the
  // call that sets the flag is not stored. The other table loops work the same way.
  for (int id; id = file.SXFread_table(sxf::kTableLayer, layer, end), !end;) {
    c.layers[id] = layer.name;
  }
  sxf::SXFpre_colour_rec colour;
  for (int id; id = file.SXFread_table(sxf::kTablePreColour, colour, end), !end;) {
    // Colour codes count from 1 and the array from 0, so code 1 takes entry 0. Predefined line
    // types below are looked up likewise.
    c.colours[id] =
        sxf::kPreColourRgb[static_cast<std::size_t>(sxf::preColourCode(colour.name) - 1)];
  }
  sxf::SXFpre_linetype_rec lineType;
  for (int id; id = file.SXFread_table(sxf::kTablePreLineType, lineType, end), !end;) {
    const sxf::DashPattern& p = sxf::kPreLineTypePatterns[static_cast<std::size_t>(
        sxf::preLineTypeCode(lineType.name) - 1)];
    c.dashes[id] = {p.pitchMm.begin(), p.pitchMm.begin() + p.count};
  }
  sxf::SXFuser_linetype_rec userType;
  for (int id; id = file.SXFread_table(sxf::kTableUserLineType, userType, end), !end;) {
    // User line types share the map with the predefined ones, since a feature names either by the
    // same id field. Just the first segmentCount pitches are in use.
    c.dashes[id] = {userType.pitch.begin(), userType.pitch.begin() + userType.segmentCount};
  }
  sxf::SXFwidth_rec width;
  for (int id; id = file.SXFread_table(sxf::kTableWidth, width, end), !end;)
    c.widths[id] = width.width;
  const sxf::SXFsfig_rec* figure = nullptr;
  while ((void)file.SXFread_assembly_name(sxf::AssemblyKind::kFigure, figure, end), !end) {
    std::string_view keyword;
    const sxf::SXFfeature* feature = nullptr;
    int featureEnd = 0;
    while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
      // The feature is copied before its pointer is handed to the delete call, after which it must
      // not be read.
      c.features.push_back(*feature);
      EXPECT_EQ(file.SXFdelete_feature(keyword, feature), 0);
    }
    EXPECT_EQ(file.SXFdelete_assembly(sxf::AssemblyKind::kFigure, figure), 0);
  }
  EXPECT_EQ(file.SXFclose_part21(), 0);
  return c;
}

// Gives the counter-clockwise turn, above 0 and up to 360. From 350 to 20 the remainder is -330,
// which becomes 30; equal angles give 360, a whole turn and not an empty arc.
double sweep(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  return d <= 0 ? d + 360.0 : d;
}

// The arc as the scene holds it: counter-clockwise from its start.
void expectArc(const SceneCurve& c, int direction, double startAngle, double endAngle) {
  // Direction 0 runs counter-clockwise; otherwise the ends are swapped. An arc with another
  // direction from 90 to 0 is thus expected to start at 0 and sweep 90.
  const double s = direction == 0 ? startAngle : endAngle;
  const double e = direction == 0 ? endAngle : startAngle;
  EXPECT_NEAR(c.startDeg, s, kTol);
  EXPECT_NEAR(c.sweepDeg, sweep(s, e), kTol);
}

void expectSameColour(const sxf::Rgb& a, const sxf::Rgb& b) {
  EXPECT_EQ(a.red, b.red);
  EXPECT_EQ(a.green, b.green);
  EXPECT_EQ(a.blue, b.blue);
}

// Checks one feature against the scene item drawn for it.
struct ItemCheck {
  // The references are to data the caller holds, so a check must not outlive the visit it is made
  // for. That visit picks the overload for the feature's record type.
  const SfcContent& sfc;
  const Scene& scene;
  const Item& it;
  const Style& style;

  // Ids are looked up with at(), so one missing from the file's tables throws and fails the test.
  // Widths and dashes come from tables and are compared without the coordinate tolerance.
  void stroke(const sxf::SXFattr& a) const {
    expectSameColour(sfc.colours.at(a.colour), style.colour);
    EXPECT_DOUBLE_EQ(sfc.widths.at(a.lineWidth), style.widthMm);
    EXPECT_EQ(sfc.dashes.at(a.lineType),
              std::vector<double>(style.dash.pitchMm.begin(),
                                  style.dash.pitchMm.begin() + style.dash.count));
  }
  const SceneCurve& curve(ItemKind kind) const {
    // A wrong kind is reported but does not stop the check, so the index is then looked up with
    // at() in case it lies outside the curves.
    EXPECT_EQ(it.kind, kind);
    return scene.curves.at(it.index);
  }

  void operator()(const sxf::SXFline_rec& r) const {
    // The kind has to be right before the index is used, because it counts within the vector of
    // that kind.
    ASSERT_EQ(it.kind, ItemKind::kLine);
    const SceneLine& l = scene.lines[it.index];
    EXPECT_NEAR(l.start.x, r.startX, kTol);
    EXPECT_NEAR(l.start.y, r.startY, kTol);
    EXPECT_NEAR(l.end.x, r.endX, kTol);
    EXPECT_NEAR(l.end.y, r.endY, kTol);
    stroke(r);
  }
  void operator()(const sxf::SXFcircle_rec& r) const {
    const SceneCurve& c = curve(ItemKind::kCircle);
    EXPECT_NEAR(c.centre.x, r.centerX, kTol);
    EXPECT_NEAR(c.centre.y, r.centerY, kTol);
    EXPECT_NEAR(c.radiusX, r.radius, kTol);
    EXPECT_NEAR(c.sweepDeg, 360, kTol);
    stroke(r);
  }
  void operator()(const sxf::SXFarc_rec& r) const {
    const SceneCurve& c = curve(ItemKind::kArc);
    EXPECT_NEAR(c.centre.x, r.centerX, kTol);
    EXPECT_NEAR(c.radiusY, r.radius, kTol);
    expectArc(c, r.direction, r.startAngle, r.endAngle);
    stroke(r);
  }
  void operator()(const sxf::SXFellipse_rec& r) const {
    const SceneCurve& c = curve(ItemKind::kEllipse);
    EXPECT_NEAR(c.centre.y, r.centerY, kTol);
    EXPECT_NEAR(c.radiusX, r.radiusX, kTol);
    EXPECT_NEAR(c.radiusY, r.radiusY, kTol);
    EXPECT_NEAR(std::fmod(c.rotationDeg - r.rotation + 720, 360), 0, kTol);
    stroke(r);
  }
  void operator()(const sxf::SXFellipse_arc_rec& r) const {
    const SceneCurve& c = curve(ItemKind::kEllipticArc);
    EXPECT_NEAR(c.radiusY, r.radiusY, kTol);
    EXPECT_NEAR(c.rotationDeg, r.rotation, kTol);
    expectArc(c, r.direction, r.startAngle, r.endAngle);
    stroke(r);
  }
  void operator()(const sxf::SXFtext_rec& r) const {
    ASSERT_EQ(it.kind, ItemKind::kText);
    const SceneText& t = scene.texts[it.index];
    EXPECT_EQ(scene.text(t), sjis::toUtf8(r.text));
    EXPECT_NEAR(t.origin.x, r.textX, kTol);
    EXPECT_NEAR(t.origin.y, r.textY, kTol);
    EXPECT_NEAR(t.angleDeg, r.angle, kTol);
    EXPECT_EQ(t.vertical, r.direction == 2);
    // The record's height and width describe the whole text. In a column the height is the text's
    // length and the width one character; in a row it is the other way round.
    EXPECT_NEAR(t.vertical ? t.lengthMm : t.charHeightMm, r.height, kTol);
    EXPECT_NEAR(t.vertical ? t.charWidthMm : t.lengthMm, r.width, kTol);
    EXPECT_NEAR(t.spacingMm, r.spacing, kTol);
    expectSameColour(sfc.colours.at(r.colour), style.colour);
  }
  void operator()(const sxf::SXFmarker_rec& r) const {
    ASSERT_EQ(it.kind, ItemKind::kPoint);
    EXPECT_NEAR(scene.points[it.index].at.x, r.x, kTol);
    EXPECT_NEAR(scene.points[it.index].at.y, r.y, kTol);
    expectSameColour(sfc.colours.at(r.colour), style.colour);
  }
  // Catches each record type without an overload of its own, which std::visit needs in order to
  // compile. For the types above, the plain overload wins over the template.
  template <typename Other>
  void operator()(const Other&) const {
    ADD_FAILURE() << "a feature the conversion does not write";
  }
};

template <typename Record>
int layerOf(const Record& r) {
  // The test is made at compile time, so records without a layer member compile as well and give
  // 0.
  if constexpr (requires { r.layer; }) {
    return r.layer;
  } else {
    return 0;
  }
}

// Converts the drawing to a file and builds a scene from the same drawing and settings, then
// compares the two. Different settings for each would make colours, widths and line types
// disagree.
void expectSceneShowsFile(const jwc::JwcDrawing& drawing, const fs::path& sfcPath) {
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  settings.penWidth = {0, 3, 4, 5, 6, 8};
  RecordingReporter reporter;
  NoteLog notes;
  jwc2sfc::SfcOutputOptions options;
  options.notes = &notes;
  ASSERT_TRUE(jwc2sfc::convertJwcToSfc(false, drawing, settings, sfcPath, reporter, options).ok());
  const SfcContent sfc = readSfc(sfcPath);
  const std::optional<Scene> scene = buildScene(drawing, settings, reporter);
  ASSERT_TRUE(scene);
  // Item i is checked against feature i, so the counts must agree first, and the scene must keep
  // the order of the file.
  ASSERT_EQ(scene->items.size(), sfc.features.size());
  for (std::size_t i = 0; i < sfc.features.size(); ++i) {
    SCOPED_TRACE(i);
    const Item& it = scene->items[i];
    std::visit(ItemCheck{sfc, *scene, it, scene->styles[it.style]}, sfc.features[i]);
    // Layers are compared by name because the file's ids and the scene's indices are separate
    // numberings; a layer without a name is skipped. The file holds Shift-JIS names, the scene
    // UTF-8.
    if (!scene->layers[it.layer].name.empty()) {
      // The lambda is needed because a function template such as layerOf cannot itself be passed
      // to std::visit.
      const int layer = std::visit([](const auto& r) { return layerOf(r); }, sfc.features[i]);
      EXPECT_EQ(sjis::toUtf8(sfc.layers.at(layer)), scene->layers[it.layer].name);
    }
  }
}

class SceneMatchesSfcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("plovik-render-" + std::to_string(platform::currentProcess()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SceneMatchesSfcTest, SmallDrawing) {
  expectSceneShowsFile(testing::smallDrawing(), dir_ / "small.sfc");
}

TEST_F(SceneMatchesSfcTest, Examples) {
  for (const char* name : {"floor-plan", "site-plan"}) {
    SCOPED_TRACE(name);
    jwc::JwcDrawing drawing;
    RecordingReporter reporter;
    // A drawing that cannot be read ends the whole test here, so the examples after it are not
    // tried.
    ASSERT_EQ(jwc::readJwcFile(
                  drawing, fs::path(PLOVIK_EXAMPLES_DIR) / (std::string(name) + ".jwc"), reporter),
              1);
    expectSceneShowsFile(drawing, dir_ / (std::string(name) + ".sfc"));
  }
}

}  // namespace
}  // namespace plovik::render
