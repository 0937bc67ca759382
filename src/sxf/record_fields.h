// The fields of every exchange record in the order its SFC instance holds them. This one
// description drives the reading of records, their writing and the argument layout the parser
// checks, so a field is added or fixed in one place.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "sxf/records.h"

namespace plovik::sxf {

/// `R` is the record `T`, const or not (the writer describes const records, readers others).
template <typename R, typename T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

/// No lower bound on a count.
inline constexpr std::int32_t kAnyCount = std::numeric_limits<std::int32_t>::min();

// A description calls, for each field in file order, the visitor function of its kind:
//
//   integer(i)                       any integer
//   flag(i, lo, hi)                  an integer from lo to hi
//   layer(i), layerOrNone(i)         a layer code (layerOrNone: or 0, no layer)
//   colour(i), lineType(i), width(i), font(i)   a table code
//   count(n, least)                  the item count of the lists that follow, at least `least`
//   length(d)                        a length or coordinate in mm, written with six decimals
//   positiveLength(d), spacing(d)    a length above 0 / not below 0
//   angle(d)                         an angle in degrees, written brought into 0 … 360
//   factor(d), positiveFactor(d)     a number written with fifteen digits / one above 0
//   slant(d)                         a slant angle within ±85 degrees
//   string(s), figureName(s)         a string / the name of a composite figure placed
//   lengths(v, n)                    a list of n lengths
//   patternCount(k), pattern(…)      the hatch pattern count, one pattern of seven values
//   boundary(outer, n, islands)      the composite curves bounding a fill
//   part(p)                          a part made of fields of its own (fields(v, p))
//
// The writer turns each kind into its text and checks what the kind may hold; readers and the
// layout see only how the value is stored (see PlainFields).

// ---- Parts --------------------------------------------------------------------------------

template <typename V, RecordOf<SXFattr> R>
void fields(V& v, R& a) {
  v.layer(a.layer), v.colour(a.colour), v.lineType(a.lineType), v.width(a.lineWidth);
}

template <typename V, RecordOf<SXFextension_line> R>
void fields(V& v, R& e) {
  v.flag(e.flag, 0, 1);
  v.length(e.baseX), v.length(e.baseY), v.length(e.startX), v.length(e.startY);
  v.length(e.endX), v.length(e.endY);
}

template <typename V, RecordOf<SXFterminator> R>
void fields(V& v, R& t) {
  v.integer(t.code1), v.integer(t.code2);
  v.length(t.x), v.length(t.y), v.factor(t.size);
}

template <typename V, RecordOf<SXFdim_text> R>
void fields(V& v, R& t) {
  v.flag(t.textFlag, 0, 1);
  v.integer(t.font);
  v.string(t.text);
  v.length(t.textX), v.length(t.textY), v.length(t.height), v.length(t.width);
  v.length(t.spacing);
  v.angle(t.angle);
  v.factor(t.slant);
  v.integer(t.basePoint), v.integer(t.direction);
}

// The common head of a feature: layer, colour, line type and width.
template <typename V, typename R>
void attributes(V& v, R& r) {
  using Attr = std::conditional_t<std::is_const_v<R>, const SXFattr, SXFattr>;
  fields(v, static_cast<Attr&>(r));
}

// ---- Tables -------------------------------------------------------------------------------
// An entry is checked as a whole when it is registered, so its fields carry no checks here.

template <typename V, RecordOf<SXFlayer_rec> R>
void fields(V& v, R& r) {
  v.string(r.name), v.integer(r.layerFlag);
}

template <typename V, RecordOf<SXFpre_colour_rec> R>
void fields(V& v, R& r) {
  v.string(r.name);
}

template <typename V, RecordOf<SXFuser_colour_rec> R>
void fields(V& v, R& r) {
  v.integer(r.red), v.integer(r.green), v.integer(r.blue);
}

template <typename V, RecordOf<SXFpre_linetype_rec> R>
void fields(V& v, R& r) {
  v.string(r.name);
}

template <typename V, RecordOf<SXFuser_linetype_rec> R>
void fields(V& v, R& r) {
  v.string(r.name);
  v.count(r.segmentCount, kAnyCount);
  v.lengths(r.pitch, r.segmentCount);
}

template <typename V, RecordOf<SXFwidth_rec> R>
void fields(V& v, R& r) {
  v.length(r.width);
}

template <typename V, RecordOf<SXFfont_rec> R>
void fields(V& v, R& r) {
  v.string(r.name);
}

// ---- Assemblies ---------------------------------------------------------------------------

template <typename V, RecordOf<SXFsheet_rec> R>
void fields(V& v, R& r) {
  v.string(r.name);
  v.integer(r.paperType), v.integer(r.orientation), v.integer(r.spare1), v.integer(r.spare2);
}

template <typename V, RecordOf<SXFsfig_rec> R>
void fields(V& v, R& r) {
  v.string(r.name), v.integer(r.figureKind);
}

template <typename V, RecordOf<SXFcurve_rec> R>
void fields(V& v, R& r) {
  v.integer(r.colour), v.integer(r.lineType), v.integer(r.lineWidth), v.integer(r.displayFlag);
}

// ---- Features -----------------------------------------------------------------------------

template <typename V, RecordOf<SXFline_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.startX), v.length(r.startY), v.length(r.endX), v.length(r.endY);
}

