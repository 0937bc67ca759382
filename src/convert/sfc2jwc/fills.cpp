// Fills through the element emitters: boundaries gathered from composite curves, then the
// geometry's hatch lines and tile rows emitted under the definition's frame.
#include "convert/sfc2jwc/fills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "common/messages.h"
#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/emitting_sink.h"
#include "geom/tiles.h"

namespace plovik::sfc2jwc {
namespace {

// Solid fills and tile rows are drawn with the solid line type.
constexpr std::uint8_t kFillLineType = 1;
// A chord of a boundary arc costs this many segment tests to gather: its end point is taken from
// a cosine and a sine.
constexpr std::int64_t kChordCost = 12;
// A clothoid chord costs this many to compute, its end point taken from the Fresnel integrals
// (once; kept chords cost only their segments).
constexpr std::int64_t kClothoidChordCost = 32;

// Switches to each pattern's line type and pen as a user hatching begins drawing it.
class HatchingSink final : public EmittingSink {
 public:
  HatchingSink(jwc::JwcDrawing& out, const PlacementFrame& frame, const ImportedHatching& fill)
      : EmittingSink(out, frame, lowByte(fill.lineType[0]), lowByte(fill.pen[0]),
                     lowByte(fill.layer)),
        fill_(fill) {}

  void beginPattern(int index) override {
    const auto i = static_cast<std::size_t>(index);
    if (i < fill_.pen.size()) setLineTypeAndPen(lowByte(fill_.lineType[i]), lowByte(fill_.pen[i]));
  }

 private:
  const ImportedHatching& fill_;
};

std::string_view keywordOf(FillKind kind) {
  switch (kind) {
    case FillKind::kHatching:
      return "FILL_AREA_STYLE_HATCHING";
    case FillKind::kSolidFill:
      return "FILL_AREA_STYLE_COLOUR";
    case FillKind::kTileFill:
      return "FILL_AREA_STYLE_TILES";
  }
  return {};
}

// An upper bound of the hatch lines of one family the geometry walks over `box`: the offsets of
// the box's corners span |sin θ|·width + |cos θ|·height.
double familyLines(double angleDeg, double spacing, const geom::BoundingBox& box) {
  if (!(spacing > 0.0)) return 0.0;
  const double theta = angleDeg * kDegToRad;
  const double span = std::fabs(std::sin(theta)) * (box.maxX - box.minX) +
                      std::fabs(std::cos(theta)) * (box.maxY - box.minY);
  const double lines = span / spacing + 2.0;
  return std::isfinite(lines) ? lines : 0.0;
}

// The work of intersecting `lines` lines with `segments` segments once each; 0 when the geometry
// refuses the fill as too large, since it then tests nothing.
double walkWork(double lines, std::size_t segments) {
  const double tests = lines * static_cast<double>(segments);
  const bool refused = lines > static_cast<double>(geom::kMaxFillLines) ||
                       tests > static_cast<double>(geom::kMaxFillWork);
  return refused ? 0.0 : lines * static_cast<double>(segments + geom::kLineTestCost);
}

geom::ArcGeometry arcGeometryOf(const ImportedArc& a) {
  return {a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation, a.clockwise == 1};
}

}  // namespace

Note fillNoteRecord(const FillNote& note) {
  Note n;
  n.kind = NoteKind::kLeftOut;
  n.keyword = keywordOf(note.kind);
  n.number = note.outerCurveId;
  switch (note.reason) {
    case FillSkipReason::kTooLarge:
      n.reason = msg::kFillNoteTooLarge;
      break;
    case FillSkipReason::kElementLimit:
      n.reason = msg::kFillNoteElementLimit;
      break;
    case FillSkipReason::kWorkLimit:
      n.reason = msg::kFillNoteWorkLimit;
      break;
    case FillSkipReason::kWorkSpent:
      // Drawn in part: what is there is the fill, only shorter.
      n.kind = NoteKind::kApproximated;
      n.reason = msg::kFillNoteWorkSpent;
      break;
  }
  return n;
}

std::string fillNoteLine(const FillNote& note) {
  return noteLine(fillNoteRecord(note));
}

FillDrawer::FillDrawer(const ImportedElementStore& store, jwc::JwcDrawing& out, OutputMeter& meter,
                       ClothoidChords& chords, std::size_t maxElements, std::int64_t maxWork)
    : store_(store),
      out_(out),
      meter_(meter),
      chords_(chords),
      maxElements_(maxElements),
      budget_(maxWork) {}

void FillDrawer::buildCurveIndex() {
  const auto& curves = store_.curves();
  curvesById_.resize(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) curvesById_[i] = static_cast<std::uint32_t>(i);
  // Newest first within an id keeps the list order of the curves a fill names.
  std::sort(curvesById_.begin(), curvesById_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return curves[a].id != curves[b].id ? curves[a].id < curves[b].id : a > b;
  });
  drawnByFill_.assign(curves.size(), 0);
  indexed_ = true;
}

