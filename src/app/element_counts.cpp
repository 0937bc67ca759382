// Elements by kind and features by keyword.
#include "app/element_counts.h"

#include "sxf/keywords.h"

namespace plovik::app {

// Puts each arc record into exactly one of circles, circularArcs and ellipses, so those three add
// up to arcs. Texts and points come in as plain sizes because nothing inside them decides a kind.
JwcElementCounts countJwcElements(std::span<const jwc::JwcLine> lines,
                                  std::span<const jwc::JwcArc> arcs, std::size_t texts,
                                  std::size_t points) {
  JwcElementCounts c;
  c.lines = lines.size();
  c.arcs = arcs.size();
  for (const jwc::JwcArc& arc : arcs) {
    // Flatness is tested before the sweep, so an ellipse making a full turn is counted as an
    // ellipse and not as a circle.
    if (arc.flatness != jwc::kCircleFlatness) {
      ++c.ellipses;
    } else if (jwc::isFullTurn(arc)) {
      ++c.circles;
    } else {
      ++c.circularArcs;
    }
  }
  c.texts = texts;
  c.points = points;
  return c;
}

JwcElementCounts countReadElements(const jwc::JwcDrawing& d) {
  return countJwcElements(d.readLines, d.readArcs, d.readTexts.size(), d.readPoints.size());
}

JwcElementCounts countWriteElements(const jwc::JwcDrawing& d) {
  return countJwcElements(d.writeLines, d.writeArcs, d.writeTexts.size(), d.writePoints.size());
}

// Lists circularArcs under "arcs" and leaves c.arcs out, which would count circles and ellipses
// twice: 2 circles, 3 circular arcs and 1 ellipse have c.arcs 6 but are listed as 2, 3 and 1.
KindCounts kindCounts(const JwcElementCounts& c) {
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
