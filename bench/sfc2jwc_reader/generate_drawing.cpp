// The benchmark drawing: a sheet of plain features and nested composite figures.
#include "generate_drawing.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::bench {

namespace {

// `blocks` sheet features after `sheetPlacements` placements of the nested figures.
bool generateDrawing(const std::filesystem::path& path, std::size_t blocks, int sheetPlacements) {
  using namespace plovik::sxf;
  // A stream without a buffer drops everything written to it, here the messages of the SXF file
  // object.
  std::ostream discard(nullptr);
  SxfFile file(discard);
  // The fixed time stamp and the fixed seed below make the same arguments give the same drawing.
  file.setClock([] { return SxfTimeStamp{2024, 1, 1, 0, 0, 0}; });
  if (file.SXFopen_part21(path, kModeWrite) < 0) return false;
  bool ok = true;
  // A negative result marks a failure. One failure makes `ok` false for good, but the later
  // records are still written.
  const auto put = [&ok](int result) { ok = ok && result >= 0; };
  for (int l = 0; l < 10; ++l) {
    put(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"D-STR-" + std::to_string(l), 1}));
  }
  for (auto name : kPreColourNames) {
    put(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{std::string(name)}));
  }
  for (int t = 0; t < 8; ++t) {
    put(file.SXFwrite_table(kTablePreLineType,
                            SXFpre_linetype_rec{std::string(kPreLineTypeNames[t])}));
  }
  for (double w : kPreWidths) put(file.SXFwrite_table(kTableWidth, SXFwidth_rec{w}));
  put(file.SXFwrite_table(kTableFont,
                          SXFfont_rec{"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"}));

  // 鉄筋 コンクリート 寸法表 (the last ends in the trail byte 5C), and an ASCII one.
  const char* words[] = {"\x93\x53\x8b\xd8", "\x83\x52\x83\x93\x83\x4e\x83\x8a\x81\x5b\x83\x67",
                         "\x90\xa1\x96\x40\x95\x5c", "D13 @200"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // The multiplication wraps modulo 2^32 by design of the generator. Its upper 24 bits divided
    // by 2^24 give a value from 0 up to but not including 1. Each call moves the sequence on, so
    // adding, removing or reordering calls changes all that follows.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  // Codes start at 1, hence the added ones. The ranges, 10 layers, 16 colours, 8 line types and 9
  // widths, have to stay within the tables written above.
  auto head = [](auto& r, std::size_t i) {
    r.layer = static_cast<std::int32_t>(i % 10) + 1;
    r.colour = 1 + static_cast<std::int32_t>(i % 16);
    r.lineType = 1 + static_cast<std::int32_t>(i % 8);
    r.lineWidth = 1 + static_cast<std::int32_t>(i % 9);
  };
  SXFline_rec line;
  SXFarc_rec arc;
  SXFtext_rec text;
  // These records are reused for all the features, so a field keeps its value until it is set
  // again; font, height, width and spacing are set only here.
  text.font = 1, text.height = 3.5, text.width = 21.0, text.spacing = 0.35, text.basePoint = 1;

  // Ten symbols of 20 lines, 4 arcs and a text; 40 assemblies placing four symbols each; the
  // sheet places the assemblies 2000 times: 8000 symbol placements under three levels of frames.
  constexpr int kSymbols = 10, kAssemblies = 40;
  // Symbols come before the assemblies that name them, and assemblies before the sheet.
  for (int s = 0; s < kSymbols; ++s) {
    put(file.SXFwrite_assembly_name(AssemblyKind::kFigure,
                                    SXFsfig_rec{"sym" + std::to_string(s), 4}));
    for (std::size_t i = 0; i < 20; ++i) {
      head(line, i);
      line.startX = next() * 10, line.startY = next() * 10;
      line.endX = next() * 10 + 1, line.endY = next() * 10;
      put(file.SXFwrite_next_feature(line));
    }
    for (std::size_t i = 0; i < 4; ++i) {
      head(arc, i);
      arc.centerX = 5, arc.centerY = 5, arc.radius = 1 + static_cast<double>(i);
      arc.direction = 0, arc.startAngle = 10, arc.endAngle = 200;
      put(file.SXFwrite_next_feature(arc));
    }
    text.layer = 1, text.colour = 1 + s % 8;
    text.text = words[s % 4];
    text.textX = 0, text.textY = 12, text.angle = 0;
    put(file.SXFwrite_next_feature(text));
  }
  for (int a = 0; a < kAssemblies; ++a) {
    put(file.SXFwrite_assembly_name(AssemblyKind::kFigure,
                                    SXFsfig_rec{"asm" + std::to_string(a), 4}));
    for (int k = 0; k < 4; ++k) {
      // Assembly a places symbols a to a + 3, wrapping at ten: assembly 8 takes symbols 8, 9, 0
      // and 1. They stand 15 apart and are turned by 0, 30, 60 and 90 degrees.
      put(file.SXFwrite_next_feature(SXFsfig_locate_rec{
          1, "sym" + std::to_string((a + k) % kSymbols), 15.0 * k, 0, 30.0 * k, 1.5, 1.5}));
    }
  }
  put(file.SXFwrite_assembly_name(AssemblyKind::kSheet,
                                  SXFsheet_rec{"\x95\x94\x95\xaa\x90\x7d", 0, 1, 0, 0}));
  for (int p = 0; p < sheetPlacements; ++p) {
    // The braces fix the evaluation from left to right, so x, y and the angle draw their random
    // numbers in that order with every compiler. Past the fortieth placement the assemblies come
    // round again.
    put(file.SXFwrite_next_feature(SXFsfig_locate_rec{2, "asm" + std::to_string(p % kAssemblies),
                                                      next() * 1100, next() * 800, next() * 360,
                                                      0.5, 0.5}));
  }

  SXFpolyline_rec poly;
  poly.xs.resize(10), poly.ys.resize(10), poly.pointCount = 10;
  for (std::size_t i = 0; i < blocks; ++i) {
    // Of every ten blocks six are lines, one is a polyline of ten points, one an arc and two are
    // texts.
    const std::size_t kind = i % 10;
    const double x = next() * 1100.0, y = next() * 800.0;
    if (kind < 6) {
      head(line, i);
      line.startX = x, line.startY = y, line.endX = x + next() * 50.0 + 1,
      line.endY = y - next() * 50.0;
      put(file.SXFwrite_next_feature(line));
    } else if (kind < 7) {
      head(poly, i);
      for (std::size_t k = 0; k < 10; ++k) {
        poly.xs[k] = x + static_cast<double>(k) * 2.5 + next(), poly.ys[k] = y + next() * 10.0;
      }
      put(file.SXFwrite_next_feature(poly));
    } else if (kind < 8) {
      head(arc, i);
      arc.centerX = x, arc.centerY = y, arc.radius = next() * 20 + 1, arc.direction = i % 2 == 0;
      arc.startAngle = next() * 360, arc.endAngle = next() * 360;
      put(file.SXFwrite_next_feature(arc));
    } else {
      text.layer = static_cast<std::int32_t>(i % 10) + 1;
      text.colour = 1 + static_cast<std::int32_t>(i % 16);
      // Two words are joined, the second changing every four blocks, so the pairs vary.
      text.text = std::string(words[i % 4]) + words[(i / 4) % 4];
      text.textX = x, text.textY = y, text.angle = next() * 360.0;
      text.basePoint = 1 + static_cast<std::int32_t>(i % 9);
      put(file.SXFwrite_next_feature(text));
    }
  }
  // The file is closed even after a failed record, and a failed close alone also makes the result
  // false.
  const bool closed = file.SXFclose_part21() >= 0;
  return ok && closed;
}

}  // namespace

