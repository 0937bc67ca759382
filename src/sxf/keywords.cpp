// The keyword table: one row per SFC keyword of Ver.3.1 plus the aliases other writers use.
#include "sxf/keywords.h"

#include <array>

#include "sxf/record_fields.h"

namespace plovik::sxf {

namespace {

using R = KeywordRole;
using M = Marker;

// Has the layout worked out from the record's field description, so the letters need no second
// list here. The static is set up once per record type and outlives the call, which keeps the
// returned view valid.
template <typename Rec>
std::string_view recordLayout() {
  static const FieldLayout layout = layoutOf<Rec>();
  return layout.view();
}

// Takes the layout as a template argument so that each raw row gets a function of the same plain
// signature that KeywordInfo::layout points to.
template <const char* kLayout>
std::string_view rawLayout() {
  return kLayout;
}

template <typename Rec>
constexpr KeywordInfo table(std::string_view file, std::string_view record, int kind) {
  return {file, record, R::kTable, kind, M::kSxf, &recordLayout<Rec>};
}

// The enum value is stored as an int and turned back by KeywordInfo::assemblyKind().
template <typename Rec>
constexpr KeywordInfo assembly(std::string_view file, std::string_view record, AssemblyKind kind) {
  return {file, record, R::kAssembly, static_cast<int>(kind), M::kSxf, &recordLayout<Rec>};
}

// The kind is the record's place in SXFfeature. For a type that is no alternative it would be -1,
// and building kRows in keywordOfFeature() would then fail to compile.
template <typename Rec>
constexpr KeywordInfo feature(std::string_view file, std::string_view record,
                              Marker marker = M::kSxf) {
  return {file, record, R::kFeature, kFeatureIndex<Rec>, marker, &recordLayout<Rec>};
}

// Raw rows share one kind, kRawVariant, so only the record keyword tells them apart.
template <const char* kLayout>
constexpr KeywordInfo raw(std::string_view file, std::string_view record, Marker marker) {
  return {file, record, R::kRaw, kRawVariant, marker, &rawLayout<kLayout>};
}

// The features without an exchange record, by their argument layouts.
constexpr char kSymbolLayout[] = "IIISRRRR";
// Twelve arguments: seven strings, three integers, two strings.
constexpr char kAttributeLayout[] = "SSSSSSSIIISS";

// Aliases follow the keyword they stand for; allKeywords() shows only the first 34 rows.
constexpr std::array<KeywordInfo, 37> kKeywords = {{
    table<SXFlayer_rec>("layer_feature", "LAYER", kTableLayer),
    table<SXFpre_colour_rec>("pre_defined_colour_feature", "PRE_COLOUR", kTablePreColour),
    table<SXFuser_colour_rec>("user_defined_colour_feature", "USER_COLOUR", kTableUserColour),
    table<SXFpre_linetype_rec>("pre_defined_font_feature", "PRE_LINETYPE", kTablePreLineType),
    table<SXFuser_linetype_rec>("user_defined_font_feature", "USER_LINETYPE", kTableUserLineType),
    table<SXFwidth_rec>("width_feature", "WIDTH", kTableWidth),
    table<SXFfont_rec>("text_font_feature", "FONT", kTableFont),
    assembly<SXFsheet_rec>("drawing_sheet_feature", "SHEET", AssemblyKind::kSheet),
    assembly<SXFsfig_rec>("sfig_org_feature", "SFIG", AssemblyKind::kFigure),
    assembly<SXFcurve_rec>("composite_curve_org_feature", "CURVE", AssemblyKind::kCurve),
    feature<SXFline_rec>("line_feature", "LINE"),
    feature<SXFpolyline_rec>("polyline_feature", "POLYLINE"),
    feature<SXFcircle_rec>("circle_feature", "CIRCLE"),
    feature<SXFarc_rec>("arc_feature", "ARC"),
    feature<SXFellipse_rec>("ellipse_feature", "ELLIPSE"),
    feature<SXFellipse_arc_rec>("ellipse_arc_feature", "ELLIPSE_ARC"),
    feature<SXFspline_rec>("spline_feature", "SPLINE"),
    feature<SXFtext_rec>("text_string_feature", "TEXT"),
    feature<SXFmarker_rec>("point_marker_feature", "POINT_MARKER"),
    feature<SXFsfig_locate_rec>("sfig_locate_feature", "SFIG_LOCATE"),
    feature<SXFlinear_dim_rec>("linear_dim_feature", "LINEAR_DIMENSION"),
    feature<SXFangular_dim_rec>("angular_dim_feature", "ANGULAR_DIMENSION"),
    feature<SXFradius_dim_rec>("radius_dim_feature", "RADIUS_DIMENSION"),
    feature<SXFdiameter_dim_rec>("diameter_dim_feature", "DIAMETER_DIMENSION"),
    feature<SXFlabel_rec>("label_feature", "LABEL"),
    feature<SXFballoon_rec>("balloon_feature", "BALLOON"),
    feature<SXFhatching_rec>("fill_area_style_hatching_feature", "FILL_AREA_STYLE_HATCHING"),
    feature<SXFexternal_hatch_rec>("externally_defined_hatch_feature", "EXTERNALLY_DEFINED_HATCH"),
    feature<SXFfill_colour_rec>("fill_area_style_colour_feature", "FILL_AREA_STYLE_COLOUR"),
    feature<SXFtiles_rec>("fill_area_style_tiles_feature", "FILL_AREA_STYLE_TILES"),
    raw<kSymbolLayout>("externally_defined_symbol_feature", "EXTERNALLY_DEFINED_SYMBOL", M::kSxf),
    raw<kAttributeLayout>("drawing_attribute_feature", "ATTRIBUTE", M::kSxf3),
    feature<SXFclothoid_rec>("clothoid_feature", "CLOTHOID", M::kSxf31),
    feature<SXFcurve_dim_rec>("curve_dim_feature", "CURVE_DIMENSION", M::kSxf31),
    // Aliases.
    assembly<SXFcurve_rec>("composite_curve_feature", "CURVE", AssemblyKind::kCurve),
    raw<kSymbolLayout>("symbol_externally_defined_feature", "EXTERNALLY_DEFINED_SYMBOL", M::kSxf),
    feature<SXFtiles_rec>("fill_area_style_tiles_hatching_feature", "FILL_AREA_STYLE_TILES"),
}};

}  // namespace

// The count 34 also appears in findKeyword() and keywordOfFeature(). A new keyword has to go
// before the aliases, with each of these counts and the array size raised together.
std::span<const KeywordInfo> allKeywords() {
  return std::span<const KeywordInfo>(kKeywords.data(), 34);
}

int findKeyword(std::string_view fileKeyword) {
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    if (kKeywords[i].fileKeyword == fileKeyword) {
      // An alias stands for the row of the same record keyword among the 34.
      if (i >= 34) {
        // For example, "composite_curve_feature" is row 34 with record keyword CURVE, which row 9
        // has too, so the result is 9. Callers thus get an index that is valid in allKeywords().
        for (std::size_t j = 0; j < 34; ++j) {
          if (kKeywords[j].recordKeyword == kKeywords[i].recordKeyword) return static_cast<int>(j);
        }
      }
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Features with a record are looked up by variant index in a table made at compile time; raw ones
// share an index and are searched by record keyword.
int keywordOfFeature(std::size_t variantIndex, std::string_view rawKeyword) {
  // The row of each feature with a record, found once.
  static constexpr auto kRows = [] {
    // Alternatives without a kFeature row keep -1, the raw one among them.
    std::array<int, std::variant_size_v<SXFfeature>> rows{};
    rows.fill(-1);
    // Runs from row 33 down to 0, so if two rows had the same kind the earlier one would win.
    for (std::size_t i = 34; i-- > 0;) {
      // Table and assembly kinds are numbered separately and could equal a variant index, so the
      // role has to be checked first.
      if (kKeywords[i].role == R::kFeature) {
        rows[static_cast<std::size_t>(kKeywords[i].kind)] = static_cast<int>(i);
      }
    }
    return rows;
  }();
  // The size check also turns the index of a valueless variant, std::variant_npos, into -1.
  if (variantIndex != kRawVariant) return variantIndex < kRows.size() ? kRows[variantIndex] : -1;
  for (std::size_t i = 0; i < 34; ++i) {
    const KeywordInfo& k = kKeywords[i];
    if (k.role == R::kRaw && k.recordKeyword == rawKeyword) return static_cast<int>(i);
  }
  return -1;
}

std::string_view featureKeyword(const SXFfeature& feature) {
  // A raw record carries its own keyword, which is returned without being looked up in the table.
  if (const auto* raw = std::get_if<SXFraw_rec>(&feature)) return raw->keyword;
  // The empty raw keyword is never compared, since raw records have returned above.
  const int k = keywordOfFeature(feature.index(), {});
  return k < 0 ? std::string_view() : kKeywords[static_cast<std::size_t>(k)].recordKeyword;
}

}  // namespace plovik::sxf
