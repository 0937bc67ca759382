// Helpers of the SFC tests: a scratch folder, a fixed clock, and reading a whole file back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "sxf/sxf_file.h"

namespace plovik::sxf::testing {

inline const char kFont[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

inline std::filesystem::path scratchDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("plovik_sxf_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string readBytes(const std::filesystem::path& p) {
  std::string out;
  std::error_code ec;
  readWholeFile(p, out, ec);
  return out;
}

inline SxfTimeStamp fixedTime() {
  return SxfTimeStamp{2024, 5, 7, 9, 3, 0};
}

/// Everything a read delivers, in the converter's order.
struct ReadBack {
  std::vector<std::pair<int, SXFlayer_rec>> layers;
  std::vector<int> preColours, preLineTypes, widthCodes;
  std::vector<SXFuser_colour_rec> userColours;
  std::vector<std::pair<int, SXFuser_linetype_rec>> userLineTypes;
  std::vector<SXFwidth_rec> widths;
  std::vector<SXFfont_rec> fonts;
  struct Assembly {
    AssemblyKind kind = AssemblyKind::kSheet;
    int id = 0;
    SXFsheet_rec sheet;
    SXFsfig_rec figure;
    SXFcurve_rec curve;
    std::vector<std::pair<std::string, SXFfeature>> features;
  };
  std::vector<Assembly> assemblies;  // curves, then figures, then the sheet
};

inline ReadBack readAll(SxfFile& file) {
  ReadBack rb;
  int end = 0;
  SXFlayer_rec layer;
  for (int id; id = file.SXFread_table(kTableLayer, layer, end), !end;) {
    rb.layers.emplace_back(id, layer);
  }
  SXFpre_colour_rec pc;
  for (int id; id = file.SXFread_table(kTablePreColour, pc, end), !end;)
    rb.preColours.push_back(id);
  SXFuser_colour_rec uc;
  while (file.SXFread_table(kTableUserColour, uc, end) >= 0 && !end) rb.userColours.push_back(uc);
  SXFpre_linetype_rec pl;
  for (int id; id = file.SXFread_table(kTablePreLineType, pl, end), !end;) {
    rb.preLineTypes.push_back(id);
  }
  SXFuser_linetype_rec ul;
  for (int id; id = file.SXFread_table(kTableUserLineType, ul, end), !end;) {
    rb.userLineTypes.emplace_back(id, ul);
  }
  SXFwidth_rec w;
  for (int id; id = file.SXFread_table(kTableWidth, w, end), !end;) {
    rb.widthCodes.push_back(id), rb.widths.push_back(w);
  }
  SXFfont_rec f;
  while (file.SXFread_table(kTableFont, f, end) >= 0 && !end) rb.fonts.push_back(f);
  auto features = [&](ReadBack::Assembly& a) {
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int fend = 0;
    while (file.SXFread_next_feature(keyword, feature, fend) >= 1) {
      a.features.emplace_back(std::string(keyword), *feature);
      EXPECT_EQ(file.SXFdelete_feature(keyword, feature), 0);
    }
  };
  const SXFcurve_rec* curve = nullptr;
  for (int id; id = file.SXFread_assembly_name(AssemblyKind::kCurve, curve, end), !end;) {
    ReadBack::Assembly a{AssemblyKind::kCurve, id, {}, {}, *curve, {}};
    features(a);
    EXPECT_EQ(file.SXFdelete_assembly(AssemblyKind::kCurve, curve), 0);
    rb.assemblies.push_back(std::move(a));
  }
  const SXFsfig_rec* figure = nullptr;
  for (int id; id = file.SXFread_assembly_name(AssemblyKind::kFigure, figure, end), !end;) {
    ReadBack::Assembly a{AssemblyKind::kFigure, id, {}, *figure, {}, {}};
    features(a);
    EXPECT_EQ(file.SXFdelete_assembly(AssemblyKind::kFigure, figure), 0);
    rb.assemblies.push_back(std::move(a));
  }
  const SXFsheet_rec* sheet = nullptr;
  for (int id; id = file.SXFread_assembly_name(AssemblyKind::kSheet, sheet, end), !end;) {
    ReadBack::Assembly a{AssemblyKind::kSheet, id, *sheet, {}, {}, {}};
    features(a);
    EXPECT_EQ(file.SXFdelete_assembly(AssemblyKind::kSheet, sheet), 0);
    rb.assemblies.push_back(std::move(a));
  }
  return rb;
}

/// Reads SFC bytes from memory; messages go to `log`.
inline ReadBack readBytesBack(const std::string& bytes, std::ostringstream& log,
                              int* open = nullptr, SfcReadSummary* summary = nullptr) {
  SxfFile file(log);
  const int r = file.openBytes(bytes, "test.sfc");
  if (open) *open = r;
  if (r < 0) return {};
  ReadBack rb = readAll(file);
  if (summary) *summary = file.summary();
  EXPECT_EQ(file.SXFclose_part21(), 0);
  return rb;
}

/// A header and the DATA section around `blocks`, with LF line ends.
inline std::string sfcWith(const std::string& blocks) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
         "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
         "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n" +
         blocks + "ENDSEC;\nEND-ISO-10303-21;\n";
}

}  // namespace plovik::sxf::testing
