// The drawing of every SXF kind, through the SXF write operations.
#include "support/every_kind_drawing.h"

#include <gtest/gtest.h>

#include <ostream>

#include "sxf/sxf_file.h"
#include "sxf/tables.h"

namespace plovik::test {

using namespace plovik::sxf;

namespace {

SXFdim_text textAt(double x, double y, int basePoint, double angle) {
  SXFdim_text t;
  t.textFlag = 1, t.font = 1,
  t.text =
      "12\x81\x44"
      "5";  // 12．5
  t.textX = x, t.textY = y, t.height = 3.5, t.width = 10.5, t.spacing = 0.35;
  t.angle = angle, t.slant = 0, t.basePoint = basePoint, t.direction = 1;
  return t;
}

SXFterminator arrowAt(double x, double y, int inOut) {
  return SXFterminator{9, inOut, x, y, 1.5};
}

template <typename R>
R head(R r, int layer, int colour = 1, int lineType = 1, int width = 3) {
  r.layer = layer, r.colour = colour, r.lineType = lineType, r.lineWidth = width;
  return r;
}

}  // namespace

std::string everyKindSfc() {
  std::ostream discard(nullptr);
  SxfFile f(discard);
  f.setClock([] { return SxfTimeStamp{2024, 5, 7, 9, 3, 0}; });
  const auto put = [](int result, int line = __builtin_LINE()) {
    EXPECT_GE(result, 0) << "at line " << line;
  };
  put(f.openForBytes("EVERY.SFC"));
  put(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"A", 1}));
  put(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"\x89\x42\x82\xb5", 0}));  // 隠し, hidden
  put(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"EMPTY", 1}));
  put(f.SXFwrite_table(kTableLayer, SXFlayer_rec{"D-STR", 1}));
  for (auto name : kPreColourNames)
    put(f.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{std::string(name)}));
  put(f.SXFwrite_table(kTableUserColour, SXFuser_colour_rec{12, 34, 56}));
  put(f.SXFwrite_table(kTableUserColour, SXFuser_colour_rec{255, 128, 0}));
  for (auto name : kPreLineTypeNames) {
    put(f.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{std::string(name)}));
  }
  SXFuser_linetype_rec dash{"\x95\xe2\x8f\x95\x90\xfc", 4, {}};  // 補助線
  dash.pitch = {2.0, 0.5, 0.25, 0.5, 0, 0, 0, 0};
  put(f.SXFwrite_table(kTableUserLineType, dash));
  for (double w : {0.13, 0.25, 0.5, 1.4}) put(f.SXFwrite_table(kTableWidth, SXFwidth_rec{w}));
  put(f.SXFwrite_table(kTableWidth, SXFwidth_rec{0.3}));
  put(f.SXFwrite_table(kTableFont,
                       SXFfont_rec{"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"}));
  put(f.SXFwrite_table(kTableFont, SXFfont_rec{"\x82\x6c\x82\x72 \x96\xbe\x92\xa9"}));  // ＭＳ 明朝

  // Composite curves: a square of polylines, a disc of two arcs (hidden), a loop of an elliptic
  // arc and a spline, and one of a clothoid closed by a polyline.
  put(f.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{2, 1, 3, 1}));
  SXFpolyline_rec square;
  square.pointCount = 5, square.xs = {0, 40, 40, 0, 0}, square.ys = {0, 0, 40, 40, 0};
  put(f.SXFwrite_next_feature(square));
  put(f.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{4, 8, 5, 0}));
  SXFarc_rec half;
  half.centerX = 20, half.centerY = 20, half.radius = 5, half.startAngle = 0, half.endAngle = 180;
  put(f.SXFwrite_next_feature(half));
  half.startAngle = 180, half.endAngle = 360;
  put(f.SXFwrite_next_feature(half));
  put(f.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{17, 17, 11, 1}));
  SXFellipse_arc_rec ea;
  ea.centerX = 100, ea.centerY = 20, ea.radiusX = 20, ea.radiusY = 10, ea.direction = 1;
  ea.rotation = 30, ea.startAngle = 0, ea.endAngle = 180;
  put(f.SXFwrite_next_feature(ea));
  SXFspline_rec closing;
  closing.splineFlag = 1, closing.pointCount = 4;
  closing.xs = {82.679492, 90, 110, 117.320508}, closing.ys = {10, 0, 40, 30};
  put(f.SXFwrite_next_feature(closing));
  put(f.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{1, 1, 1, 1}));
  SXFclothoid_rec spiral;
  spiral.baseX = 200, spiral.baseY = 0, spiral.parameter = 50, spiral.direction = 0;
  spiral.angle = 0, spiral.startLength = 0, spiral.endLength = 40;
  put(f.SXFwrite_next_feature(spiral));
  SXFpolyline_rec back;
  back.pointCount = 3, back.xs = {239.2, 230, 200}, back.ys = {8.5, 30, 0};
  put(f.SXFwrite_next_feature(back));

  // A drawing part of every plain feature.
  put(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"\x95\x94\x95\x69", 4}));  // 部品
  put(f.SXFwrite_next_feature(head(SXFline_rec{{}, 0, 0, 10, 5}, 1, 2, 2, 1)));
  SXFpolyline_rec poly = head(SXFpolyline_rec{}, 1, 3, 17, 11);
  poly.pointCount = 3, poly.xs = {0, 5, 10}, poly.ys = {0, 5, 0};
  put(f.SXFwrite_next_feature(poly));
  put(f.SXFwrite_next_feature(head(SXFcircle_rec{{}, 5, 5, 2.5}, 4, 18)));
  SXFarc_rec arc = head(SXFarc_rec{}, 4, 9, 15, 8);
  arc.centerX = 1, arc.centerY = 2, arc.radius = 3, arc.direction = 1;
  arc.startAngle = 30, arc.endAngle = 300;
  put(f.SXFwrite_next_feature(arc));
  arc.direction = 0, arc.startAngle = 350, arc.endAngle = 10;
  put(f.SXFwrite_next_feature(arc));
  put(f.SXFwrite_next_feature(head(SXFellipse_rec{{}, 0, 0, 6, 3, 45}, 1, 16)));
  put(f.SXFwrite_next_feature(head(SXFellipse_arc_rec{{}, 0, 0, 6, 3, 0, 300, 10, 80}, 1)));
  for (const std::int32_t n : {4, 7, 5}) {
    SXFspline_rec s = head(SXFspline_rec{}, 1, 5);
    s.splineFlag = n == 7 ? 0 : 1, s.pointCount = n;
    for (std::int32_t k = 0; k < n; ++k) s.xs.push_back(k * 2.0), s.ys.push_back(k % 2 * 3.0);
    put(f.SXFwrite_next_feature(s));
  }
  put(f.SXFwrite_next_feature(head(SXFclothoid_rec{{}, 0, 0, 30, 1, 15, 5, 25}, 1)));
  SXFmarker_rec marker;
  marker.layer = 1, marker.colour = 6, marker.x = 3, marker.y = 4, marker.markerCode = 6;
  marker.angle = 30, marker.scale = 2;
  put(f.SXFwrite_next_feature(marker));
  for (const std::string_view flag : {"0", "1"}) {
    SXFraw_rec symbol{"EXTERNALLY_DEFINED_SYMBOL", {}};
    symbol.args = {{"1", false},
                   {std::string(flag), false},
                   {flag == "0" ? "0" : "7", false},
                   {"BENCHMARK", true},
                   {"1.000000", false},
                   {"2.000000", false},
                   {"45.0000000000000", false},
                   {"1.50000000000000", false}};
    put(f.SXFwrite_next_feature(symbol));
  }

  // A partial drawing: texts of every base point, turned, slanted, upright; dimensions; leaders;
  // fills; the drawing part placed twice.
  put(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"\x95\x94\x95\xaa\x90\x7d", 1}));
  for (int bp = 1; bp <= 9; ++bp) {
    SXFtext_rec t;
    t.layer = 4, t.colour = 8, t.font = bp % 2 + 1;
    t.text = "\x8c\x9f\x8d\xb8 it's \\";  // 検査 it's \ .
    t.textX = 10.0 * bp, t.textY = 5, t.height = 3.5, t.width = 21, t.spacing = 0.5;
    t.angle = 36.0 * bp, t.slant = bp == 5 ? 15 : 0, t.basePoint = bp;
    t.direction = bp == 9 ? 2 : 1;
    put(f.SXFwrite_next_feature(t));
  }
  SXFlinear_dim_rec lin = head(SXFlinear_dim_rec{}, 4, 7, 1, 1);
  lin.x1 = 0, lin.y1 = 50, lin.x2 = 40, lin.y2 = 60;
  lin.extension1 = {1, 0, 40, 0, 42, 0, 50};
  lin.extension2 = {1, 40, 50, 40, 52, 40, 60};
  lin.terminator1 = arrowAt(0, 50, 1), lin.terminator2 = arrowAt(40, 60, 2);
  lin.textPart = textAt(20, 57, 2, 14.0362434679265);
  put(f.SXFwrite_next_feature(lin));
  lin.extension1.flag = 0, lin.extension2.flag = 0, lin.terminator2.code2 = 0;
  lin.textPart.textFlag = 0, lin.textPart.font = -1, lin.textPart.text.clear();
  put(f.SXFwrite_next_feature(lin));
  SXFangular_dim_rec ang = head(SXFangular_dim_rec{}, 4, 7, 1, 1);
  ang.centerX = 50, ang.centerY = 50, ang.radius = 20, ang.angle1 = 30, ang.angle2 = 120;
  ang.extension1 = {1, 50 + 8.660254, 55, 50 + 10.392305, 56, 50 + 17.320508, 60};
  ang.terminator1 = arrowAt(67.320508, 60, 1), ang.terminator2 = arrowAt(40, 67.320508, 1);
  ang.textPart = textAt(45, 72, 8, 75);
  put(f.SXFwrite_next_feature(ang));
  SXFcurve_dim_rec curveDim = head(SXFcurve_dim_rec{}, 4);
  curveDim.centerX = 50, curveDim.centerY = 50, curveDim.radius = 30;
  curveDim.angle1 = 200, curveDim.angle2 = 250;
  curveDim.terminator1 = arrowAt(21.809, 39.739, 1),
  curveDim.terminator2 = arrowAt(39.739, 21.809, 1);
  curveDim.textPart = textAt(25, 25, 5, 225);
  put(f.SXFwrite_next_feature(curveDim));
  SXFradius_dim_rec rad = head(SXFradius_dim_rec{}, 4);
  rad.x1 = 100, rad.y1 = 100, rad.x2 = 110, rad.y2 = 110;
  rad.terminator = arrowAt(110, 110, 1);
  rad.textPart = textAt(104, 106, 1, 45);
  put(f.SXFwrite_next_feature(rad));
  SXFdiameter_dim_rec dia = head(SXFdiameter_dim_rec{}, 4);
  dia.x1 = 90, dia.y1 = 100, dia.x2 = 110, dia.y2 = 100;
  dia.terminator1 = arrowAt(90, 100, 1), dia.terminator2 = arrowAt(110, 100, 1);
  dia.textPart = textAt(100, 101, 2, 0);
  put(f.SXFwrite_next_feature(dia));
  SXFlabel_rec label = head(SXFlabel_rec{}, 4, 2);
  label.vertexCount = 3, label.xs = {0, 10, 30}, label.ys = {0, 10, 10};
  label.code = 6, label.size = 1.2;
  label.textPart = textAt(12, 11, 1, 0);
  put(f.SXFwrite_next_feature(label));
  label.textPart = SXFdim_text{0, -1, "", 0, 0, 0, 0, 0, 0, 0, 1, 1};
  label.code = 10;
  put(f.SXFwrite_next_feature(label));
  SXFballoon_rec balloon = head(SXFballoon_rec{}, 4, 3);
  balloon.vertexCount = 2, balloon.xs = {60, 70}, balloon.ys = {0, 10};
  balloon.centerX = 74, balloon.centerY = 14, balloon.radius = 5, balloon.code = 7,
  balloon.size = 1;
  balloon.textPart = textAt(74, 14, 5, 0);
  put(f.SXFwrite_next_feature(balloon));
  SXFhatching_rec hatch;
  hatch.layer = 4, hatch.patternCount = 4;
  for (std::size_t k = 0; k < 4; ++k) {
    hatch.colour[k] = 2 + static_cast<std::int32_t>(k), hatch.lineType[k] = 1,
    hatch.lineWidth[k] = 1;
    hatch.startX[k] = k * 0.5, hatch.startY[k] = 0, hatch.spacing[k] = 2,
    hatch.angle[k] = 45 + k * 30.0;
  }
  hatch.outerCurveId = 1, hatch.islandCount = 1, hatch.islandCurveIds = {2};
  put(f.SXFwrite_next_feature(hatch));
  put(f.SXFwrite_next_feature(SXFexternal_hatch_rec{4, "Area_control", 3, 0, {}}));
  put(f.SXFwrite_next_feature(SXFfill_colour_rec{4, 18, 1, 1, {2}}));
  SXFtiles_rec tiles;
  tiles.layer = 4, tiles.name = "sxf_hatch_style_7_symbol", tiles.colour = 5;
  tiles.patternX = 1, tiles.patternY = 2, tiles.vector1 = 10, tiles.vector1Angle = 0;
  tiles.vector2 = 10, tiles.vector2Angle = 90, tiles.scaleX = 0.5, tiles.scaleY = 0.5;
  tiles.baseAngle = 15, tiles.outerCurveId = 4, tiles.islandCount = 0;
  put(f.SXFwrite_next_feature(tiles));
  put(f.SXFwrite_next_feature(SXFsfig_locate_rec{1, "\x95\x94\x95\x69", 5, 6, 30, 2, 1}));
  put(f.SXFwrite_next_feature(SXFsfig_locate_rec{0, "\x95\x94\x95\x69", -5, 6, 0, 1, 1}));

  // A drawing group and a geodetic partial drawing, on the sheet with the others.
  put(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"$$ATRU$$1$$G$$C$$0_0_0", 3}));
  put(f.SXFwrite_next_feature(SXFexternal_hatch_rec{1, "Area_control", 1, 0, {}}));
  put(f.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"SURVEY", 2}));
  put(f.SXFwrite_next_feature(head(SXFline_rec{{}, 30000000, 5000, 30000100, 5100}, 1)));
  put(f.SXFwrite_assembly_name(AssemblyKind::kSheet,
                               SXFsheet_rec{"\x90\x7d\x96\xca-1", 2, 0, 0, 0}));
  put(f.SXFwrite_next_feature(
      SXFsfig_locate_rec{0, "\x95\x94\x95\xaa\x90\x7d", 10, 10, 0, 0.05, 0.05}));
  put(f.SXFwrite_next_feature(SXFsfig_locate_rec{0, "$$ATRU$$1$$G$$C$$0_0_0", 0, 0, 0, 1, 1}));
  put(f.SXFwrite_next_feature(
      SXFsfig_locate_rec{0, "SURVEY", 300, 200, 347.417777777778, 0.001, 0.002}));
  put(f.SXFwrite_next_feature(head(SXFline_rec{{}, 10, 10, 400, 10}, 2)));
  // The title block, last on the sheet as the SXF library writes it.
  SXFraw_rec attribute{"ATTRIBUTE", {}};
  for (const char* s :
       {"\x8e\x96\x8b\xc6", "\x8d\x48\x8e\x96", "A", "T", "1$$3", "\x90\x7d", "1:100"}) {
    attribute.args.push_back({s, true});
  }
  for (const char* s : {"2024", "5", "7"}) attribute.args.push_back({s, false});
  for (const char* s : {"\x8e\xf3\x92\x8d", "\x94\xad\x92\x8d"})
    attribute.args.push_back({s, true});
  put(f.SXFwrite_next_feature(attribute));
  std::string bytes;
  put(f.closeToBytes(bytes));
  return bytes;
}

}  // namespace plovik::test
