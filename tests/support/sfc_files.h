// SFC files for the desktop tests, written through our SXF library: lines of given pairs of
// colour and width, and texts of given styles, on an A3 sheet; P21 files alike for a name that
// ends in ".p21". And the form of an SXF file as our reader reads it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::ui::test {

/// A line in SXF colour index `colour` (0..15) and width index `width` (0..8).
struct SfcLine {
  int colour = 0;
  int width = 0;
};

/// `count` texts of one style: sizes in mm, SXF colour index.
struct SfcTextStyle {
  double heightMm = 3;
  double widthMm = 3;
  double spacingMm = 0;
  int colour = 0;
  int count = 1;
  std::string text = "ab";
};

inline std::filesystem::path writeSfc(const std::filesystem::path& path,
                                      const std::vector<SfcLine>& lines,
                                      const std::vector<SfcTextStyle>& texts = {}) {
  std::ostringstream log;
  sxf::SxfFile file(log);
  file.setClock([] { return sxf::SxfTimeStamp{2024, 5, 7, 9, 3, 0}; });
  EXPECT_EQ(file.SXFopen_part21(path, sxf::kModeWrite), 0);
  const int layer = file.SXFwrite_table(sxf::kTableLayer, sxf::SXFlayer_rec{"L1", 1});
  std::map<int, int> colours;
  std::map<int, int> widths;
  const auto colourCode = [&](int index) {
    auto [it, fresh] = colours.emplace(index, 0);
    if (fresh) {
      it->second = file.SXFwrite_table(sxf::kTablePreColour,
                                       sxf::SXFpre_colour_rec{std::string(
                                           sxf::kPreColourNames[static_cast<std::size_t>(index)])});
    }
    return it->second;
  };
  const auto widthCode = [&](int index) {
    auto [it, fresh] = widths.emplace(index, 0);
    if (fresh) {
      it->second = file.SXFwrite_table(
          sxf::kTableWidth, sxf::SXFwidth_rec{sxf::kPreWidths[static_cast<std::size_t>(index)]});
    }
    return it->second;
  };
  for (const SfcLine& l : lines) {
    colourCode(l.colour);
    widthCode(l.width);
  }
  for (const SfcTextStyle& t : texts) colourCode(t.colour);
  const int continuous =
      file.SXFwrite_table(sxf::kTablePreLineType, sxf::SXFpre_linetype_rec{"continuous"});
  const int font = file.SXFwrite_table(sxf::kTableFont, sxf::SXFfont_rec{"font"});
  EXPECT_EQ(file.SXFwrite_assembly_name(sxf::AssemblyKind::kSheet,
                                        sxf::SXFsheet_rec{"sheet", 3, 1, 0, 0}),
            0);
  double y = 10;
  for (const SfcLine& l : lines) {
    sxf::SXFline_rec line;
    line.layer = layer;
    line.colour = colours[l.colour];
    line.lineType = continuous;
    line.lineWidth = widths[l.width];
    line.startX = 10;
    line.startY = y;
    line.endX = 100;
    line.endY = y;
    y += 5;
    EXPECT_EQ(file.SXFwrite_next_feature(line), 0) << log.str();
  }
  for (const SfcTextStyle& t : texts) {
    for (int n = 0; n < t.count; ++n) {
      sxf::SXFtext_rec text;
      text.layer = layer;
      text.colour = colours[t.colour];
      text.font = font;
      text.text = t.text;
      text.textX = 20 + n;
      text.textY = 200;
      text.height = t.heightMm;
      text.width = t.widthMm;
      text.spacing = t.spacingMm;
      EXPECT_EQ(file.SXFwrite_next_feature(text), 0) << log.str();
    }
  }
  EXPECT_EQ(file.SXFclose_part21(), 0) << log.str();
  return path;
}

/// The form of the SXF file `path` as our reader reads it; nothing when it reads none.
inline std::optional<sxf::SxfForm> sxfFormOf(const std::filesystem::path& path) {
  std::ostringstream log;
  sxf::SxfFile file(log);
  if (file.SXFopen_part21(path, sxf::kModeRead) < 0) return std::nullopt;
  return file.summary().form;
}

}  // namespace plovik::ui::test
