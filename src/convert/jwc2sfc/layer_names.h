// The layer names an SFC file receives for the layers of a JWC drawing.
#pragma once

#include <array>
#include <string>

#include "jwc/drawing.h"

namespace plovik::jwc2sfc {

/// The names of the layers `used` marks, empty for the others. Each is the layer's own name (up to
/// 8 bytes, a lead byte without its trail byte at the end dropped) with a counter appended once for
/// every earlier layer of the same name, and further while the result repeats a name already
/// given, since a repeated layer name is refused; an unnamed layer is "Dummy_layer" and the
/// counter.
std::array<std::string, jwc::kLayerCount> layerNamesFor(
    const jwc::JwcDrawing& drawing, const std::array<bool, jwc::kLayerCount>& used);

}  // namespace plovik::jwc2sfc
