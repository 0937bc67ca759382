// A drawing's elements and a file's features by kind, as the conversion report and `plovik info`
// list them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "app/file_record.h"
#include "app/sfc_info.h"
#include "jwc/element_counts.h"

namespace plovik::app {

/// "lines", "circles", "arcs" (circular arcs only), "ellipses", "texts", "points".
KindCounts kindCounts(const jwc::JwcElementCounts& counts);

/// The features other than tables and assemblies that occur in `byKeyword` (counts indexed as
/// `sxf::allKeywords()`), by file keyword in the library's keyword order.
std::vector<SfcFeatureCount> sfcFeatureCounts(std::span<const std::size_t> byKeyword);

KindCounts kindCounts(const std::vector<SfcFeatureCount>& features);

}  // namespace plovik::app
