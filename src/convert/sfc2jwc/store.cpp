// The imported element store: appending, ranges and release.
#include "convert/sfc2jwc/store.h"

#include <cassert>
#include <limits>

namespace plovik::sfc2jwc {
namespace {

// The cut counts bytes, not characters. Definitions and placements cut their names alike, so names
// that were equal before the cut stay equal after it.
constexpr std::size_t kMaxNameBytes = 256;

// Narrows a list's size to the 32 bits in which ranges and marks keep positions, so a list has to
// stay below 2^32 records.
template <typename T>
std::uint32_t sizeOf(const RecordList<T>& list) {
  return static_cast<std::uint32_t>(list.size());
}

template <typename T, typename A>
void releaseVector(std::vector<T, A>& list) {
  // `clear` would keep the capacity. Swapping with an empty temporary hands it the buffer, which
  // is freed when the temporary dies at the end of the statement.
  std::vector<T, A>().swap(list);
}

}  // namespace

// Copies `text` to the pool's end and returns where it lies. A refused string yields offset 0 and
// length 0, which reads back as an empty string.
PoolRef ImportedElementStore::addBytes(std::string_view text) {
  // Pool positions are 32-bit; a pool that would outgrow them keeps the rest of the file's
  // strings empty rather than wrap.
  if (bytes_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) return {};
  // The offset is the pool's size before the append: with 10 bytes held, "ABC" gives {10, 3} and
  // the pool grows to 13.
  PoolRef ref{static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size())};
  bytes_.append(text);
  return ref;
}

// Works as `addBytes` does, but offset and length count ids, not bytes. Refused ids leave length
// 0, so the fill is stored with no islands.
PoolRef ImportedElementStore::addIds(std::span<const std::int32_t> ids) {
  if (islandIds_.size() + ids.size() > std::numeric_limits<std::uint32_t>::max()) return {};
  PoolRef ref{static_cast<std::uint32_t>(islandIds_.size()),
              static_cast<std::uint32_t>(ids.size())};
  islandIds_.insert(islandIds_.end(), ids.begin(), ids.end());
  return ref;
}

void ImportedElementStore::addText(ImportedText record, std::string_view text) {
  record.text = addBytes(text);
  texts_.push_back(record);
}

// `record` is a copy, so overwriting its `islandIds` leaves the caller's record alone. The island
// count is not passed separately; it is the length of the span.
void ImportedElementStore::addHatching(ImportedHatching record,
                                       std::span<const std::int32_t> islandIds) {
  record.islandIds = addIds(islandIds);
  hatchings_.push_back(record);
}

void ImportedElementStore::addExternalHatch(ImportedExternalHatch record,
                                            std::span<const std::int32_t> islandIds) {
  record.islandIds = addIds(islandIds);
  externalHatches_.push_back(record);
}

void ImportedElementStore::addSolidFill(ImportedSolidFill record,
                                        std::span<const std::int32_t> islandIds) {
  record.islandIds = addIds(islandIds);
  solidFills_.push_back(record);
}

void ImportedElementStore::addTileFill(ImportedTileFill record, std::string_view name,
                                       std::span<const std::int32_t> islandIds) {
  record.name = addBytes(name.substr(0, kMaxNameBytes));
  record.islandIds = addIds(islandIds);
  tileFills_.push_back(record);
}

// `firstPlacement` returns the newest placement, so any placement added after the sheet's would
// take its place as the start of expansion.
void ImportedElementStore::addPlacement(std::uint8_t layer, std::string_view name, double x,
                                        double y, double angle, double ratioX, double ratioY) {
  FigurePlacement placement;
  placement.layer = layer;
  placement.name = addBytes(name.substr(0, kMaxNameBytes));
  placement.x = x;
  placement.y = y;
  placement.angle = angle;
  placement.ratioX = ratioX;
  placement.ratioY = ratioY;
  placements_.push_back(placement);
}

// Only the ranges are stored here; the members must already be in their lists when the ranges are
// measured.
void ImportedElementStore::addDefinition(std::string_view name, std::int32_t figureKind,
                                         const DefinitionRanges& ranges) {
  FigureDefinition definition;
  definition.name = addBytes(name.substr(0, kMaxNameBytes));
  definition.figureKind = figureKind;
  definition.ranges = ranges;
  definitions_.push_back(definition);
}

// The curve holds positions, not copies: `lines`, `arcs` and `clothoids` point into this store's
// lists of the same names.
void ImportedElementStore::addCurve(std::int32_t id, std::uint8_t pen, std::uint8_t lineType,
                                    std::uint8_t width, std::uint8_t visible, ElementRange lines,
                                    ElementRange arcs, ElementRange clothoids) {
  curves_.push_back(ImportedCurve{id, pen, lineType, width, visible, lines, arcs, clothoids});
}

