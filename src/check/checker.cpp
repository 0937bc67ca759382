// The strict check of an SFC file: one pass over the blocks collects the tables, the assemblies and
// the features with their lines, as the reader would take them; then every feature is held to the
// tables and the value rules of its fields, and the assemblies to the rules that tie them.
#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "check/check.h"
#include "check/wrapper.h"
#include "common/messages.h"
#include "geom/clothoid.h"
#include "sxf/declarations.h"
#include "sxf/index.h"
#include "sxf/keywords.h"
#include "sxf/parser.h"
#include "sxf/record_fields.h"
#include "sxf/rules.h"
#include "sxf/scanner.h"
#include "sxf/tables.h"

namespace plovik::check {
namespace {

using sxf::AssemblyKind;
using sxf::KeywordInfo;
using sxf::KeywordRole;

// Members of a composite curve that bounds a fill must meet within this (millimetres of the
// curve's own coordinates): coordinates are written to six decimals.
constexpr double kClosureTolerance = 0.001;

const KeywordInfo& infoOf(int keyword) {
  return sxf::allKeywords()[static_cast<std::size_t>(keyword)];
}

// A value as findings show it: ten significant digits at most.
std::string number(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

struct Instance {
  int keyword = -1;
  std::size_t line = 0;
  std::uint32_t valueStart = 0, stringStart = 0;
  int assembly = -1;  // index into assemblies_, -1 for a feature after the sheet
};

struct Assembly {
  AssemblyKind kind = AssemblyKind::kSheet;
  int code = 0;  // 0 when refused
  std::size_t line = 0;
  std::uint32_t valueStart = 0, stringStart = 0;
  std::size_t first = 0, last = 0;  // members: features_[first, last)
  std::string name;                 // figures
  int figureKind = 0;
};

// A fill's boundary, named by composite-curve codes.
struct Boundary {
  std::size_t line = 0;
  std::string_view keyword;
  std::vector<std::int32_t> ids;  // the outer curve first
};

struct Placement {
  std::size_t line = 0;
  std::string name;
  int container = -1;  // the assembly it is a member of
};

class Checker {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes), lines_(bytes) {}

  std::vector<Finding> run();

  // The source of a record's fields, as the index is for the reader.
  const sxf::LargeVector<double>& values() const { return values_; }
  const sxf::LargeVector<sxf::StringSpan>& strings() const { return strings_; }
  std::string_view text(const sxf::StringSpan& s) const {
    const std::string_view buffer = s.source == 0 ? bytes_ : std::string_view(joined_);
    return buffer.substr(s.offset, s.length);
  }

  void add(std::size_t line, std::string_view keyword, std::string_view text,
           std::string_view detail = {}) {
    Finding f{line, std::string(keyword), std::string(text)};
    if (!detail.empty()) {
      f.text += " (";
      f.text += detail;
      f.text += ')';
    }
    findings_.push_back(std::move(f));
  }

  bool layerDeclared(int code) const { return tables_.codes().layer(code, false); }
  bool colourDeclared(int code) const { return tables_.codes().colour(code); }
  bool lineTypeDeclared(int code) const { return tables_.codes().lineType(code); }
  bool widthDeclared(int code) const { return tables_.codes().width(code); }
  bool fontDeclared(int code) const { return tables_.codes().font(code); }

  void noteBoundary(Boundary b) { boundaries_.push_back(std::move(b)); }
  void notePlacement(Placement p) { placements_.push_back(std::move(p)); }

 private:
  void onBlock(const sxf::ScannedBlock& block);
  void quirks(std::uint32_t bits, std::size_t line, std::string_view keyword, int keywordIndex);
  void table(const sxf::ParsedInstance& p, std::size_t line);
  void assembly(const sxf::ParsedInstance& p, std::size_t line);
  template <typename R>
  R record(std::uint32_t valueStart, std::uint32_t stringStart) const {
    R r{};
    sxf::index_detail::FieldReader<Checker> reader(*this, valueStart, stringStart);
    fields(reader, r);
    return r;
  }
  template <typename T>
  sxf::SXFfeature buildAs(const Instance& in) const;
  sxf::SXFfeature build(const Instance& in) const;
  void checkFeature(const Instance& in);
  void checkRaw(const Instance& in, const sxf::SXFraw_rec& r, std::string_view keyword);
  void checkAssemblies();
  void checkFigures();
  void checkBoundaries();
  bool curveClosed(const Assembly& curve) const;

  std::string_view bytes_;
  LineIndex lines_;
  std::string joined_;
  sxf::LargeVector<double> values_;
  sxf::LargeVector<sxf::StringSpan> strings_;
  sxf::InstanceParser parser_{values_, strings_};
  std::vector<Finding> findings_;
  std::size_t blocks_ = 0;

  std::vector<Instance> features_;
  std::vector<Assembly> assemblies_;
  std::size_t memberStart_ = 0;
  int assemblyCount_ = 0;
  int sheet_ = -1;

  // The check reads predefined names as the reader does, and reports those it folds.
  sxf::TableDeclarations tables_{sxf::TableLeniency{.foldedNames = true}};
  sxf::FigureDeclarations figures_;

  std::vector<Boundary> boundaries_;
  std::vector<Placement> placements_;
};

// ---- Fields ---------------------------------------------------------------------------------

// Holds every field of a feature to its kind's rules. Inside a composite curve the members take
// the curve's attributes, so their codes are not checked.
class FieldCheck {
 public:
  FieldCheck(Checker& c, const Instance& in, bool inCurve, int container)
      : c_(c),
        in_(in),
        inCurve_(inCurve),
        container_(container),
        keyword_(infoOf(in.keyword).fileKeyword) {}

