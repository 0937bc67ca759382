// Elements and features as kinds of the report.
#include "app/element_counts.h"

#include "sxf/keywords.h"

namespace plovik::app {

KindCounts kindCounts(const jwc::JwcElementCounts& c) {
  return {{"lines", c.lines},       {"circles", c.circles}, {"arcs", c.circularArcs},
          {"ellipses", c.ellipses}, {"texts", c.texts},     {"points", c.points}};
}

std::vector<SfcFeatureCount> sfcFeatureCounts(std::span<const std::size_t> byKeyword) {
  std::vector<SfcFeatureCount> features;
  const auto keywords = sxf::allKeywords();
  // Stopping at the shorter of the two lists lets an empty or short byKeyword give fewer features
  // instead of being read past its end.
  for (std::size_t k = 0; k < keywords.size() && k < byKeyword.size(); ++k) {
    if (byKeyword[k] == 0 || keywords[k].role == sxf::KeywordRole::kTable ||
        keywords[k].role == sxf::KeywordRole::kAssembly) {
      continue;
    }
    features.push_back({keywords[k].fileKeyword, byKeyword[k]});
  }
  return features;
}

KindCounts kindCounts(const std::vector<SfcFeatureCount>& features) {
  KindCounts counts;
  for (const SfcFeatureCount& f : features) counts.push_back({f.keyword, f.count});
  return counts;
}

}  // namespace plovik::app
