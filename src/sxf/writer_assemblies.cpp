// The writer's assemblies: the sheet, composite figures and composite curves, each checked by the
// declaration rules and kept until its members are written, as its own block comes after them.
#include "sxf/writer.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "sxf/argument_text.h"
#include "sxf/declarations.h"
#include "sxf/tables.h"

namespace plovik::sxf {

using writer_detail::entryText;

void SfcWriter::openAssembly(AssemblyKind kind, std::string block) {
  closeAssembly();
  ++openings_;
  open_.kind = kind;
  open_.block = std::move(block);
}

void SfcWriter::closeAssembly() {
  if (!open_.kind) return;
  addBlock(sectionOf(*open_.kind), '0', open_.block);
  if (inCurve()) declared_.curveMembers[static_cast<std::size_t>(open_.curveIndex)] = open_.members;
  open_ = Pending();
}

int SfcWriter::sheet(const SXFsheet_rec& r) {
  constexpr std::string_view kw = "drawing_sheet_feature";
  // Any other assembly may still come after the sheet: the file has it last.
  if (assemblyOrder(AssemblyKind::kSheet, sheetWritten_) == DeclarationRefusal::kSecondSheet) {
    return refuse(kw, DeclarationRefusal::kSecondSheet);
  }
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, true, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  SXFsheet_rec written{name, r.paperType, r.orientation == 0 ? 0 : 1, r.spare1, r.spare2};
  if (written.paperType == 9) {
    if (written.spare1 <= 0 || written.spare2 <= 0) {
      return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
    }
  } else {
    int longSide = 0, shortSide = 0;
    // Paper codes other than A0 … A4 and free size have no sheet a reader accepts; they are
    // drawn on A0, the paper their scale was taken from.
    if (!standardSheetSize(written.paperType, longSide, shortSide)) {
      written.paperType = 0;
      (void)standardSheetSize(0, longSide, shortSide);
    }
    const bool landscape = written.orientation == 1;
    written.spare1 = landscape ? longSide : shortSide;
    written.spare2 = landscape ? shortSide : longSide;
  }
  sheetWritten_ = true;
  openAssembly(AssemblyKind::kSheet, entryText(kw, written));
  return 0;
}

int SfcWriter::figure(const SXFsfig_rec& r) {
  constexpr std::string_view kw = "sfig_org_feature";
  if (writtenAlready(sectionOf(AssemblyKind::kFigure))) {
    return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  }
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  if (const DeclarationRefusal refused = figures_.declare(name, r.figureKind, true);
      refused != DeclarationRefusal::kNone) {
    return refuse(kw, refused);
  }
  openAssembly(AssemblyKind::kFigure, entryText(kw, SXFsfig_rec{name, r.figureKind}));
  open_.figureName = name;
  return 0;
}

int SfcWriter::curve(const SXFcurve_rec& r) {
  constexpr std::string_view kw = "composite_curve_org_feature";
  if (writtenAlready(sectionOf(AssemblyKind::kCurve))) {
    return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  }
  if (!colourDeclared(r.colour) || !lineTypeDeclared(r.lineType) || !widthDeclared(r.lineWidth)) {
    return refuse(kw, kCodeUndeclared, msg::kSxfUndeclaredCode);
  }
  if (r.displayFlag != 0 && r.displayFlag != 1) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  openAssembly(AssemblyKind::kCurve, entryText(kw, r));
  open_.curveIndex = static_cast<int>(declared_.curveMembers.size());
  declared_.curveMembers.push_back(0);
  // Every curve is written before the first figure, so its ordinal is its assembly code.
  return static_cast<int>(declared_.curveMembers.size());
}

Refusal SfcWriter::placementRefusal(const std::string& name) const {
  // A figure cannot place itself: that would be a cycle.
  const bool self = open_.kind == AssemblyKind::kFigure && open_.figureName == name;
  const auto placed = placements_.find(name);
  const int timesBefore = placed != placements_.end() ? placed->second : 0;
  return refusalLine(
      sxf::placementRefusal(self ? std::nullopt : figures_.kindOf(name), timesBefore));
}

}  // namespace plovik::sxf
