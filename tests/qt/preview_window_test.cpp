// The preview window on the offscreen platform: it opens beside the dialogs, paints ink where
// the drawing has lines, zooms about the pointer, pans with a drag, fits again with its button
// and its key, and a layer unchecked in the list leaves both sides.
#include "qt/preview_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>
#include <cmath>

#include "widget_checks.h"

namespace plovik::qt {
namespace {

namespace fs = std::filesystem;

const fs::path kRealFile = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";
const QColor kPaper(255, 255, 255);

std::shared_ptr<ui::PreviewContent> realPreview() {
  app::ProgramConfig config;
  config.setDefaults();
  RecordingReporter reporter;
  auto content =
      ui::buildPreview(kRealFile, "D0LS004Z.jwc", app::Direction::kSfcToJwc, config, reporter);
  EXPECT_TRUE(reporter.messages.empty());
  return content;
}

bool inkNear(const QImage& image, render::PointPx at) {
  const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - 1; x <= cx + 1; ++x) {
      if (image.valid(x, y) && image.pixelColor(x, y) != kPaper) return true;
    }
  }
  return false;
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::PreviewRequest request;
    request.source = kRealFile;
    request.output = "D0LS004Z.jwc";
    request.direction = app::Direction::kSfcToJwc;
    request.content = realPreview();
    ASSERT_NE(request.content, nullptr);
    host_.showPreview(request);
    ASSERT_EQ(host_.previewWindows().size(), 1u);
    window_ = host_.previewWindows().front();
    window_->resize(1200, 640);
    QApplication::processEvents();
  }

  QImage picture(std::size_t side) {
    QApplication::processEvents();
    PreviewCanvas* canvas = window_->canvas(side);
    canvas->refresh();
    return canvas->grab().toImage();
  }

  // Whether the middle of each line of `side` on layer `layer` (-1: every layer) shows ink,
  // counting only lines with no item of another layer near their middle.
  std::pair<std::size_t, std::size_t> inkedLines(std::size_t side, int layer) {
    const ui::PreviewSide& s = window_->content().sides[side];
    const QImage image = picture(side);
    const render::PaperView& view = window_->view();
    std::vector<std::uint32_t> near;
    std::size_t lines = 0, inked = 0;
    for (std::size_t i = 0; i < s.scene.items.size(); ++i) {
      const render::Item& it = s.scene.items[i];
      if (it.kind != render::ItemKind::kLine || (layer >= 0 && it.layer != layer)) continue;
      const render::SceneLine& l = s.scene.lines[it.index];
      const render::PointMm mid{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
      if (layer >= 0) {
        render::BoxMm around;
        const double r = 3 / view.pixelsPerMm();
        around.add(render::PointMm{mid.x - r, mid.y - r});
        around.add(render::PointMm{mid.x + r, mid.y + r});
        s.index->query(around, near);
        bool alone = true;
        for (const std::uint32_t k : near) alone = alone && s.scene.items[k].layer == layer;
        if (!alone) continue;
      }
      ++lines;
      inked += inkNear(image, view.toDevice(mid)) ? 1 : 0;
    }
    return {lines, inked};
  }

  RecordingHost host_;
  PreviewWindow* window_ = nullptr;
};

TEST_F(PreviewWindowTest, OpensWithBothSidesAndTheLayerList) {
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->isWindow());
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("プレビュー - 変換元: D0LS004Z.SFC (SFC)"));
  const ui::PreviewContent& c = window_->content();
  ASSERT_EQ(window_->layerList()->count(), static_cast<int>(c.layers.size()));
  for (int row = 0; row < window_->layerList()->count(); ++row) {
    const QListWidgetItem* item = window_->layerList()->item(row);
    EXPECT_EQ(item->text(), toQString(c.layerRowText(static_cast<std::size_t>(row))));
    EXPECT_EQ(item->checkState(), Qt::Checked);
  }
  // Both sides show the whole sheet at the same scale.
  const render::PaperView& view = window_->view();
  EXPECT_TRUE(view.fitted());
  // Laid out alike, but for the odd pixel of the split.
  EXPECT_EQ(window_->canvas(0)->height(), window_->canvas(1)->height());
  EXPECT_LE(std::abs(window_->canvas(0)->width() - window_->canvas(1)->width()), 1);
  const render::BoxMm shown = view.visibleArea(), frame = c.frame();
  EXPECT_LE(shown.minX, frame.minX + 1e-9);
  EXPECT_GE(shown.maxX, frame.maxX - 1e-9);
  EXPECT_LE(shown.minY, frame.minY + 1e-9);
  EXPECT_GE(shown.maxY, frame.maxY - 1e-9);
}