  void integer(std::int32_t) {}
  void flag(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v < lo || v > hi) range(number(v));
  }
  void layer(std::int32_t code) {
    if (!inCurve_ && !c_.layerDeclared(code)) undeclared("layer", code);
  }
  void layerOrNone(std::int32_t code) {
    if (code != 0) layer(code);
  }
  void colour(std::int32_t code) {
    if (!inCurve_ && !c_.colourDeclared(code)) undeclared("colour", code);
  }
  void lineType(std::int32_t code) {
    if (!inCurve_ && !c_.lineTypeDeclared(code)) undeclared("line type", code);
  }
  void width(std::int32_t code) {
    if (!inCurve_ && !c_.widthDeclared(code)) undeclared("width", code);
  }
  void font(std::int32_t code) {
    if (!c_.fontDeclared(code)) undeclared("font", code);
  }
  void count(std::int32_t n, std::int32_t least) {
    if (n < least) range(number(n));
  }
  void length(double v) { holds(sxf::isInRange(v), v); }
  void positiveLength(double v) { holds(sxf::isPositive(v), v); }
  void spacing(double v) { holds(sxf::isNotNegative(v), v); }
  void angle(double v) { holds(sxf::isAngle(v), v); }
  void factor(double v) { holds(sxf::isInRange(v), v); }
  void positiveFactor(double v) { holds(sxf::isPositive(v), v); }
  void slant(double v) { holds(sxf::isSlant(v), v); }
  void string(const std::string&) {}
  void figureName(const std::string& name) { c_.notePlacement({in_.line, name, container_}); }
  template <typename List>
  void lengths(const List& v, std::int32_t n) {
    for (std::int32_t k = 0; k < n && static_cast<std::size_t>(k) < v.size(); ++k) {
      length(v[static_cast<std::size_t>(k)]);
    }
  }
  void patternCount(std::int32_t k) { flag(k, 1, sxf::kMaxHatchPatterns); }
  void pattern(std::int32_t colourCode, std::int32_t lineTypeCode, std::int32_t widthCode, double x,
               double y, double spacingValue, double angleValue) {
    colour(colourCode), lineType(lineTypeCode), width(widthCode);
    length(x), length(y), positiveLength(spacingValue), angle(angleValue);
  }
  void boundary(std::int32_t outer, std::int32_t n, const std::vector<std::int32_t>& islands) {
    if (n < 0) range(number(n));
    Boundary b{in_.line, keyword_, {outer}};
    for (std::int32_t k = 0; k < n && static_cast<std::size_t>(k) < islands.size(); ++k) {
      b.ids.push_back(islands[static_cast<std::size_t>(k)]);
    }
    c_.noteBoundary(std::move(b));
  }
  void part(const sxf::SXFextension_line& e) {
    if (e.flag != 0 && e.flag != 1) return range("extension line flag " + number(e.flag));
    if (e.flag == 0) return;  // an absent line's coordinates mean nothing
    for (double v : {e.baseX, e.baseY, e.startX, e.startY, e.endX, e.endY}) length(v);
    const double dx = e.endX - e.startX, dy = e.endY - e.startY;
    if (std::hypot(dx, dy) < kGeomTolerance) {
      return c_.add(in_.line, keyword_, msg::kCheckNoLength, "extension line");
    }
    if (dx * (e.endX - e.baseX) + dy * (e.endY - e.baseY) <= 0) {
      c_.add(in_.line, keyword_, msg::kCheckExtensionWay);
    }
  }
  void part(const sxf::SXFterminator& t) {
    if (!sxf::terminatorValid(t)) {
      range("terminator " + number(t.code1) + ", " + number(t.code2) + ", " + number(t.size));
    }
  }
  void part(const sxf::SXFdim_text& t) {
    if (t.textFlag == 1 && !c_.fontDeclared(t.font)) undeclared("font", t.font);
    if (!sxf::dimTextValid(t)) range("text");
  }

