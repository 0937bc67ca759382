// The listing of an SFC file, read through the SXF library as a converter reads it.
#include "app/sfc_info.h"

#include <ostream>
#include <sstream>
#include <type_traits>

#include "app/element_counts.h"
#include "common/messages.h"
#include "sxf/keywords.h"
#include "sxf/sxf_file.h"

namespace plovik::app {

namespace {

using namespace plovik::sxf;

// Reads an SFC file through one `SxfFile` and fills an `SfcInfo` for the listing. A copy of the
// library's summary, taken right after opening, supplies the header, the feature counts and the
// problems; the tables and then the assemblies are read from the file record by record. Two
// templates hold those reading loops, with the record type as parameter, and the `sxfKind`
// overloads translate the listing's kinds into the library's.
int sxfKind(SfcTableKind kind) {
  switch (kind) {
    case SfcTableKind::kLayer:
      return kTableLayer;
    case SfcTableKind::kPreColour:
      return kTablePreColour;
    case SfcTableKind::kUserColour:
      return kTableUserColour;
    case SfcTableKind::kPreLineType:
      return kTablePreLineType;
    case SfcTableKind::kUserLineType:
      return kTableUserLineType;
    case SfcTableKind::kWidth:
      return kTableWidth;
    case SfcTableKind::kFont:
      return kTableFont;
  }
  return 0;
}

AssemblyKind sxfKind(SfcAssemblyKind kind) {
  switch (kind) {
    case SfcAssemblyKind::kSheet:
      return AssemblyKind::kSheet;
    case SfcAssemblyKind::kFigure:
      return AssemblyKind::kFigure;
    case SfcAssemblyKind::kCurve:
      return AssemblyKind::kCurve;
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return AssemblyKind::kSheet;
}

template <typename Rec, typename Describe>
void readTable(SxfFile& file, SfcTableKind kind, SfcInfo& info, Describe describe) {
  // Added before the first read, so a kind without entries still gets its empty table.
  SfcTable& table = info.tables.emplace_back();
  table.kind = kind;
  Rec rec;
  int end = 0;
  // The comma operator reads first and tests `end` afterwards, so the id from the call that
  // signals the end is never stored.
  for (int id; id = file.SXFread_table(sxfKind(kind), rec, end), !end;) {
    SfcTableEntry& entry = table.entries.emplace_back();
    entry.code = id;
    describe(rec, entry);
  }
}

template <typename Rec>
void readAssemblies(SxfFile& file, SfcAssemblyKind kind, SfcInfo& info) {
  const Rec* rec = nullptr;
  int end = 0;
  for (int id; id = file.SXFread_assembly_name(sxfKind(kind), rec, end), !end;) {
    SfcAssembly& assembly = info.assemblies.emplace_back();
    assembly.kind = kind;
    assembly.code = id;
    // Curve records match neither branch, so a curve keeps an empty name and figure kind 0.
    if constexpr (std::is_same_v<Rec, SXFsfig_rec>) {
      assembly.name = rec->name;
      assembly.figureKind = rec->figureKind;
    } else if constexpr (std::is_same_v<Rec, SXFsheet_rec>) {
      assembly.name = rec->name;
      // Each sheet overwrites these three, so the last one read stays.
      info.sheetName = rec->name;
      info.sheetPaperType = rec->paperType;
      info.sheetOrientation = rec->orientation;
    }
    // Only counted here: a refused delete has written its line.
    (void)file.SXFdelete_assembly(sxfKind(kind), rec);
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int featureEnd = 0;
    // Takes this assembly's features before the outer loop asks for the next name. Any result
    // below 1 ends the loop, so `members` counts just the features handed over until then.
    while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
      ++assembly.members;
      (void)file.SXFdelete_feature(keyword, feature);
    }
  }
}

}  // namespace

std::optional<SfcInfo> readSfcInfo(const std::filesystem::path& file, Reporter& reporter,
                                   std::ostream& libraryLines) {
  std::ostringstream lines;
  SxfFile sfc(lines);
  if (sfc.SXFopen_part21(file, kModeRead) < 0) {
    std::string first, second;
    int code = 0;
    if (sfc.SXFPopMsg(first, code, second) == 0) {
      libraryLines << first << " : " << code << " : " << second << "\n\n";
    }
    reporter.report(msg::kFileOpenError);
    return std::nullopt;
  }
  SfcInfo info;
  // As the file was found at opening; reading the tables and assemblies below adds nothing the
  // listing counts.
  const SfcReadSummary summary = sfc.summary();
  const SfcHeader& h = summary.header;
  info.form = summary.form;
  info.instances = summary.instances;
  info.fileName = h.fileName;
  info.timeStamp = h.timeStamp;
  info.preprocessorVersion = h.preprocessorVersion;
  info.originatingSystem = h.originatingSystem;
  info.sxfVersion = h.sxfVersion;

  readTable<SXFlayer_rec>(sfc, SfcTableKind::kLayer, info,
                          [](const SXFlayer_rec& r, SfcTableEntry& e) { e.name = r.name; });
  readTable<SXFpre_colour_rec>(
      sfc, SfcTableKind::kPreColour, info,
      [](const SXFpre_colour_rec& r, SfcTableEntry& e) { e.name = r.name; });
  readTable<SXFuser_colour_rec>(sfc, SfcTableKind::kUserColour, info,
                                [](const SXFuser_colour_rec& r, SfcTableEntry& e) {
                                  e.rgb = {r.red, r.green, r.blue};
                                });
  readTable<SXFpre_linetype_rec>(
      sfc, SfcTableKind::kPreLineType, info,
      [](const SXFpre_linetype_rec& r, SfcTableEntry& e) { e.name = r.name; });
  readTable<SXFuser_linetype_rec>(
      sfc, SfcTableKind::kUserLineType, info,
      [](const SXFuser_linetype_rec& r, SfcTableEntry& e) { e.name = r.name; });
  readTable<SXFwidth_rec>(sfc, SfcTableKind::kWidth, info,
                          [](const SXFwidth_rec& r, SfcTableEntry& e) { e.widthMm = r.width; });
  readTable<SXFfont_rec>(sfc, SfcTableKind::kFont, info,
                         [](const SXFfont_rec& r, SfcTableEntry& e) { e.name = r.name; });

  const SXFsheet_rec noSheet;
  info.sheetName = noSheet.name;
  info.sheetPaperType = noSheet.paperType;
  info.sheetOrientation = noSheet.orientation;
  readAssemblies<SXFcurve_rec>(sfc, SfcAssemblyKind::kCurve, info);
  readAssemblies<SXFsfig_rec>(sfc, SfcAssemblyKind::kFigure, info);
  readAssemblies<SXFsheet_rec>(sfc, SfcAssemblyKind::kSheet, info);

  info.features = sfcFeatureCounts(summary.keywordCounts);
  info.skippedBlocks = summary.skippedBlocks;
  info.unknownKeywords = summary.unknownKeywords;
  info.refusedEntries = summary.refusedEntries;
  if (summary.firstError.code != 0) {
    info.firstError = SfcLibraryLine{summary.firstError.first, summary.firstError.code,
                                     summary.firstError.second};
  }
  (void)sfc.SXFclose_part21();  // the listing is complete; a failed close has its own line
  return info;
}

}  // namespace plovik::app