template <typename V, RecordOf<SXFpolyline_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.count(r.pointCount, 2);
  v.lengths(r.xs, r.pointCount), v.lengths(r.ys, r.pointCount);
}

template <typename V, RecordOf<SXFcircle_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.centerX), v.length(r.centerY), v.positiveLength(r.radius);
}

template <typename V, RecordOf<SXFarc_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.centerX), v.length(r.centerY), v.positiveLength(r.radius);
  v.flag(r.direction, 0, 1);
  v.angle(r.startAngle), v.angle(r.endAngle);
}

template <typename V, RecordOf<SXFellipse_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.centerX), v.length(r.centerY);
  v.positiveLength(r.radiusX), v.positiveLength(r.radiusY);
  v.angle(r.rotation);
}

template <typename V, RecordOf<SXFellipse_arc_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.centerX), v.length(r.centerY);
  v.positiveLength(r.radiusX), v.positiveLength(r.radiusY);
  v.flag(r.direction, 0, 1);
  v.angle(r.rotation), v.angle(r.startAngle), v.angle(r.endAngle);
}

template <typename V, RecordOf<SXFspline_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.flag(r.splineFlag, 0, 1);
  v.count(r.pointCount, 4);
  v.lengths(r.xs, r.pointCount), v.lengths(r.ys, r.pointCount);
}

template <typename V, RecordOf<SXFtext_rec> R>
void fields(V& v, R& r) {
  v.layer(r.layer), v.colour(r.colour), v.font(r.font);
  v.string(r.text);
  v.length(r.textX), v.length(r.textY), v.positiveLength(r.height), v.positiveLength(r.width);
  v.spacing(r.spacing);
  v.angle(r.angle);
  v.slant(r.slant);
  v.flag(r.basePoint, 1, 9), v.flag(r.direction, 1, 2);
}

template <typename V, RecordOf<SXFmarker_rec> R>
void fields(V& v, R& r) {
  v.layer(r.layer), v.colour(r.colour);
  v.length(r.x), v.length(r.y);
  v.flag(r.markerCode, 1, 7);
  v.angle(r.angle), v.positiveFactor(r.scale);
}

template <typename V, RecordOf<SXFsfig_locate_rec> R>
void fields(V& v, R& r) {
  v.layerOrNone(r.layer);
  v.figureName(r.name);
  v.length(r.x), v.length(r.y), v.angle(r.angle);
  v.positiveFactor(r.ratioX), v.positiveFactor(r.ratioY);
}

template <typename V, RecordOf<SXFlinear_dim_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.x1), v.length(r.y1), v.length(r.x2), v.length(r.y2);
  v.part(r.extension1), v.part(r.extension2);
  v.part(r.terminator1), v.part(r.terminator2);
  v.part(r.textPart);
}

