// A build without Qt paints no PNG.
#include "app/png_painter.h"

namespace plovik::app {

PngPainter linkedPngPainter() {
  return {};
}

}  // namespace plovik::app
