/*
 * Checks the spatial index against a plain walk over the same boxes. Random boxes go into a bare
 * scene, the index is built from it, and both answer the same queries. Results are compared as
 * whole vectors, so the order of the indices counts as well as their presence. The random seed is
 * fixed, which makes a failure repeatable.
 */
#include "render/scene_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace plovik::render {
namespace {

// Each box gets a default item, so items and boxes stay parallel and a box's position is its
// item's index.
Scene sceneOfBoxes(const std::vector<BoxMm>& boxes) {
  Scene scene;
  for (const BoxMm& b : boxes) {
    scene.items.push_back({});
    scene.itemBoxes.push_back(b);
    scene.bounds.add(b);
  }
  return scene;
}

std::vector<std::uint32_t> bruteForce(const Scene& scene, const BoxMm& area) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < scene.itemBoxes.size(); ++i) {
    if (scene.itemBoxes[i].meets(area)) out.push_back(i);
  }
  return out;
}

BoxMm box(double x0, double y0, double x1, double y1) {
  BoxMm b;
  b.add(PointMm{x0, y0});
  b.add(PointMm{x1, y1});
  return b;
}

// Every query finds what a walk over all boxes finds, in drawing order, for scenes small enough
// to be one node and large enough to have several levels.
TEST(SceneIndexTest, FindsWhatAWalkOverAllItemsFinds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(0, 1000), size(0, 30);
  for (const std::size_t n : {1u, 5u, 16u, 17u, 300u, 5000u}) {
    SCOPED_TRACE(n);
    std::vector<BoxMm> boxes;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = at(random), y = at(random);
      // Every seventh box, starting with the first, is a single point, so boxes without any area
      // are searched too.
      boxes.push_back(i % 7 == 0 ? box(x, y, x, y) : box(x, y, x + size(random), y + size(random)));
    }
    const Scene scene = sceneOfBoxes(boxes);
    const SceneIndex index(scene);
    EXPECT_EQ(index.size(), n);
    std::vector<std::uint32_t> found;
    for (int q = 0; q < 50; ++q) {
      const double x = at(random), y = at(random), w = size(random) * 5;
      const BoxMm area = box(x, y, x + w, y + w / 2);
      index.query(area, found);
      EXPECT_EQ(found, bruteForce(scene, area));
    }
    // Corners start below 1000 and sides stay below 30, so this area takes in every box and the
    // next one, from 2000 on, meets none.
    index.query(box(-1, -1, 2000, 2000), found);
    EXPECT_EQ(found.size(), n);
    index.query(box(2000, 2000, 3000, 3000), found);
    EXPECT_TRUE(found.empty());
  }
}

TEST(SceneIndexTest, EmptySceneAndEmptyArea) {
  const SceneIndex none(Scene{});
  // The vector starts with leftovers to show that a query replaces its contents instead of adding
  // to them.
  std::vector<std::uint32_t> found{1, 2};
  none.query(box(0, 0, 1, 1), found);
  EXPECT_TRUE(found.empty());
  const SceneIndex one(sceneOfBoxes({box(0, 0, 1, 1)}));
  // A box to which no point was added meets nothing, even in a scene that has an item.
  one.query(BoxMm{}, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace plovik::render
