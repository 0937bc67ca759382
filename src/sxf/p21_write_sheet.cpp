// The P21 writer's second half: the figures and the sheet, whose members are put into text on
// several threads a stretch at a time and renumbered in file order, the title block, the layers
// and INVISIBILITY.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "common/messages.h"
#include "common/ordered_chunks.h"
#include "common/parallel.h"
#include "sxf/keywords.h"
#include "sxf/p21_map.h"
#include "sxf/p21_writer_state.h"
#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::sxf::p21_writing {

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

}  // namespace plovik::sxf::p21_writing
