// What writing a feature takes, for the writer and for batches alike: its keyword row, the SXF
// version it needs, and its arguments put into text with the checks that make strict readers
// accept them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/messages.h"
#include "common/tolerance.h"
#include "sxf/argument_text.h"
#include "sxf/keywords.h"
#include "sxf/message_log.h"
#include "sxf/number_format.h"
#include "sxf/record_fields.h"
#include "sxf/records.h"
#include "sxf/rules.h"

namespace plovik::sxf {
namespace writer_detail {

inline const KeywordInfo& keywordInfo(int index) {
  return allKeywords()[static_cast<std::size_t>(index)];
}

// The SXF version a feature needs: 20, 30 or 31, as the header writes it.
inline int dataVersionOf(const KeywordInfo& info) {
  switch (info.marker) {
    case Marker::kSxf3:
      return 30;
    case Marker::kSxf31:
      return 31;
    default:
      return 20;
  }
}

// The keyword row of a feature, or -1 with the keyword its refusal names.
inline int keywordRowOf(const SXFfeature& f, std::string_view& refusedKeyword) {
  const SXFraw_rec* raw = std::get_if<SXFraw_rec>(&f);
  const int row =
      keywordOfFeature(f.index(), raw ? std::string_view(raw->keyword) : std::string_view());
  if (row < 0) refusedKeyword = raw ? std::string_view(raw->keyword) : "?";
  return row;
}

// An angle brought into 0 … 360; values already inside (360 included) stay as they are.
inline double normaliseAngle(double a) {
  if (a >= 0.0 && a <= 360.0) return a;
  double r = std::fmod(a, 360.0);
  if (r < 0.0) r += 360.0;
  if (r >= 360.0) r = 0.0;
  return r;
}

// The arguments of one feature, by its field description, with the checks that make strict
// readers accept it: each kind of field refuses what it may not hold. The first refusal found
// is the one reported; the rest of the fields are still gone through, so every string changed
// is reported.
//
// `Context` is what the codes are checked against and where changed strings are reported: the
// writer itself, or the rules of a batch.
template <typename Context, typename Text>
class Emit {
 public:
  Emit(Context& context, Text& out, std::string_view keyword)
      : w_(context), text_(out), keyword_(keyword) {}

  void flush() { text_.flush(); }
  const Refusal& refusal() const { return refusal_; }

  /// The record's fields, then the rules that tie them together.
  template <typename R>
  void record(const R& r) {
    fields(*this, r);
    whole(r);
  }
  void record(const SXFraw_rec& r, std::string_view layout) {
    if (r.args.size() != layout.size()) return fail(kCodeArgumentCount, msg::kSxfArgumentCount);
    for (std::size_t k = 0; k < r.args.size(); ++k) {
      if (layout[k] == 'S') {
        string(r.args[k].text);
      } else {
        plainText(r.args[k].text);
      }
    }
  }

  // ---- The kinds of the field descriptions ----

