// The SFC keywords: their record keywords, markers, argument layouts and what they build.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace plovik::sxf {

enum class KeywordRole : std::uint8_t { kTable, kAssembly, kFeature, kRaw };

/// Which comment markers enclose a feature: /*SXF, /*SXF3 or /*SXF3.1.
enum class Marker : std::uint8_t { kSxf, kSxf3, kSxf31 };

/// Argument layout letters: I integer, R real, S string, N count (an integer that the following
/// X lists must match), X real list of exactly N items, Y integer list of at least N items (the
/// first N are kept), P hatch pattern tuple (three integers, four reals). The hatching feature's
/// layout is "IK" + k times "P" + "INY", K being the pattern count.
struct KeywordInfo {
  std::string_view fileKeyword;    // as written in the file, e.g. "line_feature"
  std::string_view recordKeyword;  // exchange keyword, e.g. "LINE"
  KeywordRole role;
  int kind;  // table kind, assembly kind, or the SXFfeature alternative index
  Marker marker;
  std::string_view layout;
};

/// Every keyword of Ver.3.1 (34 of them), in a fixed order.
std::span<const KeywordInfo> allKeywords();

/// Index into allKeywords() of a file keyword, aliases included; -1 when unknown. Exact match.
int findKeyword(std::string_view fileKeyword);

/// Index of the keyword that builds feature alternative `variantIndex`, or of a raw record's
/// keyword; -1 when none.
int keywordOfFeature(std::size_t variantIndex, std::string_view rawKeyword);

inline constexpr int kHatchingVariant = 16;  // SXFhatching_rec in SXFfeature
inline constexpr int kRawVariant = 20;       // SXFraw_rec in SXFfeature

}  // namespace plovik::sxf
