// Records from the index: each built into one reused slot per kind when it is asked for.
#include "sxf/reader.h"

#include <algorithm>
#include <utility>

#include "sxf/keywords.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

// The slot's alternative T, created only when the slot held another kind (so the vectors and
// strings of a reused record keep their capacity).
template <typename T>
T& slot(SXFfeature& f) {
  // A slot that already holds T is returned with its old values, so whatever fills it must
  // overwrite every field that matters.
  if (!std::holds_alternative<T>(f)) f.template emplace<T>();
  return std::get<T>(f);
}

// A feature without a record: each argument's text, strings marked.
void buildRaw(const SfcIndex& index, const KeywordInfo& k, const IndexedFeature& f, SXFraw_rec& r) {
  const std::string_view layout = k.layout();
  const IndexChunk& chunk = index.chunk(f.chunk);
  r.keyword.assign(k.recordKeyword);
  r.args.resize(layout.size());
  for (std::size_t a = 0; a < layout.size(); ++a) {
    // A raw feature takes one stored text per layout letter, whatever the letter, so argument a
    // sits at stringStart + a.
    r.args[a].text.assign(chunk.text(chunk.strings()[f.stringStart + a]));
    r.args[a].isString = layout[a] == 'S';
  }
}

template <typename T>
void build(const SfcIndex& index, const IndexedFeature& f, SXFfeature& out) {
  T& r = slot<T>(out);
  if constexpr (std::is_same_v<T, SXFraw_rec>) {
    buildRaw(index, allKeywords()[f.keyword], f, r);
  } else {
    // A hatching's unused pattern slots are zero.
    if constexpr (std::is_same_v<T, SXFhatching_rec>) {
      // Reading visits only the first patternCount patterns. In the reused slot, a hatching with
      // one pattern that follows one with four would otherwise keep the old patterns 2 to 4.
      r.colour.fill(0), r.lineType.fill(0), r.lineWidth.fill(0);
      r.startX.fill(0), r.startY.fill(0), r.spacing.fill(0), r.angle.fill(0);
    }
    index.readRecord(f.chunk, f.valueStart, f.stringStart, r);
  }
}

using Builder = void (*)(const SfcIndex&, const IndexedFeature&, SXFfeature&);

// The builder of each alternative of SXFfeature, by its index.
template <std::size_t... I>
constexpr std::array<Builder, sizeof...(I)> buildersOf(std::index_sequence<I...>) {
  return {&build<std::variant_alternative_t<I, SXFfeature>>...};
}
// KeywordInfo::kind is used as the position in this table, so it must equal the index of the
// record's alternative in SXFfeature; reordering the variant changes which builder runs.
constexpr auto kBuilders = buildersOf(std::make_index_sequence<std::variant_size_v<SXFfeature>>());

}  // namespace

int SfcReader::nextTable(int kind, const IndexedTableEntry*& entry, int& endFlag) {
  const auto& list = index_.table(kind);
  // Each kind has its own cursor, so tables can be read interleaved. Kinds run from 1 to 7 and
  // index the array directly, leaving element 0 unused.
  std::size_t& cursor = tableCursor_[static_cast<std::size_t>(kind)];
  if (cursor >= list.size()) {
    endFlag = 1;
    entry = nullptr;
    return 0;
  }
  endFlag = 0;
  entry = &list[cursor++];
  return entry->code;
}

void SfcReader::fill(const IndexedTableEntry& e, SXFpre_colour_rec& r) const {
  // Codes count from 1 and the names from 0: code 1 takes the first name. A code below 1 or past
  // the last name must not get here.
  r.name.assign(kPreColourNames[static_cast<std::size_t>(e.code) - 1]);
}

void SfcReader::fill(const IndexedTableEntry& e, SXFpre_linetype_rec& r) const {
  r.name.assign(kPreLineTypeNames[static_cast<std::size_t>(e.code) - 1]);
}

