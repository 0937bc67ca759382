// What a P21 file declares, read before its features: the table entries and their codes, the
// layers of the occurrences, the figures, the sheet and the composite curves.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/messages.h"
#include "common/parallel.h"
#include "sxf/p21_map.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {}  // namespace

P21Declared::Found P21Declared::findDeclarations(const P21Index& index) {
  Found f;
  for (std::uint32_t i = 0; i < index.size(); ++i) {
    switch (index.entity(i)) {
      case P21Entity::kDraughtingPreDefinedColour:
      case P21Entity::kColourRgb:
        f.colours.push_back(i);
        break;
      case P21Entity::kDraughtingPreDefinedCurveFont:
      case P21Entity::kCurveStyleFont:
        f.curveFonts.push_back(i);
        break;
      case P21Entity::kLengthMeasureWithUnit:
        f.widths.push_back(i);
        break;
      case P21Entity::kExternallyDefinedTextFont:
        f.textFonts.push_back(i);
        break;
      case P21Entity::kPresentationLayerAssignment:
        f.layers.push_back(i);
        break;
      case P21Entity::kInvisibility:
        f.invisibility.push_back(i);
        break;
      case P21Entity::kDraughtingSubfigureRepresentation:
        f.figures.push_back(i);
        break;
      case P21Entity::kDrawingSheetRevision:
        f.sheets.push_back(i);
        break;
      case P21Entity::kCompositeCurve:
        f.composites.push_back(i);
        break;
      case P21Entity::kAnnotationFillArea:
        f.fillAreas.push_back(i);
        break;
      case P21Entity::kDraughtingTitle:
        f.titles.push_back(i);
        break;
      case P21Entity::kContract:
        f.contracts.push_back(i);
        break;
      case P21Entity::kCalendarDate:
        f.dates.push_back(i);
        break;
      case P21Entity::kDraughtingOrganizationAssignment:
        f.organizations.push_back(i);
        break;
      default:
        break;
    }
  }
  return f;
}

