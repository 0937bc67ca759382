// The SFC keywords: their record keywords, markers, argument layouts and what they build.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "sxf/records.h"

namespace plovik::sxf {

enum class KeywordRole : std::uint8_t { kTable, kAssembly, kFeature, kRaw };

/// Which comment markers enclose a feature: /*SXF, /*SXF3 or /*SXF3.1.
enum class Marker : std::uint8_t { kSxf, kSxf3, kSxf31 };

/// Argument layout letters: I integer, R real, S string, N count (an integer that the following
/// X or Y list must match), X real list of exactly N items, Y integer list of at least N items
/// (the first N are kept), C composite-curve code (an integer), K hatch pattern count, P hatch
/// pattern tuple (three integers, four reals). A hatching's layout "IKPCNY" stands for "IK", K
/// times "P", then "CNY". A record's layout comes from its field description (record_fields.h);
/// a raw feature's is listed with its keyword.
struct KeywordInfo {
  std::string_view fileKeyword;    // as written in the file, e.g. "line_feature"
  std::string_view recordKeyword;  // exchange keyword, e.g. "LINE"
  KeywordRole role;
  int kind;  // table kind, assembly kind, or the SXFfeature alternative index
  Marker marker;
  std::string_view (*layout)();  // the argument layout

  AssemblyKind assemblyKind() const { return static_cast<AssemblyKind>(kind); }
};

/// Every keyword of Ver.3.1 (34 of them), in a fixed order.
std::span<const KeywordInfo> allKeywords();

/// Index into allKeywords() of a file keyword, aliases included; -1 when unknown. Exact match.
[[nodiscard]] int findKeyword(std::string_view fileKeyword);

/// Index of the keyword that builds feature alternative `variantIndex`, or of a raw record's
/// keyword; -1 when none.
[[nodiscard]] int keywordOfFeature(std::size_t variantIndex, std::string_view rawKeyword);

namespace keyword_detail {

template <typename T, typename... Ts>
constexpr int alternativeIndex(const std::variant<Ts...>*) {
  constexpr bool same[] = {std::is_same_v<T, Ts>...};
  for (int i = 0; i < static_cast<int>(sizeof...(Ts)); ++i) {
    if (same[i]) return i;
  }
  return -1;
}

}  // namespace keyword_detail

/// The index of record `T` among the alternatives of SXFfeature.
template <typename T>
inline constexpr int kFeatureIndex =
    keyword_detail::alternativeIndex<T>(static_cast<const SXFfeature*>(nullptr));

inline constexpr int kRawVariant = kFeatureIndex<SXFraw_rec>;

}  // namespace plovik::sxf
