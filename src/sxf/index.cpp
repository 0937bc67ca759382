// Building the index: the chunks of the file parsed at once, then joined in file order: table codes
// by the fixed numbering of each table, membership by position, composite-curve ids checked once
// all assemblies are known.
#include "sxf/index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "common/messages.h"
#include "common/parallel.h"
#include "sxf/declarations.h"
#include "sxf/header.h"
#include "sxf/keywords.h"
#include "sxf/records.h"
#include "sxf/scanner.h"

namespace plovik::sxf {

namespace {

// Leniencies found while indexing, beside the scanner's and the parser's.
constexpr std::uint32_t kQuirkAssemblyAfterSheet = 1u << 24;
constexpr std::uint32_t kQuirkFoldedName = 1u << 25;

const KeywordInfo& info(int keyword) {
  return allKeywords()[static_cast<std::size_t>(keyword)];
}

// Index into `values` of the outer curve code of a fill with `layout` whose values start at
// `valueStart`. Every argument before the outer curve holds one value, but strings none and each
// hatch pattern seven; the pattern count says how many patterns there are.
std::size_t outerCurveValue(const LargeVector<double>& values, std::string_view layout,
                            std::uint32_t valueStart) {
  std::size_t at = valueStart;
  std::size_t patterns = 0;
  for (const char letter : layout) {
    if (letter == 'C') break;
    if (letter == 'S') continue;
    if (letter == 'P') {
      at += 7 * patterns;
      continue;
    }
    if (letter == 'K') patterns = static_cast<std::size_t>(values[at]);
    ++at;
  }
  return at;
}

int lowestBit(std::uint32_t bits) {
  int n = 0;
  while ((bits & 1u) == 0 && n < 31) bits >>= 1, ++n;
  return n;
}

}  // namespace

void SfcIndex::warnOnce(std::uint32_t quirk, std::string_view keyword, std::size_t offset) {
  ++summary_.warnings;
  if ((warned_ & quirk) != 0) return;
  warned_ |= quirk;
  log_.add(keyword, kCodeLenientBase + lowestBit(quirk), msg::kSxfLenient, whereText(0, offset),
           true);
}

void SfcIndex::error(std::string_view keyword, int code, std::string_view text, long long instance,
                     std::size_t offset) {
  log_.add(keyword, code, text, whereText(instance, offset));
}

const IndexedFeature& SfcIndex::feature(std::uint32_t i, std::size_t& chunkHint) const {
  std::size_t c = chunkHint;
  if (c + 1 >= featureBase_.size() || i < featureBase_[c] || i >= featureBase_[c + 1]) {
    c = static_cast<std::size_t>(std::upper_bound(featureBase_.begin(), featureBase_.end(), i) -
                                 featureBase_.begin() - 1);
  }
  chunkHint = c;
  return chunks_[c].features()[i - featureBase_[c]];
}

bool SfcIndex::build(std::string bytes, std::string_view name, const SfcReadOptions& options) {
  ownedText_ = std::move(bytes);
  bytes_ = ownedText_;
  return buildFromBytes(name, options);
}

bool SfcIndex::build(FileBytes bytes, std::string_view name, const SfcReadOptions& options) {
  ownedFile_ = std::move(bytes);
  bytes_ = ownedFile_.view();
  return buildFromBytes(name, options);
}

std::vector<std::size_t> SfcIndex::chunkStarts(std::size_t dataStart,
                                               const SfcReadOptions& options) const {
  const std::size_t size = bytes_.size();
  const std::size_t data = size - std::min(dataStart, size);
  const unsigned threads = threadCount(options.threads);
  std::size_t chunkBytes = options.chunkBytes;
  if (chunkBytes == 0) {
    if (threads == 1 || data < SfcReadOptions::kParallelFromBytes) return {dataStart, size};
    // A few chunks a thread, so that threads that finish early take over.
    chunkBytes = std::max<std::size_t>(std::size_t{1} << 20, data / (std::size_t{4} * threads));
  }
  // Chunks are numbered in 16 bits.
  chunkBytes = std::max(chunkBytes, data / std::numeric_limits<std::uint16_t>::max() + 1);
  const std::size_t targets = data / chunkBytes;
  std::vector<std::size_t> found(targets + 1, std::string_view::npos);
  found[0] = dataStart;
  // Each chunk begins at the first block line of its stretch; a stretch without one joins the
  // chunk before. A few lines are looked at for each (no more than the file in all), too little
  // to be worth starting threads for.
  for (std::size_t k = 0; k < targets; ++k) {
    const std::size_t from = dataStart + (k + 1) * chunkBytes;
    found[k + 1] = blockLineFrom(bytes_, from, from + chunkBytes);
  }
  std::vector<std::size_t> starts;
  for (const std::size_t at : found) {
    if (at != std::string_view::npos && (starts.empty() || at > starts.back()))
      starts.push_back(at);
  }
  starts.push_back(size);
  return starts;
}

bool SfcIndex::buildFromBytes(std::string_view name, const SfcReadOptions& options) {
  if (bytes_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    log_.add("SXFopen_part21", kCodeTooLarge, msg::kSxfTooLarge, name);
    return false;
  }
  std::size_t dataStart = 0;
  if (!parseHeader(bytes_, summary_.header, dataStart)) {
    log_.add("SXFopen_part21", kCodeNotSfc, msg::kSxfNotSfc, name);
    return false;
  }
  const std::vector<std::size_t> starts = chunkStarts(dataStart, options);
  const std::size_t count = starts.size() - 1;
  chunks_.resize(count);
  std::vector<std::unique_ptr<ChunkIndexer>> parts(count);
  std::vector<std::size_t> ends(count, std::string_view::npos);
  parallelFor(count, threadCount(options.threads), [&](std::size_t k) {
    chunks_[k].setBytes(bytes_);
    parts[k] = std::make_unique<ChunkIndexer>(chunks_[k], static_cast<std::uint16_t>(k));
    ends[k] = parts[k]->run(starts[k], starts[k + 1]);
  });
  // Scanning ends at the first "ENDSEC;": what the chunks after it found is not the file's.
  std::size_t used = count;
  std::size_t dataEnd = std::string_view::npos;
  for (std::size_t k = 0; k < count; ++k) {
    if (ends[k] != std::string_view::npos) {
      dataEnd = ends[k];
      used = k + 1;
      break;
    }
  }
  for (std::size_t k = used; k < count; ++k) {
    parts[k].reset();
    chunks_[k].release();
  }
  // The file's list of unknown keywords as it stood before each chunk, for the chunks that met
  // more names than they could list.
  std::vector<std::size_t> namesBefore(used, 0);
  for (std::size_t k = 0; k < used; ++k) {
    namesBefore[k] = summary_.unknownKeywordNames.size();
    join(*parts[k], static_cast<std::uint16_t>(k), featureBase_.back());
    featureBase_.push_back(featureBase_.back() +
                           static_cast<std::uint32_t>(chunks_[k].features().size()));
  }
  auto& names = summary_.unknownKeywordNames;
  for (std::size_t k = 0; k < used; ++k) {
    if (!parts[k]->namesFull) continue;
    // The names it did not list, among those listed before it: a chunk that lists a full list
    // fills the file's, so no later name is added.
    std::vector<std::pair<std::string, std::size_t>> others;
    for (std::size_t n = 0; n < namesBefore[k]; ++n) {
      const auto& own = parts[k]->unknownNames;
      if (std::none_of(own.begin(), own.end(),
                       [&](const auto& o) { return o.first == names[n].first; })) {
        others.emplace_back(names[n].first, 0);
      }
    }
    if (others.empty()) continue;
    countUnknownKeywords(bytes_, starts[k], starts[k + 1], others);
    for (const auto& [other, found] : others) {
      for (auto& n : names) {
        if (n.first == other) n.second += found;
      }
    }
  }
  parts.clear();
  // A file cut off in transfer or by a full disk still parses up to the cut; it is read, and
  // said to be damaged, so that nobody takes the part for the whole.
  if (dataEnd == std::string_view::npos || !hasFileEnd(bytes_, dataEnd)) {
    summary_.truncated = true;
    log_.add("SXFopen_part21", kCodeTruncated, msg::kSxfTruncated, name);
  }
  finish();
  // Every string the index holds is in its chunks now: the file's bytes go back.
  bytes_ = {};
  for (IndexChunk& c : chunks_) c.setBytes({});
  std::string().swap(ownedText_);
  ownedFile_ = FileBytes();
  return true;
}

void SfcIndex::join(const ChunkIndexer& chunk, std::uint16_t id, std::uint32_t featureBase) {
  for (const ChunkEvent& e : chunk.events) {
    switch (e.kind) {
      case ChunkEvent::Kind::kMessage: {
        const ChunkMessage& m = chunk.messages[e.message];
        log_.add(m.first, m.code, m.text, m.detail, m.warning);
        break;
      }
      case ChunkEvent::Kind::kLenient:
        if ((warned_ & e.quirk) == 0) {
          warned_ |= e.quirk;
          const ChunkMessage& m = chunk.messages[e.message];
          log_.add(m.first, m.code, m.text, m.detail, true);
        }
        break;
      case ChunkEvent::Kind::kTable:
        addTable({e.keyword, id, e.valueStart, e.stringStart, e.instance}, e.offset);
        break;
      case ChunkEvent::Kind::kAssembly:
        addAssembly({e.keyword, id, e.valueStart, e.stringStart, e.instance}, e.offset,
                    featureBase + e.features);
        break;
      case ChunkEvent::Kind::kBadAssembly:
        badAssembly(e.keyword, e.offset, featureBase + e.features);
        break;
    }
  }
  log_.addHidden(chunk.hiddenMessages);
  const ChunkCounts& c = chunk.counts;
  if (summary_.skippedBlocks == 0 && c.skippedBlocks > 0)
    summary_.firstSkipped = chunk.firstSkipped;
  summary_.blocks += c.blocks;
  summary_.skippedBlocks += c.skippedBlocks;
  summary_.unknownKeywords += c.unknownKeywords;
  summary_.warnings += c.warnings;
  for (std::size_t k = 0; k < c.keywordCounts.size(); ++k) {
    summary_.keywordCounts[k] += c.keywordCounts[k];
  }
  auto& names = summary_.unknownKeywordNames;
  for (const auto& name : chunk.unknownNames) {
    auto it = std::find_if(names.begin(), names.end(),
                           [&](const auto& n) { return n.first == name.first; });
    if (it != names.end()) {
      it->second += name.second;
    } else if (names.size() < SfcReadSummary::kMaxUnknownNames) {
      names.push_back(name);
    }
  }
}

void SfcIndex::badAssembly(int keyword, std::size_t offset, std::uint32_t featureCount) {
  if (info(keyword).assemblyKind() == AssemblyKind::kSheet && sheetIndex_ < 0) {
    // The sheet holds the whole drawing: its features stay, on the sheet a file without one
    // gets.
    addSyntheticSheet(kCodeSheetReplaced, msg::kSxfSheetReplaced, offset, featureCount);
    summary_.sheetReplaced = true;
  } else {
    // The members of an assembly that cannot be read go with it, rather than into the next.
    dropMembers(featureCount);
  }
}

void SfcIndex::addTable(const Instance& p, std::size_t offset) {
  const KeywordInfo& k = info(p.keyword);
  Declared declared;
  switch (k.kind) {
    case kTableLayer:
      declared = declared_.layer(entry<SXFlayer_rec>(p).name);
      break;
    case kTableFont:
      declared = declared_.font(entry<SXFfont_rec>(p).name);
      break;
    case kTableUserLineType:
      declared = declared_.userLineType(entry<SXFuser_linetype_rec>(p));
      break;
    case kTablePreColour:
      declared = declared_.preColour(entry<SXFpre_colour_rec>(p).name);
      break;
    case kTablePreLineType:
      declared = declared_.preLineType(entry<SXFpre_linetype_rec>(p).name);
      break;
    case kTableUserColour:
      declared = declared_.userColour(entry<SXFuser_colour_rec>(p));
      break;
    case kTableWidth:
      declared = declared_.width(entry<SXFwidth_rec>(p).width);
      break;
    default:
      return;
  }
  if (declared.folded) warnOnce(kQuirkFoldedName, k.fileKeyword, offset);
  if (!declared) {
    ++summary_.refusedEntries;
    const Refusal line = refusalLine(declared.refusal);
    error(k.fileKeyword, line.code, line.text, p.instance, offset);
    return;
  }
  tables_[static_cast<std::size_t>(k.kind)].push_back(
      {declared.code, p.valueStart, p.stringStart, p.chunk});
}

void SfcIndex::addAssembly(const Instance& p, std::size_t offset, std::uint32_t featureCount) {
  const KeywordInfo& k = info(p.keyword);
  const AssemblyKind kind = k.assemblyKind();
  const DeclarationRefusal order = assemblyOrder(kind, sheetIndex_ >= 0);
  // The members of a refused assembly go with it, rather than into the next.
  auto refuse = [&](DeclarationRefusal reason) {
    ++summary_.refusedEntries;
    const Refusal line = refusalLine(reason);
    error(k.fileKeyword, line.code, line.text, p.instance, offset);
    dropMembers(featureCount);
  };
  if (order == DeclarationRefusal::kSecondSheet) return refuse(order);
  if (kind == AssemblyKind::kFigure) {
    const SXFsfig_rec figure = entry<SXFsfig_rec>(p);
    const DeclarationRefusal refused = figures_.declare(figure.name, figure.figureKind, false);
    if (refused != DeclarationRefusal::kNone) return refuse(refused);
  }
  if (order == DeclarationRefusal::kAfterSheet) {
    warnOnce(kQuirkAssemblyAfterSheet, k.fileKeyword, offset);
  }
  IndexedAssembly a;
  a.kind = kind;
  a.code = ++assemblyCount_;
  a.valueStart = p.valueStart;
  a.stringStart = p.stringStart;
  a.chunk = p.chunk;
  a.begin = memberStart_;
  a.end = featureCount;
  if (kind == AssemblyKind::kSheet) sheetIndex_ = static_cast<int>(assemblies_.size());
  assemblies_.push_back(a);
  memberStart_ = a.end;
}

void SfcIndex::addSyntheticSheet(int code, std::string_view text, std::size_t offset,
                                 std::uint32_t featureCount) {
  IndexedAssembly sheet;
  sheet.kind = AssemblyKind::kSheet;
  sheet.code = ++assemblyCount_;
  sheet.begin = memberStart_;
  sheet.end = featureCount;
  sheet.synthetic = true;
  sheetIndex_ = static_cast<int>(assemblies_.size());
  assemblies_.push_back(sheet);
  memberStart_ = sheet.end;
  log_.add("drawing_sheet_feature", code, text,
           offset == std::string_view::npos ? std::string() : whereText(0, offset), true);
  ++summary_.warnings;
}

void SfcIndex::dropMembers(std::uint32_t featureCount) {
  memberStart_ = featureCount;
}

void SfcIndex::finish() {
  const std::uint32_t end = featureCount();
  if (sheetIndex_ >= 0) {
    if (memberStart_ < end) {
      IndexedAssembly& sheet = assemblies_[static_cast<std::size_t>(sheetIndex_)];
      sheet.extraBegin = memberStart_;
      sheet.extraEnd = end;
      log_.add("drawing_sheet_feature", kCodeAfterSheet, msg::kSxfAfterSheet, {}, true);
      ++summary_.warnings;
    }
  } else {
    addSyntheticSheet(kCodeNoSheet, msg::kSxfNoSheet, std::string_view::npos, end);
  }
  memberStart_ = end;
  for (int kind : {kTablePreColour, kTablePreLineType, kTableWidth}) {
    auto& list = tables_[static_cast<std::size_t>(kind)];
    std::stable_sort(
        list.begin(), list.end(),
        [](const IndexedTableEntry& a, const IndexedTableEntry& b) { return a.code < b.code; });
  }
  resolveCurveIds();
  summary_.messages = log_.count();
  summary_.firstError = log_.firstError();
}

void SfcIndex::resolveCurveIds() {
  std::vector<int> curveCodes;
  std::vector<bool> isCurve(static_cast<std::size_t>(assemblyCount_) + 1, false);
  for (const IndexedAssembly& a : assemblies_) {
    if (a.kind == AssemblyKind::kCurve) {
      curveCodes.push_back(a.code);
      isCurve[static_cast<std::size_t>(a.code)] = true;
    }
  }
  // The features that hold a boundary, by keyword.
  std::array<bool, 34> bounded{};
  for (std::size_t i = 0; i < bounded.size(); ++i) {
    const KeywordInfo& k = allKeywords()[i];
    bounded[i] = k.role == KeywordRole::kFeature && k.layout().find('C') != std::string_view::npos;
  }
  bool warnedFallback = false, warnedBad = false;
  for (std::size_t c = 0; c + 1 < featureBase_.size(); ++c) {
    for (const IndexedFeature& f : chunks_[c].features()) {
      if (!bounded[f.keyword]) continue;
      const KeywordInfo& k = info(f.keyword);
      LargeVector<double>& values = chunks_[f.chunk].values();
      const std::size_t outer = outerCurveValue(values, k.layout(), f.valueStart);
      const auto islands = static_cast<std::size_t>(values[outer + 1]);
      for (std::size_t i = 0; i < islands + 1; ++i) {
        double& id = values[i == 0 ? outer : outer + 1 + i];
        const double code = id;
        if (code >= 1 && code <= assemblyCount_ && isCurve[static_cast<std::size_t>(code)])
          continue;
        if (code >= 1 && code <= static_cast<double>(curveCodes.size())) {
          // Writers that count composite curves among themselves only.
          id = curveCodes[static_cast<std::size_t>(code) - 1];
          if (!warnedFallback)
            log_.add(k.fileKeyword, kCodeCurveOnlyId, msg::kSxfCurveOnlyId, {}, true);
          warnedFallback = true;
          ++summary_.warnings;
        } else {
          if (!warnedBad) log_.add(k.fileKeyword, kCodeBadCurveId, msg::kSxfBadCurveId, {}, true);
          warnedBad = true;
          ++summary_.warnings;
        }
      }
    }
  }
}

}  // namespace plovik::sxf
