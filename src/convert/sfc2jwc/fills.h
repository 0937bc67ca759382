// Hatchings, single-colour fills and tiled fills drawn as lines during expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/note.h"
#include "convert/sfc2jwc/clothoid_chords.h"
#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/output_meter.h"
#include "convert/sfc2jwc/store.h"
#include "geom/hatch.h"
#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

enum class FillKind { kHatching, kSolidFill, kTileFill };

enum class FillSkipReason {
  kTooLarge,      ///< its spacing is so small for its area (or its boundary so long) that it
                  ///< would draw more lines, or test more crossings, than one fill may
  kElementLimit,  ///< the write lists already hold as many elements as the expansion allows
  kWorkLimit,     ///< the fills drawn before have taken all the work the expansion allows
  kWorkSpent,     ///< drawn in part: the work the expansion allows ran out while it was drawn
};

/// A fill the expansion left out and the user should hear of: its kind and the id of its outer
/// curve name it.
struct FillNote {
  FillKind kind = FillKind::kHatching;
  std::int32_t outerCurveId = 0;
  FillSkipReason reason = FillSkipReason::kTooLarge;
  bool operator==(const FillNote&) const = default;
};

/// At most this many notes are made in one expansion.
inline constexpr std::size_t kMaxFillNotes = 1000;

/// The note on a skipped fill: left out, the fill's keyword, the id of its outer curve, the
/// reason.
Note fillNoteRecord(const FillNote& note);

/// The line that tells the user of a skipped fill: "KEYWORD : outer curve id : text".
std::string fillNoteLine(const FillNote& note);

/// Draws the fills of definitions into the write lists of `out`. Keeps the work storage of one
/// fill (its boundary segments) and an index of the composite curves by id between fills, so it
/// lives as long as one expansion.
class FillDrawer {
 public:
  /// `maxElements`: once `meter` says the write lists hold this much, further fills are skipped
  /// (and noted). `maxWork`: the work all fills together may take, in segment tests
  /// (`geom::WorkBudget`): the tests of hatch lines and tile rows against boundary segments,
  /// lines tried again included, and the boundary segments gathered with the chords of arcs and
  /// clothoids computed for them. A fill whose lines would take more than is left is skipped, one
  /// that runs out while it is drawn is cut short, and every later fill is skipped (each case
  /// noted). Clothoid chords come from `chords`, which the expansion shares; those computed to
  /// draw a visible curve are charged to `meter`.
  FillDrawer(const ImportedElementStore& store, jwc::JwcDrawing& out, OutputMeter& meter,
             ClothoidChords& chords, std::size_t maxElements, std::int64_t maxWork);

  /// Draws the user hatchings of `definition`, then its single-colour fills, then its tiled
  /// fills, each in range order, under `frame`. Skipped fills that are worth telling the user of
  /// are appended to `notes` when it is not null: each fill with too many lines for its area,
  /// the first fill skipped at the element limit, the fill cut short when the work ran out and
  /// the first skipped at the work limit (every later one is skipped too), up to kMaxFillNotes
  /// notes in all.
  void drawFills(const FigureDefinition& definition, const PlacementFrame& frame,
                 std::vector<FillNote>* notes);

  /// Clothoids of visible curves left out because the write lists were full, counted once for
  /// each fill that would have drawn them.
  std::size_t clothoidsLeftOut() const { return clothoidsLeftOut_; }

 private:
  // Appends to `segments_` the boundary of every composite curve of id `curveId`, in list order
  // (each member line as one segment, each member arc and clothoid as its chords, the clothoid's
  // as fine as `frame` draws them), in the definition's coordinates. Gathers nothing once the
  // store has overflowed, and overflows it rather than compute chords past what the work left
  // can pay for.
  void gatherSegments(std::int32_t curveId, const PlacementFrame& frame);
  // Draws the members of the curves of id `curveId` that are visible under `frame` with the
  // curve's line type and pen and the fill's `layer`, unless the write lists are full.
  void drawCurves(std::int32_t curveId, std::uint8_t layer, const PlacementFrame& frame);
  // The positions in the curve list of the curves of id `curveId`, newest first.
  std::span<const std::uint32_t> curvesOf(std::int32_t curveId);
  void drawHatching(const ImportedHatching& fill, const PlacementFrame& frame,
                    std::vector<FillNote>* notes);
  void drawSolidFill(const ImportedSolidFill& fill, const PlacementFrame& frame,
                     std::vector<FillNote>* notes);
  void drawTileFill(const ImportedTileFill& fill, const PlacementFrame& frame,
                    std::vector<FillNote>* notes);
  // Gathers the outer curve, then each island, into `segments_` after emptying it, and draws
  // each curve id it names once, in the order first named.
  void gatherFillBoundary(std::int32_t outerCurveId, PoolRef islandIds, std::uint8_t layer,
                          const PlacementFrame& frame);
  // False, with a note, when the write lists are full or the work is spent.
  [[nodiscard]] bool roomFor(FillKind kind, std::int32_t outerCurveId,
                             std::vector<FillNote>* notes);
  void addNote(std::vector<FillNote>* notes, const FillNote& note);
  // Takes the boundary just gathered from what is left, then tells whether the `work` its lines
  // are planned to take is left too; false, with a note and the budget spent, when not.
  [[nodiscard]] bool takeWork(double work, FillKind kind, std::int32_t outerCurveId,
                              std::vector<FillNote>* notes);
  // Notes what the geometry said of a fill worth telling the user of.
  void noteStatus(geom::FillStatus status, FillKind kind, std::int32_t outerCurveId,
                  std::vector<FillNote>* notes);
  void buildCurveIndex();

  const ImportedElementStore& store_;
  jwc::JwcDrawing& out_;
  OutputMeter& meter_;
  ClothoidChords& chords_;
  std::size_t maxElements_;
  geom::WorkBudget budget_;
  std::int64_t gatherCost_ = 0;  // of the boundary being gathered, in segment tests
  bool gatherUnpaid_ = false;    // the boundary was cut where the work left could not pay
  geom::SegmentStore segments_;
  std::vector<geom::Point> tileOrigins_;
  // By position in `curvesById_`: the number of the last fill that drew the curves of that id,
  // so a fill naming one id many times draws its curves once.
  std::vector<std::uint32_t> drawnByFill_;
  std::uint32_t fillNumber_ = 0;
  std::size_t clothoidsLeftOut_ = 0;
  // Positions in the curve list, by id, newest first within an id; built at the first fill.
  std::vector<std::uint32_t> curvesById_;
  bool indexed_ = false;
  std::size_t notesAdded_ = 0;
  bool elementLimitNoted_ = false;
  bool workLimitNoted_ = false;
  bool workSpentNoted_ = false;
};

}  // namespace plovik::sfc2jwc