namespace {

std::string_view blankless(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Paper type and orientation of a sheet's name: "A1_horizontal", "A3_vertical", "FREE".
bool paperOfName(std::string_view name, int& type, int& orientation) {
  if (name == "FREE" || name == "free") {
    type = 9;
    orientation = 1;
    return true;
  }
  if (name.size() < 3 || (name[0] != 'A' && name[0] != 'a') || name[1] < '0' || name[1] > '4' ||
      name[2] != '_') {
    return false;
  }
  type = name[1] - '0';
  const std::string_view rest = name.substr(3);
  if (rest == "horizontal") {
    orientation = 1;
  } else if (rest == "vertical") {
    orientation = 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

const std::array<std::string_view, 11> kP21TerminatorNames = {
    "blanked arrow", "blanked box",  "blanked dot",   "dimension origin",
    "filled box",    "filled arrow", "filled dot",    "integral symbol",
    "open arrow",    "slash",        "unfilled arrow"};
const std::array<std::string_view, 7> kP21MarkerNames = {"asterisk", "circle",   "dot", "plus",
                                                         "square",   "triangle", "x"};

int p21FigureKind(std::string_view p21Name, std::string& name) {
  static constexpr std::string_view kPrefixes[] = {"$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_",
                                                   "$$SXF_P_"};
  for (int k = 0; k < 4; ++k) {
    const std::string_view prefix = kPrefixes[k];
    if (p21Name.substr(0, prefix.size()) == prefix) {
      name.assign(p21Name.substr(prefix.size()));
      return k + 1;
    }
  }
  name.assign(p21Name);
  return 0;
}

std::string_view p21FigurePrefix(int kind) {
  switch (kind) {
    case 1:
      return "$$SXF_FM_";
    case 2:
      return "$$SXF_FG_";
    case 3:
      return "$$SXF_G_";
    default:
      return "$$SXF_P_";
  }
}

int P21Declared::widthOfValue(double mm) const {
  for (const auto& [value, code] : widthValues_) {
    if (std::fabs(value - mm) < kGeomTolerance) return code;
  }
  return 0;
}

bool P21Declared::keep(P21Graph& g) {
  if (fault_.code == 0) fault_ = g.fault();
  return false;
}

void P21Declared::refuse(std::string_view keyword, DeclarationRefusal reason, std::uint64_t id,
                         SfcReadSummary& summary) {
  ++summary.refusedEntries;
  const Refusal line = refusalLine(reason);
  const std::uint32_t position = index_.find(id);
  log_.add(keyword, line.code, line.text,
           whereText(static_cast<long long>(id),
                     position == P21Index::npos ? 0 : index_.offset(position)));
}

bool P21Declared::items(P21Graph& g, const P21Instance& in, std::uint32_t list, std::uint32_t k,
                        std::vector<std::uint32_t>& out) {
  std::uint32_t at = 0, n = 0;
  if (!g.list(in, list, k, at, n)) return false;
  out.reserve(out.size() + n);
  for (std::uint32_t i = 0, v = at + 1; i < n; ++i, v = in.record()[v].end) {
    std::uint64_t id = 0;
    if (!g.refValue(in, v, id)) return false;
    const std::uint32_t position = index_.find(id);
    if (position == P21Index::npos) return g.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, id);
    out.push_back(position);
  }
  return true;
}

bool P21Declared::readTables(P21Graph& g, SfcReadSummary& summary) {
  const Found& f = found_;
  std::string name;
  auto entry = [&](int kind, int code, std::uint32_t position) -> TableEntry& {
    TableEntry& e = tables_[static_cast<std::size_t>(kind)].emplace_back();
    e.code = code;
    e.position = position;
    return e;
  };
  for (const std::uint32_t p : f.colours) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    const std::uint32_t a = in.attributes(in.entity());
    if (!g.string(in, a, 0, name)) return keep(g);
    Declared declared;
    std::string_view keyword = "pre_defined_colour_feature";
    if (in.entity() == P21Entity::kDraughtingPreDefinedColour) {
      declared = declared_.preColour(name);
    } else {
      double rgb[3] = {};
      if (!g.count(in, a, 4) || !g.real(in, a, 1, rgb[0]) || !g.real(in, a, 2, rgb[1]) ||
          !g.real(in, a, 3, rgb[2])) {
        return keep(g);
      }
      const std::string_view bare = std::string_view(name).substr(
          name.compare(0, kP21SxfPrefix.size(), kP21SxfPrefix) == 0 ? kP21SxfPrefix.size() : 0);
      if (bare.size() != name.size() && preColourCode(bare) != 0) {
        declared = declared_.preColour(bare);
        name.assign(bare);
      } else {
        keyword = "user_defined_colour_feature";
        SXFuser_colour_rec r;
        r.red = static_cast<std::int32_t>(std::lround(rgb[0] * 255.0));
        r.green = static_cast<std::int32_t>(std::lround(rgb[1] * 255.0));
        r.blue = static_cast<std::int32_t>(std::lround(rgb[2] * 255.0));
        declared = declared_.userColour(r);
        if (declared) entry(kTableUserColour, declared.code, p).userColour = r;
        if (declared) colours_[p] = declared.code;
        if (!declared) refuse(keyword, declared.refusal, in.id(), summary);
        continue;
      }
    }
    if (!declared) {
      refuse(keyword, declared.refusal, in.id(), summary);
      continue;
    }
    entry(kTablePreColour, declared.code, p)
        .name.assign(kPreColourNames[static_cast<std::size_t>(declared.code) - 1]);
    colours_[p] = declared.code;
  }
  for (const std::uint32_t p : f.curveFonts) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    const std::uint32_t a = in.attributes(in.entity());
    if (!g.string(in, a, 0, name)) return keep(g);
    if (in.entity() == P21Entity::kDraughtingPreDefinedCurveFont) {
      const Declared declared = declared_.preLineType(name);
      if (!declared) {
        refuse("pre_defined_font_feature", declared.refusal, in.id(), summary);
        continue;
      }
      entry(kTablePreLineType, declared.code, p)
          .name.assign(kPreLineTypeNames[static_cast<std::size_t>(declared.code) - 1]);
      lineTypes_[p] = declared.code;
      continue;
    }
    SXFuser_linetype_rec r;
    r.name.assign(std::string_view(name).substr(
        name.compare(0, kP21SxfPrefix.size(), kP21SxfPrefix) == 0 ? kP21SxfPrefix.size() : 0));
    std::uint32_t at = 0, n = 0;
    if (!g.list(in, a, 1, at, n)) return keep(g);
    r.segmentCount = static_cast<std::int32_t>(std::min<std::uint32_t>(n, 4) * 2);
    for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = in.record()[v].end) {
      std::uint64_t ref = 0;
      if (!g.refValue(in, v, ref)) return keep(g);
      const P21Instance pattern = g.get(ref);
      if (!pattern) return keep(g);
      if (pattern.entity() != P21Entity::kCurveStyleFontPattern) {
        g.unexpected(pattern);
        return keep(g);
      }
      const std::uint32_t pa = pattern.attributes(P21Entity::kCurveStyleFontPattern);
      double visible = 0, invisible = 0;
      if (!g.real(pattern, pa, 0, visible) || !g.real(pattern, pa, 1, invisible)) return keep(g);
      if (k < 4) {
        r.pitch[2 * k] = visible;
        r.pitch[2 * k + 1] = invisible;
      }
    }
    const Declared declared = declared_.userLineType(r);
    if (!declared) {
      refuse("user_defined_font_feature", declared.refusal, in.id(), summary);
      continue;
    }
    entry(kTableUserLineType, declared.code, p).userLineType = r;
    lineTypes_[p] = declared.code;
  }
  for (const std::uint32_t p : f.widths) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    const std::uint32_t a = in.attributes(in.entity());
    double w = 0;
    const P21Kind kind = g.kindOf(in, a, 0);
    if (kind == P21Kind::kTyped) {
      const std::uint32_t v = in.record().item(a, 0);
      const std::uint32_t inner = in.record().item(v + 1, 0);
      if (inner == P21Record::npos || !g.realValue(in, inner, w)) return keep(g);
    } else if (!g.real(in, a, 0, w)) {
      return keep(g);
    }
    const Declared declared = declared_.width(w);
    if (!declared) {
      refuse("width_feature", declared.refusal, in.id(), summary);
      continue;
    }
    entry(kTableWidth, declared.code, p).width.width = w;
    widths_[p] = declared.code;
    widthValues_.emplace_back(w, declared.code);
  }
  for (const std::uint32_t p : f.textFonts) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    const std::uint32_t a = in.attributes(P21Entity::kExternallyDefinedTextFont);
    std::uint32_t v = 0;
    if (g.kindOf(in, a, 0) == P21Kind::kTyped) {
      if (!g.typed(in, a, 0, P21Entity::kIdentifier, v) || !g.stringValue(in, v, name)) {
        return keep(g);
      }
    } else if (!g.string(in, a, 0, name)) {
      return keep(g);
    }
    const Declared declared = declared_.font(name);
    if (!declared) {
      refuse("text_font_feature", declared.refusal, in.id(), summary);
      continue;
    }
    entry(kTableFont, declared.code, p).font.name = name;
    fonts_[p] = declared.code;
  }
  // Predefined colours, line types and widths come out in code order, as the SFC tables do.
  for (int kind : {kTablePreColour, kTablePreLineType, kTableWidth}) {
    auto& list = tables_[static_cast<std::size_t>(kind)];
    std::stable_sort(list.begin(), list.end(),
                     [](const TableEntry& a, const TableEntry& b) { return a.code < b.code; });
  }
  return true;
}

