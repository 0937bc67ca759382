// The part of the paper a picture frames.
#include "render/paper.h"

namespace plovik::render {

BoxMm pictureFrame(const Scene& scene) {
  BoxMm frame = scene.paper;
  frame.add(scene.bounds);
  if (frame.empty()) frame.add(PointMm{0, 0});
  frame.minX -= kPictureMarginMm;
  frame.minY -= kPictureMarginMm;
  frame.maxX += kPictureMarginMm;
  frame.maxY += kPictureMarginMm;
  return frame;
}

}  // namespace plovik::render
