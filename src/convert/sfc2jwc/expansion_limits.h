// The bounds that keep the expansion of a damaged or hostile file from running without end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plovik::sfc2jwc {

/// Bounds that keep a damaged or hostile file from expanding without end. The defaults suit tests
/// and tools; a conversion of a file takes `limitsForInput` of its size.
struct ExpansionLimits {
  /// Placements nested on one path, the sheet's own placement included.
  int maxDepth = 64;
  /// Once the write lists hold this much (in lines' worth, `OutputMeter`: a text counts more, and
  /// every clothoid chord computed counts as a line, drawn or not) no further placement is
  /// expanded, no further fill drawn and no further clothoid drawn, so figures that place each
  /// other many times over cannot exhaust memory.
  std::size_t maxElements = std::size_t{1} << 24;
  /// Records (elements of every kind and placements) visited in all, counted again at each
  /// expansion of their definition; once reached no further placement is expanded, so figures
  /// that place each other many times over without drawing anything end in seconds too.
  std::size_t maxVisits = std::size_t{1} << 25;
  /// Work all fills of the drawing may take together, in segment tests (`geom::WorkBudget`:
  /// hatch lines and tile rows against boundary segments, lines tried again included, and the
  /// boundary segments gathered), so a file of many costly fills, or one figure with a costly fill
  /// placed many times, ends in time. Past it, fills are cut short or skipped, and noted.
  std::int64_t maxFillWork = 5'000'000'000;
};

/// The bounds for an SFC file of `inputBytes` bytes: a fixed part and a part that grows with the
/// input, so that whatever a file holds its conversion takes at most 0.5 s plus 1 s per megabyte
/// (on a current desktop core), and the analysis of a manual run as much again within that, and
/// what the expansion adds to the file's own records (its lines as they are written and as a
/// render draws them) stays within 48 MB plus twice the file's size. A drawing whose elements each
/// come from a feature of their own, or from figures placed a few hundred times, stays far inside
/// them; the elements of the file's own sheet are drawn whatever the bounds.
ExpansionLimits limitsForInput(std::uintmax_t inputBytes);

}  // namespace plovik::sfc2jwc
