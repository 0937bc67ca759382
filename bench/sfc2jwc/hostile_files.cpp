// The hostile SFC files, each built from what makes it costly.
#include "hostile_files.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

namespace plovik::bench {
namespace {

constexpr double kPi = 3.14159265358979323846;

// SFC text with the usual tables, blocks numbered as they come.
class Sfc {
 public:
  Sfc() {
    text_ =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
        "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
        "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n";
    add("pre_defined_colour_feature(\\'black\\')");
    add("pre_defined_font_feature(\\'continuous\\')");
    add("width_feature('0.130000')");
    add("layer_feature(\\'L1\\','1')");
    add("text_font_feature(\\'F\\')");
  }
  // One block; clothoids take the marker of the version that brought them.
  Sfc& add(std::string_view instance, std::string_view marker = "SXF") {
    number_ += 10;
    text_ += "/*" + std::string(marker) + "\n#" + std::to_string(number_) + " = ";
    text_ += instance;
    text_ += "\n" + std::string(marker) + "*/\n";
    return *this;
  }
  // `levels` figures, each placing the one below twice, the lowest holding what `leaf` added;
  // the sheet places the highest.
  Sfc& doubling(int levels, const std::function<void(Sfc&)>& leaf) {
    leaf(*this);
    add("sfig_org_feature(\\'l0\\','1')");
    for (int i = 1; i < levels; ++i) {
      const std::string below = "l" + std::to_string(i - 1);
      add("sfig_locate_feature('1',\\'" + below + "\\','0.0','0.0','0.0','1.0','1.0')");
      add("sfig_locate_feature('1',\\'" + below + "\\','1.0','0.0','0.0','1.0','1.0')");
      add("sfig_org_feature(\\'l" + std::to_string(i) + "\\','1')");
    }
    add("sfig_locate_feature('1',\\'l" + std::to_string(levels - 1) +
        "\\','0.0','0.0','0.0','1.0','1.0')");
    return *this;
  }
  std::string finish() {
    add("drawing_sheet_feature(\\'S\\','3','1','420','297')");
    return text_ + "ENDSEC;\nEND-ISO-10303-21;\n";
  }