  // The rules that tie a record's fields together.
  template <typename R>
  void whole(const R&) {}
  void whole(const sxf::SXFline_rec& r) {
    if (std::hypot(r.endX - r.startX, r.endY - r.startY) < kGeomTolerance) noLength();
  }
  void whole(const sxf::SXFpolyline_rec& r) {
    bool apart = false;
    for (std::size_t k = 1; k < r.xs.size() && k < r.ys.size(); ++k) {
      apart = apart || std::hypot(r.xs[k] - r.xs[0], r.ys[k] - r.ys[0]) >= kGeomTolerance;
    }
    if (!apart) c_.add(in_.line, keyword_, msg::kCheckCoincident);
  }
  void whole(const sxf::SXFarc_rec& r) { sweep(r.startAngle, r.endAngle); }
  void whole(const sxf::SXFellipse_arc_rec& r) { sweep(r.startAngle, r.endAngle); }
  void whole(const sxf::SXFclothoid_rec& r) {
    if (!sxf::clothoidDrawn(r)) noLength();
  }

 private:
  void range(std::string_view detail) { c_.add(in_.line, keyword_, msg::kCheckRange, detail); }
  void holds(bool ok, double v) {
    if (!ok) range(number(v));
  }
  void undeclared(std::string_view what, std::int32_t code) {
    c_.add(in_.line, keyword_, msg::kCheckUndeclared, std::string(what) + " " + number(code));
  }
  void noLength() { c_.add(in_.line, keyword_, msg::kCheckNoLength); }
  void sweep(double start, double end) {
    if (!sxf::sweepValid(start, end)) c_.add(in_.line, keyword_, msg::kCheckNoSweep);
  }

  Checker& c_;
  const Instance& in_;
  bool inCurve_;
  int container_;
  std::string_view keyword_;
};

// ---- The walk ------------------------------------------------------------------------------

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

// ---- After the walk ------------------------------------------------------------------------

template <typename T>
sxf::SXFfeature Checker::buildAs(const Instance& in) const {
  if constexpr (std::is_same_v<T, sxf::SXFraw_rec>) {
    // Every argument's text, strings marked.
    const KeywordInfo& k = infoOf(in.keyword);
    sxf::SXFraw_rec r;
    r.keyword = k.recordKeyword;
    const std::string_view layout = k.layout();
    for (std::size_t a = 0; a < layout.size(); ++a) {
      r.args.push_back({std::string(text(strings_[in.stringStart + a])), layout[a] == 'S'});
    }
    return r;
  } else {
    return record<T>(in.valueStart, in.stringStart);
  }
}

sxf::SXFfeature Checker::build(const Instance& in) const {
  using Builder = sxf::SXFfeature (Checker::*)(const Instance&) const;
  static constexpr auto kBuilders = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Builder, sizeof...(I)>{
        &Checker::buildAs<std::variant_alternative_t<I, sxf::SXFfeature>>...};
  }
  (std::make_index_sequence<std::variant_size_v<sxf::SXFfeature>>());
  return (this->*kBuilders[static_cast<std::size_t>(infoOf(in.keyword).kind)])(in);
}

