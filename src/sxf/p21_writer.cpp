// The P21 writer: the header, the tables, the composite curves, the figures and the sheet, whose
// members are put into text on several threads a stretch at a time and renumbered in file order,
// the title block, the layers and INVISIBILITY.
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
#include "sxf/keywords.h"
#include "sxf/p21_emitter.h"
#include "sxf/p21_feature_writer.h"
#include "sxf/p21_map.h"
#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

// The five line types AP202 names; the SXF library writes only these, we write the others the
// same way.
bool ap202LineType(std::string_view name) {
  return name == "continuous" || name == "chain" || name == "chain double dash" ||
         name == "dashed" || name == "dotted";
}

std::string timeStamp(const SxfTimeStamp& t) {
  std::string s;
  appendInt(s, t.year);
  s += '-';
  appendInt(s, t.month);
  s += '-';
  appendInt(s, t.day);
  s += 'T';
  appendInt(s, t.hour);
  s += ':';
  appendInt(s, t.minute);
  s += ':';
  appendInt(s, t.second);
  return s;
}

std::string_view fileKeywordOf(const SXFfeature& f) {
  std::string_view raw;
  if (const auto* r = std::get_if<SXFraw_rec>(&f)) raw = r->keyword;
  const int row = keywordOfFeature(f.index(), raw);
  return row < 0 ? std::string_view("?") : allKeywords()[static_cast<std::size_t>(row)].fileKeyword;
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

class Writer {
 public:
  Writer(SxfFile& source, const P21Output& output, const P21WriteOptions& options, MessageLog& log)
      : src_(source), output_(output), options_(options), log_(log) {}

  int run();

 private:
  // A stretch of members put into text on its own.
  struct Member {
    P21Written w;
    std::string_view keyword;
  };
  struct Slot {
    std::string text, final;
    std::vector<Member> members;
    std::vector<SXFraw_rec> attributes;
    std::uint64_t instances = 0, base = 0;
  };

  void header();
  void tables();
  void curves();
  void figures();
  void sheet();
  void layers();
  // The members of the assembly just read, their items listed in `items`.
  void members(std::vector<std::uint64_t>& items);
  // The tail of a representation: its units and context.
  P21Ref context(P21Emitter& e);
  P21Emitter emitter() { return P21Emitter(buf_, next_, false); }
  void advance(const P21Emitter& e) { next_ = e.nextId(); }
  void flush(bool always = false) {
    if (failed_ || (!always && buf_.size() < kFlushBytes)) return;
    if (!buf_.empty() && !output_(buf_)) failed_ = true;
    buf_.clear();
  }
  void ownForm(std::string_view keyword, std::uint64_t id) {
    log_.add(keyword, kCodeP21OwnForm, msg::kSxfP21OwnForm, idText(id), true);
  }
  std::uint64_t global(const P21Ref& r, std::uint64_t base) const {
    return r.local ? base + r.id : r.id;
  }

  SxfFile& src_;
  const P21Output& output_;
  const P21WriteOptions& options_;
  MessageLog& log_;
  std::string buf_;
  std::uint64_t next_ = 10;
  bool failed_ = false;
  P21Tables t_;
  std::vector<std::pair<int, SXFlayer_rec>> layerTable_;
  std::vector<std::vector<std::uint64_t>> layerItems_;  // by layer code; 0 the dummy layer
  std::vector<std::uint64_t> invisible_;
  std::optional<SXFraw_rec> attribute_;
  std::size_t extraAttributes_ = 0;
  std::vector<std::uint64_t> sheetItems_;
  SXFsheet_rec sheet_;
  bool haveSheet_ = false;
  P21Ref box_, sheetRef_;
};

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
  buf_ += "',\r\n" + indent + "'" + timeStamp(options_.time) + "',\r\n" + indent + "('";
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

void Writer::members(std::vector<std::uint64_t>& items) {
  SxfMembers list = src_.takeMembers();
  const std::size_t n = list.size();
  if (n == 0) return;
  const unsigned threads = threadCount(options_.threads);
  const std::size_t asked = options_.chunkMembers;
  const bool large = asked > 0 ? n >= 4 * asked : n >= 4096;
  const std::size_t workers = threads > 1 && large ? threads - 1 : 0;
  const std::size_t step = asked > 0      ? asked
                           : workers == 0 ? n
                                          : std::clamp<std::size_t>(n / (8 * workers), 1024, 65536);
  const std::size_t chunks = (n + step - 1) / step;
  std::vector<Slot> slots(workers == 0 ? 1 : std::min(chunks, 2 * workers + 2));
  std::vector<P21FeatureWriter> writers(std::max<std::size_t>(workers, 1), P21FeatureWriter(t_));
  std::vector<SXFfeature> records(writers.size());
  flush(true);
  const auto fill = [&](std::size_t thread, std::size_t k, Slot& slot) {
    slot.text.clear();
    slot.members.clear();
    slot.attributes.clear();
    P21Emitter e(slot.text, 10, true);
    std::size_t hint = 0;
    for (std::size_t i = k * step; i < std::min(n, (k + 1) * step); ++i) {
      SXFfeature& record = records[thread];
      (void)list.read(i, record, hint);
      if (const auto* raw = std::get_if<SXFraw_rec>(&record); raw && raw->keyword == "ATTRIBUTE") {
        slot.attributes.push_back(*raw);
        continue;
      }
      slot.members.push_back({writers[thread].write(record, e), fileKeywordOf(record)});
    }
    slot.instances = e.count();
  };
  const auto count = [&](std::size_t, Slot& slot) {
    slot.base = next_ - 10;
    next_ += 10 * slot.instances;
  };
  const auto finish = [&](std::size_t, std::size_t, Slot& slot) {
    slot.final.clear();
    renumberP21(slot.text, slot.base, slot.final);
  };
  const auto take = [&](std::size_t, Slot& slot) {
    if (!failed_ && !slot.final.empty() && !output_(slot.final)) failed_ = true;
    for (const Member& m : slot.members) {
      const P21Written& w = m.w;
      if (w.refused) {
        log_.add(m.keyword, kCodeUnknownFigure, msg::kSxfUnknownFigure, {}, true);
        continue;
      }
      if (w.structured) items.push_back(global(w.structured, slot.base));
      if (w.item) items.push_back(global(w.item, slot.base));
      if (w.ownForm) ownForm(m.keyword, global(w.item, slot.base));
      const int layer = w.dummyLayer ? 0 : w.layer;
      if ((layer > 0 || w.dummyLayer) && static_cast<std::size_t>(layer) < layerItems_.size()) {
        for (const P21Ref& r : w.onLayer) {
          if (r) layerItems_[static_cast<std::size_t>(layer)].push_back(global(r, slot.base));
        }
      }
    }
    for (SXFraw_rec& a : slot.attributes) {
      if (!attribute_) {
        attribute_ = std::move(a);
      } else {
        ++extraAttributes_;
      }
    }
  };
  forEachChunkInOrder(chunks, workers, slots, fill, count, finish, take);
}

void Writer::figures() {
  int end = 0;
  const SXFsfig_rec* figure = nullptr;
  while ((void)src_.SXFread_assembly_name(AssemblyKind::kFigure, figure, end), !end) {
    const SXFsfig_rec record = *figure;
    (void)src_.SXFdelete_assembly(AssemblyKind::kFigure, figure);
    std::vector<std::uint64_t> items;
    members(items);
    P21Emitter e = emitter();
    const P21Ref ctx = context(e);
    const P21Ref origin = e.begin("CARTESIAN_POINT");
    e.text("' ',(0.000000,0.000000)");
    e.close();
    const P21Ref ax = e.begin("AXIS2_PLACEMENT_2D");
    e.text("' ',");
    e.ref(origin);
    e.text(",$");
    e.close();
    const P21Ref representation = e.begin("DRAUGHTING_SUBFIGURE_REPRESENTATION");
    (void)e.string(std::string(p21FigurePrefix(record.figureKind)) + record.name);
    e.text(",(");
    for (const std::uint64_t item : items) {
      e.ref(P21Ref{item, false});
      e.comma();
    }
    e.ref(ax);
    e.text("),");
    e.ref(ctx);
    e.close();
    const P21Ref map = e.begin("SYMBOL_REPRESENTATION_MAP");
    e.ref(ax);
    e.comma();
    e.ref(representation);
    e.close();
    t_.figures[record.name] = {map, record.figureKind};
    advance(e);
    flush();
  }
}

void Writer::sheet() {
  int end = 0;
  const SXFsheet_rec* sheet = nullptr;
  while ((void)src_.SXFread_assembly_name(AssemblyKind::kSheet, sheet, end), !end) {
    if (haveSheet_) break;
    sheet_ = *sheet;
    haveSheet_ = true;
    (void)src_.SXFdelete_assembly(AssemblyKind::kSheet, sheet);
    members(sheetItems_);
  }
  if (extraAttributes_ > 0) {
    // One drawing has one title block.
    log_.add("drawing_attribute_feature", kCodeDuplicate, msg::kSxfDuplicate, {}, true);
  }
  P21Emitter e = emitter();
  // The title block: the drawing's revision holds its number, type and scale, its title the
  // drawing's name; without a drawing attribute only the revision the sheet needs.
  const std::vector<SXFraw_arg>* a = attribute_ ? &attribute_->args : nullptr;
  auto field = [&](std::size_t k) -> std::string_view {
    return a != nullptr && k < a->size() ? std::string_view((*a)[k].text) : std::string_view(" ");
  };
  const P21Ref definition = e.begin("DRAWING_DEFINITION");
  (void)e.string(field(4));
  e.comma();
  (void)e.string(field(5));
  e.close();
  const P21Ref revision = e.begin("DRAUGHTING_DRAWING_REVISION");
  e.text("'01',");
  e.ref(definition);
  e.comma();
  (void)e.string(field(6));
  e.close();
  if (a != nullptr) {
    e.begin("DRAUGHTING_TITLE");
    e.text("(");
    e.ref(revision);
    e.text("),'JAPANESE',");
    (void)e.string(field(3));
    e.close();
  }
  const P21Ref dir = e.begin("DIRECTION");
  e.text("' ',(1.000000,0.000000)");
  e.close();
  const P21Ref origin = e.begin("CARTESIAN_POINT");
  e.text("' ',(0.000000,0.000000)");
  e.close();
  const P21Ref ax = e.begin("AXIS2_PLACEMENT_2D");
  e.text("' ',");
  e.ref(origin);
  e.comma();
  e.ref(dir);
  e.close();
  int longSide = 0, shortSide = 0;
  double width = sheet_.spare1, height = sheet_.spare2;
  std::string paper = "FREE";
  if (standardSheetSize(sheet_.paperType, longSide, shortSide)) {
    const bool landscape = sheet_.orientation != 0;
    width = landscape ? longSide : shortSide;
    height = landscape ? shortSide : longSide;
    paper = "A" + std::to_string(sheet_.paperType) + (landscape ? "_horizontal" : "_vertical");
  }
  // The sheet's name, which the SXF library's P21 loses, kept as the name of its box.
  box_ = e.begin("PLANAR_BOX");
  (void)e.string(sheet_.name);
  e.comma();
  e.f6(width);
  e.comma();
  e.f6(height);
  e.comma();
  e.ref(ax);
  e.close();
  const P21Ref ctx = context(e);
  sheetRef_ = e.begin("DRAWING_SHEET_REVISION");
  (void)e.string(paper);
  e.text(",(");
  for (const std::uint64_t item : sheetItems_) {
    e.ref(P21Ref{item, false});
    e.comma();
  }
  e.ref(box_);
  e.text("),");
  e.ref(ctx);
  e.text(",'01'");
  e.close();
  e.begin("DRAWING_SHEET_REVISION_USAGE");
  e.ref(sheetRef_);
  e.comma();
  e.ref(revision);
  e.text(",'01'");
  e.close();
  e.begin("PRESENTATION_SIZE");
  e.ref(sheetRef_);
  e.comma();
  e.ref(box_);
  e.close();
  if (a != nullptr) {
    auto integer = [&](std::size_t k) {
      std::int64_t v = 0;
      const std::string_view t = field(k);
      (void)std::from_chars(t.data(), t.data() + t.size(), v);
      return v;
    };
    const P21Ref contractType = e.begin("CONTRACT_TYPE");
    (void)e.string(field(2));
    e.close();
    const P21Ref contract = e.begin("CONTRACT");
    (void)e.string(field(1));
    e.comma();
    (void)e.string(field(0));
    e.comma();
    e.ref(contractType);
    e.close();
    e.begin("DRAUGHTING_CONTRACT_ASSIGNMENT");
    e.ref(contract);
    e.text(",(");
    e.ref(revision);
    e.text(")");
    e.close();
    const P21Ref status = e.begin("APPROVAL_STATUS");
    e.text("' '");
    e.close();
    const P21Ref approval = e.begin("APPROVAL");
    e.ref(status);
    e.text(",' '");
    e.close();
    const P21Ref date = e.begin("CALENDAR_DATE");
    e.integer(integer(7));
    e.comma();
    e.integer(integer(9));
    e.comma();
    e.integer(integer(8));
    e.close();
    e.begin("APPROVAL_DATE_TIME");
    e.ref(date);
    e.comma();
    e.ref(approval);
    e.close();
    e.begin("DRAUGHTING_APPROVAL_ASSIGNMENT");
    e.ref(approval);
    e.text(",(");
    e.ref(revision);
    e.text(")");
    e.close();
    for (const auto& [role, k] :
         {std::pair{"'creator'", std::size_t{10}}, std::pair{"'owner'", std::size_t{11}}}) {
      const P21Ref r = e.begin("ORGANIZATION_ROLE");
      e.text(role);
      e.close();
      const P21Ref org = e.begin("ORGANIZATION");
      e.text("$,");
      (void)e.string(field(k));
      e.text(",' '");
      e.close();
      e.begin("DRAUGHTING_ORGANIZATION_ASSIGNMENT");
      e.ref(org);
      e.comma();
      e.ref(r);
      e.text(",(");
      e.ref(revision);
      e.text(")");
      e.close();
    }
  }
  advance(e);
  flush();
}

void Writer::layers() {
  P21Emitter e = emitter();
  auto assignment = [&](std::string_view name, const std::vector<std::uint64_t>& items) {
    const P21Ref r = e.begin("PRESENTATION_LAYER_ASSIGNMENT");
    (void)e.string(name);
    e.text(",' ',(");
    if (items.empty()) {
      // AP202 wants a member: an empty layer lists the sheet's box, which draws nothing.
      e.ref(box_);
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (k > 0) e.comma();
      e.ref(P21Ref{items[k], false});
    }
    e.text(")");
    e.close();
    e.begin("PRESENTATION_LAYER_USAGE");
    e.ref(r);
    e.comma();
    e.ref(sheetRef_);
    e.close();
    return r;
  };
  if (!layerItems_.empty() && !layerItems_[0].empty()) assignment(kP21DummyLayer, layerItems_[0]);
  for (const auto& [code, layer] : layerTable_) {
    const std::vector<std::uint64_t>& items = layerItems_[static_cast<std::size_t>(code)];
    const P21Ref r = assignment(layer.name, items);
    if (items.empty()) ownForm("layer_feature", r.id);
    if (layer.layerFlag == 0) invisible_.push_back(r.id);
  }
  if (!invisible_.empty()) {
    e.begin("INVISIBILITY");
    e.text("(");
    for (std::size_t k = 0; k < invisible_.size(); ++k) {
      if (k > 0) e.comma();
      e.ref(P21Ref{invisible_[k], false});
    }
    e.text(")");
    e.close();
  }
  advance(e);
  buf_ += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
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
  return failed_ ? -kCodeCannotWrite : 0;
}

}  // namespace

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
  Writer writer(source, output, options, log);
  return writer.run();
}

}  // namespace plovik::sxf
