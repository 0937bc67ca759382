// The painted scene: the real drawing offscreen, ink where its lines are, paper where nothing is.
#include "qt/scene_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "app/png_painter.h"
#include "app/render_file.h"
#include "common/file_reader.h"
#include "render/paper.h"
#include "render/scene_index.h"

namespace plovik::qt {
namespace {

namespace fs = std::filesystem;

const fs::path kRealFile = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";
const QColor kPaper(255, 255, 255);

// A file that fails to load gives an empty scene instead of a crash during suite setup; the line
// count asserted in the first test then stops that test.
render::Scene realScene() {
  app::ProgramConfig config;
  config.setDefaults();
  RecordingReporter reporter;
  NoteLog notes;
  std::optional<render::Scene> scene = app::sceneOfFile(kRealFile, config, reporter, notes);
  EXPECT_TRUE(reporter.messages.empty());
  return scene ? std::move(*scene) : render::Scene{};
}

// Looks at the 3 by 3 pixels around the point, which absorbs rounding and thin strokes. Flooring
// keeps a point at -0.5 in pixel -1, where a plain cast would give 0, and pixels outside the image
// are skipped.
bool inkNear(const QImage& image, QPointF at) {
  const int cx = static_cast<int>(std::floor(at.x())), cy = static_cast<int>(std::floor(at.y()));
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - 1; x <= cx + 1; ++x) {
      if (image.valid(x, y) && image.pixelColor(x, y) != kPaper) return true;
    }
  }
  return false;
}

class ScenePainterTest : public ::testing::Test {
 protected:
  // The drawing is loaded once for the suite and freed after its last test. Tests share it, so
  // they must read it without changing it.
  static void SetUpTestSuite() { scene_ = new render::Scene(realScene()); }
  static void TearDownTestSuite() { delete scene_; }
  static render::Scene* scene_;
};
render::Scene* ScenePainterTest::scene_ = nullptr;

TEST_F(ScenePainterTest, RealDrawingHasInkOnItsLinesAndPaperElsewhere) {
  const render::Scene& scene = *scene_;
  ASSERT_GT(scene.lines.size(), 1000u);
  const QImage image = sceneImage(scene, 1200);
  const render::BoxMm frame = render::pictureFrame(scene);
  EXPECT_EQ(image.width(), 1200);
  EXPECT_EQ(image.height(), std::lround(1200 * frame.height() / frame.width()));
  // Rebuilds the mapping from paper to pixels for the full image, so that places in millimetres
  // can be looked up in it. The checks below hold only while sceneImage fits the same frame in the
  // same way.
  const QTransform toDevice = paperToDevice(frame, QRectF(0, 0, image.width(), image.height()));

  // The middle of every line shows ink.
  std::size_t lines = 0, inked = 0;
  for (const render::Item& it : scene.items) {
    if (it.kind != render::ItemKind::kLine) continue;
    const render::SceneLine& l = scene.lines[it.index];
    ++lines;
    inked +=
        inkNear(image, toDevice.map(QPointF((l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2)))
            ? 1
            : 0;
  }
  EXPECT_EQ(inked, lines);

  // Paper a few pixels (about a millimetre each) away from every item stays white; the table
  // around it grey.
  const render::SceneIndex index(scene);
  std::vector<std::uint32_t> near;
  int blank = 0;
  for (double y = 10; y < scene.paper.maxY - 10; y += 7) {
    for (double x = 10; x < scene.paper.maxX - 10; x += 7) {
      // The query returns items whose boxes meet this 6 mm square. A slanting line's box also
      // covers empty paper, so some blank points are passed over, but a point that is kept has no
      // item box within 3 mm in x and y.
      render::BoxMm around;
      around.add(render::PointMm{x - 3, y - 3});
      around.add(render::PointMm{x + 3, y + 3});
      index.query(around, near);
      if (!near.empty()) continue;
      ++blank;
      const QPoint p = toDevice.map(QPointF(x, y)).toPoint();
      EXPECT_EQ(image.pixelColor(p), kPaper) << x << ", " << y;
    }
  }
  // Without a minimum, the loop above would also pass if it had found no blank points to check.
  EXPECT_GT(blank, 300);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(232, 232, 232));
}

