// Everything one read of an SFC file delivers, and writing it out again, for the fuzz targets.
#pragma once

#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sxf/sxf_file.h"

namespace plovik::sxf::fuzz {

// Drains an opened SFC file into plain values that compare with ==, and writes such values out
// again as an SFC file in memory. Reading empties the tables first and then the curves, figures
// and sheets, each with the features that follow its name; writing replays them in the same order.
// Curves have to come first because fills refer to them by id, and the codes the writer hands out
// need not equal the ids read, so a map built while the curves are written translates those
// references.
struct Assembly {
  AssemblyKind kind = AssemblyKind::kSheet;
  int id = 0;
  // Only the record that matches `kind` is filled; the other two stay as constructed, so comparing
  // all three is harmless.
  SXFsheet_rec sheet;
  SXFsfig_rec figure;
  SXFcurve_rec curve;
  std::vector<SXFfeature> features;
  bool operator==(const Assembly&) const = default;
};

struct Contents {
  std::vector<std::pair<int, SXFlayer_rec>> layers;
  std::vector<std::pair<int, SXFpre_colour_rec>> preColours;
  std::vector<std::pair<int, SXFuser_colour_rec>> userColours;
  std::vector<std::pair<int, SXFpre_linetype_rec>> preLineTypes;
  std::vector<std::pair<int, SXFuser_linetype_rec>> userLineTypes;
  std::vector<std::pair<int, SXFwidth_rec>> widths;
  std::vector<std::pair<int, SXFfont_rec>> fonts;
  std::vector<Assembly> assemblies;  // curves, figures, the sheet
  bool operator==(const Contents&) const = default;
};

template <typename R>
void readTable(SxfFile& file, int kind, std::vector<std::pair<int, R>>& out) {
  R rec;
  int end = 0;
  // The comma expression stores the id and then tests `end`, so the call that raises `end` adds no
  // row. `rec` is reused for every row and copied into `out`.
  for (int id; id = file.SXFread_table(kind, rec, end), !end;) out.emplace_back(id, rec);
}

template <typename R>
void readAssemblies(SxfFile& file, AssemblyKind kind, std::vector<Assembly>& out) {
  const R* rec = nullptr;
  int end = 0;
  // As in readTable, `end` is tested after the call, so `rec` is only dereferenced when a record
  // was delivered.
  for (int id; id = file.SXFread_assembly_name(kind, rec, end), !end;) {
    Assembly a;
    a.kind = kind, a.id = id;
    if constexpr (std::is_same_v<R, SXFsheet_rec>) a.sheet = *rec;
    if constexpr (std::is_same_v<R, SXFsfig_rec>) a.figure = *rec;
    if constexpr (std::is_same_v<R, SXFcurve_rec>) a.curve = *rec;
    // The copy above has to come first, since `rec` must not be read once its record is deleted.
    // The features are fetched separately below.
    if (file.SXFdelete_assembly(kind, rec) < 0) std::abort();  // the record just handed out
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int featureEnd = 0;
    // Any result below 1 ends the features, a negative one included. Each feature is copied before
    // it is deleted, for the same reason as the record above.
    while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
      a.features.push_back(*feature);
      if (file.SXFdelete_feature(keyword, feature) < 0) std::abort();
    }
    out.push_back(std::move(a));
  }
}

inline Contents readContents(SxfFile& file) {
  Contents c;
  readTable(file, kTableLayer, c.layers);
  readTable(file, kTablePreColour, c.preColours);
  readTable(file, kTableUserColour, c.userColours);
  readTable(file, kTablePreLineType, c.preLineTypes);
  readTable(file, kTableUserLineType, c.userLineTypes);
  readTable(file, kTableWidth, c.widths);
  readTable(file, kTableFont, c.fonts);
  // The record type is spelled out because it appears in no parameter and cannot be deduced.
  // writeContents relies on the curves being appended first.
  readAssemblies<SXFcurve_rec>(file, AssemblyKind::kCurve, c.assemblies);
  readAssemblies<SXFsfig_rec>(file, AssemblyKind::kFigure, c.assemblies);
  readAssemblies<SXFsheet_rec>(file, AssemblyKind::kSheet, c.assemblies);
  return c;
}

