// Clothoid chords kept from one use to the next.
#include "convert/sfc2jwc/clothoid_chords.h"

#include <bit>
#include <cmath>
#include <functional>

#include "convert/sfc2jwc/emitters.h"

namespace plovik::sfc2jwc {

std::size_t ClothoidChords::KeyHash::operator()(const Key& k) const {
  return std::hash<std::uint64_t>{}(k.tolerance ^
                                    (std::uint64_t{k.clothoid} * 0x9E3779B97F4A7C15ull));
}

ClothoidChords::Key ClothoidChords::keyOf(const ImportedClothoid& clothoid,
                                          const PlacementFrame& frame) const {
  return {static_cast<std::uint32_t>(&clothoid - store_.clothoids().data()),
          std::bit_cast<std::uint64_t>(clothoidChordTolerance(frame))};
}

std::size_t ClothoidChords::toCompute(const ImportedClothoid& clothoid,
                                      const PlacementFrame& frame) const {
  return kept_.contains(keyOf(clothoid, frame)) ? 0 : clothoidChordCount(frame, clothoid);
}

ClothoidChordSet ClothoidChords::chordsOf(const ImportedClothoid& clothoid,
                                          const PlacementFrame& frame) {
  const auto [at, added] = kept_.try_emplace(keyOf(clothoid, frame));
  Kept& kept = at->second;
  if (added) {
    scratch_.clear();
    clothoidChordPoints(frame, clothoid, scratch_);
    kept.firstPoint = points_.size();
    kept.points = scratch_.size();
    kept.firstRun = runs_.size();
    computed_ += scratch_.empty() ? 0 : scratch_.size() - 1;
    points_.insert(points_.end(), scratch_.begin(), scratch_.end());
    // The chords a line is drawn for, in runs of neighbours that share their ends.
    for (std::size_t i = 1; i < scratch_.size(); ++i) {
      const geom::Point& p = scratch_[i - 1];
      const geom::Point& q = scratch_[i];
      if (!(std::fabs(q.x - p.x) >= kGeomTolerance || std::fabs(q.y - p.y) >= kGeomTolerance)) {
        continue;
      }
      const auto from = static_cast<std::uint32_t>(i - 1);
      if (runs_.size() > kept.firstRun && runs_.back().first + runs_.back().chords == from) {
        ++runs_.back().chords;
      } else {
        runs_.push_back({from, 1});
      }
    }
    kept.runs = runs_.size() - kept.firstRun;
  }
  return {std::span(points_).subspan(kept.firstPoint, kept.points),
          std::span(runs_).subspan(kept.firstRun, kept.runs)};
}

}  // namespace plovik::sfc2jwc