void Checker::checkRaw(const Instance& in, const sxf::SXFraw_rec& r, std::string_view keyword) {
  auto value = [&](std::size_t i) {
    double v = 0;
    bool empty = false;
    return i < r.args.size() && sxf::parseReal(r.args[i].text, v, empty) ? v : 0.0;
  };
  auto range = [&](std::string_view what, double v) {
    add(in.line, keyword, msg::kCheckRange, std::string(what) + " " + number(v));
  };
  if (r.keyword == "EXTERNALLY_DEFINED_SYMBOL") {
    const int layer = static_cast<int>(value(0)), flag = static_cast<int>(value(1));
    const int colour = static_cast<int>(value(2));
    if (!layerDeclared(layer))
      add(in.line, keyword, msg::kCheckUndeclared, "layer " + number(layer));
    if (flag != 0 && flag != 1) range("colour flag", flag);
    if (flag == 1 && !colourDeclared(colour)) {
      add(in.line, keyword, msg::kCheckUndeclared, "colour " + number(colour));
    }
    if (!sxf::isAngle(value(6))) range("angle", value(6));
    if (!sxf::isPositive(value(7))) range("scale", value(7));
  } else if (r.keyword == "ATTRIBUTE") {
    const double month = value(8), day = value(9);
    if (!(month >= 1 && month <= 12)) range("month", month);
    if (!(day >= 1 && day <= 31)) range("day", day);
    const bool placedWell =
        in.assembly >= 0 &&
        (static_cast<std::size_t>(in.assembly) == static_cast<std::size_t>(sheet_) ||
         assemblies_[static_cast<std::size_t>(in.assembly)].figureKind == 1 ||
         assemblies_[static_cast<std::size_t>(in.assembly)].figureKind == 2);
    if (!placedWell) add(in.line, keyword, msg::kCheckTitleBlockPlace);
  }
}

void Checker::checkFeature(const Instance& in) {
  const KeywordInfo& k = infoOf(in.keyword);
  // Without a sheet the features after the last assembly are what a sheet would have held.
  if (in.assembly < 0 && sheet_ >= 0) add(in.line, k.fileKeyword, msg::kCheckAfterSheet);
  const Assembly* container =
      in.assembly >= 0 ? &assemblies_[static_cast<std::size_t>(in.assembly)] : nullptr;
  const bool inCurve = container != nullptr && container->kind == AssemblyKind::kCurve;
  if (inCurve && !sxf::takenInCurve(k)) add(in.line, k.fileKeyword, msg::kCheckNotInCurve);
  const sxf::SXFfeature f = build(in);
  FieldCheck check(*this, in, inCurve, in.assembly);
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, sxf::SXFraw_rec>) {
          checkRaw(in, r, k.fileKeyword);
        } else {
          fields(check, r);
          check.whole(r);
        }
      },
      f);
}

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

// The two ends of a composite curve's member.
bool memberEnds(const sxf::SXFfeature& f, geom::Point& start, geom::Point& end) {
  auto onEllipse = [](double cx, double cy, double rx, double ry, double rotDeg, double tDeg) {
    const double t = tDeg * kDegToRad, r = rotDeg * kDegToRad;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    return geom::Point{cx + x * std::cos(r) - y * std::sin(r),
                       cy + x * std::sin(r) + y * std::cos(r)};
  };
  if (const auto* a = std::get_if<sxf::SXFarc_rec>(&f)) {
    start = onEllipse(a->centerX, a->centerY, a->radius, a->radius, 0, a->startAngle);
    end = onEllipse(a->centerX, a->centerY, a->radius, a->radius, 0, a->endAngle);
  } else if (const auto* e = std::get_if<sxf::SXFellipse_arc_rec>(&f)) {
    start = onEllipse(e->centerX, e->centerY, e->radiusX, e->radiusY, e->rotation, e->startAngle);
    end = onEllipse(e->centerX, e->centerY, e->radiusX, e->radiusY, e->rotation, e->endAngle);
  } else if (const auto* p = std::get_if<sxf::SXFpolyline_rec>(&f)) {
    if (p->xs.empty() || p->ys.empty()) return false;
    start = {p->xs.front(), p->ys.front()};
    end = {p->xs.back(), p->ys.back()};
  } else if (const auto* s = std::get_if<sxf::SXFspline_rec>(&f)) {
    if (s->xs.empty() || s->ys.empty()) return false;
    start = {s->xs.front(), s->ys.front()};
    end = {s->xs.back(), s->ys.back()};
  } else if (const auto* c = std::get_if<sxf::SXFclothoid_rec>(&f)) {
    const geom::Clothoid k{{c->baseX, c->baseY}, c->parameter,   c->angle * kDegToRad,
                           c->direction == 1,    c->startLength, c->endLength};
    if (!geom::isDrawable(k)) return false;
    start = geom::clothoidPoint(k, c->startLength);
    end = geom::clothoidPoint(k, c->endLength);
  } else {
    return false;
  }
  return true;
}

