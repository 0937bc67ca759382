// The P21 reader: index, declarations and features mapped at open; records served from the
// store.
#include "sxf/p21_reader.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "common/messages.h"
#include "common/parallel.h"
#include "sxf/index.h"
#include "sxf/keywords.h"
#include "sxf/number_format.h"
#include "sxf/p21_index.h"
#include "sxf/p21_strings.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

template <typename T>
T& slot(SXFfeature& f) {
  if (!std::holds_alternative<T>(f)) f.template emplace<T>();
  return std::get<T>(f);
}

template <typename T>
void build(const IndexChunk& chunk, const IndexedFeature& f, SXFfeature& out) {
  T& r = slot<T>(out);
  if constexpr (std::is_same_v<T, SXFraw_rec>) {
    const KeywordInfo& k = allKeywords()[f.keyword];
    const std::string_view layout = k.layout();
    r.keyword.assign(k.recordKeyword);
    r.args.resize(layout.size());
    for (std::size_t a = 0; a < layout.size(); ++a) {
      r.args[a].text.assign(chunk.text(chunk.strings()[f.stringStart + a]));
      r.args[a].isString = layout[a] == 'S';
    }
  } else {
    if constexpr (std::is_same_v<T, SXFhatching_rec>) {
      r.colour.fill(0), r.lineType.fill(0), r.lineWidth.fill(0);
      r.startX.fill(0), r.startY.fill(0), r.spacing.fill(0), r.angle.fill(0);
    }
    index_detail::FieldReader<IndexChunk> reader(chunk, f.valueStart, f.stringStart);
    fields(reader, r);
  }
}

using Builder = void (*)(const IndexChunk&, const IndexedFeature&, SXFfeature&);

template <std::size_t... I>
constexpr std::array<Builder, sizeof...(I)> buildersOf(std::index_sequence<I...>) {
  return {&build<std::variant_alternative_t<I, SXFfeature>>...};
}
constexpr auto kBuilders = buildersOf(std::make_index_sequence<std::variant_size_v<SXFfeature>>());

// A stretch of the members of one assembly, mapped on a thread of its own.
struct Work {
  std::size_t assembly = 0;
  std::size_t begin = 0, end = 0;  // elements of the assembly
};

}  // namespace

bool P21Reader::load(std::string bytes, std::string_view name, const SfcReadOptions& options) {
  ownedText_ = std::move(bytes);
  bytes_ = ownedText_;
  return loadBytes(name, options);
}

bool P21Reader::load(FileBytes bytes, std::string_view name, const SfcReadOptions& options) {
  ownedFile_ = std::move(bytes);
  bytes_ = ownedFile_.view();
  return loadBytes(name, options);
}

void P21Reader::damaged(std::string_view first, int code, std::string_view text, std::uint64_t id,
                        std::size_t offset, std::uint64_t target) {
  summary_.truncated = true;
  lastInstance_ = id;
  std::string detail;
  if (target != 0) {
    detail = "#";
    appendInt(detail, static_cast<std::int64_t>(target));
    detail += " from ";
  }
  detail += whereText(static_cast<long long>(id), offset);
  log_.add(first, code, text, detail);
  tables_ = {};
  assemblies_.clear();
  chunks_.clear();
  featureBase_.assign(1, 0);
  summary_.blocks = 0;
  std::fill(std::begin(summary_.keywordCounts), std::end(summary_.keywordCounts), 0);
}

