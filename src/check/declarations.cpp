// Table entries and assemblies as the check's walk meets them: declared by the declaration rules
// as the reader declares them, with a finding for each rule one breaks.
#include "check/checker.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/messages.h"
#include "sxf/declarations.h"
#include "sxf/records.h"

namespace plovik::check {

void Checker::table(const sxf::ParsedInstance& p, std::size_t line) {
  const KeywordInfo& k = infoOf(p.keyword);
  const std::string_view kw = k.fileKeyword;
  sxf::Declared declared;
  std::string subject;  // what a finding on the entry names
  switch (k.kind) {
    case sxf::kTableLayer: {
      const auto r = record<sxf::SXFlayer_rec>(p.valueStart, p.stringStart);
      if (!sxf::layerFlagValid(r.layerFlag)) add(line, kw, msg::kCheckRange, number(r.layerFlag));
      declared = tables_.layer(r.name);
      subject = r.name;
      break;
    }
    case sxf::kTableFont: {
      const auto r = record<sxf::SXFfont_rec>(p.valueStart, p.stringStart);
      declared = tables_.font(r.name);
      subject = r.name;
      break;
    }
    case sxf::kTableUserLineType: {
      const auto r = record<sxf::SXFuser_linetype_rec>(p.valueStart, p.stringStart);
      // Its segments are looked at before its name.
      if (!sxf::segmentCountValid(r.segmentCount) || !sxf::pitchesValid(r.segmentCount, r.pitch)) {
        return add(line, kw, msg::kCheckRange, "segments " + number(r.segmentCount));
      }
      declared = tables_.userLineType(r);
      subject = r.name;
      break;
    }
    case sxf::kTablePreColour:
      subject = record<sxf::SXFpre_colour_rec>(p.valueStart, p.stringStart).name;
      declared = tables_.preColour(subject);
      break;
    case sxf::kTablePreLineType:
      subject = record<sxf::SXFpre_linetype_rec>(p.valueStart, p.stringStart).name;
      declared = tables_.preLineType(subject);
      break;
    case sxf::kTableUserColour: {
      const auto r = record<sxf::SXFuser_colour_rec>(p.valueStart, p.stringStart);
      declared = tables_.userColour(r);
      for (std::int32_t v : {r.red, r.green, r.blue}) {
        if (!sxf::colourComponentValid(v)) {
          subject = number(v);  // the first out of range
          break;
        }
      }
      break;
    }
    case sxf::kTableWidth: {
      const double w = record<sxf::SXFwidth_rec>(p.valueStart, p.stringStart).width;
      declared = tables_.width(w);
      subject = number(w);
      break;
    }
    default:
      return;
  }
  if (declared.folded) add(line, kw, msg::kCheckFoldedName, subject);
  switch (declared.refusal) {
    case sxf::DeclarationRefusal::kNone:
      break;
    case sxf::DeclarationRefusal::kEmptyName:
      return add(line, kw, msg::kCheckEmptyName);
    case sxf::DeclarationRefusal::kTooMany:
      return add(line, kw, msg::kCheckTooMany);
    case sxf::DeclarationRefusal::kUnknownName:
      return add(line, kw, msg::kCheckUnknownName, subject);
    case sxf::DeclarationRefusal::kDuplicate:
      return add(line, kw, msg::kCheckDuplicate, subject);
    default:  // a value of the entry
      return add(line, kw, msg::kCheckRange, subject);
  }
}

void Checker::assembly(const sxf::ParsedInstance& p, std::size_t line) {
  const KeywordInfo& k = infoOf(p.keyword);
  Assembly a;
  a.kind = k.assemblyKind();
  a.line = line;
  a.valueStart = p.valueStart;
  a.stringStart = p.stringStart;
  a.first = memberStart_;
  a.last = features_.size();
  memberStart_ = a.last;
  bool refused = false;
  const sxf::DeclarationRefusal order = sxf::assemblyOrder(a.kind, sheet_ >= 0);
  if (order == sxf::DeclarationRefusal::kSecondSheet) {
    add(line, k.fileKeyword, msg::kCheckSecondSheet);
    refused = true;
  } else if (order == sxf::DeclarationRefusal::kAfterSheet) {
    add(line, k.fileKeyword, msg::kCheckAfterSheet);
  }
  if (a.kind == AssemblyKind::kFigure) {
    const auto r = record<sxf::SXFsfig_rec>(p.valueStart, p.stringStart);
    a.name = r.name;
    a.figureKind = r.figureKind;
    // A figure of another kind is still declared, so that its placements are looked at.
    if (!sxf::figureKindValid(r.figureKind))
      add(line, k.fileKeyword, msg::kCheckRange, number(r.figureKind));
    if (figures_.declare(a.name, a.figureKind, false) == sxf::DeclarationRefusal::kDuplicate) {
      add(line, k.fileKeyword, msg::kCheckDuplicate, a.name);
      refused = true;
    }
  }
  if (!refused) a.code = ++assemblyCount_;
  const int index = static_cast<int>(assemblies_.size());
  // Features after the sheet belong to no assembly, whatever follows them.
  if (sheet_ < 0) {
    for (std::size_t i = a.first; i < a.last; ++i) features_[i].assembly = index;
  }
  if (a.kind == AssemblyKind::kSheet && !refused) sheet_ = index;
  assemblies_.push_back(std::move(a));
}

}  // namespace plovik::check
