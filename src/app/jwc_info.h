// What `plovik info` shows of a JWC drawing: its header, element counts, layers and text kinds,
// gathered here and printed by the front end.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/element_counts.h"
#include "common/reporter.h"
#include "jwc/drawing.h"

namespace plovik::app {

struct JwcLayerUse {
  std::size_t layer = 0;  ///< 0..255: group × 16 + layer within the group
  std::string name;       ///< Shift_JIS, empty when the layer has none
  std::size_t elements = 0;
};

struct JwcInfo {
  std::string title;  ///< Shift_JIS
  bool oldLayout = false;
  int paperCode = 0;
  int paperLongSideMm = 0;  ///< as `jwc::paperLongSideMm` gives it for the paper code
  double unitsPerMm = 0;    ///< drawing units per millimetre on paper
  jwc::JwcElementCounts elements;
  std::vector<JwcLayerUse> layers;               ///< the layers holding elements, in order
  std::array<jwc::JwcTextKind, 10> textKinds{};  ///< text kinds 1 to 10
};

/// The listing of a drawing that has been read (its read lists).
JwcInfo jwcInfo(const jwc::JwcDrawing& drawing);

/// Reads the JWC drawing `file` for its listing. Nothing when the reader refuses it, having
/// reported the reader's message.
[[nodiscard]] std::optional<JwcInfo> readJwcInfo(const std::filesystem::path& file,
                                                 Reporter& reporter);

}  // namespace plovik::app
