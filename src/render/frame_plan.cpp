// Culling a frame by the spatial index and choosing, item by item, how much of it to draw.
#include "render/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "render/text_layout.h"

namespace plovik::render {

namespace {

// Dashes shorter than a couple of pixels blur into a solid line.
constexpr double kDashPixels = 2;
// A point is a dot of kPointDotMm; below this many pixels it is one pixel.
constexpr double kPointPixels = 2;

// Looks at the sum of all pitches, one full repeat of the pattern: 3 mm and 1 mm at 0.25 pixels
// per mm make 1 pixel, which counts as solid. A style without dashes sums to zero and never shows
// any.
bool dashesShow(const Style& style, double pixelsPerMm) {
  double period = 0;
  for (int k = 0; k < style.dash.count; ++k)
    period += style.dash.pitchMm[static_cast<std::size_t>(k)];
  return period * pixelsPerMm >= kDashPixels;
}

PointMm middle(PointMm a, PointMm b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

void planFrame(const Scene& scene, const SceneIndex& index, const PaperView& view,
               const LayerSet& layers, FramePlan& plan) {
  // Clearing keeps the vectors' capacity for the next frame. The start table has one entry more
  // than there are styles, so the last style has an end as well.
  plan.items.clear();
  plan.strokes.clear();
  plan.styleStart.assign(scene.styles.size() + 1, 0);
  plan.unsorted.clear();
  plan.unsortedStyles.clear();
  plan.visible = 0;
  const double s = view.pixelsPerMm();

  // The area grows by the widest line or dot, because ink reaches beyond the geometry: a line just
  // outside the view can still show its edge inside.
  double widest = kPointDotMm;
  for (const Style& style : scene.styles) widest = std::max(widest, style.widthMm);
  BoxMm area = view.visibleArea();
  area.minX -= widest;
  area.minY -= widest;
  area.maxX += widest;
  area.maxY += widest;

  // Takes paper positions and stores device pixels. Both vectors grow together, since the grouping
  // below pairs them by position.
  const auto add = [&](PointMm a, PointMm b, std::uint16_t style) {
    const PointPx p = view.toDevice(a), q = view.toDevice(b);
    plan.unsorted.push_back({static_cast<float>(p.x), static_cast<float>(p.y),
                             static_cast<float>(q.x), static_cast<float>(q.y)});
    plan.unsortedStyles.push_back(style);
  };
  const auto visit = [&](std::uint32_t i) {
    const Item& it = scene.items[i];
    if (!layers.test(it.layer)) return;
    const BoxMm& box = scene.itemBoxes[i];
    if (!box.meets(area)) return;
    ++plan.visible;
    const PointMm centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    const double extentPx = std::max(box.width(), box.height()) * s;
    switch (it.kind) {
      case ItemKind::kPoint:
        if (kPointDotMm * s < kPointPixels) {
          add(centre, centre, it.style);
        } else {
          plan.items.push_back(i);
        }
        return;
      case ItemKind::kText: {
        const SceneText& t = scene.texts[it.index];
        // The narrower side decides whether a text is readable; a width of zero or less falls back
        // to the height. Characters of 2 mm at 1 pixel per mm are 2 pixels, below the limit of 3,
        // so the text becomes a stroke.
        const double charMm =
            t.charWidthMm > 0 ? std::min(t.charWidthMm, t.charHeightMm) : t.charHeightMm;
        if (extentPx < kDotPixels) {
          add(centre, centre, it.style);
        } else if (charMm * s < kGreekPixels) {
          const auto c = textCorners(t);
          // Joins the middles of two opposite sides, so the stroke follows the text's angle.
          add(middle(c[0], c[3]), middle(c[1], c[2]), it.style);
        } else {
          plan.items.push_back(i);
        }
        return;
      }
      case ItemKind::kLine: {
        const Style& style = scene.styles[it.style];
        if (extentPx < kDotPixels) {
          add(centre, centre, it.style);
        } else if (style.widthMm * s <= kThinPixels && !dashesShow(style, s)) {
          const SceneLine& l = scene.lines[it.index];
          add(l.start, l.end, it.style);
        } else {
          plan.items.push_back(i);
        }
        return;
      }
      // Curves have no stroke form: they are a dot or drawn whole.
      default:
        if (extentPx < kDotPixels) {
          add(centre, centre, it.style);
        } else {
          plan.items.push_back(i);
        }
        return;
    }
  };

  // A view of the whole drawing asks the index nothing: every item is a candidate, in order.
  const bool all =
      scene.bounds.empty() || (area.minX <= scene.bounds.minX && area.minY <= scene.bounds.minY &&
                               area.maxX >= scene.bounds.maxX && area.maxY >= scene.bounds.maxY);
  if (all) {
    for (std::uint32_t i = 0; i < scene.items.size(); ++i) visit(i);
  } else {
    index.query(area, plan.candidates);
    for (const std::uint32_t i : plan.candidates) visit(i);
  }

  // Grouped by style in one counting pass, so a painter sets each pen once.
  for (const std::uint16_t style : plan.unsortedStyles) ++plan.styleStart[style + 1u];
  // Turns counts into starts. Two strokes of style 0, none of style 1 and three of style 2 give 0,
  // 2, 0, 3, which sums to 0, 2, 2, 5.
  for (std::size_t k = 1; k < plan.styleStart.size(); ++k) {
    plan.styleStart[k] += plan.styleStart[k - 1];
  }
  plan.strokes.resize(plan.unsorted.size());
  // A copy of the starts serves as write positions, so the table itself stays intact for the
  // painter. The final entry is the total and starts no group.
  std::vector<std::uint32_t> next(plan.styleStart.begin(), plan.styleStart.end() - 1);
  for (std::size_t k = 0; k < plan.unsorted.size(); ++k) {
    // Filling from front to back keeps strokes of the same style in the order they were visited.
    plan.strokes[next[plan.unsortedStyles[k]]++] = plan.unsorted[k];
  }
}

}  // namespace plovik::render