// A viewer that turns layers off or draws what lies on screen paints only those items.
TEST_F(ScenePainterTest, OnlyTheItemsAndLayersAsked) {
  const render::Scene& scene = *scene_;
  const render::BoxMm frame = render::pictureFrame(scene);
  QImage image(600, 420, QImage::Format_RGB32);
  const QTransform toDevice = paperToDevice(frame, QRectF(0, 0, 600, 420));
  // Counts the pixels that are not white inside the sheet. Its rectangle is drawn in by 3 pixels
  // on each side, which keeps the sheet's edge and the surroundings out of the count.
  const auto inkInside = [&](const QImage& im) {
    int ink = 0;
    const QRect paper = toDevice
                            .mapRect(QRectF(scene.paper.minX, scene.paper.minY, scene.paper.width(),
                                            scene.paper.height()))
                            .toAlignedRect()
                            .adjusted(3, 3, -3, -3);
    for (int y = paper.top(); y <= paper.bottom(); ++y) {
      for (int x = paper.left(); x <= paper.right(); ++x) ink += im.pixelColor(x, y) != kPaper;
    }
    return ink;
  };
  image.fill(Qt::white);
  QPainter painter(&image);
  // A default layer set has no layer turned on, so the sheet must stay bare.
  paintScene(painter, scene, toDevice, LayerSet());
  // Painting has to end before the pixels are read or the image is filled again; the same painter
  // is then begun anew for each pass.
  painter.end();
  EXPECT_EQ(inkInside(image), 0);

  // The list holds indices into the scene's items, so this paints the first item alone.
  const std::vector<std::uint32_t> first{0};
  image.fill(Qt::white);
  painter.begin(&image);
  paintScene(painter, scene, toDevice, first);
  painter.end();
  const int one = inkInside(image);
  EXPECT_GT(one, 0);
  image.fill(Qt::white);
  painter.begin(&image);
  paintScene(painter, scene, toDevice);
  painter.end();
  // Comparing with the single item's ink shows that the call without a filter paints far more than
  // one item.
  EXPECT_GT(inkInside(image), 20 * one);
}

// The result of writeScenePng tests true on failure, hence the assertion of false for the good
// case. The process id in the directory name keeps concurrent runs apart.
TEST(ScenePainterPngTest, WritesThePictureWholeOrNotAtAll) {
  const fs::path dir = fs::temp_directory_path() / ("plovik-png-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  render::Scene scene;
  scene.paper.add(render::PointMm{0, 0});
  scene.paper.add(render::PointMm{297, 210});
  ASSERT_FALSE(writeScenePng(scene, dir / "a4.png", 307));
  const QImage image(QString::fromStdString((dir / "a4.png").string()));
  EXPECT_EQ(image.width(), 307);
  EXPECT_EQ(image.height(), 220);  // 307 × 220 / 307: the sheet and a 5 mm margin
  // The target's directory does not exist: the write must report failure and must not create it.
  EXPECT_TRUE(writeScenePng(scene, dir / "none" / "a4.png", 307));
  EXPECT_FALSE(fs::exists(dir / "none"));
  fs::remove_all(dir);
}

// The painter `plovik render` is linked with paints in the application it finds, as above.
TEST_F(ScenePainterTest, LinkedPngPainterWritesTheScenePaintersBytes) {
  const render::Scene& scene = *scene_;
  const fs::path dir = fs::temp_directory_path() / ("plovik-linked-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const app::PngPainter paint = app::linkedPngPainter();
  ASSERT_TRUE(paint);
  ASSERT_FALSE(paint(scene, dir / "linked.png", 400));
  ASSERT_FALSE(writeScenePng(scene, dir / "direct.png", 400));
  std::string linked, direct;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(dir / "linked.png", linked, ec));
  ASSERT_TRUE(readWholeFile(dir / "direct.png", direct, ec));
  EXPECT_EQ(linked, direct);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plovik::qt
