// Elements by kind.
#include "jwc/element_counts.h"

namespace plovik::jwc {

JwcElementCounts countJwcElements(std::span<const JwcLine> lines, std::span<const JwcArc> arcs,
                                  std::size_t texts, std::size_t points) {
  JwcElementCounts c;
  c.lines = lines.size();
  c.arcs = arcs.size();
  for (const JwcArc& arc : arcs) {
    if (arc.flatness != kCircleFlatness) {
      ++c.ellipses;
    } else if (isFullTurn(arc)) {
      ++c.circles;
    } else {
      ++c.circularArcs;
    }
  }
  c.texts = texts;
  c.points = points;
  return c;
}

JwcElementCounts countReadElements(const JwcDrawing& d) {
  return countJwcElements(d.readLines, d.readArcs, d.readTexts.size(), d.readPoints.size());
}

JwcElementCounts countWriteElements(const JwcDrawing& d) {
  return countJwcElements(d.writeLines, d.writeArcs, d.writeTexts.size(), d.writePoints.size());
}

}  // namespace plovik::jwc
