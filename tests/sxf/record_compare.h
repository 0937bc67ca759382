// Comparing what two reads of a drawing gave, record by record: lengths within 1e-6 mm, angles
// within 1e-9°, everything else exactly. Parts a record marks absent (an extension line of flag
// 0, a terminator of in/out flag 0, a text part of flag 0) count by their flags alone, and the
// attributes of a composite curve's members, which the curve's own take the place of, not at
// all. The differences come back as lines naming the record.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "support/read_back.h"
#include "sxf/record_fields.h"
#include "sxf/records.h"

namespace plovik::sxf::testing {

/// One field of a record, flattened.
struct FlatField {
  enum Kind : std::uint8_t { kInt, kLength, kAngle, kFactor, kString } kind = kInt;
  double number = 0;
  std::string text;
};

class Flatten {
 public:
  explicit Flatten(bool inCurve) : inCurve_(inCurve) {}
  std::vector<FlatField> out;

  void integer(std::int32_t v) { add(FlatField::kInt, v); }
  void flag(std::int32_t v, std::int32_t, std::int32_t) { add(FlatField::kInt, v); }
  void layer(std::int32_t v) { code(v); }
  void layerOrNone(std::int32_t v) { code(v); }
  void colour(std::int32_t v) { code(v); }
  void lineType(std::int32_t v) { code(v); }
  void width(std::int32_t v) { code(v); }
  void font(std::int32_t v) { add(FlatField::kInt, v); }
  void count(std::int32_t v, std::int32_t) { add(FlatField::kInt, v); }
  void length(double v) { add(FlatField::kLength, v); }
  void positiveLength(double v) { add(FlatField::kLength, v); }
  void spacing(double v) { add(FlatField::kLength, v); }
  void angle(double v) { add(FlatField::kAngle, v); }
  void factor(double v) { add(FlatField::kFactor, v); }
  void positiveFactor(double v) { add(FlatField::kFactor, v); }
  void slant(double v) { add(FlatField::kAngle, v); }
  void string(const std::string& s) { out.push_back({FlatField::kString, 0, s}); }
  void figureName(const std::string& s) { string(s); }
  template <typename L>
  void lengths(const L& list, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) length(list[static_cast<std::size_t>(k)]);
  }
  void patternCount(std::int32_t k) { add(FlatField::kInt, k); }
  void pattern(std::int32_t c, std::int32_t t, std::int32_t w, double x, double y, double s,
               double a) {
    code(c), code(t), code(w), length(x), length(y), length(s), angle(a);
  }
  void boundary(std::int32_t outer, std::int32_t n, const std::vector<std::int32_t>& islands) {
    add(FlatField::kInt, outer), add(FlatField::kInt, n);
    for (std::int32_t k = 0; k < n; ++k) add(FlatField::kInt, islands[static_cast<std::size_t>(k)]);
  }
  void part(const SXFextension_line& e) {
    if (e.flag == 0) return add(FlatField::kInt, 0);
    fields(*this, e);
  }
  void part(const SXFterminator& t) {
    if (t.code2 == 0) return add(FlatField::kInt, 0);
    fields(*this, t);
  }
  void part(const SXFdim_text& t) {
    if (t.textFlag == 0) return add(FlatField::kInt, 0);
    fields(*this, t);
  }

 private:
  void add(FlatField::Kind kind, double v) { out.push_back({kind, v, {}}); }
  void code(std::int32_t v) { add(FlatField::kInt, inCurve_ ? 0 : v); }
  bool inCurve_;
};

inline std::vector<FlatField> flatten(const SXFfeature& f, bool inCurve) {
  Flatten flat(inCurve);
  std::visit(
      [&](const auto& r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, SXFraw_rec>) {
          for (const SXFraw_arg& a : r.args) flat.string(a.text);
        } else {
          fields(flat, r);
        }
      },
      f);
  return flat.out;
}

