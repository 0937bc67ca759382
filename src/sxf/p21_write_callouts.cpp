// Dimensions and leaders as the SXF library writes them: the dimension curve, the extension
// lines as projection curves on the dimension's own style, the text and the terminators in a
// dimension callout, with a structured callout of the text and their relationship after it;
// labels and balloons in a leader callout, the arrow at the first vertex.
#include <cmath>
#include <numbers>

#include "sxf/p21_feature_writer.h"
#include "sxf/p21_map.h"

namespace plovik::sxf {

namespace {

void contents(P21Emitter& e, std::initializer_list<P21Ref> refs) {
  e.partial("DRAUGHTING_CALLOUT((");
  bool first = true;
  for (const P21Ref r : refs) {
    if (!r) continue;
    if (!first) e.comma();
    first = false;
    e.ref(r);
  }
  e.text(")");
  e.endPartial();
}

std::string_view terminatorName(int code) {
  return kP21TerminatorNames[code >= 1 && code <= 11 ? static_cast<std::size_t>(code) - 1 : 8];
}

// The parts a dimension record holds, whatever its kind.
struct DimParts {
  const SXFattr* head = nullptr;
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;         // a dimension line
  double cx = 0, cy = 0, r = 0, a1 = 0, a2 = 0;  // a dimension arc
  const SXFextension_line* ext[2] = {nullptr, nullptr};
  const SXFterminator* term[2] = {nullptr, nullptr};
  const SXFdim_text* text = nullptr;
  std::string_view partial;  // the callout's kind
};

DimParts partsOf(const SXFfeature& f) {
  DimParts p;
  if (const auto* d = std::get_if<SXFlinear_dim_rec>(&f)) {
    p.head = d, p.x1 = d->x1, p.y1 = d->y1, p.x2 = d->x2, p.y2 = d->y2;
    p.ext[0] = &d->extension1, p.ext[1] = &d->extension2;
    p.term[0] = &d->terminator1, p.term[1] = &d->terminator2;
    p.text = &d->textPart, p.partial = "LINEAR_DIMENSION";
  } else if (const auto* a = std::get_if<SXFangular_dim_rec>(&f)) {
    p.head = a, p.arc = true, p.cx = a->centerX, p.cy = a->centerY, p.r = a->radius;
    p.a1 = a->angle1, p.a2 = a->angle2;
    p.ext[0] = &a->extension1, p.ext[1] = &a->extension2;
    p.term[0] = &a->terminator1, p.term[1] = &a->terminator2;
    p.text = &a->textPart, p.partial = "ANGULAR_DIMENSION";
  } else if (const auto* c = std::get_if<SXFcurve_dim_rec>(&f)) {
    p.head = c, p.arc = true, p.cx = c->centerX, p.cy = c->centerY, p.r = c->radius;
    p.a1 = c->angle1, p.a2 = c->angle2;
    p.ext[0] = &c->extension1, p.ext[1] = &c->extension2;
    p.term[0] = &c->terminator1, p.term[1] = &c->terminator2;
    p.text = &c->textPart, p.partial = "CURVE_DIMENSION";
  } else if (const auto* rd = std::get_if<SXFradius_dim_rec>(&f)) {
    p.head = rd, p.x1 = rd->x1, p.y1 = rd->y1, p.x2 = rd->x2, p.y2 = rd->y2;
    p.term[1] = &rd->terminator;
    p.text = &rd->textPart, p.partial = "RADIUS_DIMENSION";
  } else if (const auto* dd = std::get_if<SXFdiameter_dim_rec>(&f)) {
    p.head = dd, p.x1 = dd->x1, p.y1 = dd->y1, p.x2 = dd->x2, p.y2 = dd->y2;
    p.term[0] = &dd->terminator1, p.term[1] = &dd->terminator2;
    p.text = &dd->textPart, p.partial = "DIAMETER_DIMENSION";
  }
  return p;
}

}  // namespace

P21Ref P21FeatureWriter::terminator(P21Emitter& e, const SXFterminator& t, double dx, double dy,
                                    std::string_view role, std::string_view name, P21Ref curve,
                                    P21Ref& sharedPsa, int colour) {
  // Outward along the dimension, or inward when its flag says so, of unit length.
  const double len = std::hypot(dx, dy);
  double ux = len > 0 ? dx / len : 1.0, uy = len > 0 ? dy / len : 0.0;
  if (t.code2 == 2) ux = -ux, uy = -uy;
  const P21Ref target = symbolTarget(e, t.x, t.y, ux, uy, t.size, t.size, true);
  const P21Ref def = e.begin("PRE_DEFINED_TERMINATOR_SYMBOL");
  (void)e.string(terminatorName(t.code1));
  e.close();
  const P21Ref defined = e.begin("DEFINED_SYMBOL");
  e.text("' ',");
  e.ref(def);
  e.comma();
  e.ref(target);
  e.close();
  // The terminators of one dimension share their style, as the SXF library writes them.
  if (!sharedPsa) sharedPsa = symbolStyle(e, colour);
  const P21Ref r = e.beginComplex();
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  e.emptyPartial("ANNOTATION_SYMBOL_OCCURRENCE");
  e.partial("DIMENSION_CURVE_TERMINATOR(");
  e.text(role);
  e.endPartial();
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  representationItem(e, name);
  styledItem(e, sharedPsa, defined);
  e.partial("TERMINATOR_SYMBOL(");
  e.ref(curve);
  e.endPartial();
  e.closeComplex();
  return r;
}

P21Written P21FeatureWriter::dimension(P21Emitter& e, const SXFfeature& f) {
  const DimParts p = partsOf(f);
  P21Written w;
  w.layer = p.head->layer;
  const P21Ref geometry =
      p.arc ? arcOf(e, p.cx, p.cy, p.r, 0, p.a1, p.a2) : trimmedLine(e, p.x1, p.y1, p.x2, p.y2);
  const P21Ref style = psa(e, curveStyle(e, *p.head));
  const P21Ref curve = curveOccurrence(e, "DIMENSION_CURVE", " ", style, geometry);
  P21Ref projections[2];
  for (int i = 0; i < 2; ++i) {
    const SXFextension_line* x = p.ext[i];
    if (x == nullptr || x->flag != 1) continue;
    // End first, then start; the line's own point is the base point measured on the object.
    const P21Ref end = point(e, x->endX, x->endY);
    const P21Ref start = point(e, x->startX, x->startY);
    const P21Ref dir = direction6(e, x->endX - x->startX, x->endY - x->startY);
    const P21Ref vec = e.begin("VECTOR");
    e.text("' ',");
    e.ref(dir);
    e.text(",1.000000");
    e.close();
    const P21Ref base = point(e, x->baseX, x->baseY);
    const P21Ref line = e.begin("LINE");
    e.text("' ',");
    e.ref(base);
    e.comma();
    e.ref(vec);
    e.close();
    const P21Ref trimmed = e.begin("TRIMMED_CURVE");
    e.text("' ',");
    e.ref(line);
    e.text(",(");
    e.ref(start);
    e.text("),(");
    e.ref(end);
    e.text("),.T.,.CARTESIAN.");
    e.close();
    projections[i] = curveOccurrence(e, "PROJECTION_CURVE", i == 0 ? "$$SXF_prj_1" : "$$SXF_prj_2",
                                     style, trimmed);
  }
  P21Ref text;
  if (p.text->textFlag == 1) {
    text = this->text(e, *p.text, p.head->colour, "dimension value", w.ownForm);
  }
  P21Ref terminators[2];
  P21Ref shared;
  for (int i = 0; i < 2; ++i) {
    const SXFterminator* t = p.term[i];
    if (t == nullptr || t->code2 == 0) continue;
    double dx = 0, dy = 0;
    if (p.arc) {
      // Along the arc: backwards at its start, forwards at its end.
      const double a = (i == 0 ? p.a1 : p.a2) * kRadPerDeg;
      dx = i == 0 ? std::sin(a) : -std::sin(a);
      dy = i == 0 ? -std::cos(a) : std::cos(a);
    } else {
      dx = i == 0 ? p.x1 - p.x2 : p.x2 - p.x1;
      dy = i == 0 ? p.y1 - p.y2 : p.y2 - p.y1;
    }
    const bool single = p.term[0] == nullptr;  // a radius dimension's one arrow
    terminators[i] =
        terminator(e, *t, dx, dy, i == 0 ? ".ORIGIN." : ".TARGET.",
                   i == 0 || single ? "$$SXF_arw_1" : "$$SXF_arw_2", curve, shared, p.head->colour);
  }
  // The structured callout holds the text again; it comes just before the dimension's.
  if (text) {
    w.structured = e.beginComplex();
    contents(e, {text});
    e.emptyPartial("DRAUGHTING_ELEMENTS");
    e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
    representationItem(e, " ");
    e.emptyPartial("STRUCTURED_DIMENSION_CALLOUT");
    e.closeComplex();
  }
  w.item = e.beginComplex();
  const std::string_view kind = p.partial;
  if (kind == "ANGULAR_DIMENSION" || kind == "CURVE_DIMENSION" || kind == "DIAMETER_DIMENSION") {
    e.emptyPartial(kind);
  }
  e.emptyPartial("DIMENSION_CURVE_DIRECTED_CALLOUT");
  contents(e, {curve, projections[0], projections[1], text, terminators[0], terminators[1]});
  e.emptyPartial("DRAUGHTING_ELEMENTS");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  if (kind == "LINEAR_DIMENSION" || kind == "RADIUS_DIMENSION") e.emptyPartial(kind);
  representationItem(e, " ");
  e.closeComplex();
  if (w.structured) {
    const P21Ref relation = e.begin("DIMENSION_CALLOUT_RELATIONSHIP");
    e.text("'primary',' ',");
    e.ref(w.item);
    e.comma();
    e.ref(w.structured);
    e.close();
    (void)relation;
  }
  w.onLayer = {curve, text};
  if (p.partial != "LINEAR_DIMENSION") w.ownForm = true;
  return w;
}

P21Written P21FeatureWriter::leader(P21Emitter& e, const SXFfeature& f) {
  const SXFattr* head = nullptr;
  const SXFlabel_rec* label = std::get_if<SXFlabel_rec>(&f);
  const SXFballoon_rec* balloon = std::get_if<SXFballoon_rec>(&f);
  const std::vector<double>& xs = label ? label->xs : balloon->xs;
  const std::vector<double>& ys = label ? label->ys : balloon->ys;
  const std::int32_t n = label ? label->vertexCount : balloon->vertexCount;
  const SXFdim_text& textPart = label ? label->textPart : balloon->textPart;
  const int code = label ? label->code : balloon->code;
  const double size = label ? label->size : balloon->size;
  head = label ? static_cast<const SXFattr*>(label) : balloon;
  P21Written w;
  w.layer = head->layer;
  const P21Ref line = polylineOf(e, xs, ys, n);
  const P21Ref style = psa(e, curveStyle(e, *head));
  const P21Ref curve = curveOccurrence(e, "LEADER_CURVE", " ", style, line);
  P21Ref circle;
  if (balloon != nullptr) {
    circle = curveOccurrence(e, {}, " ", style,
                             circleOf(e, balloon->centerX, balloon->centerY, balloon->radius));
    w.ownForm = true;
  }
  P21Ref text;
  if (textPart.textFlag == 1)
    text = this->text(e, textPart, head->colour, "dimension value", w.ownForm);
  // The arrow at the first vertex points along the first leg, as the SXF library writes it.
  const double x0 = xs.empty() ? 0 : xs[0], y0 = ys.empty() ? 0 : ys[0];
  double dx = 1, dy = 0;
  if (n >= 2 && xs.size() >= 2 && ys.size() >= 2) dx = xs[1] - x0, dy = ys[1] - y0;
  const P21Ref target = symbolTarget(e, x0, y0, dx, dy, size, size, false);
  const P21Ref def = e.begin("PRE_DEFINED_TERMINATOR_SYMBOL");
  (void)e.string(terminatorName(code));
  e.close();
  const P21Ref defined = e.begin("DEFINED_SYMBOL");
  e.text("' ',");
  e.ref(def);
  e.comma();
  e.ref(target);
  e.close();
  const P21Ref arrowStyle = symbolStyle(e, head->colour);
  const P21Ref arrow = e.beginComplex();
  e.emptyPartial("ANNOTATION_OCCURRENCE");
  e.emptyPartial("ANNOTATION_SYMBOL_OCCURRENCE");
  e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  e.emptyPartial("LEADER_TERMINATOR");
  representationItem(e, " ");
  styledItem(e, arrowStyle, defined);
  e.partial("TERMINATOR_SYMBOL(");
  e.ref(curve);
  e.endPartial();
  e.closeComplex();
  w.item = e.beginComplex();
  contents(e, {curve, circle, text, arrow});
  e.emptyPartial("DRAUGHTING_ELEMENTS");
  e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
  e.emptyPartial("LEADER_DIRECTED_CALLOUT");
  representationItem(e, " ");
  e.closeComplex();
  w.onLayer = {curve, text};
  return w;
}

}  // namespace plovik::sxf
