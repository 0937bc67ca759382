// The P21 writer's first half: the header, the tables, the composite curves and the contexts of
// representations; the rest is in p21_write_sheet.cpp.
#include "sxf/p21_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "common/messages.h"
#include "common/ordered_chunks.h"
#include "common/parallel.h"
#include "common/sjis.h"
#include "sxf/header.h"
#include "sxf/keywords.h"
#include "sxf/p21_emitter.h"
#include "sxf/p21_feature_writer.h"
#include "sxf/p21_map.h"
#include "sxf/p21_writer_state.h"
#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

// The five line types AP202 names; the SXF library writes only these, we write the others the
// same way.
bool ap202LineType(std::string_view name) {
  return name == "continuous" || name == "chain" || name == "chain double dash" ||
         name == "dashed" || name == "dotted";
}

std::string idText(std::uint64_t id) {
  std::string s = "#";
  appendInt(s, static_cast<std::int64_t>(id));
  return s;
}

// A point inside a closed boundary, for the target of its fill: the point at 0.4 of its box, as
// the SXF library puts it, when that lies inside; else the middle of the first span inside on
// the line across the middle of the box.
geom::Point insidePoint(const std::vector<geom::Point>& polygon) {
  if (polygon.empty()) return {0, 0};
  double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
  for (const geom::Point& p : polygon) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  auto inside = [&](double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const geom::Point& a = polygon[i];
      const geom::Point& b = polygon[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  const geom::Point guess{minX + 0.4 * (maxX - minX), minY + 0.4 * (maxY - minY)};
  if (inside(guess.x, guess.y)) return guess;
  const double y = (minY + maxY) / 2;
  std::vector<double> xs;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const geom::Point& a = polygon[i];
    const geom::Point& b = polygon[j];
    if ((a.y > y) != (b.y > y)) xs.push_back((b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x);
  }
  std::sort(xs.begin(), xs.end());
  if (xs.size() >= 2) return {(xs[0] + xs[1]) / 2, y};
  return polygon[0];
}

// The points a member of a composite curve runs through, for the boundary's inside point.
void memberPoints(const SXFfeature& f, std::vector<geom::Point>& out) {
  if (const auto* r = std::get_if<SXFpolyline_rec>(&f)) {
    for (std::size_t k = 0; k < r->xs.size() && k < r->ys.size(); ++k)
      out.push_back({r->xs[k], r->ys[k]});
  } else if (const auto* s = std::get_if<SXFspline_rec>(&f)) {
    for (std::size_t k = 0; k < s->xs.size() && k < s->ys.size(); ++k)
      out.push_back({s->xs[k], s->ys[k]});
  } else if (const auto* a = std::get_if<SXFarc_rec>(&f)) {
    double sweep = a->endAngle - a->startAngle;
    if (a->direction == 1) sweep = -sweep;
    sweep = std::fmod(sweep + 720.0, 360.0);
    if (a->direction == 1) sweep = -sweep;
    for (int k = 0; k <= 16; ++k) {
      const double t = (a->startAngle + sweep * k / 16.0) * std::numbers::pi / 180.0;
      out.push_back({a->centerX + a->radius * std::cos(t), a->centerY + a->radius * std::sin(t)});
    }
  } else if (const auto* e = std::get_if<SXFellipse_arc_rec>(&f)) {
    const double rot = e->rotation * std::numbers::pi / 180.0;
    double sweep = std::fmod(e->endAngle - e->startAngle + 720.0, 360.0);
    if (e->direction == 1) sweep -= 360.0;
    for (int k = 0; k <= 16; ++k) {
      const double t = (e->startAngle + sweep * k / 16.0) * std::numbers::pi / 180.0;
      const double x = e->radiusX * std::cos(t), y = e->radiusY * std::sin(t);
      out.push_back({e->centerX + x * std::cos(rot) - y * std::sin(rot),
                     e->centerY + x * std::sin(rot) + y * std::cos(rot)});
    }
  } else if (const auto* l = std::get_if<SXFline_rec>(&f)) {
    out.push_back({l->startX, l->startY});
    out.push_back({l->endX, l->endY});
  }
}

}  // namespace

namespace p21_writing {

std::string_view fileKeywordOf(const SXFfeature& f) {
  std::string_view raw;
  if (const auto* r = std::get_if<SXFraw_rec>(&f)) raw = r->keyword;
  const int row = keywordOfFeature(f.index(), raw);
  return row < 0 ? std::string_view("?") : allKeywords()[static_cast<std::size_t>(row)].fileKeyword;
}

void Writer::ownForm(std::string_view keyword, std::uint64_t id) {
  for (OwnForms& o : ownForms_) {
    if (o.keyword == keyword) {
      ++o.count;
      return;
    }
  }
  ownForms_.push_back({keyword, 1, id});
}

void Writer::noteOwnForms() {
  for (const OwnForms& o : ownForms_) {
    std::string detail;
    appendInt(detail, static_cast<std::int64_t>(o.count));
    detail += o.count == 1 ? " instance, " : " instances, the first ";
    detail += idText(o.first);
    log_.add(o.keyword, kCodeP21OwnForm, msg::kSxfP21OwnForm, detail, true);
  }
}

void Writer::header() {
  const SfcReadSummary& s = src_.summary();
  auto count = [&](std::string_view keyword) {
    const int k = findKeyword(keyword);
    return k < 0 ? std::size_t{0} : s.keywordCounts[static_cast<std::size_t>(k)];
  };
  // The header names the newest SXF version of the features, as the SFC writer's does.
  std::string version = "PLOVIK_SXF_Ver1.0$$";
  version += count("clothoid_feature") + count("curve_dim_feature") > 0 ? "3.1"
             : count("drawing_attribute_feature") > 0                   ? "3.0"
                                                                        : "2.0";
  const std::string indent = "\t\t   ";
  buf_ +=
      "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),\r\n"
      "\t\t'2;1');\r\nFILE_NAME('";
  buf_ += encodeHeaderString(options_.fileNameUtf8);
  buf_ += "',\r\n" + indent + "'";
  appendTimeStamp(buf_, options_.time);
  buf_ += "',\r\n" + indent + "('";
  buf_ += encodeHeaderString(sjis::toUtf8(options_.author));
  buf_ += "'),\r\n" + indent + "('";
  buf_ += encodeHeaderString(sjis::toUtf8(options_.organisation));
  buf_ += "'),\r\n" + indent + "'";
  buf_ += encodeHeaderString(version);
  buf_ += "',\r\n" + indent + "'";
  buf_ += encodeHeaderString(sjis::toUtf8(options_.translator));
  buf_ += "',\r\n\t\t'');\r\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
}

void Writer::tables() {
  P21Emitter e = emitter();
  t_.lengthUnit = e.beginComplex();
  e.emptyPartial("LENGTH_UNIT");
  e.partial("NAMED_UNIT(*");
  e.endPartial();
  e.partial("SI_UNIT(.MILLI.,.METRE.");
  e.endPartial();
  e.closeComplex();
  int end = 0;
  SXFlayer_rec layer;
  for (int id; id = src_.SXFread_table(kTableLayer, layer, end), !end;) {
    layerTable_.emplace_back(id, layer);
  }
  SXFpre_colour_rec pre;
  for (int id; id = src_.SXFread_table(kTablePreColour, pre, end), !end;) {
    if (id <= 0 || id > 16) continue;
    if (id <= 8) {
      t_.colours[static_cast<std::size_t>(id)] = e.begin("DRAUGHTING_PRE_DEFINED_COLOUR");
      (void)e.string(pre.name);
      e.close();
      continue;
    }
    // AP202 names eight colours; the other SXF ones as their RGB, named by their SXF name.
    const Rgb& rgb = kPreColourRgb[static_cast<std::size_t>(id) - 1];
    t_.colours[static_cast<std::size_t>(id)] = e.begin("COLOUR_RGB");
    (void)e.string(std::string(kP21SxfPrefix) +
                   std::string(kPreColourNames[static_cast<std::size_t>(id) - 1]));
    for (const int c : {rgb.red, rgb.green, rgb.blue}) {
      e.comma();
      e.g15(c / 255.0);
    }
    e.close();
    ownForm("pre_defined_colour_feature", t_.colours[static_cast<std::size_t>(id)].id);
  }
  SXFuser_colour_rec user;
  for (int id; id = src_.SXFread_table(kTableUserColour, user, end), !end;) {
    if (id <= 0 || id > 256) continue;
    t_.colours[static_cast<std::size_t>(id)] = e.begin("COLOUR_RGB");
    e.text("' '");
    for (const int c : {user.red, user.green, user.blue}) {
      e.comma();
      e.g15(c / 255.0);
    }
    e.close();
    ownForm("user_defined_colour_feature", t_.colours[static_cast<std::size_t>(id)].id);
  }
  SXFpre_linetype_rec preType;
  for (int id; id = src_.SXFread_table(kTablePreLineType, preType, end), !end;) {
    if (id <= 0 || id > 32) continue;
    t_.lineTypes[static_cast<std::size_t>(id)] = e.begin("DRAUGHTING_PRE_DEFINED_CURVE_FONT");
    (void)e.string(preType.name);
    e.close();
    if (!ap202LineType(preType.name))
      ownForm("pre_defined_font_feature", t_.lineTypes[static_cast<std::size_t>(id)].id);
  }
  SXFuser_linetype_rec userType;
  for (int id; id = src_.SXFread_table(kTableUserLineType, userType, end), !end;) {
    if (id <= 0 || id > 32) continue;
    std::vector<P21Ref> patterns;
    for (int k = 0; k + 1 < userType.segmentCount && k + 1 < 8; k += 2) {
      const P21Ref p = e.begin("CURVE_STYLE_FONT_PATTERN");
      e.f6(userType.pitch[static_cast<std::size_t>(k)]);
      e.comma();
      e.f6(userType.pitch[static_cast<std::size_t>(k) + 1]);
      e.close();
      patterns.push_back(p);
    }
    t_.lineTypes[static_cast<std::size_t>(id)] = e.begin("CURVE_STYLE_FONT");
    (void)e.string(std::string(kP21SxfPrefix) + userType.name);
    e.text(",(");
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      if (k > 0) e.comma();
      e.ref(patterns[k]);
    }
    e.text(")");
    e.close();
    ownForm("user_defined_font_feature", t_.lineTypes[static_cast<std::size_t>(id)].id);
  }
  SXFwidth_rec width;
  for (int id; id = src_.SXFread_table(kTableWidth, width, end), !end;) {
    if (id <= 0 || id > 16) continue;
    t_.widths[static_cast<std::size_t>(id)] = e.begin("LENGTH_MEASURE_WITH_UNIT");
    e.text("POSITIVE_LENGTH_MEASURE(");
    e.f6(width.width);
    e.text("),");
    e.ref(t_.lengthUnit);
    e.close();
  }
  SXFfont_rec font;
  P21Ref source;
  for (int id; id = src_.SXFread_table(kTableFont, font, end), !end;) {
    if (id <= 0) continue;
    if (!source) {
      source = e.begin("EXTERNAL_SOURCE");
      e.text("IDENTIFIER('scadec')");
      e.close();
    }
    if (t_.fonts.size() < static_cast<std::size_t>(id))
      t_.fonts.resize(static_cast<std::size_t>(id));
    t_.fonts[static_cast<std::size_t>(id) - 1] = e.begin("EXTERNALLY_DEFINED_TEXT_FONT");
    e.text("IDENTIFIER(");
    (void)e.string(font.name);
    e.text("),");
    e.ref(source);
    e.close();
  }
  advance(e);
  flush();
}

void Writer::curves() {
  int end = 0;
  const SXFcurve_rec* curve = nullptr;
  P21FeatureWriter writer(t_);
  std::vector<geom::Point> polygon;
  for (int id; id = src_.SXFread_assembly_name(AssemblyKind::kCurve, curve, end), !end;) {
    const SXFcurve_rec record = *curve;
    (void)src_.SXFdelete_assembly(AssemblyKind::kCurve, curve);
    P21Emitter e = emitter();
    std::vector<P21Ref> segments;
    polygon.clear();
    std::string_view keyword;
    const SXFfeature* member = nullptr;
    int featureEnd = 0;
    while (src_.SXFread_next_feature(keyword, member, featureEnd) >= 1) {
      bool own = false;
      const P21Ref geometry = writer.memberCurve(*member, e, own);
      if (geometry) {
        memberPoints(*member, polygon);
        if (own) ownForm(fileKeywordOf(*member), geometry.id);
        const P21Ref seg = e.begin("COMPOSITE_CURVE_SEGMENT");
        e.text(".CONTINUOUS.,.T.,");
        e.ref(geometry);
        e.close();
        segments.push_back(seg);
      }
      (void)src_.SXFdelete_feature(keyword, member);
    }
    if (segments.empty()) {
      // A composite curve needs a segment: an empty one has no P21 form and no fill to bound.
      advance(e);
      continue;
    }
    const P21Ref composite = e.begin("COMPOSITE_CURVE");
    e.text("' ',(");
    for (std::size_t k = 0; k < segments.size(); ++k) {
      if (k > 0) e.comma();
      e.ref(segments[k]);
    }
    e.text("),.T.");
    e.close();
    SXFattr head;
    head.colour = record.colour, head.lineType = record.lineType, head.lineWidth = record.lineWidth;
    const P21Ref style = e.begin("CURVE_STYLE");
    e.text("' ',");
    e.ref(t_.lineType(head.lineType));
    e.comma();
    e.ref(t_.width(head.lineWidth));
    e.comma();
    e.ref(t_.colour(head.colour));
    e.close();
    const P21Ref assignment = e.begin("PRESENTATION_STYLE_ASSIGNMENT");
    e.text("(");
    e.ref(style);
    e.text(")");
    e.close();
    // The curve's own style lies in an occurrence that no list holds; not shown, it is invisible.
    const P21Ref occurrence = e.beginComplex();
    e.emptyPartial("ANNOTATION_CURVE_OCCURRENCE");
    e.emptyPartial("ANNOTATION_OCCURRENCE");
    e.emptyPartial("DRAUGHTING_ANNOTATION_OCCURRENCE");
    e.emptyPartial("GEOMETRIC_REPRESENTATION_ITEM");
    e.partial("REPRESENTATION_ITEM(' '");
    e.endPartial();
    e.partial("STYLED_ITEM((");
    e.ref(assignment);
    e.text("),");
    e.ref(composite);
    e.endPartial();
    e.closeComplex();
    if (record.displayFlag == 0) invisible_.push_back(occurrence.id);
    if (id > 0) {
      const auto at = static_cast<std::size_t>(id);
      if (t_.curves.size() < at) t_.curves.resize(at), t_.insidePoints.resize(at);
      t_.curves[at - 1] = composite;
      t_.insidePoints[at - 1] = insidePoint(polygon);
    }
    advance(e);
    flush();
  }
}

P21Ref Writer::context(P21Emitter& e) {
  const P21Ref angle = e.beginComplex();
  e.partial("NAMED_UNIT(*");
  e.endPartial();
  e.emptyPartial("PLANE_ANGLE_UNIT");
  e.partial("SI_UNIT($,.RADIAN.");
  e.endPartial();
  e.closeComplex();
  const P21Ref length = e.beginComplex();
  e.emptyPartial("LENGTH_UNIT");
  e.partial("NAMED_UNIT(*");
  e.endPartial();
  e.partial("SI_UNIT(.MILLI.,.METRE.");
  e.endPartial();
  e.closeComplex();
  const P21Ref r = e.beginComplex();
  e.partial("GEOMETRIC_REPRESENTATION_CONTEXT(2");
  e.endPartial();
  e.partial("GLOBAL_UNIT_ASSIGNED_CONTEXT((");
  e.ref(angle);
  e.comma();
  e.ref(length);
  e.text(")");
  e.endPartial();
  e.partial("REPRESENTATION_CONTEXT('ID1','2D'");
  e.endPartial();
  e.closeComplex();
  return r;
}

int Writer::run() {
  header();
  tables();
  layerItems_.assign(
      layerTable_.empty() ? 1 : static_cast<std::size_t>(layerTable_.back().first) + 1, {});
  for (const auto& [code, layer] : layerTable_) {
    if (static_cast<std::size_t>(code) >= layerItems_.size()) {
      layerItems_.resize(static_cast<std::size_t>(code) + 1);
    }
  }
  curves();
  figures();
  sheet();
  layers();
  flush(true);
  noteOwnForms();
  return failed_ ? -kCodeCannotWrite : 0;
}

}  // namespace p21_writing

void appendP21Component(std::string& out, double value) {
  if (!std::isfinite(value) || std::fabs(value) < 5e-15) {
    out += "0.00000000000000";
    return;
  }
  appendG15(out, value);
}

void renumberP21(std::string_view text, std::uint64_t base, std::string& out) {
  out.reserve(out.size() + text.size() + text.size() / 16);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t mark = text.find(kP21LocalMark, pos);
    if (mark == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, mark - pos));
    std::uint64_t id = 0;
    const char* first = text.data() + mark + 1;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), id);
    out += '#';
    appendInt(out, static_cast<std::int64_t>(base + id));
    pos = static_cast<std::size_t>(end - text.data());
  }
}

int writeP21(SxfFile& source, const P21Output& output, const P21WriteOptions& options,
             MessageLog& log) {
  p21_writing::Writer writer(source, output, options, log);
  return writer.run();
}

}  // namespace plovik::sxf