// An arc-length dimension holds the fields of an angular one.
template <typename V, typename R>
requires RecordOf<R, SXFangular_dim_rec> || RecordOf<R, SXFcurve_dim_rec>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.centerX), v.length(r.centerY), v.positiveLength(r.radius);
  v.angle(r.angle1), v.angle(r.angle2);
  v.part(r.extension1), v.part(r.extension2);
  v.part(r.terminator1), v.part(r.terminator2);
  v.part(r.textPart);
}

template <typename V, RecordOf<SXFradius_dim_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.x1), v.length(r.y1), v.length(r.x2), v.length(r.y2);
  v.part(r.terminator);
  v.part(r.textPart);
}

template <typename V, RecordOf<SXFdiameter_dim_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.x1), v.length(r.y1), v.length(r.x2), v.length(r.y2);
  v.part(r.terminator1), v.part(r.terminator2);
  v.part(r.textPart);
}

template <typename V, RecordOf<SXFlabel_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.count(r.vertexCount, 1);
  v.lengths(r.xs, r.vertexCount), v.lengths(r.ys, r.vertexCount);
  v.flag(r.code, 1, 11), v.positiveFactor(r.size);
  v.part(r.textPart);
}

template <typename V, RecordOf<SXFballoon_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.count(r.vertexCount, 1);
  v.lengths(r.xs, r.vertexCount), v.lengths(r.ys, r.vertexCount);
  v.length(r.centerX), v.length(r.centerY), v.positiveLength(r.radius);
  v.flag(r.code, 1, 11), v.positiveFactor(r.size);
  v.part(r.textPart);
}

template <typename V, RecordOf<SXFhatching_rec> R>
void fields(V& v, R& r) {
  v.layer(r.layer);
  v.patternCount(r.patternCount);
  for (std::int32_t k = 0; k < r.patternCount && k < kMaxHatchPatterns; ++k) {
    const auto p = static_cast<std::size_t>(k);
    v.pattern(r.colour[p], r.lineType[p], r.lineWidth[p], r.startX[p], r.startY[p], r.spacing[p],
              r.angle[p]);
  }
  v.boundary(r.outerCurveId, r.islandCount, r.islandCurveIds);
}

template <typename V, RecordOf<SXFexternal_hatch_rec> R>
void fields(V& v, R& r) {
  v.layer(r.layer);
  v.string(r.name);
  v.boundary(r.outerCurveId, r.islandCount, r.islandCurveIds);
}

template <typename V, RecordOf<SXFfill_colour_rec> R>
void fields(V& v, R& r) {
  v.layer(r.layer), v.colour(r.colour);
  v.boundary(r.outerCurveId, r.islandCount, r.islandCurveIds);
}

template <typename V, RecordOf<SXFtiles_rec> R>
void fields(V& v, R& r) {
  v.layer(r.layer);
  v.string(r.name);
  v.colour(r.colour);
  v.length(r.patternX), v.length(r.patternY);
  v.positiveLength(r.vector1), v.angle(r.vector1Angle);
  v.positiveLength(r.vector2), v.angle(r.vector2Angle);
  v.positiveFactor(r.scaleX), v.positiveFactor(r.scaleY);
  v.angle(r.baseAngle);
  v.boundary(r.outerCurveId, r.islandCount, r.islandCurveIds);
}

template <typename V, RecordOf<SXFclothoid_rec> R>
void fields(V& v, R& r) {
  attributes(v, r);
  v.length(r.baseX), v.length(r.baseY), v.positiveLength(r.parameter);
  v.flag(r.direction, 0, 1);
  v.angle(r.angle);
  // Arc lengths from the origin: not below 0, like a spacing.
  v.spacing(r.startLength), v.spacing(r.endLength);
}

// ---- Visitors that see only how a value is stored ------------------------------------------

