// Each feature record as the instances of its AP202 graph, for the P21 writer: the occurrence
// with its style and geometry, a dimension's callout with its parts, a fill with its style;
// children first, into an emitter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geom/sink.h"
#include "sxf/p21_emitter.h"
#include "sxf/records.h"

namespace plovik::sxf {

/// The STYLED_ITEM partial record of a complex instance: `item` drawn in `style`.
inline void styledItem(P21Emitter& e, P21Ref style, P21Ref item) {
  e.partial("STYLED_ITEM((");
  e.ref(style);
  e.text("),");
  e.ref(item);
  e.endPartial();
}

/// The REPRESENTATION_ITEM partial record of a complex instance, named `name`.
inline void representationItem(P21Emitter& e, std::string_view name) {
  e.partial("REPRESENTATION_ITEM(");
  (void)e.string(name);
  e.endPartial();
}

/// The fixed ids of what features refer to: the table entries by code, the composite curves by
/// code, the figures by name.
struct P21Tables {
  P21Ref lengthUnit;
  std::array<P21Ref, 257> colours{};
  std::array<P21Ref, 33> lineTypes{};
  std::array<P21Ref, 17> widths{};
  std::vector<P21Ref> fonts;              // by code − 1
  std::vector<P21Ref> curves;             // by curve code − 1: the COMPOSITE_CURVE
  std::vector<geom::Point> insidePoints;  // by curve code − 1: a point inside it, for its fills
  struct Figure {
    P21Ref map;  // its SYMBOL_REPRESENTATION_MAP
    int kind = 4;
  };
  std::unordered_map<std::string, Figure> figures;

  P21Ref colour(int code) const { return entry(colours, code, 0); }
  P21Ref lineType(int code) const { return entry(lineTypes, code, 0); }
  P21Ref width(int code) const { return entry(widths, code, 0); }
  P21Ref font(int code) const { return entry(fonts, code, 1); }
  P21Ref curve(int code) const { return entry(curves, code, 1); }

 private:
  // The entry of `code` in a list that starts at code `first`; none for codes it does not hold.
  template <typename List>
  static P21Ref entry(const List& list, int code, int first) {
    if (code < first || code <= 0) return {};
    const auto at = static_cast<std::size_t>(code - first);
    return at < list.size() ? list[at] : P21Ref{};
  }
};

/// What a feature left for the lists that follow its instances.
struct P21Written {
  P21Ref item;        ///< its place in the item list of its figure or sheet; none: not listed
  P21Ref structured;  ///< a dimension's structured callout, listed just before it
  std::array<P21Ref, 2> onLayer{};  ///< the occurrences its layer lists
  int layer = 0;
  bool dummyLayer = false;  ///< a placement on no layer: on the SXF library's dummy layer
  bool ownForm = false;     ///< written in a form of our own, or AP202's where the library has none
  bool refused = false;     ///< a record with no P21 form (a placement of no figure written before)
};

class P21FeatureWriter {
 public:
  explicit P21FeatureWriter(const P21Tables& tables) : t_(tables) {}

  /// The instances of a member of a figure or the sheet.
  P21Written write(const SXFfeature& feature, P21Emitter& e);
  /// The curve of a member of a composite curve, without style: its id, none for a kind a
  /// composite curve cannot hold.
  P21Ref memberCurve(const SXFfeature& feature, P21Emitter& e, bool& ownForm);

 private:
  // Geometry (p21_write_curves.cpp).
  P21Ref point(P21Emitter& e, double x, double y);
  P21Ref direction6(P21Emitter& e, double x, double y);
  P21Ref direction15(P21Emitter& e, double x, double y);
  P21Ref axis(P21Emitter& e, P21Ref location, P21Ref direction);
  P21Ref curveStyle(P21Emitter& e, const SXFattr& head);
  P21Ref psa(P21Emitter& e, P21Ref style);
  P21Ref trimmedLine(P21Emitter& e, double x1, double y1, double x2, double y2);
  P21Ref polylineOf(P21Emitter& e, const std::vector<double>& xs, const std::vector<double>& ys,
                    std::int32_t n, std::string_view name = " ");
  P21Ref circleOf(P21Emitter& e, double cx, double cy, double r);
  P21Ref arcOf(P21Emitter& e, double cx, double cy, double r, int direction, double startDeg,
               double endDeg);
  P21Ref ellipseOf(P21Emitter& e, double cx, double cy, double rx, double ry, double rotationDeg);
  P21Ref ellipseArcOf(P21Emitter& e, const SXFellipse_arc_rec& r);
  P21Ref splineOf(P21Emitter& e, const SXFspline_rec& r, bool asOne);
  P21Ref clothoidOf(P21Emitter& e, const SXFclothoid_rec& r);
  // An ANNOTATION_CURVE_OCCURRENCE, with `role` its partial record of a dimension or leader.
  P21Ref curveOccurrence(P21Emitter& e, std::string_view role, std::string_view name, P21Ref psa,
                         P21Ref item);
  P21Written plainCurve(P21Emitter& e, const SXFattr& head, P21Ref geometry);
  // Annotations (p21_write_annotations.cpp).
  struct TextOut {
    P21Ref occurrence;
  };
  P21Ref text(P21Emitter& e, const SXFdim_text& t, int colour, std::string_view name,
              bool& ownForm);
  P21Ref symbolTarget(P21Emitter& e, double x, double y, double dx, double dy, double sx, double sy,
                      bool unitDirection);
  P21Ref symbolStyle(P21Emitter& e, int colour);
  P21Written marker(P21Emitter& e, const SXFmarker_rec& r);
  P21Written externalSymbol(P21Emitter& e, const SXFraw_rec& r);
  P21Written placement(P21Emitter& e, const SXFsfig_locate_rec& r);
  P21Written fill(P21Emitter& e, const SXFfeature& f);
  P21Ref fillArea(P21Emitter& e, std::int32_t outer, std::int32_t islands,
                  const std::vector<std::int32_t>& ids);
  // Callouts (p21_write_callouts.cpp).
  P21Ref terminator(P21Emitter& e, const SXFterminator& t, double dx, double dy,
                    std::string_view role, std::string_view name, P21Ref curve, P21Ref& sharedPsa,
                    int colour);
  P21Written dimension(P21Emitter& e, const SXFfeature& f);
  P21Written leader(P21Emitter& e, const SXFfeature& f);

  const P21Tables& t_;
};

}  // namespace plovik::sxf