TEST_F(PreviewWindowTest, BothSidesHaveInkOnTheirLines) {
  for (std::size_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const auto [lines, inked] = inkedLines(side, -1);
    EXPECT_GT(lines, 500u);
    EXPECT_EQ(inked, lines);
  }
  // Ten times closer about the middle of a line, the lines still on screen keep their ink.
  const render::Scene& scene = window_->content().sides[0].scene;
  const render::SceneLine& some = scene.lines[scene.lines.size() / 2];
  const render::PointPx at =
      window_->view().toDevice({(some.start.x + some.end.x) / 2, (some.start.y + some.end.y) / 2});
  window_->zoomAt(10, QPointF(at.x, at.y));
  for (std::size_t side = 0; side < 2; ++side) {
    const QImage image = picture(side);
    const ui::PreviewSide& s = window_->content().sides[side];
    const render::BoxMm area = window_->view().visibleArea();
    std::size_t lines = 0, inked = 0;
    for (const render::Item& it : s.scene.items) {
      if (it.kind != render::ItemKind::kLine) continue;
      const render::SceneLine& l = s.scene.lines[it.index];
      const render::PointMm mid{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
      if (mid.x < area.minX + 1 || mid.x > area.maxX - 1 || mid.y < area.minY + 1 ||
          mid.y > area.maxY - 1) {
        continue;
      }
      ++lines;
      inked += inkNear(image, window_->view().toDevice(mid)) ? 1 : 0;
    }
    EXPECT_GT(lines, 10u) << side;
    EXPECT_EQ(inked, lines) << side;
  }
}

TEST_F(PreviewWindowTest, WheelZoomsAboutThePointerDragPansAndFitComesBack) {
  PreviewCanvas* canvas = window_->canvas(1);
  const render::PaperView& view = window_->view();
  const double fitScale = view.pixelsPerMm();
  const QPointF at(200, 150);
  const render::PointMm held = view.toPaper({at.x(), at.y()});
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  EXPECT_NEAR(view.pixelsPerMm(), fitScale * 1.25 * 1.25, 1e-9);
  const render::PointPx after = view.toDevice(held);
  EXPECT_NEAR(after.x, at.x(), 1e-6);
  EXPECT_NEAR(after.y, at.y(), 1e-6);
  EXPECT_FALSE(view.fitted());

  // A drag on either side moves the paper of both with the pointer.
  const render::PointMm grabbed = view.toPaper({100, 100});
  QTest::mousePress(window_->canvas(0), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(window_->canvas(0), QPoint(130, 80));
  QTest::mouseMove(window_->canvas(0), QPoint(160, 60));
  QTest::mouseRelease(window_->canvas(0), Qt::LeftButton, {}, QPoint(160, 60));
  const render::PointPx moved = view.toDevice(grabbed);
  EXPECT_NEAR(moved.x, 160, 1e-6);
  EXPECT_NEAR(moved.y, 60, 1e-6);

  window_->fitButton()->click();
  EXPECT_TRUE(view.fitted());
  EXPECT_NEAR(view.pixelsPerMm(), fitScale, 1e-9);
  window_->zoomAt(3, QPointF(10, 10));
  QTest::keyClick(window_, Qt::Key_Home);
  EXPECT_NEAR(view.pixelsPerMm(), fitScale, 1e-9);
  window_->zoomAt(3, QPointF(10, 10));
  QTest::keyClick(window_, Qt::Key_F);
  EXPECT_TRUE(view.fitted());
}

// A zoom shows the last picture scaled at once; the fresh frame is drawn off the window's thread
// and shows the same as one drawn at once. A window closed while a side is being drawn goes
// without waiting for it.
TEST_F(PreviewWindowTest, FramesAfterAZoomAreDrawnWithoutHoldingUpTheWindow) {
  PreviewCanvas* canvas = window_->canvas(1);
  const QImage atFit = picture(1);
  window_->zoomAt(4, QPointF(300, 200));
  const QImage standIn = canvas->grab().toImage();
  EXPECT_NE(standIn, atFit);
  QTest::qWait(100);  // the moving has paused: a worker draws
  for (int i = 0; i < 500 && canvas->drawing(); ++i) QTest::qWait(10);
  ASSERT_FALSE(canvas->drawing());
  const QImage drawn = canvas->grab().toImage();
  EXPECT_EQ(drawn, picture(1));
  EXPECT_NE(drawn, standIn);

  window_->zoomAt(0.5, QPointF(100, 100));
  for (int i = 0; i < 400 && !canvas->drawing(); ++i) QTest::qWait(5);
  window_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(host_.previewWindows().empty());
  window_ = nullptr;
  QThreadPool::globalInstance()->waitForDone();
  QApplication::processEvents();
}

TEST_F(PreviewWindowTest, AnUncheckedLayerLeavesBothSides) {
  // The layer of the most lines: D-STR.
  const ui::PreviewContent& c = window_->content();
  std::size_t row = 0;
  for (std::size_t r = 0; r < c.layers.size(); ++r) {
    if (c.layers[r].items[0] > c.layers[row].items[0]) row = r;
  }
  const std::array<int, 2> layer = c.layers[row].layer;
  for (std::size_t side = 0; side < 2; ++side) {
    const auto [lines, inked] = inkedLines(side, layer[side]);
    EXPECT_GT(lines, 50u) << side;
    EXPECT_EQ(inked, lines) << side;
  }
  window_->layerList()->item(static_cast<int>(row))->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(window_->content().layers[row].shown);
  for (std::size_t side = 0; side < 2; ++side) {
    const auto [lines, inked] = inkedLines(side, layer[side]);
    EXPECT_GT(lines, 50u) << side;
    EXPECT_EQ(inked, 0u) << side;
  }
}

// The result side's count of notes is a link to the report of the conversion; a layer the JWC
// drawing holds cut shows cut, its whole name in its tool tip.
TEST_F(PreviewWindowTest, NotesOpenTheReportAndCutLayerNamesShowWhole) {
  QLabel* status = window_->status(ui::kResultSide);
  EXPECT_EQ(status->textFormat(), Qt::RichText);
  EXPECT_TRUE(status->text().contains(QStringLiteral("<a href=\"notes\">変換の注記 10</a>")))
      << status->text().toStdString();
  EXPECT_FALSE(window_->status(ui::kSourceSide)->text().contains(QStringLiteral("<a ")));
  host_.recordModals = true;
  emit status->linkActivated(QStringLiteral("notes"));
  EXPECT_EQ(host_.modals, std::vector<std::string>{"変換レポート"});

  const ui::PreviewContent& c = window_->content();
  ASSERT_GE(c.layers.size(), 2u);
  QListWidgetItem* frame = window_->layerList()->item(1);
  EXPECT_TRUE(frame->text().startsWith(QStringLiteral("[0-1] D-TTL-FR  (")))
      << frame->text().toStdString();
  EXPECT_TRUE(frame->toolTip().startsWith(QStringLiteral("D-TTL-FRAM")))
      << frame->toolTip().toStdString();
  EXPECT_TRUE(window_->layerList()->item(0)->toolTip().isEmpty());
}

}  // namespace
}  // namespace plovik::qt
