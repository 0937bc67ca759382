// The listing of a JWC drawing, counted from its read lists.
#include "app/jwc_info.h"

#include "common/number_text.h"
#include "jwc/reader.h"

namespace plovik::app {

JwcInfo jwcInfo(const jwc::JwcDrawing& d) {
  JwcInfo info;
  info.title = d.title;
  info.oldLayout = d.oldLayout != 0;
  info.paperCode = numtext::truncateToInt32(d.headerValues[jwc::kPaperCodeIndex]);
  info.paperLongSideMm = jwc::paperLongSideMm(info.paperCode);
  info.unitsPerMm = d.headerValues[jwc::kPaperLongSideUnitsIndex] / info.paperLongSideMm;

  info.elements = jwc::countReadElements(d);

  std::array<std::size_t, jwc::kLayerCount> perLayer{};
  for (const auto& e : d.readLines) ++perLayer[e.layer];
  for (const auto& e : d.readArcs) ++perLayer[e.layer];
  for (const auto& e : d.readTexts) ++perLayer[e.layer];
  for (const auto& e : d.readPoints) ++perLayer[e.layer];
  for (std::size_t layer = 0; layer < jwc::kLayerCount; ++layer) {
    if (perLayer[layer] == 0) continue;
    info.layers.push_back({layer, std::string(d.layerName(layer)), perLayer[layer]});
  }

  for (std::size_t k = 1; k < jwc::kTextKindCount; ++k) info.textKinds[k - 1] = d.textKinds[k];
  return info;
}

std::optional<JwcInfo> readJwcInfo(const std::filesystem::path& file, Reporter& reporter) {
  jwc::JwcDrawing drawing;
  if (jwc::readJwcFile(drawing, file, reporter) != 1) return std::nullopt;
  return jwcInfo(drawing);
}

}  // namespace plovik::app
