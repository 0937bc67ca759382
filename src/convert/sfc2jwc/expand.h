// Composite figure expansion: from the sheet placement down into the JWC write lists.
#pragma once

#include <cstddef>
#include <vector>

#include "convert/sfc2jwc/expansion_limits.h"
#include "convert/sfc2jwc/fills.h"
#include "convert/sfc2jwc/store.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// Expands the first placement of `store` (the sheet's) under the identity frame into the write
/// lists of `out`, every placement below it through its accumulated frame; a placement expands
/// every definition of its name, newest first, and a name without a definition yields nothing.
/// Within a definition come its lines, arcs, clothoids, texts, point markers, dimension
/// terminators, fills (with the composite curves they name), then its placements. Externally
/// defined hatches draw nothing. A store without placements expands to nothing.
///
/// What the expansion left out besides placements, for the caller to tell the user.
struct ExpansionNotes {
  /// Fills left out that the user should hear of (too many lines for their area, or no room
  /// left); the caller prints `fillNoteLine` of each.
  std::vector<FillNote> fills;
  /// Clothoids not drawn because the write lists held as much as `limits.maxElements` allows,
  /// counted once for every placement of their figure (and every fill naming their curve).
  std::size_t clothoidsLeftOut = 0;
};

/// A placement is skipped, and counted, when it would expand a definition that is already being
/// expanded on the current path (a figure that places itself, directly or through others), when
/// it would nest deeper than `limits.maxDepth`, or once `limits.maxElements` or `limits.maxVisits`
/// is reached; a fill is skipped once `limits.maxElements` or `limits.maxFillWork` is reached, a
/// clothoid once `limits.maxElements` is. The element bound counts every clothoid chord computed
/// as a line, drawn or not; each clothoid's chords are computed once for every chord tolerance
/// its frames ask for and kept for its other placements. Returns the number of skipped
/// placements; the caller tells the user. What else was left out goes to `notes` when it is not
/// null. Long runs of lines, arcs and texts are emitted on up to `threads` threads, with the same
/// result.
[[nodiscard]] std::size_t expandDrawing(const ImportedElementStore& store, jwc::JwcDrawing& out,
                                        const ExpansionLimits& limits = {},
                                        ExpansionNotes* notes = nullptr, unsigned threads = 1);

}  // namespace plovik::sfc2jwc
