// Counting a drawing's elements and a file's features by kind: one count for the conversion
// report and `plovik info`, so the two always agree.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "app/file_record.h"
#include "app/sfc_info.h"
#include "jwc/drawing.h"

namespace plovik::app {

struct JwcElementCounts {
  std::size_t lines = 0;
  std::size_t arcs = 0;  ///< all of the arc records: circles, circular arcs and ellipses
  std::size_t circles = 0;
  std::size_t circularArcs = 0;
  std::size_t ellipses = 0;  ///< full or partial
  std::size_t texts = 0;
  std::size_t points = 0;
  bool operator==(const JwcElementCounts&) const = default;
};

JwcElementCounts countJwcElements(std::span<const jwc::JwcLine> lines,
                                  std::span<const jwc::JwcArc> arcs, std::size_t texts,
                                  std::size_t points);

/// The elements of a drawing that has been read (its read lists) / assembled (its write lists).
JwcElementCounts countReadElements(const jwc::JwcDrawing& drawing);
JwcElementCounts countWriteElements(const jwc::JwcDrawing& drawing);

/// "lines", "circles", "arcs" (circular arcs only), "ellipses", "texts", "points".
KindCounts kindCounts(const JwcElementCounts& counts);

/// The features other than tables and assemblies that occur in `byKeyword` (counts indexed as
/// `sxf::allKeywords()`), by file keyword in the library's keyword order.
std::vector<SfcFeatureCount> sfcFeatureCounts(std::span<const std::size_t> byKeyword);

KindCounts kindCounts(const std::vector<SfcFeatureCount>& features);

}  // namespace plovik::app
