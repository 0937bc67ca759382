// The check's walk over the blocks: the leniencies each needed, each instance parsed and handed
// on as a table entry, an assembly or a feature.
#include "check/checker.h"

#include <cstdint>
#include <string_view>

#include "common/messages.h"
#include "sxf/keywords.h"
#include "sxf/parser.h"
#include "sxf/scanner.h"

namespace plovik::check {

void Checker::quirks(std::uint32_t bits, std::size_t line, std::string_view keyword,
                     int keywordIndex) {
  struct Rule {
    std::uint32_t bit;
    std::string_view text;
  };
  static constexpr Rule kRules[] = {
      {sxf::kQuirkMarkerCase, msg::kCheckMarkerCase},
      {sxf::kQuirkMissingClose, msg::kSxfMissingClose},
      {sxf::kQuirkContentOnMarker, msg::kCheckContentOnMarker},
      {sxf::kQuirkMarkerInLine, msg::kCheckMarkerInLine},
      {sxf::kQuirkLineEndInString, msg::kCheckLineEndInString},
      {sxf::kQuirkKeywordCase, msg::kCheckKeywordCase},
      {sxf::kQuirkPlainString, msg::kCheckPlainString},
      {sxf::kQuirkBareNumber, msg::kCheckBareNumber},
      {sxf::kQuirkIntegralReal | sxf::kQuirkFraction, msg::kCheckNotInteger},
      {sxf::kQuirkEmptyNumber, msg::kCheckEmptyNumber},
      {sxf::kQuirkLongString, msg::kSxfStringTooLong},
      {sxf::kQuirkLongList, msg::kCheckLongList},
      {sxf::kQuirkSeveralInstances, msg::kCheckSeveralInstances},
  };
  for (const Rule& r : kRules) {
    if ((bits & r.bit) != 0) add(line, keyword, r.text);
  }
  if ((bits & sxf::kQuirkAlias) != 0 && keywordIndex >= 0) {
    add(line, keyword, msg::kCheckAlias, infoOf(keywordIndex).fileKeyword);
  }
}

void Checker::onBlock(const sxf::ScannedBlock& block) {
  const bool inFile =
      block.text.data() >= bytes_.data() && block.text.data() <= bytes_.data() + bytes_.size();
  const std::uint8_t source = inFile ? 0 : 1;
  const auto base =
      static_cast<std::uint32_t>(block.text.data() - (inFile ? bytes_.data() : joined_.data()));
  // The line of a byte of the text, wherever its lines were joined.
  auto lineAt = [&](std::size_t pos) {
    return lines_.lineOf(sxf::offsetInFile(block, bytes_, pos));
  };
  const std::size_t markerLine = lines_.lineOf(block.offset);
  quirks(
      block.quirks & (sxf::kQuirkMarkerCase | sxf::kQuirkMissingClose | sxf::kQuirkContentOnMarker),
      markerLine, "/*SXF", -1);
  quirks(block.quirks & sxf::kQuirkLineEndInString, lineAt(0), "/*SXF", -1);
  // The opening marker of the block the next instance stands in: blocks may share a line.
  std::size_t opening = block.opening;
  std::size_t pos = 0;
  for (bool after = false;; after = true) {
    sxf::InstanceGap gap;
    pos = sxf::nextInstance(block.text, pos, after, gap);
    if (gap.quirks != 0) {
      const std::size_t gapLine = lineAt(gap.markerAt);
      quirks(gap.quirks, gapLine, "/*SXF", -1);
      if (gap.closing != 0 && gap.closing != opening) add(gapLine, "/*SXF", msg::kCheckMarkerPair);
    }
    if (gap.opening != 0) opening = gap.opening;
    if (pos >= block.text.size()) break;
    const std::size_t before = pos;
    const std::size_t line = lineAt(pos);
    sxf::ParsedInstance p;
    const sxf::ParseStatus status = parser_.parse(block.text, pos, source, base, p);
    ++blocks_;
    const std::string_view keyword = p.keywordText.empty() ? std::string_view("#") : p.keywordText;
    quirks(p.quirks, line, keyword, p.keyword);
    switch (status) {
      case sxf::ParseStatus::kOk: {
        const KeywordInfo& k = infoOf(p.keyword);
        static constexpr std::string_view kMarkers[] = {"/*SXF", "/*SXF3", "/*SXF3.1"};
        const std::string_view wanted = kMarkers[static_cast<std::size_t>(k.marker)];
        if (opening != wanted.size()) add(line, k.fileKeyword, msg::kCheckMarkerVersion, wanted);
        if (k.role == KeywordRole::kTable) {
          table(p, line);
        } else if (k.role == KeywordRole::kAssembly) {
          assembly(p, line);
        } else {
          features_.push_back({p.keyword, line, p.valueStart, p.stringStart, -1});
        }
        break;
      }
      case sxf::ParseStatus::kSyntax:
        add(line, keyword, msg::kCheckSyntax);
        break;
      case sxf::ParseStatus::kUnknownKeyword:
        add(line, keyword, msg::kCheckUnknownKeyword);
        break;
      case sxf::ParseStatus::kUnpairedString:
        add(line, keyword, msg::kSxfUnpairedString);
        break;
      case sxf::ParseStatus::kArgumentCount:
        add(line, keyword, msg::kSxfArgumentCount);
        break;
      case sxf::ParseStatus::kShortList:
        add(line, keyword, msg::kSxfShortList);
        break;
      case sxf::ParseStatus::kBadNumber:
        add(line, keyword, msg::kSxfBadNumber);
        break;
    }
    if (pos <= before) break;
  }
  if (block.closing != 0 && block.closing != opening) {
    add(markerLine, "/*SXF", msg::kCheckMarkerPair);
  }
}

}  // namespace plovik::check