bool P21Reader::loadBytes(std::string_view name, const SfcReadOptions& options) {
  summary_ = SfcReadSummary();
  summary_.form = SxfForm::kP21;
  if (bytes_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    log_.add("SXFopen_part21", kCodeTooLarge, msg::kSxfTooLarge, name);
    return false;
  }
  P21Header header;
  if (!readP21Header(bytes_, header)) {
    log_.add("SXFopen_part21", kCodeNotSfc, msg::kSxfNotSfc, name);
    return false;
  }
  summary_.header = header.header;
  const unsigned threads = threadCount(options.threads);
  P21Index index;
  const bool indexed = index.build(bytes_, header.dataStart, threads, options.chunkBytes);
  summary_.instances = index.size();
  auto finish = [&] {
    summary_.messages = log_.count();
    summary_.firstError = log_.firstError();
    bytes_ = {};
    std::string().swap(ownedText_);
    ownedFile_ = FileBytes();
  };
  if (!indexed) {
    const P21ScanError& e = index.error();
    if (e.status == P21ScanStatus::kCutShort) {
      summary_.truncated = true;
      log_.add("SXFopen_part21", kCodeTruncated, msg::kSxfTruncated, name);
    } else if (e.status == P21ScanStatus::kDuplicateId) {
      damaged("SXFopen_part21", kCodeP21DuplicateId, msg::kSxfP21DuplicateId, e.id, e.offset);
    } else {
      damaged("SXFopen_part21", kCodeP21Syntax, msg::kSxfP21Syntax, e.id, e.offset);
    }
    finish();
    return true;
  }
  P21Declared declared(index, log_);
  auto fault = [&](const P21Fault& f) {
    const std::uint32_t at = f.id == 0 ? P21Index::npos : index.find(f.id);
    const std::string_view first =
        at == P21Index::npos ? std::string_view("SXFopen_part21") : p21EntityName(index.entity(at));
    damaged(first == "?" ? std::string_view("SXFopen_part21") : first, f.code, f.text, f.id,
            f.offset, f.target);
    finish();
  };
  if (!declared.build(threads, summary_)) {
    fault(declared.fault());
    return true;
  }
  for (int kind = 1; kind <= 7; ++kind) {
    tables_[static_cast<std::size_t>(kind)] = declared.table(kind);
    for (P21Declared::TableEntry& e : tables_[static_cast<std::size_t>(kind)]) {
      if (e.position != P21Index::npos) e.id = index.id(e.position);
    }
  }
  // The members in stretches, each assembly's apart, few enough to be numbered in 16 bits.
  const std::vector<P21Assembly>& list = declared.assemblies();
  std::size_t total = 0;
  for (const P21Assembly& a : list) total += a.elements.size();
  const std::size_t step = std::max<std::size_t>(
      {std::size_t{2048}, total / (std::size_t{8} * threads) + 1, total / 60000 + 1});
  std::vector<Work> work;
  for (std::size_t a = 0; a < list.size(); ++a) {
    const std::size_t n = list[a].elements.size();
    for (std::size_t b = 0; b < n || (b == 0 && n == 0); b += step) {
      work.push_back({a, b, std::min(n, b + step)});
      if (n == 0) break;
    }
  }
  chunks_.resize(work.size());
  if (keepIds_) featureIds_.assign(work.size(), {});
  std::vector<std::array<std::size_t, 34>> counts(work.size());
  std::vector<P21Fault> faults(work.size());
  std::vector<std::size_t> bsplines(work.size(), 0);
  std::vector<std::uint8_t> quirks(work.size(), 0);
  std::vector<std::size_t> longStrings(work.size(), 0);
  parallelFor(work.size(), threads, [&](std::size_t k) {
    const Work& w = work[k];
    const P21Assembly& a = list[w.assembly];
    P21Graph graph(index);
    P21Mapper mapper(declared, graph);
    counts[k].fill(0);
    IndexChunk& chunk = chunks_[k];
    chunk.values().reserve((w.end - w.begin) * 8);
    for (std::size_t e = w.begin; e < w.end; ++e) {
      if (!mapper.map(a.elementKind == P21ElementKind::kSegment   ? P21ElementKind::kSegment
                      : a.attribute && e + 1 == a.elements.size() ? P21ElementKind::kAttribute
                                                                  : P21ElementKind::kItem,
                      a.elements[e], chunk, static_cast<std::uint16_t>(k), counts[k])) {
        faults[k] = graph.fault();
        break;
      }
      if (keepIds_) featureIds_[k].resize(chunk.features().size(), index.id(a.elements[e]));
    }
    bsplines[k] = mapper.bsplines();
    quirks[k] = graph.stringQuirks();
    longStrings[k] = graph.longStrings();
  });
  for (std::size_t k = 0; k < work.size(); ++k) {
    if (faults[k].code != 0) {
      fault(faults[k]);
      return true;
    }
  }
  // The store in file order: each stretch's features numbered after those before it.
  std::size_t w = 0;
  for (const P21Assembly& a : list) {
    Assembly out;
    out.kind = a.kind;
    out.code = a.code;
    out.sheet = a.sheet;
    out.figure = a.figure;
    out.curve = a.curve;
    out.assumed = a.position == P21Index::npos;
    out.id = out.assumed ? 0 : index.id(a.position);
    out.begin = featureBase_.back();
    for (; w < work.size() && &list[work[w].assembly] == &a; ++w) {
      featureBase_.push_back(featureBase_.back() +
                             static_cast<std::uint32_t>(chunks_[w].features().size()));
      for (std::size_t i = 0; i < 34; ++i) summary_.keywordCounts[i] += counts[w][i];
    }
    out.end = featureBase_.back();
    assemblies_.push_back(std::move(out));
  }
  orderFigures();
  // Every instance of the SFC form: the table entries, the assemblies and their members.
  static constexpr std::string_view kTableKeywords[] = {"",
                                                        "layer_feature",
                                                        "pre_defined_colour_feature",
                                                        "user_defined_colour_feature",
                                                        "pre_defined_font_feature",
                                                        "user_defined_font_feature",
                                                        "width_feature",
                                                        "text_font_feature"};
  for (int kind = 1; kind <= 7; ++kind) {
    const std::size_t n = tables_[static_cast<std::size_t>(kind)].size();
    summary_.keywordCounts[static_cast<std::size_t>(findKeyword(kTableKeywords[kind]))] += n;
  }
  for (const Assembly& a : assemblies_) {
    if (a.assumed) continue;
    const std::string_view keyword = a.kind == AssemblyKind::kSheet ? "drawing_sheet_feature"
                                     : a.kind == AssemblyKind::kFigure
                                         ? "sfig_org_feature"
                                         : "composite_curve_org_feature";
    ++summary_.keywordCounts[static_cast<std::size_t>(findKeyword(keyword))];
  }
  for (const std::size_t n : summary_.keywordCounts) summary_.blocks += n;
  std::uint8_t allQuirks = 0;
  std::size_t allLong = 0, allBsplines = 0;
  for (std::size_t k = 0; k < work.size(); ++k) {
    allQuirks |= quirks[k];
    allLong += longStrings[k];
    allBsplines += bsplines[k];
  }
  if ((allQuirks & kP21RawBytes) != 0) {
    log_.add("SXFopen_part21", kCodeP21RawBytes, msg::kSxfP21RawBytes, name, true);
    ++summary_.warnings;
  }
  if ((allQuirks & kP21NoCp932) != 0) {
    log_.add("SXFopen_part21", kCodeP21NoCp932, msg::kSxfP21NoCp932, name, true);
    ++summary_.warnings;
  }
  if (allLong > 0) {
    log_.add("SXFopen_part21", kCodeStringTooLong, msg::kSxfStringTooLong, name, true);
    summary_.warnings += allLong;
  }
  if (allBsplines > 0) {
    log_.add("B_SPLINE_CURVE_WITH_KNOTS", kCodeLenient, msg::kSxfLenient, name, true);
    summary_.warnings += allBsplines;
  }
  finish();
  return true;
}