bool Checker::curveClosed(const Assembly& curve) const {
  // The members in order, each taken either way round, must chain and come back to the start.
  std::vector<std::pair<geom::Point, geom::Point>> ends;
  for (std::size_t i = curve.first; i < curve.last; ++i) {
    geom::Point s, e;
    if (memberEnds(build(features_[i]), s, e)) ends.emplace_back(s, e);
  }
  if (ends.empty()) return false;
  auto near = [](geom::Point a, geom::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y) <= kClosureTolerance;
  };
  // The first member may run either way: try both.
  for (const bool flipFirst : {false, true}) {
    geom::Point first = flipFirst ? ends[0].second : ends[0].first;
    geom::Point at = flipFirst ? ends[0].first : ends[0].second;
    bool chained = true;
    for (std::size_t i = 1; i < ends.size() && chained; ++i) {
      if (near(at, ends[i].first)) {
        at = ends[i].second;
      } else if (near(at, ends[i].second)) {
        at = ends[i].first;
      } else {
        chained = false;
      }
    }
    if (chained && near(at, first)) return true;
  }
  return false;
}

void Checker::checkBoundaries() {
  std::vector<const Assembly*> byCode(static_cast<std::size_t>(assemblyCount_) + 1, nullptr);
  int curves = 0;
  for (const Assembly& a : assemblies_) {
    if (a.code != 0) byCode[static_cast<std::size_t>(a.code)] = &a;
    if (a.kind == AssemblyKind::kCurve && a.code != 0) ++curves;
  }
  std::set<const Assembly*> closureChecked;
  for (const Boundary& b : boundaries_) {
    std::set<std::int32_t> seen;
    for (const std::int32_t id : b.ids) {
      if (!seen.insert(id).second) add(b.line, b.keyword, msg::kCheckCurveTwice, number(id));
      const Assembly* a =
          id >= 1 && id <= assemblyCount_ ? byCode[static_cast<std::size_t>(id)] : nullptr;
      if (a == nullptr || a->kind != AssemblyKind::kCurve || a->first == a->last) {
        add(b.line, b.keyword,
            id >= 1 && id <= curves ? msg::kCheckCurveCountedAlone : msg::kCheckCurveId,
            number(id));
        continue;
      }
      if (closureChecked.insert(a).second && !curveClosed(*a)) {
        add(a->line, "composite_curve_org_feature", msg::kCheckNotClosed, number(id));
      }
    }
  }
}

std::vector<Finding> Checker::run() {
  std::size_t dataStart = 0;
  if (!checkWrapper(bytes_, dataStart, findings_)) return std::move(findings_);
  values_.reserve(bytes_.size() / 8);
  sxf::scanBlocks(bytes_, dataStart, joined_, [this](const sxf::ScannedBlock& b) { onBlock(b); });
  if (blocks_ == 0) add(0, "DATA", msg::kCheckNoFeatures);
  if (sheet_ < 0) add(0, "drawing_sheet_feature", msg::kCheckNoSheet);
  for (const Instance& in : features_) checkFeature(in);
  checkAssemblies();
  checkFigures();
  checkBoundaries();
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return std::move(findings_);
}

}  // namespace

std::vector<Finding> checkSfc(std::string_view bytes) {
  return Checker(bytes).run();
}

std::string findingText(const Finding& finding) {
  std::string s = std::to_string(finding.line);
  s += ": ";
  s += finding.keyword;
  s += ": ";
  s += finding.text;
  return s;
}

}  // namespace plovik::check