/// Base of the visitors to which a field is only its storage: every kind of the description goes
/// to one call named after its layout letter (see KeywordInfo): intField (I), countField (N),
/// realField (R), stringField (S), realsField (X), patternCountField (K), patternField (P),
/// curveField (C) and curvesField (Y), the last two being a boundary's outer curve and islands.
template <typename V>
class PlainFields {
 public:
  template <typename I>
  void integer(I& x) {
    self().intField(x);
  }
  template <typename I>
  void flag(I& x, std::int32_t, std::int32_t) {
    self().intField(x);
  }
  template <typename I>
  void layer(I& x) {
    self().intField(x);
  }
  template <typename I>
  void layerOrNone(I& x) {
    self().intField(x);
  }
  template <typename I>
  void colour(I& x) {
    self().intField(x);
  }
  template <typename I>
  void lineType(I& x) {
    self().intField(x);
  }
  template <typename I>
  void width(I& x) {
    self().intField(x);
  }
  template <typename I>
  void font(I& x) {
    self().intField(x);
  }
  template <typename I>
  void count(I& n, std::int32_t) {
    self().countField(n);
  }
  template <typename D>
  void length(D& x) {
    self().realField(x);
  }
  template <typename D>
  void positiveLength(D& x) {
    self().realField(x);
  }
  template <typename D>
  void spacing(D& x) {
    self().realField(x);
  }
  template <typename D>
  void angle(D& x) {
    self().realField(x);
  }
  template <typename D>
  void factor(D& x) {
    self().realField(x);
  }
  template <typename D>
  void positiveFactor(D& x) {
    self().realField(x);
  }
  template <typename D>
  void slant(D& x) {
    self().realField(x);
  }
  template <typename S>
  void string(S& s) {
    self().stringField(s);
  }
  template <typename S>
  void figureName(S& s) {
    self().stringField(s);
  }
  template <typename L, typename I>
  void lengths(L& list, I& n) {
    self().realsField(list, n);
  }
  template <typename I>
  void patternCount(I& k) {
    self().patternCountField(k);
  }
  template <typename I, typename D>
  void pattern(I& colour, I& lineType, I& width, D& x, D& y, D& spacing, D& angle) {
    self().patternField(colour, lineType, width, x, y, spacing, angle);
  }
  template <typename I, typename L>
  void boundary(I& outer, I& count, L& islands) {
    self().curveField(outer);
    self().countField(count);
    self().curvesField(islands, count);
  }
  template <typename P>
  void part(P& p) {
    fields(self(), p);
  }

 private:
  V& self() { return static_cast<V&>(*this); }
};

// ---- The argument layout ------------------------------------------------------------------

/// The layout letters of a record's fields, in order.
struct FieldLayout {
  char letters[64] = {};
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(letters, size); }
};

namespace fields_detail {

class LayoutLetters : public PlainFields<LayoutLetters> {
 public:
  explicit LayoutLetters(FieldLayout& out) : out_(out) {}
  void intField(const std::int32_t&) { add('I'); }
  void countField(const std::int32_t&) { add('N'); }
  void realField(const double&) { add('R'); }
  template <typename S>
  void stringField(const S&) {
    add('S');
  }
  template <typename L>
  void realsField(const L&, std::int32_t) {
    add('X');
  }
  void patternCountField(const std::int32_t&) { add('K'); }
  template <typename... T>
  void patternField(const T&...) {
    add('P');
  }
  void curveField(const std::int32_t&) { add('C'); }
  template <typename L>
  void curvesField(const L&, std::int32_t) {
    add('Y');
  }

 private:
  void add(char c) { out_.letters[out_.size++] = c; }
  FieldLayout& out_;
};

}  // namespace fields_detail

/// The layout of record `R`. A hatching's holds one pattern ("IKPCNY"); the parser repeats the
/// pattern as often as the instance's pattern count says.
template <typename R>
FieldLayout layoutOf() {
  FieldLayout layout;
  R record{};
  fields_detail::LayoutLetters letters(layout);
  fields(letters, record);
  return layout;
}

}  // namespace plovik::sxf
