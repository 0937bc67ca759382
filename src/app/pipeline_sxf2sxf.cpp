// Records from one SXF file to another: tables, curves, figures and the sheet in their order.
#include "app/pipeline_sxf2sxf.h"

#include <map>
#include <string>
#include <vector>

#include "app/element_counts.h"
#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/messages.h"
#include "sxf/keywords.h"

namespace plovik::app {

namespace {

using namespace plovik::sxf;

template <typename R>
void copyTable(SxfFile& from, SxfFile& to, int kind) {
  R record;
  int end = 0;
  while ((void)from.SXFread_table(kind, record, end), !end) {
    // A refused entry has its line; the codes of the others are given by the same rules.
    (void)to.SXFwrite_table(kind, record);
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
  Copier(SxfFile& from, SxfFile& to) : from_(from), to_(to), written_(allKeywords().size(), 0) {}

  void run() {
    copyTable<SXFlayer_rec>(from_, to_, kTableLayer);
    copyTable<SXFpre_colour_rec>(from_, to_, kTablePreColour);
    copyTable<SXFuser_colour_rec>(from_, to_, kTableUserColour);
    copyTable<SXFpre_linetype_rec>(from_, to_, kTablePreLineType);
    copyTable<SXFuser_linetype_rec>(from_, to_, kTableUserLineType);
    copyTable<SXFwidth_rec>(from_, to_, kTableWidth);
    copyTable<SXFfont_rec>(from_, to_, kTableFont);
    int end = 0;
    const SXFcurve_rec* curve = nullptr;
    for (int id; id = from_.SXFread_assembly_name(AssemblyKind::kCurve, curve, end), !end;) {
      const int code = to_.SXFwrite_assembly_name(AssemblyKind::kCurve, *curve);
      if (code > 0) curves_[id] = code;
      (void)from_.SXFdelete_assembly(AssemblyKind::kCurve, curve);
      members(code > 0);
    }
    const SXFsfig_rec* figure = nullptr;
    while ((void)from_.SXFread_assembly_name(AssemblyKind::kFigure, figure, end), !end) {
      const bool open = to_.SXFwrite_assembly_name(AssemblyKind::kFigure, *figure) >= 0;
      (void)from_.SXFdelete_assembly(AssemblyKind::kFigure, figure);
      members(open);
    }
    const SXFsheet_rec* sheet = nullptr;
    while ((void)from_.SXFread_assembly_name(AssemblyKind::kSheet, sheet, end), !end) {
      const bool open = to_.SXFwrite_assembly_name(AssemblyKind::kSheet, *sheet) >= 0;
      (void)from_.SXFdelete_assembly(AssemblyKind::kSheet, sheet);
      members(open);
    }
  }

  const std::vector<std::size_t>& written() const { return written_; }

 private:
  // The members of the assembly just read, into the one just opened.
  void members(bool open) {
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int end = 0;
    while (from_.SXFread_next_feature(keyword, feature, end) >= 1) {
      if (open) {
        record_ = *feature;
        renumberCurves(record_, curves_);
        if (to_.SXFwrite_next_feature(record_) >= 0) {
          std::string_view raw;
          if (const auto* r = std::get_if<SXFraw_rec>(&record_)) raw = r->keyword;
          const int row = keywordOfFeature(record_.index(), raw);
          if (row >= 0) ++written_[static_cast<std::size_t>(row)];
        }
      }
      (void)from_.SXFdelete_feature(keyword, feature);
    }
  }

  SxfFile& from_;
  SxfFile& to_;
  std::map<int, int> curves_;
  std::vector<std::size_t> written_;
  SXFfeature record_;
};

}  // namespace

sxf::SxfForm sxfFormOfName(const std::filesystem::path& path) {
  return equalsIgnoringAsciiCase(path.extension().string(), ".p21") ? SxfForm::kP21 : SxfForm::kSfc;
}

std::string_view formName(sxf::SxfForm form) {
  return form == SxfForm::kP21 ? "p21" : "sfc";
}

bool convertSxfFile(const std::filesystem::path& sourcePath,
                    const std::filesystem::path& outputPath, Reporter& reporter, NoteSink& notes,
                    FileRecord* record, const sxf::SxfClock& clock, unsigned threads,
                    StagedFiles* staging) {
  SxfFile from(notes.lines());
  from.setReadOptions({threads, 0});
  if (from.SXFopen_part21(sourcePath, kModeRead) < 0) {
    reporter.report(msg::kFileOpenError);
    return false;
  }
  const SfcReadSummary& summary = from.summary();
  if (record != nullptr) record->sourceForm = formName(summary.form);
  // Whatever a damaged file holds may be any part of its drawing.
  if (summary.truncated) {
    reporter.report(msg::kDamagedFile);
    (void)from.SXFclose_part21();
    return false;
  }
  if (record != nullptr) {
    record->counts.read = kindCounts(sfcFeatureCounts(summary.keywordCounts));
  }
  SxfFile to(notes.lines());
  if (clock) to.setClock(clock);
  to.setStaging(staging);
  to.setReadOptions({threads, 0});
  auto cannotWrite = [&] {
    const std::error_code reason = probeWrite(outputPath);
    reporter.reportWithDetail(msg::kFileOpenError,
                              {outputPath, reason ? reason.message() : std::string()});
  };
  if (to.SXFopen_part21(outputPath, kModeWrite, kGeomTolerance, kGeomTolerance, 0.0, 2, 1,
                        summary.header.author, summary.header.organisation, "PLOVIK") < 0) {
    cannotWrite();
    return false;
  }
  Copier copier(from, to);
  copier.run();
  (void)from.SXFclose_part21();
  if (to.SXFclose_part21() < 0) {
    cannotWrite();
    return false;
  }
  if (record != nullptr) {
    record->outputForm = formName(sxfFormOfName(outputPath));
    record->counts.written = kindCounts(sfcFeatureCounts(copier.written()));
  }
  return true;
}

}  // namespace plovik::app