  void integer(std::int32_t v) { text_.integer(v); }
  void flag(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v < lo || v > hi) fail(kCodeBadValue, msg::kSxfBadValue);
    text_.integer(v);
  }
  // Inside a composite curve the members take the curve's attributes, so their codes are not
  // checked.
  void layer(std::int32_t code) { declaredCode(code, w_.layerDeclared(code, false)); }
  void layerOrNone(std::int32_t code) { declaredCode(code, w_.layerDeclared(code, true)); }
  void colour(std::int32_t code) { declaredCode(code, w_.colourDeclared(code)); }
  void lineType(std::int32_t code) { declaredCode(code, w_.lineTypeDeclared(code)); }
  void width(std::int32_t code) { declaredCode(code, w_.widthDeclared(code)); }
  void font(std::int32_t code) { declaredCode(code, w_.fontDeclared(code)); }
  void count(std::int32_t n, std::int32_t least) {
    if (n < least) fail(kCodeBadValue, msg::kSxfBadValue);
    text_.integer(n);
  }
  void length(double v) {
    if (finite(v)) text_.f6(v);
  }
  void positiveLength(double v) {
    if (!(v >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    length(v);
  }
  void spacing(double v) {
    if (!(v >= 0.0)) fail(kCodeBadValue, msg::kSxfBadValue);
    length(v);
  }
  void angle(double v) {
    if (finite(v)) text_.g15(normaliseAngle(v));
  }
  void factor(double v) {
    if (finite(v)) text_.g15(v);
  }
  void positiveFactor(double v) {
    if (!(v >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    factor(v);
  }
  void slant(double v) {
    if (!(v >= -85.0 && v <= 85.0)) fail(kCodeBadValue, msg::kSxfBadValue);
    factor(v);
  }
  void string(std::string_view s) { takenString(s, true); }
  void figureName(const std::string& name) {
    if (const Refusal r = w_.placementRefusal(name)) fail(r.code, r.text);
    takenString(name, false);
  }
  template <typename List>
  void lengths(const List& v, std::int32_t n) {
    if (n < 0 || v.size() < static_cast<std::size_t>(n)) {
      return fail(kCodeShortList, msg::kSxfShortList);
    }
    text_.f6List(v, n, [this](double x) {
      if (!std::isfinite(x) || std::fabs(x) >= kMaxMagnitude)
        fail(kCodeBadValue, msg::kSxfBadValue);
    });
  }
  void patternCount(std::int32_t k) { flag(k, 1, kMaxHatchPatterns); }
  void pattern(std::int32_t colour, std::int32_t lineType, std::int32_t width, double x, double y,
               double spacing, double angle) {
    if (!w_.colourDeclared(colour) || !w_.lineTypeDeclared(lineType) || !w_.widthDeclared(width)) {
      fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    }
    for (double v : {x, y, spacing, angle}) {
      if (!std::isfinite(v) || std::fabs(v) >= kMaxMagnitude)
        fail(kCodeBadValue, msg::kSxfBadValue);
    }
    if (!(spacing >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    std::string tuple = "(";
    appendInt(tuple, colour);
    tuple += ',';
    appendInt(tuple, lineType);
    tuple += ',';
    appendInt(tuple, width);
    tuple += ',';
    appendF6(tuple, x);
    tuple += ',';
    appendF6(tuple, y);
    tuple += ',';
    appendF6(tuple, spacing);
    tuple += ',';
    appendG15(tuple, normaliseAngle(angle));
    tuple += ')';
    plainText(tuple);
  }
  void boundary(std::int32_t outer, std::int32_t count, const std::vector<std::int32_t>& islands) {
    if (!w_.curveUsable(outer)) fail(kCodeBadCurveId, msg::kSxfBadCurveId);
    if (count < 0 || islands.size() < static_cast<std::size_t>(count)) {
      return fail(kCodeShortList, msg::kSxfShortList);
    }
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t id = islands[static_cast<std::size_t>(k)];
      if (id == outer || !w_.curveUsable(id)) fail(kCodeBadCurveId, msg::kSxfBadCurveId);
    }
    text_.integer(outer);
    text_.integer(count);
    text_.intList(islands, count);
  }
  template <typename Part>
  void part(const Part& p) {
    rules(p);
    fields(*this, p);
  }

 private:
  void fail(int code, std::string_view text) {
    if (!refusal_) refusal_ = Refusal{code, text};
  }
  bool finite(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= kMaxMagnitude) {
      fail(kCodeBadValue, msg::kSxfBadValue);
      return false;
    }
    return true;
  }
  void declaredCode(std::int32_t code, bool declared) {
    if (!declared && !w_.inCurve()) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    text_.integer(code);
  }
  void takenString(std::string_view s, bool mayBeEmpty) {
    std::string value;
    if (const Refusal r = w_.takeString(keyword_, s, mayBeEmpty, value))
      return fail(r.code, r.text);
    text_.string(value);
  }
  void plainText(std::string_view text) {
    if (text.find_first_of("'\r\n") != std::string_view::npos) {
      fail(kCodeBadValue, msg::kSxfBadValue);
    }
    text_.plain(text);
  }

  // The rules of a part, checked before its fields.
  void rules(const SXFextension_line&) {}
  void rules(const SXFterminator& t) {
    if (!terminatorValid(t)) fail(kCodeBadValue, msg::kSxfBadValue);
  }
  // A text part that is shown needs a declared font and a size and place a reader can draw; its
  // angle is written brought into 0 … 360 like every angle.
  void rules(const SXFdim_text& t) {
    if (t.textFlag != 1) return;
    if (!w_.fontDeclared(t.font)) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    SXFdim_text shown = t;
    shown.angle = normaliseAngle(t.angle);
    if (!dimTextValid(shown)) fail(kCodeBadValue, msg::kSxfBadValue);
  }

  // The rules that tie a record's fields together, checked after them.
  template <typename R>
  void whole(const R&) {}
  void whole(const SXFline_rec& r) {
    const double dx = r.endX - r.startX, dy = r.endY - r.startY;
    // A line that long along either axis is long enough, which spares most lines the hypot.
    if (std::fabs(dx) >= kGeomTolerance || std::fabs(dy) >= kGeomTolerance) return;
    if (std::hypot(dx, dy) < kGeomTolerance) fail(kCodeBadValue, msg::kSxfBadValue);
  }
  void whole(const SXFarc_rec& r) { sweep(r.startAngle, r.endAngle); }
  // A clothoid needs a drawn part.
  void whole(const SXFclothoid_rec& r) {
    if (!clothoidDrawn(r)) fail(kCodeBadValue, msg::kSxfBadValue);
  }
  void whole(const SXFellipse_arc_rec& r) { sweep(r.startAngle, r.endAngle); }
  // An arc needs two ends apart.
  void sweep(double start, double end) {
    if (!sweepValid(normaliseAngle(start), normaliseAngle(end))) {
      fail(kCodeBadValue, msg::kSxfBadValue);
    }
  }

  Context& w_;
  ArgumentText<Text> text_;
  std::string_view keyword_;
  Refusal refusal_;
};

// The arguments of feature `f` of keyword `info` after "keyword(" in `out`, checked against
// `context`; a refusal leaves `out` to be cut back.
template <typename Context, typename Text>
Refusal emitArguments(Context& context, Text& out, const KeywordInfo& info, const SXFfeature& f) {
  Emit<Context, Text> e(context, out, info.fileKeyword);
  std::visit(
      [&](const auto& r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, SXFraw_rec>) {
          e.record(r, info.layout());
        } else {
          e.record(r);
        }
      },
      f);
  e.flush();
  return e.refusal();
}

}  // namespace writer_detail
}  // namespace plovik::sxf
