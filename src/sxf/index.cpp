// Building the index: one pass over the blocks, table codes by the fixed numbering of each table,
// membership by position, composite-curve ids checked once all assemblies are known.
#include "sxf/index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/geometry.h"
#include "common/messages.h"
#include "sxf/header.h"
#include "sxf/keywords.h"
#include "sxf/records.h"
#include "sxf/scanner.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

// Leniencies found while indexing, beside the scanner's and the parser's.
constexpr std::uint32_t kQuirkAssemblyAfterSheet = 1u << 24;
constexpr std::uint32_t kQuirkFoldedName = 1u << 25;

const KeywordInfo& info(int keyword) {
  return allKeywords()[static_cast<std::size_t>(keyword)];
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

bool SfcIndex::build(std::string bytes, std::string_view name) {
  ownedText_ = std::move(bytes);
  bytes_ = ownedText_;
  return buildFromBytes(name);
}

bool SfcIndex::build(FileBytes bytes, std::string_view name) {
  ownedFile_ = std::move(bytes);
  bytes_ = ownedFile_.view();
  return buildFromBytes(name);
}

bool SfcIndex::buildFromBytes(std::string_view name) {
  if (bytes_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    log_.add("SXFopen_part21", kCodeTooLarge, msg::kSxfTooLarge, name);
    return false;
  }
  std::size_t dataStart = 0;
  if (!parseHeader(bytes_, summary_.header, dataStart)) {
    log_.add("SXFopen_part21", kCodeNotSfc, msg::kSxfNotSfc, name);
    return false;
  }
  // Room for what a file of this size can hold, so the arrays seldom grow (untouched capacity
  // costs address space, not memory).
  values_.reserve(bytes_.size() / 8);
  features_.reserve(bytes_.size() / 64);
  strings_.reserve(bytes_.size() / 256);
  const std::size_t dataEnd = scanBlocks(bytes_, dataStart, joined_, [this](const ScannedBlock& b) {
    onBlock(b.text, b.offset, b.quirks);
  });
  // A file cut off in transfer or by a full disk still parses up to the cut; it is read, and
  // said to be damaged, so that nobody takes the part for the whole.
  if (dataEnd == std::string_view::npos || !hasFileEnd(bytes_, dataEnd)) {
    summary_.truncated = true;
    log_.add("SXFopen_part21", kCodeTruncated, msg::kSxfTruncated, name);
  }
  finish();
  return true;
}

void SfcIndex::onBlock(std::string_view text, std::size_t offset, std::uint32_t scanQuirks) {
  const bool inFile = text.data() >= bytes_.data() && text.data() <= bytes_.data() + bytes_.size();
  const std::uint8_t source = inFile ? 0 : 1;
  const std::uint32_t base =
      static_cast<std::uint32_t>(text.data() - (inFile ? bytes_.data() : joined_.data()));
  for (std::uint32_t q = scanQuirks; q != 0; q &= q - 1) warnOnce(q & (~q + 1), "/*SXF", offset);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t before = pos;
    ParsedInstance p;
    const ParseStatus status = parser_.parse(text, pos, source, base, p);
    ++summary_.blocks;
    const std::size_t where = inFile ? base + p.errorPos : offset;
    const std::string_view keyword = p.keywordText.empty() ? std::string_view("#") : p.keywordText;
    for (std::uint32_t q = p.quirks; q != 0; q &= q - 1) warnOnce(q & (~q + 1), keyword, where);
    switch (status) {
      case ParseStatus::kOk: {
        const KeywordInfo& k = info(p.keyword);
        ++summary_.keywordCounts[static_cast<std::size_t>(p.keyword)];
        if (k.role == KeywordRole::kTable) {
          addTable(p, where);
        } else if (k.role == KeywordRole::kAssembly) {
          addAssembly(p, where);
        } else {
          features_.push_back({p.valueStart, p.stringStart, static_cast<std::uint8_t>(p.keyword)});
        }
        break;
      }
      case ParseStatus::kUnknownKeyword: {
        ++summary_.unknownKeywords;
        auto& names = summary_.unknownKeywordNames;
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const auto& n) { return n.first == keyword; });
        if (it != names.end()) {
          ++it->second;
        } else if (names.size() < SfcReadSummary::kMaxUnknownNames) {
          names.emplace_back(keyword, 1);
        }
        log_.add(keyword, kCodeUnknownKeyword, msg::kSxfUnknownKeyword,
                 whereText(p.instance, where), true);
        break;
      }
      default: {
        ++summary_.skippedBlocks;
        static constexpr std::string_view kTexts[] = {{},
                                                      msg::kSxfSyntax,
                                                      {},
                                                      msg::kSxfUnpairedString,
                                                      msg::kSxfArgumentCount,
                                                      msg::kSxfShortList,
                                                      msg::kSxfBadNumber};
        static constexpr int kCodes[] = {0,
                                         kCodeSyntax,
                                         0,
                                         kCodeUnpairedString,
                                         kCodeArgumentCount,
                                         kCodeShortList,
                                         kCodeBadNumber};
        const auto s = static_cast<std::size_t>(status);
        error(keyword, kCodes[s], kTexts[s], p.instance, where);
        if (summary_.skippedBlocks == 1) {
          summary_.firstSkipped = {std::string(keyword), kCodes[s],
                                   std::string(kTexts[s]) + ": " + whereText(p.instance, where)};
        }
        if (p.keyword >= 0 && info(p.keyword).role == KeywordRole::kAssembly) {
          if (info(p.keyword).assemblyKind() == AssemblyKind::kSheet && sheetIndex_ < 0) {
            // The sheet holds the whole drawing: its features stay, on the sheet a file
            // without one gets.
            addSyntheticSheet(kCodeSheetReplaced, msg::kSxfSheetReplaced, where);
            summary_.sheetReplaced = true;
          } else {
            // The members of an assembly that cannot be read go with it, rather than into the
            // next.
            dropMembers();
          }
        }
        break;
      }
    }
    if (pos <= before) break;
  }
}

