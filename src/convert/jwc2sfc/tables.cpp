// The tables of an SFC file from a JWC drawing: layers, colours, line types, widths and the font.
#include "convert/jwc2sfc/tables.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "common/own_strings.h"
#include "convert/jwc2sfc/layer_names.h"

namespace plovik::jwc2sfc {

namespace {

constexpr std::string_view kContinuousName = "continuous";

// The id of the first entry before `i` with the same code, or -1 when there is none: a table
// entry is written once and shared by every JWC pen or line type that chooses it.
template <typename TableCodes, typename Ids>
std::int32_t earlierEntryId(const TableCodes& codes, const Ids& ids, std::size_t i) {
  for (std::size_t j = 0; j < i; ++j) {
    if (codes[j] == codes[i]) return ids[j];
  }
  return -1;
}

void writeLayers(sxf::SxfFile& file, const jwc::JwcDrawing& drawing, Codes& codes) {
  std::array<bool, jwc::kLayerCount> used{};
  const auto mark = [&](const auto& list) {
    for (const auto& element : list) used[element.layer] = true;
  };
  mark(drawing.readLines);
  mark(drawing.readArcs);
  mark(drawing.readTexts);
  mark(drawing.readPoints);
  const auto names = layerNamesFor(drawing, used);
  sxf::SXFlayer_rec record;
  record.layerFlag = 1;
  for (std::size_t i = 0; i < jwc::kLayerCount; ++i) {
    if (!used[i]) continue;
    record.name = names[i];
    codes.layerIds[i] = file.SXFwrite_table(sxf::kTableLayer, record);
  }
}

void writeColours(sxf::SxfFile& file, Codes& codes) {
  sxf::SXFpre_colour_rec record;
  for (std::size_t i = 0; i < kSxfColourNames.size(); ++i) {
    record.name = kSxfColourNames[i];
    codes.colourIds[i] = file.SXFwrite_table(sxf::kTablePreColour, record);
  }
}

void writeLineTypes(sxf::SxfFile& file, const jwc::JwcDrawing& drawing,
                    const JwcToSfcSettings& settings, Codes& codes) {
  // Two JWC line types that choose the same SXF line type would make a duplicate, which the
  // file refuses: the second uses the entry of the first.
  std::array<std::int32_t, kJwcMappedLineTypeCount> lineTypeCodes{};
  sxf::SXFpre_linetype_rec record;
  for (int t = 1; t <= kJwcMappedLineTypeCount; ++t) {
    const auto i = static_cast<std::size_t>(t - 1);
    lineTypeCodes[i] = settings.lineTypeIndex(t) + 1;
    codes.lineTypeIds[i] = earlierEntryId(lineTypeCodes, codes.lineTypeIds, i);
    if (codes.lineTypeIds[i] >= 0) continue;
    record.name = settings.lineTypeName(t);
    codes.lineTypeIds[i] = file.SXFwrite_table(sxf::kTablePreLineType, record);
  }
  sxf::SXFuser_linetype_rec auxiliary;
  auxiliary.name = sjis::kAuxiliaryLineName;
  auxiliary.segmentCount = static_cast<int>(kAuxiliaryLineTypePitchesMm.size());
  auxiliary.pitch[0] = kAuxiliaryLineTypePitchesMm[0];
  auxiliary.pitch[1] = kAuxiliaryLineTypePitchesMm[1];
  codes.lineTypeIds[kJwcMappedLineTypeCount] =
      file.SXFwrite_table(sxf::kTableUserLineType, auxiliary);
  // Elements of a line type the tables do not know are drawn continuous, which must then be
  // declared.
  codes.continuousId = 0;
  for (std::size_t i = 0; i < lineTypeCodes.size(); ++i) {
    if (lineTypeCodes[i] == 1 && codes.lineTypeIds[i] > 0) {
      codes.continuousId = codes.lineTypeIds[i];
      break;
    }
  }
  if (codes.continuousId <= 0) {
    const auto unknown = [](const auto& list) {
      for (const auto& element : list) {
        if (element.lineType < 1 || element.lineType > kJwcLineTypeCount) return true;
      }
      return false;
    };
    if (unknown(drawing.readLines) || unknown(drawing.readArcs)) {
      codes.continuousId = file.SXFwrite_table(
          sxf::kTablePreLineType, sxf::SXFpre_linetype_rec{std::string(kContinuousName)});
    }
  }
}

void writeWidths(sxf::SxfFile& file, const JwcToSfcSettings& settings, Codes& codes) {
  // Pens of the same width share its entry, as line types do.
  std::array<int, kJwcPenCount> widthIndexes{};
  sxf::SXFwidth_rec record;
  for (int pen = 1; pen <= kJwcPenCount; ++pen) {
    const auto i = static_cast<std::size_t>(pen - 1);
    widthIndexes[i] = settings.penWidthIndex(pen);
    codes.widthIds[i] = earlierEntryId(widthIndexes, codes.widthIds, i);
    if (codes.widthIds[i] >= 0) continue;
    record.width = settings.penWidthMm(pen);
    codes.widthIds[i] = file.SXFwrite_table(sxf::kTableWidth, record);
  }
}

}  // namespace

int writeTables(sxf::SxfFile& file, const jwc::JwcDrawing& drawing,
                const JwcToSfcSettings& settings, Codes& codes) {
  writeLayers(file, drawing, codes);
  writeColours(file, codes);
  writeLineTypes(file, drawing, settings, codes);
  writeWidths(file, settings, codes);
  return file.SXFwrite_table(sxf::kTableFont, sxf::SXFfont_rec{std::string(sjis::kFontName)});
}

}  // namespace plovik::jwc2sfc