bool P21Declared::readFigures(P21Graph& g, SfcReadSummary& summary) {
  const Found& f = found_;
  std::string p21Name;
  for (const std::uint32_t p : f.figures) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    const std::uint32_t a = in.attributes(P21Entity::kDraughtingSubfigureRepresentation);
    if (!g.count(in, a, 3) || !g.string(in, a, 0, p21Name)) return keep(g);
    P21Assembly figure;
    figure.kind = AssemblyKind::kFigure;
    figure.position = p;
    const int kind = p21FigureKind(p21Name, figure.figure.name);
    // A subfigure of another writer's, without an SXF kind, is a drawing part.
    figure.figure.figureKind = kind == 0 ? 4 : kind;
    figureNames_[p] = figure.figure.name;
    std::vector<std::uint32_t> all;
    if (!items(g, in, a, 1, all)) return keep(g);
    const DeclarationRefusal refused =
        figureKinds_.declare(figure.figure.name, figure.figure.figureKind, false);
    if (refused != DeclarationRefusal::kNone) {
      refuse("sfig_org_feature", refused, in.id(), summary);
      continue;
    }
    for (const std::uint32_t item : all) {
      // The figure's origin stands among its items.
      if (index_.entity(item) == P21Entity::kAxis2Placement2d) continue;
      figure.elements.push_back(item);
      isItem_[item] = 1;
    }
    assemblies_.push_back(std::move(figure));
  }
  return true;
}