void SfcIndex::addTable(const ParsedInstance& p, std::size_t offset) {
  const KeywordInfo& k = info(p.keyword);
  auto& list = tables_[static_cast<std::size_t>(k.kind)];
  auto refuse = [&](int code, std::string_view text) {
    ++summary_.refusedEntries;
    error(k.fileKeyword, code, text, p.instance, offset);
  };
  auto refused = [&](int code, std::string_view text) {
    refuse(code, text);
    return 0;
  };
  // Layers, fonts and user line types are told apart by their name, their one string, and
  // numbered in file order from `first`, up to `limit` entries. 0 when refused.
  auto namedCode = [&](std::string_view name, int first, std::size_t limit, bool valid) {
    if (name.empty()) return refused(kCodeBadValue, msg::kSxfBadValue);
    for (const IndexedTableEntry& e : list) {
      if (text(strings_[e.stringStart]) == name) return refused(kCodeDuplicate, msg::kSxfDuplicate);
    }
    if (!valid) return refused(kCodeBadValue, msg::kSxfBadValue);
    if (list.size() >= limit) return refused(kCodeTooMany, msg::kSxfTooMany);
    return static_cast<int>(list.size()) + first;
  };
  // Predefined colours and line types take the code of their name. 0 when refused.
  auto predefinedCode = [&](std::string_view name, int (*codeOf)(std::string_view)) {
    int code = codeOf(name);
    if (code == 0) {
      code = codeOf(foldName(name));
      if (code != 0) warnOnce(kQuirkFoldedName, k.fileKeyword, offset);
    }
    if (code == 0) return refused(kCodeUnknownName, msg::kSxfUnknownName);
    for (const IndexedTableEntry& e : list) {
      if (e.code == code) return refused(kCodeDuplicate, msg::kSxfDuplicate);
    }
    return code;
  };
  int code = 0;
  switch (k.kind) {
    case kTableLayer:
      code = namedCode(entry<SXFlayer_rec>(p).name, 1, kMaxLayers, true);
      break;
    case kTableFont:
      code = namedCode(entry<SXFfont_rec>(p).name, 1, kMaxFonts, true);
      break;
    case kTableUserLineType: {
      const auto r = entry<SXFuser_linetype_rec>(p);
      code = namedCode(r.name, kFirstUserLineType, kLastUserLineType - kFirstUserLineType + 1,
                       segmentCountValid(r.segmentCount));
      break;
    }
    case kTablePreColour:
      code = predefinedCode(entry<SXFpre_colour_rec>(p).name, preColourCode);
      break;
    case kTablePreLineType:
      code = predefinedCode(entry<SXFpre_linetype_rec>(p).name, preLineTypeCode);
      break;
    case kTableUserColour: {
      const auto r = entry<SXFuser_colour_rec>(p);
      for (std::int32_t v : {r.red, r.green, r.blue}) {
        if (!colourComponentValid(v)) return refuse(kCodeBadValue, msg::kSxfBadValue);
      }
      if (list.size() >= kLastUserColour - kFirstUserColour + 1) {
        return refuse(kCodeTooMany, msg::kSxfTooMany);
      }
      code = kFirstUserColour + static_cast<int>(list.size());
      break;
    }
    case kTableWidth: {
      const double w = entry<SXFwidth_rec>(p).width;
      if (!(w > 0)) return refuse(kCodeBadValue, msg::kSxfBadValue);
      code = preWidthCode(w);
      if (code != 0) {
        for (const IndexedTableEntry& e : list) {
          if (e.code == code) return refuse(kCodeDuplicate, msg::kSxfDuplicate);
        }
      } else {
        for (double u : userWidths_) {
          if (std::abs(u - w) <= kGeomTolerance) return refuse(kCodeDuplicate, msg::kSxfDuplicate);
        }
        if (userWidths_.size() >= kLastUserWidth - kFirstUserWidth + 1) {
          return refuse(kCodeTooMany, msg::kSxfTooMany);
        }
        userWidths_.push_back(w);
        code = kFirstUserWidth + static_cast<int>(userWidths_.size()) - 1;
      }
      break;
    }
    default:
      return;
  }
  if (code == 0) return;
  list.push_back({code, p.valueStart, p.stringStart});
}

