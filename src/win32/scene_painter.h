// Painting one frame of a viewer with GDI: the paper, the items its plan draws whole in the
// shapes the SVG writer gives them, then its strokes and dots one pixel wide.
#pragma once

#include <windows.h>

#include "render/frame_plan.h"
#include "render/scene.h"
#include "render/view.h"

namespace plovik::win32 {

/// Paints `plan` of `scene` as `view` maps it, on `dc` (device pixels, y down), with the layers
/// `layers`. Lines keep their width on paper but are never thinner than a pixel. The state of
/// `dc` is restored afterwards.
void paintFrame(HDC dc, const render::Scene& scene, const render::PaperView& view,
                const render::FramePlan& plan, const render::LayerSet& layers);

}  // namespace plovik::win32
