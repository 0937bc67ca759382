// The chords of a store's clothoids, each computed once for every scale it is drawn at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/store.h"
#include "geom/sink.h"

namespace plovik::sfc2jwc {

/// A run of chords that are drawn: `chords` chords through the points from `first` on.
struct ChordRun {
  std::uint32_t first = 0;
  std::uint32_t chords = 0;
};

/// The chords of one clothoid as one frame draws them, in the definition's coordinates: every
/// chord end from the start to the end, and the runs of chords a line is drawn for (a chord
/// shorter than kGeomTolerance in both coordinates is left out, as `emitLine` leaves it out).
/// The points of a run are `points.subspan(first, chords + 1)`.
struct ClothoidChordSet {
  std::span<const geom::Point> points;
  std::span<const ChordRun> drawn;
};

/// Keeps the chords of the clothoids of one store, so that a figure placed many times, or a
/// composite curve named by many fills, has each clothoid's chords computed once for every chord
/// tolerance its frames ask for (the frame's larger scale sets it), however often it is drawn.
/// What it keeps is as many points as it has computed; the callers charge those to their bounds.
class ClothoidChords {
 public:
  explicit ClothoidChords(const ImportedElementStore& store) : store_(store) {}

  /// The chords `chordsOf` would compute for `clothoid` (a record of the store's clothoid list)
  /// under `frame`: none when they are kept from before.
  [[nodiscard]] std::size_t toCompute(const ImportedClothoid& clothoid,
                                      const PlacementFrame& frame) const;

  /// The chords of `clothoid` under `frame` (`clothoidChordPoints`), computed now or kept from
  /// before; empty for a clothoid that cannot be drawn. Valid until the next call.
  ClothoidChordSet chordsOf(const ImportedClothoid& clothoid, const PlacementFrame& frame);

  /// The chords computed in all.
  std::size_t computed() const { return computed_; }

 private:
  // The tolerance by its bits, so that every value, a NaN of a damaged frame too, finds itself.
  struct Key {
    std::uint32_t clothoid = 0;
    std::uint64_t tolerance = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Kept {
    std::size_t firstPoint = 0, points = 0;
    std::size_t firstRun = 0, runs = 0;
  };

  Key keyOf(const ImportedClothoid& clothoid, const PlacementFrame& frame) const;

  const ImportedElementStore& store_;
  std::unordered_map<Key, Kept, KeyHash> kept_;
  std::vector<geom::Point> points_;
  std::vector<ChordRun> runs_;
  std::vector<geom::Point> scratch_;
  std::size_t computed_ = 0;
};

}  // namespace plovik::sfc2jwc