void SfcIndex::addAssembly(const ParsedInstance& p, std::size_t offset) {
  const KeywordInfo& k = info(p.keyword);
  const AssemblyKind kind = k.assemblyKind();
  if (kind == AssemblyKind::kSheet && sheetIndex_ >= 0) {
    ++summary_.refusedEntries;
    error(k.fileKeyword, kCodeSecondSheet, msg::kSxfSecondSheet, p.instance, offset);
    dropMembers();
    return;
  }
  if (kind == AssemblyKind::kFigure) {
    for (const IndexedAssembly& a : assemblies_) {
      if (a.kind == AssemblyKind::kFigure &&
          sameString(strings_[a.stringStart], strings_[p.stringStart])) {
        ++summary_.refusedEntries;
        error(k.fileKeyword, kCodeDuplicate, msg::kSxfDuplicate, p.instance, offset);
        dropMembers();
        return;
      }
    }
  }
  if (sheetIndex_ >= 0) warnOnce(kQuirkAssemblyAfterSheet, k.fileKeyword, offset);
  IndexedAssembly a;
  a.kind = kind;
  a.code = ++assemblyCount_;
  a.valueStart = p.valueStart;
  a.stringStart = p.stringStart;
  a.begin = memberStart_;
  a.end = static_cast<std::uint32_t>(features_.size());
  if (kind == AssemblyKind::kSheet) sheetIndex_ = static_cast<int>(assemblies_.size());
  assemblies_.push_back(a);
  memberStart_ = a.end;
}

void SfcIndex::addSyntheticSheet(int code, std::string_view text, std::size_t offset) {
  IndexedAssembly sheet;
  sheet.kind = AssemblyKind::kSheet;
  sheet.code = ++assemblyCount_;
  sheet.begin = memberStart_;
  sheet.end = static_cast<std::uint32_t>(features_.size());
  sheet.synthetic = true;
  sheetIndex_ = static_cast<int>(assemblies_.size());
  assemblies_.push_back(sheet);
  memberStart_ = sheet.end;
  log_.add("drawing_sheet_feature", code, text,
           offset == std::string_view::npos ? std::string() : whereText(0, offset), true);
  ++summary_.warnings;
}

void SfcIndex::dropMembers() {
  memberStart_ = static_cast<std::uint32_t>(features_.size());
}

void SfcIndex::finish() {
  const auto end = static_cast<std::uint32_t>(features_.size());
  if (sheetIndex_ >= 0) {
    if (memberStart_ < end) {
      IndexedAssembly& sheet = assemblies_[static_cast<std::size_t>(sheetIndex_)];
      sheet.extraBegin = memberStart_;
      sheet.extraEnd = end;
      log_.add("drawing_sheet_feature", kCodeAfterSheet, msg::kSxfAfterSheet, {}, true);
      ++summary_.warnings;
    }
  } else {
    addSyntheticSheet(kCodeNoSheet, msg::kSxfNoSheet, std::string_view::npos);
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

std::size_t SfcIndex::outerCurveValue(std::string_view layout, std::uint32_t valueStart) const {
  // Every argument before the outer curve holds one value, but strings none and each hatch
  // pattern seven; the pattern count says how many patterns there are.
  std::size_t at = valueStart;
  std::size_t patterns = 0;
  for (const char letter : layout) {
    if (letter == 'C') break;
    if (letter == 'S') continue;
    if (letter == 'P') {
      at += 7 * patterns;
      continue;
    }
    if (letter == 'K') patterns = static_cast<std::size_t>(values_[at]);
    ++at;
  }
  return at;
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
  for (const IndexedFeature& f : features_) {
    if (!bounded[f.keyword]) continue;
    const KeywordInfo& k = info(f.keyword);
    const std::size_t outer = outerCurveValue(k.layout(), f.valueStart);
    const auto islands = static_cast<std::size_t>(values_[outer + 1]);
    for (std::size_t i = 0; i < islands + 1; ++i) {
      double& id = values_[i == 0 ? outer : outer + 1 + i];
      const double code = id;
      if (code >= 1 && code <= assemblyCount_ && isCurve[static_cast<std::size_t>(code)]) continue;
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

}  // namespace plovik::sxf