bool P21Declared::readSheet(P21Graph& g, SfcReadSummary& summary) {
  const Found& f = found_;
  P21Assembly sheet;
  sheet.kind = AssemblyKind::kSheet;
  if (f.sheets.empty()) {
    sheet.sheet = SXFsheet_rec{"", 3, 1, 420, 297};
    log_.add("drawing_sheet_feature", kCodeNoSheet, msg::kSxfNoSheet, {}, true);
    ++summary.warnings;
  }
  for (std::size_t k = 0; k < f.sheets.size(); ++k) {
    const P21Instance in = g.at(f.sheets[k]);
    if (!in) return keep(g);
    if (k > 0) {
      refuse("drawing_sheet_feature", DeclarationRefusal::kSecondSheet, in.id(), summary);
      continue;
    }
    const std::uint32_t a = in.attributes(P21Entity::kDrawingSheetRevision);
    std::string paperName;
    if (!g.string(in, a, 0, paperName)) return keep(g);
    std::vector<std::uint32_t> all;
    if (!items(g, in, a, 1, all)) return keep(g);
    sheet.position = f.sheets[k];
    double boxX = 0, boxY = 0;
    std::string boxName;
    for (const std::uint32_t item : all) {
      if (index_.entity(item) != P21Entity::kPlanarBox) {
        sheet.elements.push_back(item);
        isItem_[item] = 1;
        continue;
      }
      planarBox_ = item;
      const P21Instance box = g.at(item);
      if (!box) return keep(g);
      const std::uint32_t ba = box.attributes(P21Entity::kPlanarBox);
      if (!g.string(box, ba, 0, boxName) || !g.real(box, ba, 1, boxX) ||
          !g.real(box, ba, 2, boxY)) {
        return keep(g);
      }
    }
    int type = 9, orientation = 1;
    if (!paperOfName(paperName, type, orientation)) {
      // Another writer's name: the paper whose size the sheet's box has, else a free sheet.
      type = 9;
      orientation = boxX >= boxY ? 1 : 0;
      for (int t = 0; t <= 4; ++t) {
        int longSide = 0, shortSide = 0;
        (void)standardSheetSize(t, longSide, shortSide);
        if (std::fabs(std::max(boxX, boxY) - longSide) < 0.5 &&
            std::fabs(std::min(boxX, boxY) - shortSide) < 0.5) {
          type = t;
        }
      }
    }
    sheet.sheet.paperType = type;
    sheet.sheet.orientation = orientation;
    sheet.sheet.spare1 = static_cast<std::int32_t>(std::lround(boxX));
    sheet.sheet.spare2 = static_cast<std::int32_t>(std::lround(boxY));
    // The sheet's name: where we keep it, else the drawing's title, else (the SXF library keeps
    // the name nowhere) the paper's name; a blank one, as the library writes an empty name, is
    // none.
    sheet.sheet.name.assign(blankless(boxName).empty() ? std::string_view() : boxName);
    if (!f.titles.empty()) {
      sheet.attribute = true;
      if (sheet.sheet.name.empty()) {
        const P21Instance title = g.at(f.titles.front());
        if (!title) return keep(g);
        std::string titleName;
        if (!g.string(title, title.attributes(P21Entity::kDraughtingTitle), 2, titleName)) {
          return keep(g);
        }
        if (!blankless(titleName).empty()) sheet.sheet.name = titleName;
      }
    }
    if (sheet.sheet.name.empty() && !blankless(paperName).empty()) sheet.sheet.name = paperName;
  }
  if (sheet.attribute) sheet.elements.push_back(f.titles.front());
  assemblies_.push_back(std::move(sheet));
  return true;
}

