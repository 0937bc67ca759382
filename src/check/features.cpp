// Every feature held, once the walk is done, to where it stands, to the tables and to the value
// rules of its fields.
#include "check/checker.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/messages.h"
#include "common/tolerance.h"
#include "sxf/declarations.h"
#include "sxf/parser.h"
#include "sxf/record_fields.h"
#include "sxf/rules.h"

namespace plovik::check {
namespace {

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

}  // namespace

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

}  // namespace plovik::check
