// Composite figure expansion.
#include "convert/sfc2jwc/expand.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "common/parallel.h"
#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/fills.h"
#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/terminators.h"

namespace plovik::sfc2jwc {
namespace {

// Runs of this many lines, arcs or texts of one definition on are emitted on several threads.
constexpr std::size_t kParallelElements = std::size_t{1} << 15;
constexpr std::size_t kGrain = kParallelElements / 4;

class Expander {
 public:
  Expander(const ImportedElementStore& store, jwc::JwcDrawing& out, const ExpansionLimits& limits,
           ExpansionNotes* notes, unsigned threads)
      : store_(store),
        out_(out),
        limits_(limits),
        threads_(threads),
        onPath_(store.definitions().size(), false),
        meter_(out),
        chords_(store),
        fills_(store, out, meter_, chords_, limits.maxElements, limits.maxFillWork),
        notes_(notes) {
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
    if (notes_ != nullptr) notes_->clothoidsLeftOut = clothoidsLeftOut_ + fills_.clothoidsLeftOut();
    return skipped_;
  }

 private:
  // Definitions are looked up by name for every placement; an index sorted by name, newest first
  // within a name, keeps the list order, and each placement's run of that index is found once,
  // before figures that place each other many times over look it up again and again.
  void indexDefinitions() {
    const auto& defs = store_.definitions();
    byName_.resize(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) byName_[i] = static_cast<std::uint32_t>(i);
    std::sort(byName_.begin(), byName_.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::string_view na = store_.nameOf(defs[a]);
      const std::string_view nb = store_.nameOf(defs[b]);
      return na != nb ? na < nb : a > b;
    });
    const auto& placements = store_.placements();
    named_.resize(placements.size());
    for (std::size_t p = 0; p < placements.size(); ++p) {
      const std::string_view name = store_.nameOf(placements[p]);
      const auto [first, last] = std::equal_range(
          byName_.begin(), byName_.end(), name,
          [&](const auto& a, const auto& b) { return nameOfEither(a) < nameOfEither(b); });
      named_[p] = {static_cast<std::uint32_t>(first - byName_.begin()),
                   static_cast<std::uint32_t>(last - byName_.begin())};
    }
  }

  std::string_view nameOfEither(std::uint32_t definition) const {
    return store_.nameOf(store_.definitions()[definition]);
  }
  static std::string_view nameOfEither(std::string_view name) { return name; }

  void expandPlacement(const FigurePlacement& placement, const PlacementFrame& parent, int depth) {
    if (depth > limits_.maxDepth || meter_.cost() >= limits_.maxElements ||
        visited_ >= limits_.maxVisits) {
      ++skipped_;
      return;
    }
    const PlacementFrame frame = composeFrame(parent, placement);
    const auto index = static_cast<std::size_t>(&placement - store_.placements().data());
    const auto [first, last] = named_[index];
    bool refused = false;
    for (std::uint32_t i = first; i < last; ++i) {
      const std::uint32_t d = byName_[i];
      if (onPath_[d]) {
        refused = true;
        continue;
      }
      onPath_[d] = true;
      expandDefinition(store_.definitions()[d], frame, depth);
      onPath_[d] = false;
    }
    if (refused) ++skipped_;
  }

