// A drawing's elements counted by kind, circles, circular arcs and ellipses apart: one count for
// the conversion report and `plovik info`, so the two always agree.
#pragma once

#include <cstddef>
#include <span>

#include "jwc/drawing.h"

namespace plovik::jwc {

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

JwcElementCounts countJwcElements(std::span<const JwcLine> lines, std::span<const JwcArc> arcs,
                                  std::size_t texts, std::size_t points);

/// The elements of a drawing that has been read (its read lists) / assembled (its write lists).
JwcElementCounts countReadElements(const JwcDrawing& drawing);
JwcElementCounts countWriteElements(const JwcDrawing& drawing);

}  // namespace plovik::jwc
