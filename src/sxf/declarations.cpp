// The declaration rules of tables and assemblies.
#include "sxf/declarations.h"

#include <cmath>

#include "common/messages.h"
#include "common/tolerance.h"
#include "sxf/rules.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

using R = DeclarationRefusal;

Declared refused(DeclarationRefusal reason, bool folded = false) {
  return Declared{0, reason, folded};
}

// A named entry: told apart from the others of its table by its name, numbered in order from
// `first`, up to `limit` entries.
Declared named(std::set<std::string, std::less<>>& names, std::string_view name, int first,
               std::size_t limit) {
  if (name.empty()) return refused(R::kEmptyName);
  if (names.count(name) != 0) return refused(R::kDuplicate);
  if (names.size() >= limit) return refused(R::kTooMany);
  names.emplace(name);
  return Declared{first + static_cast<int>(names.size()) - 1};
}

// A predefined colour or line type: the fixed code of its name, declared once.
template <std::size_t kBits>
Declared predefined(std::string_view name, int (*codeOf)(std::string_view), bool foldedNames,
                    std::bitset<kBits>& declared) {
  int code = codeOf(name);
  bool folded = false;
  if (code == 0 && foldedNames) {
    code = codeOf(foldName(name));
    folded = code != 0;
  }
  if (code == 0) return refused(R::kUnknownName);
  if (declared[static_cast<std::size_t>(code)]) return refused(R::kDuplicate, folded);
  declared[static_cast<std::size_t>(code)] = true;
  return Declared{code, R::kNone, folded};
}

}  // namespace

Refusal refusalLine(DeclarationRefusal reason) {
  switch (reason) {
    case R::kNone:
    case R::kAfterSheet:
      break;
    case R::kDuplicate:
    case R::kPlacedTwice:
      return {kCodeDuplicate, msg::kSxfDuplicate};
    case R::kTooMany:
      return {kCodeTooMany, msg::kSxfTooMany};
    case R::kUnknownName:
      return {kCodeUnknownName, msg::kSxfUnknownName};
    case R::kEmptyName:
    case R::kBadComponent:
    case R::kBadSegments:
    case R::kBadWidth:
    case R::kBadFigureKind:
      return {kCodeBadValue, msg::kSxfBadValue};
    case R::kSecondSheet:
      return {kCodeSecondSheet, msg::kSxfSecondSheet};
    case R::kUnknownFigure:
      return {kCodeUnknownFigure, msg::kSxfUnknownFigure};
  }
  return {};
}

bool pitchesValid(int segmentCount, const std::array<double, 8>& pitch) {
  for (std::size_t k = 0; k < pitch.size() && k < static_cast<std::size_t>(segmentCount); ++k) {
    if (!isPositive(pitch[k])) return false;
  }
  return true;
}

Declared TableDeclarations::layer(std::string_view name) {
  const Declared d = named(layerNames_, name, 1, kMaxLayers);
  if (d) codes_.layers = layerNames_.size();
  return d;
}

Declared TableDeclarations::font(std::string_view name) {
  const Declared d = named(fontNames_, name, 1, kMaxFonts);
  if (d) codes_.fonts = static_cast<int>(fontNames_.size());
  return d;
}

Declared TableDeclarations::userLineType(const SXFuser_linetype_rec& r) {
  constexpr std::size_t kLimit = kLastUserLineType - kFirstUserLineType + 1;
  const std::string_view name = r.name;
  if (name.empty()) return refused(R::kEmptyName);
  if (userLineTypeNames_.count(name) != 0) return refused(R::kDuplicate);
  if (!segmentCountValid(r.segmentCount)) return refused(R::kBadSegments);
  if (userLineTypeNames_.size() >= kLimit) return refused(R::kTooMany);
  if (!leniency_.lenientLengths && !pitchesValid(r.segmentCount, r.pitch)) {
    return refused(R::kBadSegments);
  }
  userLineTypeNames_.emplace(name);
  const int code = kFirstUserLineType + static_cast<int>(userLineTypeNames_.size()) - 1;
  codes_.lineTypes[static_cast<std::size_t>(code)] = true;
  return Declared{code};
}

Declared TableDeclarations::preColour(std::string_view name) {
  return predefined(name, preColourCode, leniency_.foldedNames, codes_.colours);
}

Declared TableDeclarations::preLineType(std::string_view name) {
  return predefined(name, preLineTypeCode, leniency_.foldedNames, codes_.lineTypes);
}

Declared TableDeclarations::userColour(const SXFuser_colour_rec& r) {
  for (std::int32_t v : {r.red, r.green, r.blue}) {
    if (!colourComponentValid(v)) return refused(R::kBadComponent);
  }
  if (userColours_ >= kLastUserColour - kFirstUserColour + 1) return refused(R::kTooMany);
  const int code = kFirstUserColour + userColours_++;
  codes_.colours[static_cast<std::size_t>(code)] = true;
  return Declared{code};
}

Declared TableDeclarations::width(double widthMm) {
  const bool length = leniency_.lenientLengths ? widthMm > 0 : isPositive(widthMm);
  if (!length) return refused(R::kBadWidth);
  int code = preWidthCode(widthMm);
  if (code != 0) {
    if (codes_.widths[static_cast<std::size_t>(code)]) return refused(R::kDuplicate);
  } else {
    for (double w : userWidths_) {
      if (std::fabs(w - widthMm) <= kGeomTolerance) return refused(R::kDuplicate);
    }
    if (userWidths_.size() >= kLastUserWidth - kFirstUserWidth + 1) return refused(R::kTooMany);
    userWidths_.push_back(widthMm);
    code = kFirstUserWidth + static_cast<int>(userWidths_.size()) - 1;
  }
  codes_.widths[static_cast<std::size_t>(code)] = true;
  return Declared{code};
}

DeclarationRefusal assemblyOrder(AssemblyKind kind, bool sheetDeclared) {
  if (!sheetDeclared) return R::kNone;
  return kind == AssemblyKind::kSheet ? R::kSecondSheet : R::kAfterSheet;
}

DeclarationRefusal FigureDeclarations::declare(std::string_view name, int kind, bool kindChecked) {
  if (kinds_.find(name) != kinds_.end()) return R::kDuplicate;
  if (kindChecked && !figureKindValid(kind)) return R::kBadFigureKind;
  kinds_.emplace(name, kind);
  return R::kNone;
}

std::optional<int> FigureDeclarations::kindOf(std::string_view name) const {
  const auto it = kinds_.find(name);
  if (it == kinds_.end()) return std::nullopt;
  return it->second;
}

DeclarationRefusal placementRefusal(std::optional<int> kind, int timesBefore) {
  if (!kind) return R::kUnknownFigure;
  if (placedOnce(*kind) && timesBefore > 0) return R::kPlacedTwice;
  return R::kNone;
}

bool takenInCurve(const KeywordInfo& info) {
  return info.recordKeyword == "ARC" || info.recordKeyword == "ELLIPSE_ARC" ||
         info.recordKeyword == "POLYLINE" || info.recordKeyword == "SPLINE" ||
         info.recordKeyword == "CLOTHOID";
}

}  // namespace plovik::sxf