std::span<const std::uint32_t> FillDrawer::curvesOf(std::int32_t curveId) {
  if (!indexed_) buildCurveIndex();
  const auto& curves = store_.curves();
  const auto first =
      std::lower_bound(curvesById_.begin(), curvesById_.end(), curveId,
                       [&](std::uint32_t c, std::int32_t id) { return curves[c].id < id; });
  const auto last =
      std::upper_bound(first, curvesById_.end(), curveId,
                       [&](std::int32_t id, std::uint32_t c) { return id < curves[c].id; });
  return {first, last};
}

void FillDrawer::gatherSegments(std::int32_t curveId, const PlacementFrame& frame) {
  geom::SegmentStore& segments = segments_;
  // A boundary past the store's bound is not hatched; the rest need not be gathered.
  if (segments.overflowed()) return;
  for (const std::uint32_t c : curvesOf(curveId)) {
    const ImportedCurve& curve = store_.curves()[c];
    for (const ImportedLine& l : membersOf(store_.lines(), curve.lines)) {
      segments.add({l.x1, l.y1, l.x2, l.y2});
    }
    for (const ImportedArc& a : membersOf(store_.arcs(), curve.arcs)) {
      const std::size_t before = segments.segments().size();
      geom::appendArcChords(arcGeometryOf(a), segments);
      gatherCost_ +=
          static_cast<std::int64_t>(segments.segments().size() - before) * (kChordCost - 1);
    }
    for (const ImportedClothoid& k : membersOf(store_.clothoids(), curve.clothoids)) {
      if (segments.overflowed()) break;
      // Chords kept from an earlier fill or placement cost only their segments.
      const auto computing = static_cast<std::int64_t>(chords_.toCompute(k, frame));
      const bool unpaid =
          computing > 0 && computing > (budget_.left() - gatherCost_) / kClothoidChordCost;
      if (unpaid || !segments.fits(clothoidChordCount(frame, k))) {
        gatherUnpaid_ = unpaid;
        segments.overflow();
        break;
      }
      gatherCost_ += computing * kClothoidChordCost;
      const ClothoidChordSet set = chords_.chordsOf(k, frame);
      for (std::size_t i = 1; i < set.points.size(); ++i) {
        const geom::Point& p = set.points[i - 1];
        const geom::Point& q = set.points[i];
        segments.add({p.x, p.y, q.x, q.y});
      }
    }
    if (segments.overflowed()) break;
  }
}

void FillDrawer::drawCurves(std::int32_t curveId, std::uint8_t layer, const PlacementFrame& frame) {
  const std::span<const std::uint32_t> named = curvesOf(curveId);
  if (named.empty()) return;
  // Composite curves are drawn only here, once for every fill that names them, however often it
  // names them.
  std::uint32_t& drawnBy =
      drawnByFill_[static_cast<std::size_t>(named.data() - curvesById_.data())];
  if (drawnBy == fillNumber_) return;
  drawnBy = fillNumber_;
  const FrameMapper map(frame);
  for (const std::uint32_t c : named) {
    if (meter_.cost() >= maxElements_) break;
    const ImportedCurve& curve = store_.curves()[c];
    if (curve.visible != 1) continue;
    for (const ImportedLine& l : membersOf(store_.lines(), curve.lines)) {
      emitLine(out_, map, l.x1, l.y1, l.x2, l.y2, curve.lineType, curve.pen, layer);
    }
    for (const ImportedArc& a : membersOf(store_.arcs(), curve.arcs)) {
      emitArc(out_, map, a.cx, a.cy, a.radius, a.ratio, a.startAngle, a.endAngle, a.rotation,
              curve.lineType, curve.pen, layer, a.clockwise);
    }
    for (const ImportedClothoid& k : membersOf(store_.clothoids(), curve.clothoids)) {
      if (meter_.cost() >= maxElements_) {
        ++clothoidsLeftOut_;
        continue;
      }
      meter_.addWork(chords_.toCompute(k, frame));
      emitClothoid(out_, frame, chords_.chordsOf(k, frame), curve.lineType, curve.pen, layer);
    }
  }
}