void P21Reader::orderFigures() {
  // The figures and the names of those their members place.
  std::vector<std::size_t> figures;
  for (std::size_t i = 0; i < assemblies_.size(); ++i) {
    if (assemblies_[i].kind == AssemblyKind::kFigure) figures.push_back(i);
  }
  if (figures.size() < 2) return;
  std::unordered_map<std::string_view, std::size_t> byName;
  for (std::size_t k = 0; k < figures.size(); ++k) {
    byName.emplace(assemblies_[figures[k]].figure.name, k);
  }
  const int locate = findKeyword("sfig_locate_feature");
  std::vector<std::vector<std::size_t>> placed(figures.size());
  SXFfeature record;
  std::size_t hint = 0;
  bool later = false;
  for (std::size_t k = 0; k < figures.size(); ++k) {
    const Assembly& a = assemblies_[figures[k]];
    for (std::uint32_t i = a.begin; i < a.end; ++i) {
      const IndexedFeature& f = feature(i, hint);
      if (f.keyword != locate) continue;
      buildFeature(f, record);
      const auto it = byName.find(std::get<SXFsfig_locate_rec>(record).name);
      if (it == byName.end()) continue;
      placed[k].push_back(it->second);
      if (it->second > k) later = true;
    }
  }
  if (!later) return;
  // Each figure after those it places (a placement of itself, however deep, left as it is).
  std::vector<std::uint8_t> state(figures.size(), 0);
  std::vector<std::size_t> order;
  std::vector<std::pair<std::size_t, std::size_t>> stack;
  for (std::size_t root = 0; root < figures.size(); ++root) {
    if (state[root] != 0) continue;
    stack.emplace_back(root, 0);
    state[root] = 1;
    while (!stack.empty()) {
      auto& [k, next] = stack.back();
      if (next == placed[k].size()) {
        state[k] = 2;
        order.push_back(k);
        stack.pop_back();
        continue;
      }
      const std::size_t j = placed[k][next++];
      if (state[j] == 0) {
        state[j] = 1;
        stack.emplace_back(j, 0);
      }
    }
  }
  std::vector<Assembly> sorted;
  sorted.reserve(order.size());
  for (const std::size_t k : order) sorted.push_back(std::move(assemblies_[figures[k]]));
  for (std::size_t k = 0; k < figures.size(); ++k) assemblies_[figures[k]] = std::move(sorted[k]);
}

