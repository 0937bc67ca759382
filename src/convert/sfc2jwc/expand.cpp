// Composite figure expansion.
#include "convert/sfc2jwc/expand.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/fills.h"
#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/terminators.h"

namespace plovik::sfc2jwc {
namespace {

class Expander {
 public:
  Expander(const ImportedElementStore& store, jwc::JwcDrawing& out, const ExpansionLimits& limits,
           std::vector<FillNote>* fillNotes)
      : store_(store),
        out_(out),
        limits_(limits),
        onPath_(store.definitions().size(), false),
        fills_(store, out, limits.maxElements, limits.maxFillWork),
        fillNotes_(fillNotes) {
    indexDefinitions();
  }

  std::size_t run() {
    // Most drawings place each element once; room for that many saves the regrowth of the lists.
    out_.writeLines.reserve(out_.writeLines.size() + store_.lines().size());
    out_.writeArcs.reserve(out_.writeArcs.size() + store_.arcs().size());
    out_.writeTexts.reserve(out_.writeTexts.size() + store_.texts().size());
    if (const FigurePlacement* sheet = store_.firstPlacement()) {
      expandPlacement(*sheet, kIdentityFrame, 1);
    }
    return skipped_;
  }

 private:
  // Definitions are looked up by name for every placement; an index sorted by name, newest first
  // within a name, keeps that fast for files with many definitions and keeps the list order.
  void indexDefinitions() {
    const auto& defs = store_.definitions();
    byName_.resize(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) byName_[i] = static_cast<std::uint32_t>(i);
    std::sort(byName_.begin(), byName_.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::string_view na = store_.nameOf(defs[a]);
      const std::string_view nb = store_.nameOf(defs[b]);
      return na != nb ? na < nb : a > b;
    });
  }

  void expandPlacement(const FigurePlacement& placement, const PlacementFrame& parent, int depth) {
    if (depth > limits_.maxDepth || out_.writeElementCount() >= limits_.maxElements ||
        visited_ >= limits_.maxVisits) {
      ++skipped_;
      return;
    }
    const PlacementFrame frame = composeFrame(parent, placement);
    const std::string_view name = store_.nameOf(placement);
    const auto& defs = store_.definitions();
    auto it = std::lower_bound(
        byName_.begin(), byName_.end(), name,
        [&](std::uint32_t d, std::string_view n) { return store_.nameOf(defs[d]) < n; });
    bool refused = false;
    for (; it != byName_.end() && store_.nameOf(defs[*it]) == name; ++it) {
      if (onPath_[*it]) {
        refused = true;
        continue;
      }
      onPath_[*it] = true;
      expandDefinition(defs[*it], frame, depth);
      onPath_[*it] = false;
    }
    if (refused) ++skipped_;
  }

  void expandDefinition(const FigureDefinition& def, const PlacementFrame& frame, int depth) {
    const DefinitionRanges& r = def.ranges;
    // The definition itself counts, so even empty ones placed over and over use up the budget.
    visited_ += 1 + r.lines.size() + r.arcs.size() + r.texts.size() + r.markers.size() +
                r.terminators.size() + r.hatchings.size() + r.externalHatches.size() +
                r.solidFills.size() + r.tileFills.size() + r.placements.size() + r.clothoids.size();
    for (const ImportedLine& l : membersOf(store_.lines(), r.lines)) {
      emitLine(out_, frame, l.x1, l.y1, l.x2, l.y2, l.lineType, l.pen, l.layer);
    }
    for (const ImportedArc& a : membersOf(store_.arcs(), r.arcs)) emitArc(out_, frame, a);
    drawClothoids(r.clothoids, frame);
    for (const ImportedText& t : membersOf(store_.texts(), r.texts)) {
      emitText(out_, frame, t, store_.textOf(t));
    }
    for (const ImportedMarker& m : membersOf(store_.markers(), r.markers)) {
      emitMarker(out_, frame, m);
    }
    drawTerminators(def, frame);
    drawFills(def, frame);
    for (const FigurePlacement& p : membersOf(store_.placements(), r.placements)) {
      expandPlacement(p, frame, depth + 1);
    }
  }

  void drawClothoids(ElementRange range, const PlacementFrame& frame) {
    const auto clothoids = membersOf(store_.clothoids(), range);
    if (clothoids.empty()) return;
    // Room for all their chords at once; the list still grows by doubling.
    std::size_t chords = 0;
    for (const ImportedClothoid& c : clothoids) chords += clothoidChordCount(frame, c);
    auto& lines = out_.writeLines;
    const std::size_t needed = lines.size() + std::min(chords, limits_.maxElements);
    if (needed > lines.capacity()) lines.reserve(std::max(needed, 2 * lines.capacity()));
    for (const ImportedClothoid& c : clothoids) {
      // A clothoid draws many lines; the element bound holds within a definition too.
      if (out_.writeElementCount() >= limits_.maxElements) break;
      emitClothoid(out_, frame, c, chordPoints_);
    }
  }

  void drawTerminators(const FigureDefinition& def, const PlacementFrame& frame) {
    for (const ImportedTerminator& t : membersOf(store_.terminators(), def.ranges.terminators)) {
      drawTerminator(out_, frame, t);
    }
  }

  void drawFills(const FigureDefinition& def, const PlacementFrame& frame) {
    fills_.drawFills(def, frame, fillNotes_);
  }

  const ImportedElementStore& store_;
  jwc::JwcDrawing& out_;
  const ExpansionLimits& limits_;
  std::vector<std::uint32_t> byName_;
  std::vector<bool> onPath_;
  FillDrawer fills_;
  std::vector<FillNote>* fillNotes_;
  std::size_t skipped_ = 0;
  std::size_t visited_ = 0;
  std::vector<fillgeom::Point> chordPoints_;
};

}  // namespace

std::size_t expandDrawing(const ImportedElementStore& store, jwc::JwcDrawing& out,
                          const ExpansionLimits& limits, std::vector<FillNote>* fillNotes) {
  return Expander(store, out, limits, fillNotes).run();
}

}  // namespace plovik::sfc2jwc
