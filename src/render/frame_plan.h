// What one frame of a viewer draws: the items on screen, each whole where it is large enough to
// show its shape, else as the few pixels it covers, so a drawing of a million elements paints
// in the time of the pixels of the screen rather than of its elements.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "render/scene.h"
#include "render/scene_index.h"
#include "render/view.h"

namespace plovik::render {

/// The layers a picture shows, by number.
using LayerSet = std::bitset<kLayerCount>;

/// A stroke one device pixel wide, or a dot (both ends the same), in device pixels.
struct PixelStroke {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Below these sizes on screen an item's shape cannot be seen.
/// An item whose box is smaller than this on both sides is a dot at the middle of its box.
inline constexpr double kDotPixels = 1;
/// A text whose characters are less high than this cannot be read: it is a stroke along the
/// middle of its box (the text "greeked").
inline constexpr double kGreekPixels = 3;
/// A line that is no wider than this and shows no dashes is a plain stroke.
inline constexpr double kThinPixels = 1.5;

struct FramePlan {
  /// Items drawn whole, in drawing order.
  std::vector<std::uint32_t> items;
  /// Strokes and dots, grouped by style: those of style s are
  /// `strokes[styleStart[s] .. styleStart[s + 1])`.
  std::vector<PixelStroke> strokes;
  std::vector<std::uint32_t> styleStart;
  /// Items on screen on the layers shown, however they are drawn.
  std::size_t visible = 0;

  // Room the planning reuses from frame to frame.
  std::vector<std::uint32_t> candidates;
  std::vector<PixelStroke> unsorted;
  std::vector<std::uint16_t> unsortedStyles;
};

/// Plans the frame `view` shows of `scene` with the layers `layers`: the items of `index` whose
/// boxes meet the visible area (widened by the widest line), each whole, as a stroke or as a dot
/// by the sizes above. Replaces what `plan` held; reuses its memory.
void planFrame(const Scene& scene, const SceneIndex& index, const PaperView& view,
               const LayerSet& layers, FramePlan& plan);

}  // namespace plovik::render
