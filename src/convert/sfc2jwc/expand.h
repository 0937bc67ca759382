// Composite figure expansion: from the sheet placement down into the JWC write lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/sfc2jwc/fills.h"
#include "convert/sfc2jwc/store.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// Bounds that keep a damaged or hostile file from expanding without end.
struct ExpansionLimits {
  /// Placements nested on one path, the sheet's own placement included.
  int maxDepth = 64;
  /// Once the write lists hold this many elements no further placement is expanded, so figures
  /// that place each other many times over cannot exhaust memory.
  std::size_t maxElements = std::size_t{1} << 24;
  /// Records (elements of every kind and placements) visited in all, counted again at each
  /// expansion of their definition; once reached no further placement is expanded, so figures
  /// that place each other many times over without drawing anything end in seconds too.
  std::size_t maxVisits = std::size_t{1} << 25;
  /// Crossing tests (a hatch line or tile row against one boundary segment, or one boundary
  /// segment gathered) all fills of the drawing may take together, so a file of many costly
  /// fills, or one figure with a costly fill placed many times, ends in seconds. Past it, fills
  /// are skipped and noted.
  std::int64_t maxFillWork = 5'000'000'000;
};

/// Expands the first placement of `store` (the sheet's) under the identity frame into the write
/// lists of `out`, every placement below it through its accumulated frame; a placement expands
/// every definition of its name, newest first, and a name without a definition yields nothing.
/// Within a definition come its lines, arcs, clothoids, texts, point markers, dimension
/// terminators, fills (with the composite curves they name), then its placements. Externally
/// defined hatches draw nothing. A store without placements expands to nothing.
///
/// A placement is skipped, and counted, when it would expand a definition that is already being
/// expanded on the current path (a figure that places itself, directly or through others), when
/// it would nest deeper than `limits.maxDepth`, or once `limits.maxElements` or `limits.maxVisits`
/// is reached; a fill
/// is skipped once `limits.maxElements` or `limits.maxFillWork` is reached. Returns the number of
/// skipped placements; the caller tells the user. Fills left out that the user should hear of (too
/// many lines for their area, or no room left) are appended to `fillNotes` when it is not null; the
/// caller prints `fillNoteLine` of each.
[[nodiscard]] std::size_t expandDrawing(const ImportedElementStore& store, jwc::JwcDrawing& out,
                                        const ExpansionLimits& limits = {},
                                        std::vector<FillNote>* fillNotes = nullptr);

}  // namespace plovik::sfc2jwc