int P21Reader::nextTable(int kind, const P21Declared::TableEntry*& entry, int& endFlag) {
  const auto& list = tables_[static_cast<std::size_t>(kind)];
  std::size_t& cursor = tableCursor_[static_cast<std::size_t>(kind)];
  if (cursor >= list.size()) {
    endFlag = 1;
    entry = nullptr;
    return 0;
  }
  endFlag = 0;
  entry = &list[cursor++];
  lastInstance_ = entry->id;
  return entry->code;
}

int P21Reader::nextAssembly(AssemblyKind kind, const void*& record, int& endFlag) {
  std::size_t& cursor = assemblyCursor_[static_cast<std::size_t>(kind)];
  while (cursor < assemblies_.size() && assemblies_[cursor].kind != kind) ++cursor;
  current_ = nullptr;
  if (cursor >= assemblies_.size()) {
    endFlag = 1;
    record = nullptr;
    return -1;
  }
  endFlag = 0;
  const Assembly& a = assemblies_[cursor++];
  current_ = &a;
  lastInstance_ = a.id;
  featurePos_ = a.begin;
  switch (kind) {
    case AssemblyKind::kSheet: {
      sheet_ = a.sheet;
      int longSide = 0, shortSide = 0;
      // Standard papers have standard sizes whatever the file says.
      if (standardSheetSize(sheet_.paperType, longSide, shortSide)) {
        sheet_.spare1 = longSide;
        sheet_.spare2 = shortSide;
      }
      record = &sheet_;
      break;
    }
    case AssemblyKind::kFigure:
      figure_ = a.figure;
      record = &figure_;
      break;
    case AssemblyKind::kCurve:
      curve_ = a.curve;
      record = &curve_;
      break;
  }
  assemblyOut_ = record;
  return a.code;
}

const IndexedFeature& P21Reader::feature(std::uint32_t i, std::size_t& hint) const {
  std::size_t c = hint;
  if (c + 1 >= featureBase_.size() || i < featureBase_[c] || i >= featureBase_[c + 1]) {
    c = static_cast<std::size_t>(std::upper_bound(featureBase_.begin(), featureBase_.end(), i) -
                                 featureBase_.begin() - 1);
    // Empty stretches share their number with the next: the last of them holds none.
    while (c + 1 < featureBase_.size() && featureBase_[c + 1] == featureBase_[c]) ++c;
  }
  hint = c;
  return chunks_[c].features()[i - featureBase_[c]];
}

int P21Reader::nextFeature(std::string_view& keyword, const SXFfeature*& feature, int& endFlag) {
  feature = nullptr;
  if (current_ == nullptr || featurePos_ >= current_->end) {
    endFlag = 1;
    return 0;
  }
  endFlag = 0;
  const IndexedFeature& f = this->feature(featurePos_, featureChunk_);
  lastInstance_ =
      keepIds_ ? featureIds_[featureChunk_][featurePos_ - featureBase_[featureChunk_]] : 0;
  ++featurePos_;
  buildFeature(f, feature_);
  keyword = allKeywords()[f.keyword].recordKeyword;
  feature = &feature_;
  featureOut_ = feature;
  return 1;
}

P21Reader::MemberRange P21Reader::takeMembers() {
  MemberRange r;
  if (current_ == nullptr) return r;
  r.begin = featurePos_;
  r.end = std::max(featurePos_, current_->end);
  featurePos_ = r.end;
  return r;
}

bool P21Reader::releaseFeature(const SXFfeature* feature) {
  if (feature == nullptr || feature != featureOut_) return false;
  featureOut_ = nullptr;
  return true;
}

bool P21Reader::releaseAssembly(const void* record) {
  if (record == nullptr || record != assemblyOut_) return false;
  assemblyOut_ = nullptr;
  return true;
}

void P21Reader::buildFeature(const IndexedFeature& f, SXFfeature& out) const {
  const KeywordInfo& k = allKeywords()[f.keyword];
  kBuilders[static_cast<std::size_t>(k.kind)](chunks_[f.chunk], f, out);
}

}  // namespace plovik::sxf