int SfcReader::nextAssembly(AssemblyKind kind, const void*& record, int& endFlag) {
  const auto& list = index_.assemblies();
  std::size_t& cursor = assemblyCursor_[static_cast<std::size_t>(kind)];
  while (cursor < list.size() && list[cursor].kind != kind) ++cursor;
  // Cleared before the end check, so that after a failed call nextFeature reports the end instead
  // of going on with the previous assembly.
  current_ = nullptr;
  if (cursor >= list.size()) {
    endFlag = 1;
    record = nullptr;
    return -1;
  }
  endFlag = 0;
  const IndexedAssembly& a = list[cursor++];
  current_ = &a;
  featurePos_ = a.begin;
  inExtra_ = false;
  switch (kind) {
    case AssemblyKind::kSheet:
      if (a.synthetic) {
        // Nothing is read for a synthetic sheet; it becomes an unnamed A3 landscape sheet of 420 ×
        // 297 mm.
        sheet_ = SXFsheet_rec{"", 3, 1, 420, 297};
      } else {
        index_.readRecord(a.chunk, a.valueStart, a.stringStart, sheet_);
        int longSide = 0, shortSide = 0;
        // Standard papers have standard sizes whatever the file says.
        if (standardSheetSize(sheet_.paperType, longSide, shortSide)) {
          sheet_.spare1 = longSide;
          sheet_.spare2 = shortSide;
        }
      }
      record = &sheet_;
      break;
    case AssemblyKind::kFigure:
      index_.readRecord(a.chunk, a.valueStart, a.stringStart, figure_);
      record = &figure_;
      break;
    case AssemblyKind::kCurve:
      index_.readRecord(a.chunk, a.valueStart, a.stringStart, curve_);
      record = &curve_;
      break;
  }
  // Only the latest record is remembered, so once an assembly of another kind is served, the
  // earlier pointer can no longer be released.
  assemblyOut_ = record;
  return a.code;
}

int SfcReader::nextFeature(std::string_view& keyword, const SXFfeature*& feature, int& endFlag) {
  feature = nullptr;
  if (current_ == nullptr) {
    endFlag = 1;
    return 0;
  }
  // Members lie in two ranges, served one after the other. With [10, 12) and extras [40, 41) the
  // calls give 10, 11, 40, then the end; an empty first range falls through to the extras within
  // the same call.
  if (!inExtra_ && featurePos_ >= current_->end) {
    inExtra_ = true;
    featurePos_ = current_->extraBegin;
  }
  if (inExtra_ && featurePos_ >= current_->extraEnd) {
    endFlag = 1;
    return 0;
  }
  endFlag = 0;
  const IndexedFeature& f = index_.feature(featurePos_++, featureChunk_);
  // The one slot is overwritten by each call, so a caller must finish with a feature, or copy it,
  // before asking for the next.
  buildFeature(f, feature_);
  keyword = allKeywords()[f.keyword].recordKeyword;
  feature = &feature_;
  featureOut_ = feature;
  return 1;
}

SfcReader::MemberRange SfcReader::takeMembers() {
  MemberRange r;
  if (current_ == nullptr) return r;
  if (!inExtra_) {
    r.begin = featurePos_;
    // The maximum yields an empty range, never a reversed one, when nothing is left.
    r.end = std::max(featurePos_, current_->end);
    r.extraBegin = current_->extraBegin;
  } else {
    // The first range is already used up here, so begin and end stay 0, which is empty.
    r.extraBegin = featurePos_;
  }
  r.extraEnd = std::max(r.extraBegin, current_->extraEnd);
  inExtra_ = true;
  // Together with inExtra_ this is the state nextFeature sees after the last member. Taken after
  // feature 10 in the example above, the result is [11, 12) and [40, 41).
  featurePos_ = r.extraEnd;
  return r;
}

bool SfcReader::releaseFeature(const SXFfeature* feature) {
  // Release is by pointer identity and works once: a second call with the same pointer returns
  // false. The slot itself keeps its contents.
  if (feature == nullptr || feature != featureOut_) return false;
  featureOut_ = nullptr;
  return true;
}

bool SfcReader::releaseAssembly(const void* record) {
  if (record == nullptr || record != assemblyOut_) return false;
  assemblyOut_ = nullptr;
  return true;
}

void SfcReader::buildFeature(const IndexedFeature& f, SXFfeature& out) const {
  const KeywordInfo& k = allKeywords()[f.keyword];
  // Writes only to `out` and leaves the cursors and the reader's own slot alone, so it does not
  // disturb a walk with nextFeature.
  kBuilders[static_cast<std::size_t>(k.kind)](index_, f, out);
}

}  // namespace plovik::sxf
