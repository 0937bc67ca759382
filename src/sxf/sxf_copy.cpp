// Records from one SXF file to another: tables, curves, figures and the sheet in their order.
#include "sxf/sxf_copy.h"

#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "sxf/keywords.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

template <typename R>
void copyTable(SxfFile& from, SxfFile& to, int kind, std::string_view keyword,
               const SxfCopyObserver& observer) {
  R record;
  int end = 0;
  while ((void)from.SXFread_table(kind, record, end), !end) {
    // A refused entry has its line; the codes of the others are given by the same rules.
    const bool written = to.SXFwrite_table(kind, record) > 0;
    if (observer) observer({SxfCopied::Kind::kTable, keyword, from.lastInstance(), written});
    record = R();
  }
}

// The composite-curve codes a fill names, as the file written numbers its curves.
void renumberCurves(SXFfeature& f, const std::map<int, int>& codes) {
  auto remap = [&](std::int32_t& outer, std::vector<std::int32_t>& islands) {
    const auto it = codes.find(outer);
    if (it != codes.end()) outer = it->second;
    for (std::int32_t& id : islands) {
      const auto island = codes.find(id);
      if (island != codes.end()) id = island->second;
    }
  };
  std::visit(
      [&](auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, SXFhatching_rec> ||
                      std::is_same_v<R, SXFexternal_hatch_rec> ||
                      std::is_same_v<R, SXFfill_colour_rec> || std::is_same_v<R, SXFtiles_rec>) {
          remap(r.outerCurveId, r.islandCurveIds);
        }
      },
      f);
}

class Copier {
 public:
  Copier(SxfFile& from, SxfFile& to, const SxfCopyObserver& observer)
      : from_(from), to_(to), observer_(observer), written_(allKeywords().size(), 0) {}

  void run() {
    copyTable<SXFlayer_rec>(from_, to_, kTableLayer, "layer_feature", observer_);
    copyTable<SXFpre_colour_rec>(from_, to_, kTablePreColour, "pre_defined_colour_feature",
                                 observer_);
    copyTable<SXFuser_colour_rec>(from_, to_, kTableUserColour, "user_defined_colour_feature",
                                  observer_);
    copyTable<SXFpre_linetype_rec>(from_, to_, kTablePreLineType, "pre_defined_font_feature",
                                   observer_);
    copyTable<SXFuser_linetype_rec>(from_, to_, kTableUserLineType, "user_defined_font_feature",
                                    observer_);
    copyTable<SXFwidth_rec>(from_, to_, kTableWidth, "width_feature", observer_);
    copyTable<SXFfont_rec>(from_, to_, kTableFont, "text_font_feature", observer_);
    int end = 0;
    const SXFcurve_rec* curve = nullptr;
    for (int id; id = from_.SXFread_assembly_name(AssemblyKind::kCurve, curve, end), !end;) {
      const int code = to_.SXFwrite_assembly_name(AssemblyKind::kCurve, *curve);
      if (code > 0) curves_[id] = code;
      assembly("composite_curve_org_feature", code > 0);
      (void)from_.SXFdelete_assembly(AssemblyKind::kCurve, curve);
      members(code > 0);
    }
    const SXFsfig_rec* figure = nullptr;
    while ((void)from_.SXFread_assembly_name(AssemblyKind::kFigure, figure, end), !end) {
      const bool open = to_.SXFwrite_assembly_name(AssemblyKind::kFigure, *figure) >= 0;
      assembly("sfig_org_feature", open);
      (void)from_.SXFdelete_assembly(AssemblyKind::kFigure, figure);
      members(open);
    }
    const SXFsheet_rec* sheet = nullptr;
    while ((void)from_.SXFread_assembly_name(AssemblyKind::kSheet, sheet, end), !end) {
      const bool open = to_.SXFwrite_assembly_name(AssemblyKind::kSheet, *sheet) >= 0;
      assembly("drawing_sheet_feature", open);
      (void)from_.SXFdelete_assembly(AssemblyKind::kSheet, sheet);
      members(open);
    }
  }

  std::vector<std::size_t> written() { return std::move(written_); }

 private:
  void assembly(std::string_view keyword, bool written) {
    if (observer_) observer_({SxfCopied::Kind::kAssembly, keyword, from_.lastInstance(), written});
  }

  // The members of the assembly just read, into the one just opened.
  void members(bool open) {
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int end = 0;
    while (from_.SXFread_next_feature(keyword, feature, end) >= 1) {
      if (open) {
        record_ = *feature;
        renumberCurves(record_, curves_);
        const bool written = to_.SXFwrite_next_feature(record_) >= 0;
        std::string_view raw;
        if (const auto* r = std::get_if<SXFraw_rec>(&record_)) raw = r->keyword;
        const int row = keywordOfFeature(record_.index(), raw);
        if (written && row >= 0) ++written_[static_cast<std::size_t>(row)];
        if (observer_) {
          observer_({SxfCopied::Kind::kFeature,
                     row < 0 ? std::string_view("?")
                             : allKeywords()[static_cast<std::size_t>(row)].fileKeyword,
                     from_.lastInstance(), written});
        }
      }
      (void)from_.SXFdelete_feature(keyword, feature);
    }
  }

  SxfFile& from_;
  SxfFile& to_;
  const SxfCopyObserver& observer_;
  std::map<int, int> curves_;
  std::vector<std::size_t> written_;
  SXFfeature record_;
};

}  // namespace

std::vector<std::size_t> copySxf(SxfFile& from, SxfFile& to, const SxfCopyObserver& observer) {
  Copier copier(from, to, observer);
  copier.run();
  return copier.written();
}

}  // namespace plovik::sxf