void FillDrawer::gatherFillBoundary(std::int32_t outerCurveId, PoolRef islandIds,
                                    std::uint8_t layer, const PlacementFrame& frame) {
  // A boundary the work left cannot pay for is not gathered past that.
  segments_.clear(static_cast<std::size_t>(std::max<std::int64_t>(budget_.left() / kChordCost, 0)) +
                  1);
  gatherCost_ = 0;
  gatherUnpaid_ = false;
  ++fillNumber_;
  gatherSegments(outerCurveId, frame);
  drawCurves(outerCurveId, layer, frame);
  // Islands need nothing of their own: the even-odd pairing of the crossings leaves them empty.
  for (const std::int32_t island : store_.islandIdsOf(islandIds)) {
    gatherSegments(island, frame);
    drawCurves(island, layer, frame);
  }
}

void FillDrawer::addNote(std::vector<FillNote>* notes, const FillNote& note) {
  if (!notes || notesAdded_ >= kMaxFillNotes) return;
  // Once a limit of the whole drawing is reached every later fill is skipped for it; the first
  // says so.
  if (note.reason != FillSkipReason::kTooLarge) {
    bool& noted = note.reason == FillSkipReason::kElementLimit ? elementLimitNoted_
                  : note.reason == FillSkipReason::kWorkLimit  ? workLimitNoted_
                                                               : workSpentNoted_;
    if (noted) return;
    noted = true;
  }
  notes->push_back(note);
  ++notesAdded_;
}

bool FillDrawer::roomFor(FillKind kind, std::int32_t outerCurveId, std::vector<FillNote>* notes) {
  FillSkipReason reason = FillSkipReason::kElementLimit;
  if (meter_.cost() < maxElements_) {
    if (!budget_.spent()) return true;
    reason = FillSkipReason::kWorkLimit;
  }
  addNote(notes, {kind, outerCurveId, reason});
  return false;
}

bool FillDrawer::takeWork(double work, FillKind kind, std::int32_t outerCurveId,
                          std::vector<FillNote>* notes) {
  // Gathering the boundary is work too, and is done by now; the lines take theirs as they are
  // drawn.
  gatherCost_ += static_cast<std::int64_t>(segments_.segments().size());
  const bool cutShort =
      segments_.overflowed() && (gatherUnpaid_ || segments_.limit() < geom::kMaxBoundarySegments);
  if (!cutShort && budget_.take(gatherCost_) && work <= static_cast<double>(budget_.left())) {
    return true;
  }
  // A fill that cannot be afforded ends the fills: the ones after it are skipped too.
  budget_.spend();
  addNote(notes, {kind, outerCurveId, FillSkipReason::kWorkLimit});
  return false;
}

void FillDrawer::noteStatus(geom::FillStatus status, FillKind kind, std::int32_t outerCurveId,
                            std::vector<FillNote>* notes) {
  if (status == geom::FillStatus::kTooLarge) {
    addNote(notes, {kind, outerCurveId, FillSkipReason::kTooLarge});
  } else if (status == geom::FillStatus::kWorkSpent) {
    addNote(notes, {kind, outerCurveId, FillSkipReason::kWorkSpent});
  }
}

void FillDrawer::drawFills(const FigureDefinition& definition, const PlacementFrame& frame,
                           std::vector<FillNote>* notes) {
  const DefinitionRanges& r = definition.ranges;
  for (const ImportedHatching& f : membersOf(store_.hatchings(), r.hatchings)) {
    drawHatching(f, frame, notes);
  }
  for (const ImportedSolidFill& f : membersOf(store_.solidFills(), r.solidFills)) {
    drawSolidFill(f, frame, notes);
  }
  for (const ImportedTileFill& f : membersOf(store_.tileFills(), r.tileFills)) {
    drawTileFill(f, frame, notes);
  }
}