bool P21Declared::readLayers(P21Graph& g, SfcReadSummary& summary) {
  const Found& f = found_;
  for (const std::uint32_t p : f.invisibility) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    std::vector<std::uint32_t> hidden;
    if (!items(g, in, in.attributes(P21Entity::kInvisibility), 0, hidden)) return keep(g);
    invisible_.insert(hidden.begin(), hidden.end());
  }
  layers_.assign(index_.size(), 0);
  std::string name;
  for (const std::uint32_t p : f.layers) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    const std::uint32_t a = in.attributes(P21Entity::kPresentationLayerAssignment);
    if (!g.count(in, a, 3) || !g.string(in, a, 0, name)) return keep(g);
    std::vector<std::uint32_t> assigned;
    if (!items(g, in, a, 2, assigned)) return keep(g);
    if (name == kP21DummyLayer) continue;
    const Declared declared = declared_.layer(name);
    if (!declared) {
      refuse("layer_feature", declared.refusal, in.id(), summary);
      continue;
    }
    TableEntry& e = tables_[kTableLayer].emplace_back();
    e.code = declared.code;
    e.position = p;
    e.layer.name = name;
    e.layer.layerFlag = invisible_.count(p) != 0 ? 0 : 1;
    // A layer without members lists the sheet's box, as AP202 wants a member.
    if (assigned.size() == 1 && assigned.front() == planarBox_) continue;
    for (const std::uint32_t item : assigned) {
      if (layers_[item] == 0) layers_[item] = static_cast<std::uint16_t>(declared.code);
    }
  }
  return true;
}