// Composite-curve ids of a fill, mapped from the read file's codes to the written file's.
template <typename R>
void remapCurves(R& r, const std::map<int, int>& codes) {
  // A curve without an entry, because the writer refused it or it was never read, becomes -1;
  // keeping the old number could point at a different curve in the new file.
  auto map = [&](std::int32_t& id) {
    const auto it = codes.find(id);
    id = it == codes.end() ? -1 : it->second;
  };
  map(r.outerCurveId);
  for (auto& id : r.islandCurveIds) map(id);
}

/// Writes `c` the way it was read; entries the writer refuses are left out.
inline std::string writeContents(const Contents& c) {
  // A stream without a buffer drops whatever is printed to it.
  std::ostream discard(nullptr);
  SxfFile file(discard);
  // A constant time stamp keeps the clock out of the output, so that two writes of equal contents
  // can be compared byte for byte.
  file.setClock([] { return SxfTimeStamp{}; });
  if (file.openForBytes("fuzz.sfc") < 0) return {};
  for (const auto& [id, r] : c.layers) (void)file.SXFwrite_table(kTableLayer, r);
  for (const auto& [id, r] : c.preColours) (void)file.SXFwrite_table(kTablePreColour, r);
  for (const auto& [id, r] : c.userColours) (void)file.SXFwrite_table(kTableUserColour, r);
  for (const auto& [id, r] : c.preLineTypes) (void)file.SXFwrite_table(kTablePreLineType, r);
  for (const auto& [id, r] : c.userLineTypes) (void)file.SXFwrite_table(kTableUserLineType, r);
  for (const auto& [id, r] : c.widths) (void)file.SXFwrite_table(kTableWidth, r);
  for (const auto& [id, r] : c.fonts) (void)file.SXFwrite_table(kTableFont, r);
  // Ids read, mapped to codes written. If a curve read as 7 is written as 3, a later fill with
  // outerCurveId 7 is written with 3.
  std::map<int, int> curveCodes;
  for (const Assembly& a : c.assemblies) {
    int result = -1;
    if (a.kind == AssemblyKind::kCurve) {
      result = file.SXFwrite_assembly_name(AssemblyKind::kCurve, a.curve);
      if (result > 0) curveCodes[a.id] = result;
    } else if (a.kind == AssemblyKind::kFigure) {
      result = file.SXFwrite_assembly_name(AssemblyKind::kFigure, a.figure);
    } else {
      result = file.SXFwrite_assembly_name(AssemblyKind::kSheet, a.sheet);
    }
    // Features belong to the name written before them, so those of a refused assembly are dropped
    // with it.
    if (result < 0) continue;
    // Taken by value, since the remapping below changes the ids and `c` must stay as it was read.
    for (SXFfeature f : a.features) {
      std::visit(
          [&](auto& r) {
            using T = std::decay_t<decltype(r)>;
            // For every other record type this branch is discarded at compile time, so those types
            // need no curve id members. A new record that refers to curves has to be added here.
            if constexpr (std::is_same_v<T, SXFhatching_rec> ||
                          std::is_same_v<T, SXFexternal_hatch_rec> ||
                          std::is_same_v<T, SXFfill_colour_rec> ||
                          std::is_same_v<T, SXFtiles_rec>) {
              remapCurves(r, curveCodes);
            }
          },
          f);
      (void)file.SXFwrite_next_feature(f);
    }
  }
  std::string bytes;
  // A failed close gives the same empty string as a failed open, so callers cannot tell the two
  // apart.
  if (file.closeToBytes(bytes) < 0) return {};
  return bytes;
}

// One read of `bytes` under `options`: what opening said, the records, the library's error lines,
// the messages popped and the summary.
struct Read {
  int open = 0;
  Contents contents;
  std::string lines;
  std::vector<std::string> popped;
  SfcReadSummary summary;
};

inline Read readWith(const std::string& bytes, const SfcReadOptions& options,
                     const char* fileName) {
  Read r;
  std::ostringstream lines;
  SxfFile file(lines);
  file.setReadOptions(options);
  r.open = file.openBytes(bytes, fileName);
  if (r.open == 0) {
    r.summary = file.summary();
    r.contents = readContents(file);
  }
  std::string first, second;
  int code = 0;
  while (file.SXFPopMsg(first, code, second) == 0) {
    r.popped.push_back(first + ':' + std::to_string(code) + ':' + second);
  }
  if (r.open == 0 && file.SXFclose_part21() < 0) std::abort();
  r.lines = lines.str();
  return r;
}

}  // namespace plovik::sxf::fuzz