namespace {

// The records of `from` after those of `to`, each passed through `rebase`.
template <typename T, typename Rebase>
void appendList(RecordList<T>& to, const RecordList<T>& from, Rebase rebase) {
  // The old size marks where the new records begin. Only those are rebased, since the earlier ones
  // already point to the right places in this store's pools.
  const std::size_t at = to.size();
  to.insert(to.end(), from.begin(), from.end());
  for (std::size_t i = at; i < to.size(); ++i) rebase(to[i]);
}

// For records that hold no pool reference and so can be copied as they are.
template <typename T>
void appendList(RecordList<T>& to, const RecordList<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void ImportedElementStore::append(const ImportedElementStore& part) {
  assert(part.definitions_.empty() && part.curves_.empty());
  // A file's strings and ids are fewer than 2^32 bytes and items whatever part holds them, so
  // the pools' positions stay 32-bit as the parts' do.
  const auto bytesBase = static_cast<std::uint32_t>(bytes_.size());
  const auto idsBase = static_cast<std::uint32_t>(islandIds_.size());
  auto ids = [idsBase](auto& r) { r.islandIds.offset += idsBase; };
  appendList(lines_, part.lines_);
  appendList(arcs_, part.arcs_);
  appendList(clothoids_, part.clothoids_);
  appendList(texts_, part.texts_, [bytesBase](ImportedText& t) { t.text.offset += bytesBase; });
  appendList(markers_, part.markers_);
  appendList(terminators_, part.terminators_);
  appendList(hatchings_, part.hatchings_, ids);
  appendList(externalHatches_, part.externalHatches_, ids);
  appendList(solidFills_, part.solidFills_, ids);
  appendList(tileFills_, part.tileFills_, [bytesBase, idsBase](ImportedTileFill& f) {
    f.name.offset += bytesBase;
    f.islandIds.offset += idsBase;
  });
  appendList(placements_, part.placements_,
             [bytesBase](FigurePlacement& p) { p.name.offset += bytesBase; });
  bytes_.append(part.bytes_);
  islandIds_.insert(islandIds_.end(), part.islandIds_.begin(), part.islandIds_.end());
  for (const NotDrawnFeatures& n : part.notDrawn_) noteNotDrawn(n.keyword, n.drawable, n.count);
  unnamedNotDrawn_ += part.unnamedNotDrawn_;
}

StoreSizes ImportedElementStore::sizes() const {
  StoreSizes s;
  // Index i is the `StoreList` value itself, so the enumerators must stay consecutive from 0 and
  // `kStoreListCount` must match their number.
  for (std::size_t i = 0; i < kStoreListCount; ++i) s.counts[i] = head(static_cast<StoreList>(i));
  s.counts[kStoreListCount] = bytes_.size();
  s.counts[kStoreListCount + 1] = islandIds_.size();
  return s;
}

// Makes room for the present size plus `more`. With 1000 lines held and 500 to come, a capacity of
// 1024 is raised to 1500, while one of 2048 is left alone.
void ImportedElementStore::reserveMore(const StoreSizes& more) {
  const StoreSizes now = sizes();
  auto room = [&](auto& list, std::size_t i) {
    const std::size_t want = now.counts[i] + more.counts[i];
    if (want > list.capacity()) list.reserve(want);
  };
  room(lines_, static_cast<std::size_t>(StoreList::kLines));
  room(arcs_, static_cast<std::size_t>(StoreList::kArcs));
  room(texts_, static_cast<std::size_t>(StoreList::kTexts));
  room(markers_, static_cast<std::size_t>(StoreList::kMarkers));
  room(terminators_, static_cast<std::size_t>(StoreList::kTerminators));
  room(hatchings_, static_cast<std::size_t>(StoreList::kHatchings));
  room(externalHatches_, static_cast<std::size_t>(StoreList::kExternalHatches));
  room(solidFills_, static_cast<std::size_t>(StoreList::kSolidFills));
  room(tileFills_, static_cast<std::size_t>(StoreList::kTileFills));
  room(placements_, static_cast<std::size_t>(StoreList::kPlacements));
  room(definitions_, static_cast<std::size_t>(StoreList::kDefinitions));
  room(curves_, static_cast<std::size_t>(StoreList::kCurves));
  room(clothoids_, static_cast<std::size_t>(StoreList::kClothoids));
  // The two pools take the slots after the lists, in the same order as `sizes` fills them.
  room(bytes_, kStoreListCount);
  room(islandIds_, kStoreListCount + 1);
}

void ImportedElementStore::reserveLines(std::size_t more) {
  const std::size_t want = lines_.size() + more;
  if (want > lines_.capacity()) lines_.reserve(std::max(want, 2 * lines_.capacity()));
}

// Looks the keyword up by a linear search. The `drawable` of the first call for a keyword stays;
// later calls only add to its count.
void ImportedElementStore::noteNotDrawn(std::string_view keyword, bool drawable,
                                        std::size_t count) {
  for (NotDrawnFeatures& n : notDrawn_) {
    if (n.keyword == keyword) {
      n.count += count;
      return;
    }
  }
  // The fields go in the struct's order, with the count before `drawable`, unlike the parameters.
  // The keyword is copied, so the caller's view need not outlive the call.
  notDrawn_.push_back({std::string(keyword), count, drawable});
}

std::size_t ImportedElementStore::drawableNotDrawn() const {
  std::size_t count = unnamedNotDrawn_;
  for (const NotDrawnFeatures& n : notDrawn_) count += n.drawable ? n.count : 0;
  return count;
}

// `ranges` is measured before the placement below is added, so the sheet does not contain its own
// placement.
void ImportedElementStore::addSheet(const DefinitionRanges& ranges) {
  addDefinition(kSheetName, 0, ranges);
  addPlacement(0, kSheetName, 0, 0, 0, 1, 1);
}

std::uint32_t ImportedElementStore::head(StoreList list) const {
  switch (list) {
    case StoreList::kLines:
      return sizeOf(lines_);
    case StoreList::kArcs:
      return sizeOf(arcs_);
    case StoreList::kTexts:
      return sizeOf(texts_);
    case StoreList::kMarkers:
      return sizeOf(markers_);
    case StoreList::kTerminators:
      return sizeOf(terminators_);
    case StoreList::kHatchings:
      return sizeOf(hatchings_);
    case StoreList::kExternalHatches:
      return sizeOf(externalHatches_);
    case StoreList::kSolidFills:
      return sizeOf(solidFills_);
    case StoreList::kTileFills:
      return sizeOf(tileFills_);
    case StoreList::kPlacements:
      return sizeOf(placements_);
    case StoreList::kDefinitions:
      return sizeOf(definitions_);
    case StoreList::kCurves:
      return sizeOf(curves_);
    case StoreList::kClothoids:
      return sizeOf(clothoids_);
  }
  // Reached only with a value that is none of the enumerators. A new list needs its own case
  // above, or it would count as empty.
  return 0;
}

StoreMark ImportedElementStore::mark() const {
  StoreMark m;
  for (std::size_t i = 0; i < m.heads.size(); ++i) m.heads[i] = head(static_cast<StoreList>(i));
  return m;
}

// The present head becomes `first` and the marked one `stop`. A mark of 4 and a head of 7 give {7,
// 4}: records 6, 5 and 4. Equal heads give an empty range.
ElementRange ImportedElementStore::rangeSince(const StoreMark& begin, StoreList list) const {
  return ElementRange{head(list), begin.heads[static_cast<std::size_t>(list)]};
}

// Definitions and curves have no range here: a definition names others through its placements, and
// a curve's lines, arcs and clothoids already lie in the ranges of those lists.
DefinitionRanges ImportedElementStore::definitionRangesSince(const StoreMark& begin) const {
  DefinitionRanges r;
  r.lines = rangeSince(begin, StoreList::kLines);
  r.arcs = rangeSince(begin, StoreList::kArcs);
  r.texts = rangeSince(begin, StoreList::kTexts);
  r.markers = rangeSince(begin, StoreList::kMarkers);
  r.terminators = rangeSince(begin, StoreList::kTerminators);
  r.hatchings = rangeSince(begin, StoreList::kHatchings);
  r.externalHatches = rangeSince(begin, StoreList::kExternalHatches);
  r.solidFills = rangeSince(begin, StoreList::kSolidFills);
  r.tileFills = rangeSince(begin, StoreList::kTileFills);
  r.placements = rangeSince(begin, StoreList::kPlacements);
  r.clothoids = rangeSince(begin, StoreList::kClothoids);
  return r;
}

bool ImportedElementStore::empty() const {
  for (std::size_t i = 0; i < kStoreListCount; ++i) {
    if (head(static_cast<StoreList>(i)) != 0) return false;
  }
  return bytes_.empty() && islandIds_.empty() && notDrawn_.empty() && unnamedNotDrawn_ == 0;
}

void ImportedElementStore::clear() {
  lines_.clear();
  arcs_.clear();
  clothoids_.clear();
  texts_.clear();
  markers_.clear();
  terminators_.clear();
  hatchings_.clear();
  externalHatches_.clear();
  solidFills_.clear();
  tileFills_.clear();
  placements_.clear();
  definitions_.clear();
  curves_.clear();
  bytes_.clear();
  islandIds_.clear();
  notDrawn_.clear();
  unnamedNotDrawn_ = 0;
}

void ImportedElementStore::release() {
  releaseVector(lines_);
  releaseVector(arcs_);
  releaseVector(clothoids_);
  releaseVector(texts_);
  releaseVector(markers_);
  releaseVector(terminators_);
  releaseVector(hatchings_);
  releaseVector(externalHatches_);
  releaseVector(solidFills_);
  releaseVector(tileFills_);
  releaseVector(placements_);
  releaseVector(definitions_);
  releaseVector(curves_);
  std::string().swap(bytes_);
  releaseVector(islandIds_);
  releaseVector(notDrawn_);
  unnamedNotDrawn_ = 0;
}

}  // namespace plovik::sfc2jwc