void FillDrawer::drawHatching(const ImportedHatching& fill, const PlacementFrame& frame,
                              std::vector<FillNote>* notes) {
  if (!roomFor(FillKind::kHatching, fill.outerCurveId, notes)) return;
  gatherFillBoundary(fill.outerCurveId, fill.islandIds, lowByte(fill.layer), frame);
  const auto count =
      static_cast<std::size_t>(std::clamp(fill.patternCount, 0, geom::kMaxHatchPatterns));
  std::array<geom::HatchFamily, geom::kMaxHatchPatterns> patterns;
  for (std::size_t i = 0; i < count; ++i) {
    patterns[i] = {fill.angle[i], fill.spacing[i], {fill.startX[i], fill.startY[i]}};
  }
  const geom::BoundingBox box = geom::boundingBox(segments_.segments());
  double lines = 0.0;
  for (std::size_t i = 0; i < count; ++i) lines += familyLines(fill.angle[i], fill.spacing[i], box);
  const double work = walkWork(lines, segments_.segments().size());
  if (!takeWork(work, FillKind::kHatching, fill.outerCurveId, notes)) return;
  HatchingSink sink(out_, frame, fill);
  noteStatus(geom::drawUserHatching(std::span(patterns).first(count), segments_, sink, &budget_),
             FillKind::kHatching, fill.outerCurveId, notes);
}

void FillDrawer::drawSolidFill(const ImportedSolidFill& fill, const PlacementFrame& frame,
                               std::vector<FillNote>* notes) {
  if (!roomFor(FillKind::kSolidFill, fill.outerCurveId, notes)) return;
  gatherFillBoundary(fill.outerCurveId, fill.islandIds, lowByte(fill.layer), frame);
  const geom::BoundingBox box = geom::boundingBox(segments_.segments());
  const double lines = familyLines(geom::kSolidFillAngleDeg, geom::kSolidFillSpacing, box);
  const double work = walkWork(lines, segments_.segments().size());
  if (!takeWork(work, FillKind::kSolidFill, fill.outerCurveId, notes)) return;
  EmittingSink sink(out_, frame, kFillLineType, fill.pen, lowByte(fill.layer));
  noteStatus(geom::drawSolidFill(segments_, sink, &budget_), FillKind::kSolidFill,
             fill.outerCurveId, notes);
}

void FillDrawer::drawTileFill(const ImportedTileFill& fill, const PlacementFrame& frame,
                              std::vector<FillNote>* notes) {
  // A fill of any other symbol is left out whole: its boundary is neither gathered nor drawn.
  const std::span<const geom::TileRow> rows = geom::tileSymbolRows(store_.nameOf(fill));
  if (rows.empty()) return;
  if (!roomFor(FillKind::kTileFill, fill.outerCurveId, notes)) return;
  gatherFillBoundary(fill.outerCurveId, fill.islandIds, lowByte(fill.layer), frame);
  const geom::TileFill tile{fill.patternX,     fill.patternY, fill.vector1,
                            fill.vector1Angle, fill.vector2,  fill.vector2Angle,
                            fill.scaleX,       fill.scaleY,   fill.angle};
  // Every row of every tile is tested against every segment; a walk the geometry refuses as too
  // long, or that cannot end, tests nothing. The walk itself is work too, here and again in the
  // geometry (which takes its own), however it ends.
  double work = 0.0;
  const std::size_t segmentCount = segments_.segments().size();
  if (const auto walk = geom::planTileWalk(tile, geom::boundingBox(segments_.segments()))) {
    const double rowTests =
        static_cast<double>(rows.size() * std::max<std::size_t>(segmentCount, 1));
    const double maxTiles =
        std::min(static_cast<double>(geom::kMaxFillLines) / static_cast<double>(rows.size()),
                 static_cast<double>(geom::kMaxFillWork) / rowTests);
    const bool ends = geom::tileOrigins(*walk, static_cast<std::size_t>(maxTiles), tileOrigins_);
    (void)budget_.take(static_cast<std::int64_t>(tileOrigins_.size()));
    work = static_cast<double>(tileOrigins_.size());
    if (ends) {
      work += static_cast<double>(tileOrigins_.size() * rows.size()) *
              static_cast<double>(segmentCount + geom::kLineTestCost);
    }
  }
  if (!takeWork(work, FillKind::kTileFill, fill.outerCurveId, notes)) return;
  EmittingSink sink(out_, frame, kFillLineType, fill.pen, lowByte(fill.layer));
  noteStatus(geom::drawTileFill(rows, tile, segments_, sink, &budget_), FillKind::kTileFill,
             fill.outerCurveId, notes);
}

}  // namespace plovik::sfc2jwc
