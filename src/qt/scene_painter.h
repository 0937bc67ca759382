// Painting a drawing's scene with a QPainter: the PNG of `plovik render` and the preview window.
//
// Use, in a viewer that pans and zooms:
//   const render::SceneIndex index(scene);                    // once per scene
//   QTransform toDevice = qt::paperToDevice(frameShown, widget->rect());
//   index.query(visiblePaperBox, items);                      // what lies on screen
//   qt::paintScene(painter, scene, toDevice, items, shownLayers);
#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "render/frame_plan.h"
#include "render/scene.h"
#include "render/view.h"

class QPainter;

namespace plovik::qt {

/// The layers a picture shows, by number.
using LayerSet = render::LayerSet;
inline LayerSet allLayers() {
  return LayerSet().set();
}

/// The transform that shows `frame` (paper millimetres, y up) as large as fits in `target`
/// (device pixels, y down), centred, with the paper's proportions kept.
QTransform paperToDevice(const render::BoxMm& frame, const QRectF& target);

/// Paints the paper and the items `items` of `scene` (indexes into `scene.items`, in drawing
/// order) whose layer `layers` holds. `toDevice` maps paper millimetres to the painter's
/// coordinates; the painter's state is restored afterwards. Lines keep their width on paper but
/// are never thinner than a device pixel, so every line shows at any zoom.
void paintScene(QPainter& painter, const render::Scene& scene, const QTransform& toDevice,
                std::span<const std::uint32_t> items, const LayerSet& layers = allLayers());

/// As above with every item.
void paintScene(QPainter& painter, const render::Scene& scene, const QTransform& toDevice,
                const LayerSet& layers = allLayers());

/// The map of a view as a QTransform.
QTransform toQTransform(const render::Affine& map);

/// Paints one frame of a viewer: the paper and the items `plan` draws whole (mapped by `view`),
/// then its strokes and dots, one device-independent pixel wide, each in its style's colour.
/// The painter's state is restored afterwards.
void paintFrame(QPainter& painter, const render::Scene& scene, const render::PaperView& view,
                const render::FramePlan& plan, const LayerSet& layers);

/// The longest side of a picture `sceneImage` makes.
inline constexpr int kMaxImageSide = 16384;

/// The picture of `render::pictureFrame(scene)`, `widthPx` wide (its height keeps the frame's
/// proportions; both sides are brought within kMaxImageSide), on the table colour around a white
/// sheet. Needs a QGuiApplication for the fonts.
QImage sceneImage(const render::Scene& scene, int widthPx);

/// Writes `sceneImage(scene, widthPx)` as a PNG file, whole or not at all; the error when it
/// could not be encoded or written.
[[nodiscard]] std::error_code writeScenePng(const render::Scene& scene,
                                            const std::filesystem::path& path, int widthPx);

}  // namespace plovik::qt