inline bool sameField(const FlatField& a, const FlatField& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case FlatField::kString:
      return a.text == b.text;
    case FlatField::kLength:
      return std::fabs(a.number - b.number) <= 1e-6;
    case FlatField::kAngle: {
      const double d = std::fmod(std::fabs(a.number - b.number), 360.0);
      return std::min(d, 360.0 - d) <= 1e-9;
    }
    case FlatField::kFactor:
      return std::fabs(a.number - b.number) <= 1e-9;
    case FlatField::kInt:
      break;
  }
  return a.number == b.number;
}

/// The differences between two reads, one line each; none when they give the same drawing.
/// `sheetName` false leaves the sheet's name out.
inline std::vector<std::string> recordDifferences(const test::ReadBack& a, const test::ReadBack& b,
                                                  bool sheetName = true) {
  std::vector<std::string> diffs;
  auto note = [&](std::string s) {
    if (diffs.size() < 50) diffs.push_back(std::move(s));
  };
  if (a.layers != b.layers) note("layers");
  if (a.preColours != b.preColours) note("predefined colours");
  if (a.userColours != b.userColours) note("user colours");
  if (a.preLineTypes != b.preLineTypes) note("predefined line types");
  if (a.userLineTypes != b.userLineTypes) note("user line types");
  if (a.widthCodes != b.widthCodes) note("width codes");
  if (a.widths.size() != b.widths.size()) {
    note("widths");
  } else {
    for (std::size_t i = 0; i < a.widths.size(); ++i) {
      if (std::fabs(a.widths[i].width - b.widths[i].width) > 1e-6)
        note("width " + std::to_string(i));
    }
  }
  if (a.fonts != b.fonts) note("fonts");
  if (a.assemblies.size() != b.assemblies.size()) {
    note("assembly count " + std::to_string(a.assemblies.size()) + " vs " +
         std::to_string(b.assemblies.size()));
    return diffs;
  }
  for (std::size_t i = 0; i < a.assemblies.size(); ++i) {
    const auto& x = a.assemblies[i];
    const auto& y = b.assemblies[i];
    const std::string where = "assembly " + std::to_string(i);
    if (x.kind != y.kind || x.id != y.id) note(where + ": kind or code");
    if (x.kind == AssemblyKind::kFigure && x.figure != y.figure) note(where + ": figure");
    if (x.kind == AssemblyKind::kCurve && x.curve != y.curve) note(where + ": curve");
    if (x.kind == AssemblyKind::kSheet) {
      SXFsheet_rec s = x.sheet, t = y.sheet;
      if (!sheetName) s.name = t.name;
      if (s != t) note(where + ": sheet");
    }
    if (x.features.size() != y.features.size()) {
      note(where + ": member count " + std::to_string(x.features.size()) + " vs " +
           std::to_string(y.features.size()));
      continue;
    }
    for (std::size_t k = 0; k < x.features.size(); ++k) {
      const std::string member = where + " member " + std::to_string(k) + " " + x.features[k].first;
      if (x.features[k].first != y.features[k].first) {
        note(member + ": keyword " + y.features[k].first);
        continue;
      }
      const bool inCurve = x.kind == AssemblyKind::kCurve;
      const auto fx = flatten(x.features[k].second, inCurve);
      const auto fy = flatten(y.features[k].second, inCurve);
      if (fx.size() != fy.size()) {
        note(member + ": field count");
        continue;
      }
      for (std::size_t f = 0; f < fx.size(); ++f) {
        if (!sameField(fx[f], fy[f])) {
          note(member + ": field " + std::to_string(f) + " " +
               (fx[f].kind == FlatField::kString ? fx[f].text : std::to_string(fx[f].number)) +
               " vs " +
               (fy[f].kind == FlatField::kString ? fy[f].text : std::to_string(fy[f].number)));
          break;
        }
      }
    }
  }
  return diffs;
}

}  // namespace plovik::sxf::testing
