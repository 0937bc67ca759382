// The keyword table: one row per SFC keyword of Ver.3.1 plus the aliases other writers use.
#include "sxf/keywords.h"

#include <array>

#include "sxf/records.h"

namespace plovik::sxf {

namespace {

using R = KeywordRole;
using M = Marker;

// Building blocks of dimensions: extension line, terminator, text part.
#define SXF_E "IRRRRRR"
#define SXF_A "IIRRR"
#define SXF_T "IISRRRRRRRII"

// Aliases follow the keyword they stand for; allKeywords() shows only the first 34 rows.
constexpr std::array<KeywordInfo, 37> kKeywords = {{
    {"layer_feature", "LAYER", R::kTable, kTableLayer, M::kSxf, "SI"},
    {"pre_defined_colour_feature", "PRE_COLOUR", R::kTable, kTablePreColour, M::kSxf, "S"},
    {"user_defined_colour_feature", "USER_COLOUR", R::kTable, kTableUserColour, M::kSxf, "III"},
    {"pre_defined_font_feature", "PRE_LINETYPE", R::kTable, kTablePreLineType, M::kSxf, "S"},
    {"user_defined_font_feature", "USER_LINETYPE", R::kTable, kTableUserLineType, M::kSxf, "SNX"},
    {"width_feature", "WIDTH", R::kTable, kTableWidth, M::kSxf, "R"},
    {"text_font_feature", "FONT", R::kTable, kTableFont, M::kSxf, "S"},
    {"drawing_sheet_feature", "SHEET", R::kAssembly, kAssemblySheet, M::kSxf, "SIIII"},
    {"sfig_org_feature", "SFIG", R::kAssembly, kAssemblyFigure, M::kSxf, "SI"},
    {"composite_curve_org_feature", "CURVE", R::kAssembly, kAssemblyCurve, M::kSxf, "IIII"},
    {"line_feature", "LINE", R::kFeature, 0, M::kSxf, "IIIIRRRR"},
    {"polyline_feature", "POLYLINE", R::kFeature, 1, M::kSxf, "IIIINXX"},
    {"circle_feature", "CIRCLE", R::kFeature, 2, M::kSxf, "IIIIRRR"},
    {"arc_feature", "ARC", R::kFeature, 3, M::kSxf, "IIIIRRRIRR"},
    {"ellipse_feature", "ELLIPSE", R::kFeature, 4, M::kSxf, "IIIIRRRRR"},
    {"ellipse_arc_feature", "ELLIPSE_ARC", R::kFeature, 5, M::kSxf, "IIIIRRRRIRRR"},
    {"spline_feature", "SPLINE", R::kFeature, 6, M::kSxf, "IIIIINXX"},
    {"text_string_feature", "TEXT", R::kFeature, 7, M::kSxf, "IIISRRRRRRRII"},
    {"point_marker_feature", "POINT_MARKER", R::kFeature, 8, M::kSxf, "IIRRIRR"},
    {"sfig_locate_feature", "SFIG_LOCATE", R::kFeature, 9, M::kSxf, "ISRRRRR"},
    {"linear_dim_feature", "LINEAR_DIMENSION", R::kFeature, 10, M::kSxf,
     "IIIIRRRR" SXF_E SXF_E SXF_A SXF_A SXF_T},
    {"angular_dim_feature", "ANGULAR_DIMENSION", R::kFeature, 11, M::kSxf,
     "IIIIRRRRR" SXF_E SXF_E SXF_A SXF_A SXF_T},
    {"radius_dim_feature", "RADIUS_DIMENSION", R::kFeature, 12, M::kSxf, "IIIIRRRR" SXF_A SXF_T},
    {"diameter_dim_feature", "DIAMETER_DIMENSION", R::kFeature, 13, M::kSxf,
     "IIIIRRRR" SXF_A SXF_A SXF_T},
    {"label_feature", "LABEL", R::kFeature, 14, M::kSxf, "IIIINXXIR" SXF_T},
    {"balloon_feature", "BALLOON", R::kFeature, 15, M::kSxf, "IIIINXXRRRIR" SXF_T},
    {"fill_area_style_hatching_feature", "FILL_AREA_STYLE_HATCHING", R::kFeature, 16, M::kSxf,
     "IK"},
    {"externally_defined_hatch_feature", "EXTERNALLY_DEFINED_HATCH", R::kFeature, 17, M::kSxf,
     "ISINY"},
    {"fill_area_style_colour_feature", "FILL_AREA_STYLE_COLOUR", R::kFeature, 18, M::kSxf, "IIINY"},
    {"fill_area_style_tiles_feature", "FILL_AREA_STYLE_TILES", R::kFeature, 19, M::kSxf,
     "ISIRRRRRRRRRINY"},
    {"externally_defined_symbol_feature", "EXTERNALLY_DEFINED_SYMBOL", R::kRaw, kRawVariant,
     M::kSxf, "IIISRRRR"},
    {"drawing_attribute_feature", "ATTRIBUTE", R::kRaw, kRawVariant, M::kSxf3, "SSSSSSSIIISS"},
    {"clothoid_feature", "CLOTHOID", R::kRaw, kRawVariant, M::kSxf31, "IIIIRRRIRRR"},
    {"curve_dim_feature", "CURVE_DIMENSION", R::kRaw, kRawVariant, M::kSxf31,
     "IIIIRRRRR" SXF_E SXF_E SXF_A SXF_A SXF_T},
    // Aliases.
    {"composite_curve_feature", "CURVE", R::kAssembly, kAssemblyCurve, M::kSxf, "IIII"},
    {"symbol_externally_defined_feature", "EXTERNALLY_DEFINED_SYMBOL", R::kRaw, kRawVariant,
     M::kSxf, "IIISRRRR"},
    {"fill_area_style_tiles_hatching_feature", "FILL_AREA_STYLE_TILES", R::kFeature, 19, M::kSxf,
     "ISIRRRRRRRRRINY"},
}};

#undef SXF_E
#undef SXF_A
#undef SXF_T

}  // namespace

std::span<const KeywordInfo> allKeywords() {
  return std::span<const KeywordInfo>(kKeywords.data(), 34);
}

int findKeyword(std::string_view fileKeyword) {
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    if (kKeywords[i].fileKeyword == fileKeyword) {
      // An alias stands for the row of the same record keyword among the 34.
      if (i >= 34) {
        for (std::size_t j = 0; j < 34; ++j) {
          if (kKeywords[j].recordKeyword == kKeywords[i].recordKeyword) return static_cast<int>(j);
        }
      }
      return static_cast<int>(i);
    }
  }
  return -1;
}

int keywordOfFeature(std::size_t variantIndex, std::string_view rawKeyword) {
  for (std::size_t i = 0; i < 34; ++i) {
    const KeywordInfo& k = kKeywords[i];
    if (k.role == R::kFeature && static_cast<std::size_t>(k.kind) == variantIndex) {
      return static_cast<int>(i);
    }
    if (k.role == R::kRaw && variantIndex == kRawVariant && k.recordKeyword == rawKeyword) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string_view featureKeyword(const SXFfeature& feature) {
  if (const auto* raw = std::get_if<SXFraw_rec>(&feature)) return raw->keyword;
  const int k = keywordOfFeature(feature.index(), {});
  return k < 0 ? std::string_view() : kKeywords[static_cast<std::size_t>(k)].recordKeyword;
}

}  // namespace plovik::sxf