  void expandDefinition(const FigureDefinition& def, const PlacementFrame& frame, int depth) {
    const DefinitionRanges& r = def.ranges;
    // The definition itself counts, so even empty ones placed over and over use up the budget.
    visited_ += 1 + r.lines.size() + r.arcs.size() + r.texts.size() + r.markers.size() +
                r.terminators.size() + r.hatchings.size() + r.externalHatches.size() +
                r.solidFills.size() + r.tileFills.size() + r.placements.size() + r.clothoids.size();
    const FrameMapper map(frame);
    emitLines(membersOf(store_.lines(), r.lines), map);
    const auto arcs = membersOf(store_.arcs(), r.arcs);
    if (inParts(arcs.size())) {
      emitAll(arcs, out_.writeArcs,
              [&map](const ImportedArc& a, jwc::JwcArc& record) { record = arcRecord(map, a); });
    } else {
      for (const ImportedArc& a : arcs) emitArc(out_, map, a);
    }
    drawClothoids(r.clothoids, frame);
    const auto texts = membersOf(store_.texts(), r.texts);
    if (inParts(texts.size())) {
      emitAll(texts, out_.writeTexts, [&](const ImportedText& t, jwc::JwcTextNode& node) {
        textNode(map, t, store_.textOf(t), node);
      });
      for (const ImportedText& t : texts) meter_.addText(store_.textOf(t).size());
    } else {
      for (const ImportedText& t : texts) {
        const std::string_view text = store_.textOf(t);
        emitText(out_, map, t, text);
        meter_.addText(text.size());
      }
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

  // Whether a run of `n` elements is emitted in parts on several threads.
  bool inParts(std::size_t n) const { return threads_ > 1 && n >= kParallelElements; }

  // Appends one record to `list` for every member, in order, made by `fill(member, record)` from
  // a default record, on the threads, each filling a range of the records.
  template <typename T, typename List, typename Fill>
  void emitAll(NewestFirst<T> members, List& list, Fill fill) {
    const std::size_t n = members.size();
    const std::size_t at = list.size();
    list.resize(at + n);
    parallelRanges(n, threads_, kGrain, [&](std::size_t begin, std::size_t end) {
      auto member = members.begin() + static_cast<std::ptrdiff_t>(begin);
      for (std::size_t i = begin; i < end; ++i, ++member) fill(*member, list[at + i]);
    });
  }

  // The lines that are drawn, in order: a long run counted range by range first, so that each
  // range knows where its lines go.
  void emitLines(NewestFirst<ImportedLine> members, const FrameMapper& map) {
    const std::size_t n = members.size();
    if (!inParts(n)) {
      for (const ImportedLine& l : members) {
        emitLine(out_, map, l.x1, l.y1, l.x2, l.y2, l.lineType, l.pen, l.layer);
      }
      return;
    }
    const std::size_t ranges = std::min<std::size_t>(threads_, (n + kGrain - 1) / kGrain);
    const std::size_t step = (n + ranges - 1) / ranges;
    std::vector<std::size_t> drawn(ranges + 1, 0);
    auto eachRange = [&](auto visit) {
      parallelFor(ranges, threads_, [&](std::size_t k) {
        visit(k, members.begin() + static_cast<std::ptrdiff_t>(std::min(n, k * step)),
              members.begin() + static_cast<std::ptrdiff_t>(std::min(n, (k + 1) * step)));
      });
    };
    eachRange([&](std::size_t range, auto first, auto last) {
      for (auto it = first; it != last; ++it) {
        if (lineDrawn(it->x1, it->y1, it->x2, it->y2)) ++drawn[range + 1];
      }
    });
    for (std::size_t k = 1; k < drawn.size(); ++k) drawn[k] += drawn[k - 1];
    auto& lines = out_.writeLines;
    const std::size_t at = lines.size();
    lines.resize(at + drawn.back());
    eachRange([&](std::size_t range, auto first, auto last) {
      std::size_t to = at + drawn[range];
      for (auto it = first; it != last; ++it) {
        const ImportedLine& l = *it;
        if (lineDrawn(l.x1, l.y1, l.x2, l.y2)) {
          lines[to++] = lineRecord(map, l.x1, l.y1, l.x2, l.y2, l.lineType, l.pen, l.layer);
        }
      }
    });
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
      // A clothoid draws many lines; the element bound holds within a definition too. Its chords
      // count when they are computed, drawn or not, and their lines each time they are drawn.
      if (meter_.cost() >= limits_.maxElements) {
        ++clothoidsLeftOut_;
        continue;
      }
      meter_.addWork(chords_.toCompute(c, frame));
      emitClothoid(out_, frame, chords_.chordsOf(c, frame), c.lineType, c.pen, c.layer);
    }
  }

  void drawTerminators(const FigureDefinition& def, const PlacementFrame& frame) {
    for (const ImportedTerminator& t : membersOf(store_.terminators(), def.ranges.terminators)) {
      drawTerminator(out_, frame, t);
    }
  }

  void drawFills(const FigureDefinition& def, const PlacementFrame& frame) {
    fills_.drawFills(def, frame, notes_ != nullptr ? &notes_->fills : nullptr);
  }

  const ImportedElementStore& store_;
  jwc::JwcDrawing& out_;
  const ExpansionLimits& limits_;
  unsigned threads_;
  std::vector<std::uint32_t> byName_;
  // For each placement, its name's run [first, last) of `byName_`.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> named_;
  std::vector<bool> onPath_;
  OutputMeter meter_;
  ClothoidChords chords_;
  FillDrawer fills_;
  ExpansionNotes* notes_;
  std::size_t skipped_ = 0;
  std::size_t visited_ = 0;
  std::size_t clothoidsLeftOut_ = 0;
};

}  // namespace

std::size_t expandDrawing(const ImportedElementStore& store, jwc::JwcDrawing& out,
                          const ExpansionLimits& limits, ExpansionNotes* notes, unsigned threads) {
  return Expander(store, out, limits, notes, std::max(1u, threads)).run();
}

}  // namespace plovik::sfc2jwc
