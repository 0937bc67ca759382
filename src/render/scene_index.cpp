// The packed R-tree of a scene's item boxes.
#include "render/scene_index.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plovik::render {

namespace {

// The square has 2^16 cells a side, so its 2^32 positions just fill the 32 bits that the sort key
// leaves for them.
constexpr std::uint32_t kHilbertSide = 1u << 16;

// Position of (x, y) along the Hilbert curve through a kHilbertSide square.
std::uint32_t hilbertIndex(std::uint32_t x, std::uint32_t y) {
  std::uint64_t d = 0;
  for (std::uint32_t s = kHilbertSide / 2; s > 0; s /= 2) {
    const std::uint32_t rx = (x & s) != 0 ? 1 : 0;
    const std::uint32_t ry = (y & s) != 0 ? 1 : 0;
    // Adds s * s positions for each quadrant the curve passes before this one: quadrants (0,0),
    // (0,1), (1,1), (1,0) give 0, 1, 2, 3.
    d += std::uint64_t{s} * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = kHilbertSide - 1 - x;
        y = kHilbertSide - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return static_cast<std::uint32_t>(d);
}

std::uint32_t cell(double v, double lo, double extent) {
  // A scene without extent along an axis puts its items in cell 0 of that axis instead of dividing
  // by zero.
  if (!(extent > 0)) return 0;
  const double t = std::clamp((v - lo) / extent, 0.0, 1.0);
  return static_cast<std::uint32_t>(t * (kHilbertSide - 1));
}

}  // namespace

SceneIndex::SceneIndex(const Scene& scene) : itemCount_(scene.itemBoxes.size()) {
  if (itemCount_ == 0) return;
  const BoxMm& all = scene.bounds;
  std::vector<std::uint64_t> keys(itemCount_);
  for (std::size_t i = 0; i < itemCount_; ++i) {
    const BoxMm& b = scene.itemBoxes[i];
    std::uint32_t h = 0;
    if (!b.empty()) {
      h = hilbertIndex(cell((b.minX + b.maxX) / 2, all.minX, all.width()),
                       cell((b.minY + b.maxY) / 2, all.minY, all.height()));
    }
    // The item index in the low half breaks ties by drawing order and lets the sort carry one
    // number per item.
    keys[i] = (std::uint64_t{h} << 32) | i;
  }
  std::sort(keys.begin(), keys.end());

  // Counts the slots of all levels for the reserve: 1000 items need 63, 4 and 1 nodes above them,
  // 1068 slots in all.
  std::size_t total = itemCount_, count = itemCount_;
  while (count > 1) {
    count = (count + kNodeSize - 1) / kNodeSize;
    total += count;
  }
  boxes_.reserve(total);
  refs_.reserve(total);
  for (const std::uint64_t key : keys) {
    const auto item = static_cast<std::uint32_t>(key & 0xffffffffu);
    boxes_.push_back(scene.itemBoxes[item]);
    refs_.push_back(item);
  }
  std::vector<std::uint64_t>().swap(keys);

  levels_.push_back(0);
  std::size_t start = 0;
  count = itemCount_;
  while (count > 1) {
    const std::size_t parents = boxes_.size();
    for (std::size_t i = 0; i < count; i += kNodeSize) {
      BoxMm box;
      for (std::size_t k = i; k < std::min(count, i + kNodeSize); ++k) box.add(boxes_[start + k]);
      boxes_.push_back(box);
      refs_.push_back(static_cast<std::uint32_t>(start + i));
    }
    levels_.push_back(parents);
    start = parents;
    count = boxes_.size() - parents;
  }
  levels_.push_back(boxes_.size());
}

void SceneIndex::query(const BoxMm& area, std::vector<std::uint32_t>& items) const {
  items.clear();
  if (itemCount_ == 0 || area.empty()) return;
  struct Visit {
    std::size_t slot;
    std::size_t level;
  };
  std::vector<Visit> stack;
  // The last entry of levels_ is an end mark, so the root's level is the one before it; a single
  // item is its own root, at level 0.
  const std::size_t top = levels_.size() - 2;
  for (std::size_t slot = levels_[top]; slot < levels_[top + 1]; ++slot)
    stack.push_back({slot, top});
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    if (!boxes_[v.slot].meets(area)) continue;
    if (v.level == 0) {
      items.push_back(refs_[v.slot]);
      continue;
    }
    const std::size_t first = refs_[v.slot];
    // The last node of a level may have fewer than sixteen children; their level ends where the
    // node's own level starts.
    const std::size_t end = std::min(first + kNodeSize, levels_[v.level]);
    for (std::size_t child = first; child < end; ++child) stack.push_back({child, v.level - 1});
  }
  // The stack yields items out of drawing order; sorting the indexes restores it.
  std::sort(items.begin(), items.end());
}

}  // namespace plovik::render
