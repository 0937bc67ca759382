// The benchmark drawing: one partial drawing of lines, ten-point polylines and texts of
// Japanese words, coordinates of a few thousand mm, in the number forms SFC files are written in.
#include "generate_sfc.h"

#include <cstdlib>
#include <ostream>

#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::sxf::bench {

// Builds the drawing in memory with the library's own writer. The tables come first, then one
// figure holding all the blocks, and last the sheet with a single placement of that figure. A
// fixed clock and a fixed seed make the bytes depend on `targetBytes` alone, and any refused
// record aborts the process.
std::string generateSfc(std::size_t targetBytes) {
  std::ostream discard(nullptr);
  SxfFile file(discard);
  file.setClock([] { return SxfTimeStamp{2024, 1, 1, 0, 0, 0}; });
  // Every record here is valid: a refused one would leave a benchmark of another drawing.
  const auto put = [](int result) {
    if (result < 0) std::abort();
  };
  put(file.openForBytes("BENCH.SFC"));
  // The blocks use layers 1 to 10, so all ten must be in the table; the colour, line type, width
  // and font tables serve their codes in the same way.
  for (int l = 0; l < 10; ++l)
    put(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"D-STR-" + std::to_string(l), 1}));
  for (auto name : kPreColourNames)
    put(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{std::string(name)}));
  // Eight entries reach the highest line type used below, the 8 of the polylines.
  for (int t = 0; t < 8; ++t) {
    put(file.SXFwrite_table(kTablePreLineType,
                            SXFpre_linetype_rec{std::string(kPreLineTypeNames[t])}));
  }
  for (double w : kPreWidths) put(file.SXFwrite_table(kTableWidth, SXFwidth_rec{w}));
  put(file.SXFwrite_table(kTableFont,
                          SXFfont_rec{"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"}));
  put(file.SXFwrite_assembly_name(AssemblyKind::kFigure,
                                  SXFsfig_rec{"\x95\x94\x95\xaa\x90\x7d", 1}));
  // 鉄筋 コンクリート 寸法表 (the last ends in the trail byte 5C)
  const char* words[] = {"\x93\x53\x8b\xd8", "\x83\x52\x83\x93\x83\x4e\x83\x8a\x81\x5b\x83\x67",
                         "\x90\xa1\x96\x40\x95\x5c", "D13 @200"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 give a value from 0 up to but not including 1.
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  SXFline_rec line;
  SXFpolyline_rec poly;
  SXFtext_rec text;
  poly.xs.resize(10), poly.ys.resize(10);
  // Adding 1 gives at least one block even for a target of 0; 50 MB (52428800 bytes) gives 301315
  // blocks.
  const std::size_t blocks = targetBytes / 174 + 1;  // 174 bytes a block on average
  for (std::size_t i = 0; i < blocks; ++i) {
    // Of every ten blocks, six are lines, two polylines and two texts.
    const int kind = static_cast<int>(i % 10);
    const std::int32_t layer = static_cast<std::int32_t>(i % 10) + 1;
    const double x = next() * 50000.0, y = next() * 30000.0;
    if (kind < 6) {
      line.layer = layer, line.colour = 1 + static_cast<std::int32_t>(i % 16), line.lineType = 1,
      line.lineWidth = 1 + static_cast<std::int32_t>(i % 9);
      // The added 1 keeps the end to the right of the start, so no line has zero length. The
      // commas also fix the order of the random draws, on which identical output depends.
      line.startX = x, line.startY = y, line.endX = x + next() * 1000.0 + 1,
      line.endY = y - next() * 1000.0;
      put(file.SXFwrite_next_feature(line));
    } else if (kind < 8) {
      poly.layer = layer, poly.colour = 2, poly.lineType = 8, poly.lineWidth = 3;
      poly.pointCount = 10;
      for (int k = 0; k < 10; ++k)
        poly.xs[k] = x + k * 12.5 + next(), poly.ys[k] = y + next() * 100.0;
      put(file.SXFwrite_next_feature(poly));
    } else {
      text.layer = layer, text.colour = 8, text.font = 1;
      // The pair depends on `i` modulo 16: block 18 joins words 2 and 0. Over 80 blocks the texts
      // go through all sixteen pairs.
      text.text = std::string(words[i % 4]) + words[(i / 4) % 4];
      text.textX = x, text.textY = y, text.height = 3.5, text.width = 21.0, text.spacing = 0.35;
      text.angle = next() * 360.0, text.slant = 0, text.basePoint = 1, text.direction = 1;
      put(file.SXFwrite_next_feature(text));
    }
  }
  put(file.SXFwrite_assembly_name(AssemblyKind::kSheet,
                                  SXFsheet_rec{"\x90\x7d\x96\xca-1", 1, 1, 0, 0}));
  // The name must match, byte for byte, the figure opened above. The scale of 0.05 brings an x of
  // 50000 to 2500 on the sheet.
  put(file.SXFwrite_next_feature(
      SXFsfig_locate_rec{0, "\x95\x94\x95\xaa\x90\x7d", 0, 0, 0, 0.05, 0.05}));
  std::string bytes;
  put(file.closeToBytes(bytes));
  return bytes;
}

}  // namespace plovik::sxf::bench
