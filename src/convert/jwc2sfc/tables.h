// The tables of an SFC file written from a JWC drawing, and the codes its elements take from them.
#pragma once

#include <array>
#include <cstdint>

#include "convert/jwc2sfc/settings.h"
#include "jwc/drawing.h"
#include "sxf/sxf_file.h"

namespace plovik::jwc2sfc {

/// The table codes and the scale every element is written with, fixed once the tables are.
struct Codes {
  double scale = 1.0;  ///< mm on paper per drawing unit
  std::array<std::int32_t, jwc::kLayerCount> layerIds{};
  std::array<std::int32_t, 16> colourIds{};  ///< by SXF colour code - 1
  std::array<std::int32_t, kJwcLineTypeCount> lineTypeIds{};
  std::int32_t continuousId = 0;  ///< for line types the tables do not know; 0 when none is
  std::array<std::int32_t, kJwcPenCount> widthIds{};
};

/// Writes the tables of `drawing`'s SFC file to `file`: the layers its elements use, the 16
/// predefined colours, the line types of JWC line types 1 to 8 (two that choose the same SXF line
/// type share one entry), the auxiliary line as the user line type "補助線", "continuous" when an
/// element of an unknown line type needs it, the widths of pens 1 to 6 (shared alike) and the
/// font "ＭＳ ゴシック". Fills the ids of `codes` (an entry the library refuses keeps its negative
/// result, and the library has put its line on the notes stream). Returns the font's result: its
/// id, negative when refused.
[[nodiscard]] int writeTables(sxf::SxfFile& file, const jwc::JwcDrawing& drawing,
                              const JwcToSfcSettings& settings, Codes& codes);

}  // namespace plovik::jwc2sfc