 private:
  std::string text_;
  int number_ = 0;
};

std::string points(int n, const std::function<double(int)>& at) {
  std::string out = "(";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(at(i));
  }
  return out + ")";
}

// The boundary of the known case: four points that do not close, one long edge along y = 0.
std::string openBoundaryFills(int fills, bool hatching) {
  Sfc s;
  s.add("polyline_feature('0','0','0','0','4','(4000000,10,11,0)','(0,0,10,0)')");
  s.add("composite_curve_org_feature('1','1','1','0')");
  for (int i = 0; i < fills; ++i) {
    s.add(hatching ? "fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,2.0,25.0)','1','0',"
                     "'()')"
                   : "fill_area_style_colour_feature('1','1','1','0','()')");
  }
  return s.finish();
}

// A closed polygon of `segments` sides hatched `fills` times.
std::string costlyFills(int segments, int fills) {
  Sfc s;
  auto x = [&](int i) { return 500 * std::cos(2 * kPi * i / segments); };
  auto y = [&](int i) { return 500 * std::sin(2 * kPi * i / segments); };
  s.add("polyline_feature('0','0','0','0','" + std::to_string(segments + 1) + "','" +
        points(segments + 1, x) + "','" + points(segments + 1, y) + "')");
  s.add("composite_curve_org_feature('1','1','1','0')");
  for (int i = 0; i < fills; ++i) {
    s.add("fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,0.5,25.0)','1','0','()')");
  }
  return s.finish();
}

std::string doubled(int levels, const std::function<void(Sfc&)>& leaf) {
  Sfc s;
  s.doubling(levels, leaf);
  return s.finish();
}

const std::string kDimension =
    "linear_dim_feature('1','1','1','1','0.0','0.0','100.0','0.0','1','0.0','-10.0','0.0','-9.0',"
    "'0.0','0.0','1','100.0','-10.0','100.0','-9.0','100.0','0.0','1','9','0.0','0.0','3.0','1',"
    "'9','100.0','0.0','3.0','1','1',\\'100\\','50.0','1.0','3.0','9.0','0.0','0.0','0.0','1',"
    "'1')";

std::string text(std::string_view s, double height, double width) {
  return "text_string_feature('1','1','1',\\'" + std::string(s) + "\\','0.0','0.0','" +
         std::to_string(height) + "','" + std::to_string(width) + "','0.0','0.0','0.0','1','1')";
}

// A clothoid of the most chords a clothoid has: from arc length 100 to 164 with A = 1 at a
// scale of 1, each chord about 0.016 mm; from 100 to 100.3 at a scale of 10^6, where every chord
// is too short to be drawn.
std::string longClothoid(double x) {
  return "clothoid_feature('1','1','1','1','" + std::to_string(x) +
         "','0.0','1.0','0','0.0','100.0','164.0')";
}
std::string undrawnClothoid(double x) {
  return "clothoid_feature('1','1','1','1','" + std::to_string(x) +
         "','0.0','1.0','0','0.0','100.0','100.3')";
}

std::string placement(std::string_view name, double x, double scale) {
  return "sfig_locate_feature('1',\\'" + std::string(name) + "\\','" + std::to_string(x) +
         "','0.0','0.0','" + std::to_string(scale) + "','" + std::to_string(scale) + "')";
}

// One figure of 50 clothoids placed `placements` times, at one scale or each at its own.
std::string clothoidsPlaced(int placements, bool drawn, bool scaleEach) {
  Sfc s;
  for (int i = 0; i < 50; ++i) {
    s.add(drawn ? longClothoid(i) : undrawnClothoid(i * 0.001), "SXF3.1");
  }
  s.add("sfig_org_feature(\\'f\\','1')");
  const double scale = drawn ? 1.0 : 1e6;
  for (int i = 0; i < placements; ++i) s.add(placement("f", i, scale + (scaleEach ? i : 0)));
  return s.finish();
}

// A hatch of a curve of `clothoids` long clothoids, named again as each of its `islands`.
std::string clothoidCurveIslands(int clothoids, int islands, bool visible) {
  Sfc s;
  for (int i = 0; i < clothoids; ++i) s.add(longClothoid(i * 0.001), "SXF3.1");
  s.add(std::string("composite_curve_org_feature('1','1','1','") + (visible ? "1" : "0") + "')");
  std::string ids;
  for (int i = 0; i < islands; ++i) ids += i == 0 ? "1" : ",1";
  s.add("fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,2.0,25.0)','1','" +
        std::to_string(islands) + "','(" + ids + ")')");
  return s.finish();
}

// 100 visible curves of 1000 sides each, and `fills` single-colour fills each naming one of them
// as its outer curve and again as 10^4 islands.
std::string curvesNamedAsIslands(int fills) {
  Sfc s;
  for (int c = 0; c < 100; ++c) {
    auto x = [](int i) { return 100 + 50 * std::cos(2 * kPi * i / 999); };
    auto y = [](int i) { return 100 + 50 * std::sin(2 * kPi * i / 999); };
    s.add("polyline_feature('1','1','1','1','1000','" + points(1000, x) + "','" + points(1000, y) +
          "')");
    s.add("composite_curve_org_feature('1','1','1','1')");
  }
  for (int f = 0; f < fills; ++f) {
    const std::string id = std::to_string(f % 100 + 1);
    std::string ids;
    for (int i = 0; i < 10000; ++i) ids += (i == 0 ? "" : ",") + id;
    s.add("fill_area_style_colour_feature('1','1','" + id + "','10000','(" + ids + ")')");
  }
  return s.finish();
}

// A figure of `lines` lines placed `placements` times: its lines reach the element bound.
std::string linesPlaced(int lines, int placements) {
  Sfc s;
  for (int i = 0; i < lines; ++i) {
    const std::string x = std::to_string(i % 1000);
    s.add("line_feature('1','1','1','1','" + x + ".0','0.0','" + x + ".5','1.0')");
  }
  s.add("sfig_org_feature(\\'f\\','1')");
  for (int i = 0; i < placements; ++i) s.add(placement("f", i, 1));
  return s.finish();
}

// One polyline of `count` points, its coordinates written to six decimals.
std::string hugePolyline(int count) {
  Sfc s;
  auto x = [](int i) { return i * 0.001; };
  auto y = [](int i) { return (i % 100) * 0.01; };
  s.add("polyline_feature('1','1','1','1','" + std::to_string(count) + "','" + points(count, x) +
        "','" + points(count, y) + "')");
  return s.finish();
}

}  // namespace

