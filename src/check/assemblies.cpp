// The rules that tie the assemblies, once all are known: the codes of composite curves, the size
// of the sheet, and where and how often each figure is placed.
#include "check/checker.h"

#include <map>
#include <string>
#include <utility>

#include "common/messages.h"
#include "sxf/declarations.h"
#include "sxf/records.h"
#include "sxf/tables.h"

namespace plovik::check {

void Checker::checkAssemblies() {
  for (const Assembly& a : assemblies_) {
    const std::string_view kw = a.kind == AssemblyKind::kSheet    ? "drawing_sheet_feature"
                                : a.kind == AssemblyKind::kFigure ? "sfig_org_feature"
                                                                  : "composite_curve_org_feature";
    if (a.kind == AssemblyKind::kCurve) {
      const auto r = record<sxf::SXFcurve_rec>(a.valueStart, a.stringStart);
      if (!colourDeclared(r.colour))
        add(a.line, kw, msg::kCheckUndeclared, "colour " + number(r.colour));
      if (!lineTypeDeclared(r.lineType)) {
        add(a.line, kw, msg::kCheckUndeclared, "line type " + number(r.lineType));
      }
      if (!widthDeclared(r.lineWidth))
        add(a.line, kw, msg::kCheckUndeclared, "width " + number(r.lineWidth));
      if (r.displayFlag != 0 && r.displayFlag != 1)
        add(a.line, kw, msg::kCheckRange, number(r.displayFlag));
    } else if (a.kind == AssemblyKind::kSheet && a.code != 0) {
      const auto r = record<sxf::SXFsheet_rec>(a.valueStart, a.stringStart);
      if (r.name.empty()) add(a.line, kw, msg::kCheckUnnamedSheet);
      int longSide = 0, shortSide = 0;
      if (r.paperType == 9) {
        if (r.spare1 <= 0 || r.spare2 <= 0) {
          add(a.line, kw, msg::kCheckRange, number(r.spare1) + " x " + number(r.spare2));
        }
      } else if (!sxf::standardSheetSize(r.paperType, longSide, shortSide)) {
        add(a.line, kw, msg::kCheckRange, "paper " + number(r.paperType));
      } else if (r.orientation != 0 && r.orientation != 1) {
        add(a.line, kw, msg::kCheckRange, "orientation " + number(r.orientation));
      } else {
        const bool landscape = r.orientation == 1;
        const int across = landscape ? longSide : shortSide, up = landscape ? shortSide : longSide;
        const bool unset = r.spare1 == 0 && r.spare2 == 0;
        if (!unset && (r.spare1 != across || r.spare2 != up)) {
          add(a.line, kw, msg::kCheckSheetSize, number(across) + " x " + number(up));
        }
      }
    }
  }
}

void Checker::checkFigures() {
  std::map<std::string, std::pair<const Assembly*, int>, std::less<>>
      figures;  // name → times placed
  for (const Assembly& a : assemblies_) {
    if (a.kind == AssemblyKind::kFigure && a.code != 0) figures.emplace(a.name, std::pair(&a, 0));
  }
  for (const Placement& p : placements_) {
    const auto it = figures.find(p.name);
    if (it == figures.end()) {
      add(p.line, "sfig_locate_feature", msg::kCheckFigureUndefined, p.name);
      continue;
    }
    const Assembly& figure = *it->second.first;
    const int timesBefore = it->second.second++;
    if (figure.line > p.line)
      add(p.line, "sfig_locate_feature", msg::kCheckPlacedBeforeDefinition, p.name);
    if (sxf::placementRefusal(figure.figureKind, timesBefore) ==
        sxf::DeclarationRefusal::kPlacedTwice) {
      add(p.line, "sfig_locate_feature", msg::kCheckPlacedTwice, p.name);
    }
    const Assembly* container =
        p.container >= 0 ? &assemblies_[static_cast<std::size_t>(p.container)] : nullptr;
    const bool onSheet = container != nullptr && container->kind == AssemblyKind::kSheet;
    if ((figure.figureKind == 1 || figure.figureKind == 2) && !onSheet) {
      add(p.line, "sfig_locate_feature", msg::kCheckPartialOffSheet, p.name);
    }
    if (figure.figureKind == 3 && container != nullptr && container->figureKind == 4) {
      add(p.line, "sfig_locate_feature", msg::kCheckGroupInPart, p.name);
    }
  }
  for (const auto& [name, entry] : figures) {
    if (entry.second == 0) add(entry.first->line, "sfig_org_feature", msg::kCheckNeverPlaced, name);
  }
}

}  // namespace plovik::check
