// A spatial index of a scene's items, so a viewer draws only what lies on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/scene.h"

namespace plovik::render {

/// A packed R-tree over `Scene::itemBoxes`: items sorted along a Hilbert curve through their
/// centres, sixteen to a node, the nodes packed level by level. Built once (n log n), queried
/// many times; holds no pointer into the scene.
class SceneIndex {
 public:
  explicit SceneIndex(const Scene& scene);

  /// Replaces `items` by the indexes of the items whose boxes meet `area`, in drawing order.
  void query(const BoxMm& area, std::vector<std::uint32_t>& items) const;

  std::size_t size() const { return itemCount_; }

 private:
  static constexpr std::size_t kNodeSize = 16;
  std::size_t itemCount_ = 0;
  // Boxes of the items (in Hilbert order), then of each level of nodes up to the root.
  std::vector<BoxMm> boxes_;
  // For an item slot: the item's index; for a node: the slot of its first child.
  std::vector<std::uint32_t> refs_;
  // Where each level starts in `boxes_`, the items' level first, and where the last one ends.
  std::vector<std::size_t> levels_;
};

}  // namespace plovik::render