const std::vector<HostileFile>& hostileFiles() {
  static const std::vector<HostileFile> files = {
      {"OpenBoundarySolidFills/10", [] { return openBoundaryFills(10, false); }},
      {"OpenBoundarySolidFills/100", [] { return openBoundaryFills(100, false); }},
      {"OpenBoundaryHatchings/100", [] { return openBoundaryFills(100, true); }},
      {"ClosedFillsOf2000Sides/2000", [] { return costlyFills(2000, 2000); }},
      {"FiguresDoubling/nothing", [] { return doubled(40, [](Sfc&) {}); }},
      {"FiguresDoubling/line",
       [] {
         return doubled(40, [](Sfc& s) { s.add("line_feature('1','1','1','1','0','0','5','5')"); });
       }},
      {"FiguresDoubling/text256",
       [] { return doubled(40, [](Sfc& s) { s.add(text(std::string(256, 'A'), 3, 300)); }); }},
      {"FiguresDoubling/dimension", [] { return doubled(40, [](Sfc& s) { s.add(kDimension); }); }},
      {"FiguresDoubling/400TextStyles",
       [] {
         return doubled(40, [](Sfc& s) {
           for (int i = 0; i < 400; ++i) s.add(text("AB", 1 + i, 2 + i));
         });
       }},
      {"FiguresDoubling/polyline10000",
       [] {
         return doubled(40, [](Sfc& s) {
           auto x = [](int i) { return static_cast<double>(i); };
           auto y = [](int i) { return static_cast<double>(i % 2); };
           s.add("polyline_feature('1','1','1','1','10000','" + points(10000, x) + "','" +
                 points(10000, y) + "')");
         });
       }},
      {"HugeArcBoundary/100",
       [] {
         Sfc s;
         s.add("arc_feature('0','0','0','0','0.0','0.0','100000000.0','0','0.0','359.0')");
         s.add("composite_curve_org_feature('1','1','1','0')");
         for (int i = 0; i < 100; ++i) {
           s.add(
               "fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,1000000.0,25.0)','1','0',"
               "'()')");
         }
         return s.finish();
       }},
      {"TinyTiles",
       [] {
         Sfc s;
         s.add("polyline_feature('0','0','0','0','5','(0,1000,1000,0,0)','(0,0,1000,1000,0)')");
         s.add("composite_curve_org_feature('1','1','1','0')");
         for (int i = 0; i < 100; ++i) {
           s.add(
               "fill_area_style_tiles_feature('1',\\'sxf_hatch_style_8_symbol\\','1','0.0',"
               "'0.0','1.0','0.0','1.0','90.0','0.005','0.005','0.0','1','0','()')");
         }
         return s.finish();
       }},
      // 50 clothoids whose chords are too short to draw, in one figure placed over and over.
      {"ClothoidsPlaced/2000", [] { return clothoidsPlaced(2000, false, false); }},
      {"ClothoidsPlaced/20000", [] { return clothoidsPlaced(20000, false, false); }},
      {"ClothoidsPlacedEachAtItsScale/2000", [] { return clothoidsPlaced(2000, false, true); }},
      // 50 clothoids of 4096 chords each that are drawn.
      {"LongClothoidsPlaced/2000", [] { return clothoidsPlaced(2000, true, false); }},
      {"ClothoidCurveIslands/100", [] { return clothoidCurveIslands(1000, 100, false); }},
      {"VisibleClothoidCurveIslands/100", [] { return clothoidCurveIslands(1000, 100, true); }},
      {"LinesPlaced/200KB", [] { return linesPlaced(1000, 1000); }},
      {"LinesPlaced/2MB", [] { return linesPlaced(10000, 10000); }},
      {"LinesPlaced/12MB", [] { return linesPlaced(150000, 100); }},
      {"CurvesNamedAsIslands/16MB", [] { return curvesNamedAsIslands(500); }},
      {"HugePolyline/48MB", [] { return hugePolyline(2400000); }},
  };
  return files;
}

}  // namespace plovik::bench