bool P21Declared::readCurves(P21Graph& g, unsigned threads) {
  const Found& f = found_;
  // The curves that bound fills, and the styled occurrences of composite curves.
  std::vector<std::uint32_t> boundaries;
  for (const std::uint32_t p : f.fillAreas) {
    const P21Instance in = g.at(p);
    if (!in) return keep(g);
    if (!items(g, in, in.attributes(P21Entity::kAnnotationFillArea), 1, boundaries)) {
      return keep(g);
    }
  }
  std::unordered_map<std::uint32_t, std::uint32_t> occurrenceOf;
  std::mutex mutex;
  P21Fault firstFault;
  const std::uint32_t n = index_.size();
  parallelRanges(n, threads, 65536, [&](std::size_t begin, std::size_t end) {
    P21Graph own(index_);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    for (auto p = static_cast<std::uint32_t>(begin); p < end; ++p) {
      const P21Entity e = index_.entity(p);
      if (e != P21Entity::kComplex && e != P21Entity::kAnnotationCurveOccurrence) continue;
      const P21Instance in = own.at(p);
      if (!in) break;
      std::uint32_t a = in.attributes(P21Entity::kStyledItem);
      std::uint32_t itemAt = 1;
      if (e == P21Entity::kAnnotationCurveOccurrence) {
        a = 0;
        itemAt = 2;
      } else if (a == P21Record::npos) {
        continue;
      }
      if (own.kindOf(in, a, itemAt) != P21Kind::kRef) continue;
      std::uint64_t item = 0;
      (void)own.ref(in, a, itemAt, item);
      const std::uint32_t target = index_.find(item);
      if (target != P21Index::npos && index_.entity(target) == P21Entity::kCompositeCurve) {
        found.emplace_back(target, p);
      }
    }
    const std::lock_guard lock(mutex);
    if (own.failed() && (firstFault.code == 0 || own.fault().offset < firstFault.offset)) {
      firstFault = own.fault();
    }
    for (const auto& [curve, occurrence] : found) occurrenceOf.emplace(curve, occurrence);
  });
  if (firstFault.code != 0) {
    fault_ = firstFault;
    return false;
  }
  std::vector<std::uint32_t> curves;
  for (const std::uint32_t p : f.composites) {
    const auto it = occurrenceOf.find(p);
    if (it != occurrenceOf.end() && isItem_[it->second] == 0) curves.push_back(p);
  }
  curves.insert(curves.end(), boundaries.begin(), boundaries.end());
  std::sort(curves.begin(), curves.end());
  curves.erase(std::unique(curves.begin(), curves.end()), curves.end());
  std::vector<P21Assembly> list;
  for (const std::uint32_t p : curves) {
    P21Assembly c;
    c.kind = AssemblyKind::kCurve;
    c.position = p;
    c.elementKind = P21ElementKind::kSegment;
    c.curve = SXFcurve_rec{0, 0, 0, 0};
    if (index_.entity(p) == P21Entity::kCompositeCurve) {
      const P21Instance in = g.at(p);
      if (!in) return keep(g);
      if (!items(g, in, in.attributes(P21Entity::kCompositeCurve), 1, c.elements)) {
        return keep(g);
      }
    } else {
      // A fill bounded by a plain curve: a composite curve of that one member.
      c.elements.push_back(p);
    }
    if (const auto it = occurrenceOf.find(p); it != occurrenceOf.end()) {
      const P21Instance occ = g.at(it->second);
      if (!occ) return keep(g);
      P21Mapper styles(*this, g);
      P21Mapper::Occurrence o;
      P21Mapper::Style style;
      if (!styles.occurrence(occ, o) || (o.style != 0 && !styles.curveStyle(o.style, style))) {
        return keep(g);
      }
      c.curve.colour = style.colour;
      c.curve.lineType = style.lineType;
      c.curve.lineWidth = style.width;
      c.curve.displayFlag = invisible_.count(it->second) != 0 ? 0 : 1;
    }
    list.push_back(std::move(c));
  }
  // Curves come first among the assemblies, so their codes are their places among them.
  assemblies_.insert(assemblies_.begin(), std::make_move_iterator(list.begin()),
                     std::make_move_iterator(list.end()));
  return true;
}

bool P21Declared::build(unsigned threads, SfcReadSummary& summary) {
  P21Graph g(index_);
  found_ = findDeclarations(index_);
  isItem_.assign(index_.size(), 0);
  if (!readTables(g, summary) || !readFigures(g, summary) || !readSheet(g, summary) ||
      !readLayers(g, summary) || !readCurves(g, threads)) {
    return false;
  }
  int code = 0;
  for (P21Assembly& a : assemblies_) {
    a.code = ++code;
    if (a.kind == AssemblyKind::kCurve) curves_[a.position] = a.code;
  }
  std::vector<char>().swap(isItem_);
  contract_ = found_.contracts.empty() ? P21Index::npos : found_.contracts.front();
  date_ = found_.dates.empty() ? P21Index::npos : found_.dates.front();
  organizations_ = found_.organizations;
  found_ = Found();
  return true;
}

}  // namespace plovik::sxf