// The target sets only the number of sheet features; the tables, figures and 2000 placements come
// on top of it. A target of 1500 bytes gives 11 blocks, and 0 still gives one.
bool generateLargeDrawing(const std::filesystem::path& path, std::size_t targetBytes) {
  return generateDrawing(path, targetBytes / 150 + 1, 2000);  // about 150 bytes a block
}

// For 9000 elements this makes 4000 blocks, worth 7200 elements, and 18 placements, worth 1800.
// Below 500 elements there are no placements.
bool generateDrawingOfElements(const std::filesystem::path& path, std::size_t elements) {
  // A placement gives a hundred elements, so a fifth of them come from placements; ten sheet
  // features give eighteen (a polyline nine lines), so the other four fifths from 4/9 as many.
  return generateDrawing(path, elements * 4 / 9, static_cast<int>(elements / 500));
}

// Puts all the clothoids into one figure in real-world size and lets the sheet place it once,
// scaled down.
bool generateClothoidDrawing(const std::filesystem::path& path, std::size_t count) {
  using namespace plovik::sxf;
  std::ostream discard(nullptr);
  SxfFile file(discard);
  file.setClock([] { return SxfTimeStamp{2024, 1, 1, 0, 0, 0}; });
  if (file.SXFopen_part21(path, kModeWrite) < 0) return false;
  bool ok = true;
  const auto put = [&ok](int result) { ok = ok && result >= 0; };
  put(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"C-ALIGN", 1}));
  put(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"red"}));
  put(file.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}));
  put(file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.35}));
  std::uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  put(file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"alignment", 1}));
  SXFclothoid_rec c;
  // Colour 2 and width 4 are places in the predefined lists of SXF, where red is second and 0.35
  // fourth, not places among the entries written here.
  c.layer = 1, c.colour = 2, c.lineType = 1, c.lineWidth = 4;
  for (std::size_t i = 0; i < count; ++i) {
    // Real-world millimetres over a 800 m by 550 m site.
    c.baseX = next() * 800000.0;
    c.baseY = next() * 550000.0;
    c.parameter = 40000.0 + next() * 160000.0;
    c.direction = static_cast<std::int32_t>(i % 2);
    c.angle = next() * 360.0;
    // Every fourth curve starts away from the point where the clothoid is straight, by up to 0.3
    // of its parameter. The end lies 0.2 to 0.8 of the parameter further on, so it is always past
    // the start: a parameter of 100000 and a start of 0 give an end between 20000 and 80000.
    c.startLength = i % 4 == 0 ? next() * 0.3 * c.parameter : 0.0;
    c.endLength = c.startLength + (0.2 + next() * 0.6) * c.parameter;
    put(file.SXFwrite_next_feature(c));
  }
  put(file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"ROAD", 1, 1, 0, 0}));
  // At a scale of 0.001 the site of 800000 by 550000 becomes 800 by 550 on the sheet, moved by 20
  // both ways.
  put(file.SXFwrite_next_feature(SXFsfig_locate_rec{0, "alignment", 20, 20, 0, 0.001, 0.001}));
  put(file.SXFclose_part21());
  return ok;
}

}  // namespace plovik::bench
