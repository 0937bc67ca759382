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
  // A joined block's text is no longer where its lines were: it is named by the line after its
  // opening marker.
  const std::size_t markerLine = lines_.lineOf(block.offset);
  const std::size_t line = inFile ? lines_.lineOf(base) : markerLine + 1;
  quirks(
      block.quirks & (sxf::kQuirkMarkerCase | sxf::kQuirkMissingClose | sxf::kQuirkContentOnMarker),
      markerLine, "/*SXF", -1);
  if (block.closing != 0 && block.closing != block.opening) {
    add(markerLine, "/*SXF", msg::kCheckMarkerPair);
  }
  std::size_t pos = 0;
  while (pos < block.text.size()) {
    const std::size_t before = pos;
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
        if (block.opening != wanted.size())
          add(line, k.fileKeyword, msg::kCheckMarkerVersion, wanted);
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
}

}  // namespace plovik::check
