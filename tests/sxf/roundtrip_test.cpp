/*
 * Writes drawings with SxfFile and checks them by reading the records back or by searching the
 * bytes. The calls follow a fixed order: open, enter the tables, name an assembly, write its
 * features, then close. Table entries and curves return codes that later records refer to, so the
 * records built here only make sense with the tables written in the same test. Two further tests
 * check which version marker a feature gets and that the header names the same version.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::fixedTime;
using testing::kFont;
using testing::scratchDir;

// These are the codes the round trip test gets back from its tables: layer 1, red 2, continuous 1
// and width 0.25 as 3. Changing the tables there means changing these too.
SXFattr head() {
  return SXFattr{1, 2, 1, 3};
}

// The second value is the font code, so a font must have been entered in the table first.
SXFdim_text dimText(const char* text) {
  return SXFdim_text{1, 1, text, 1.5, 2.5, 3.5, 10.25, 0.5, 90, 0, 5, 1};
}

// One record of every feature kind, with values that survive the six-decimal form exactly.
std::vector<SXFfeature> everyFeature() {
  std::vector<SXFfeature> f;
  SXFline_rec line;
  // Assigning through the base reference sets only the shared attribute codes and leaves the
  // line's own fields alone.
  static_cast<SXFattr&>(line) = head();
  line.startX = -1.5, line.startY = 2.25, line.endX = 100, line.endY = 50.125;
  f.push_back(line);
  SXFpolyline_rec poly;
  static_cast<SXFattr&>(poly) = head();
  // The count has to agree with the length of both lists, since the reader skips a polyline whose
  // list is shorter.
  poly.pointCount = 3, poly.xs = {0, 1, 2}, poly.ys = {0, -1, 4.5};
  f.push_back(poly);
  SXFcircle_rec circle;
  static_cast<SXFattr&>(circle) = head();
  circle.centerX = 3, circle.centerY = 4, circle.radius = 0.5;
  f.push_back(circle);
  SXFarc_rec arc;
  static_cast<SXFattr&>(arc) = head();
  arc.centerX = 1, arc.centerY = 1, arc.radius = 2, arc.direction = 1, arc.startAngle = 30,
  arc.endAngle = 300;
  f.push_back(arc);
  SXFellipse_rec ellipse;
  static_cast<SXFattr&>(ellipse) = head();
  ellipse.radiusX = 4, ellipse.radiusY = 2, ellipse.rotation = 45;
  f.push_back(ellipse);
  SXFellipse_arc_rec earc;
  static_cast<SXFattr&>(earc) = head();
  earc.radiusX = 4, earc.radiusY = 2, earc.direction = 0, earc.rotation = 10, earc.startAngle = 0,
  earc.endAngle = 90;
  f.push_back(earc);
  SXFspline_rec spline;
  static_cast<SXFattr&>(spline) = head();
  spline.splineFlag = 1, spline.pointCount = 4, spline.xs = {0, 1, 2, 3}, spline.ys = {0, 1, 1, 0};
  f.push_back(spline);
  // The text ends in the byte 5C, a backslash, right before the closing marker, which is the hard
  // case for the reader.
  f.push_back(SXFtext_rec{1, 2, 1, "\x8e\x9a\x95\x5c", 10, 20, 3.5, 7, 0.5, 15, 0, 7, 2});
  f.push_back(SXFmarker_rec{1, 2, 5, 6, 3, 0, 0.5});
  SXFlinear_dim_rec lin;
  static_cast<SXFattr&>(lin) = head();
  lin.x1 = 0, lin.y1 = 0, lin.x2 = 10, lin.y2 = 0;
  lin.extension1 = {1, 0, -5, 0, -1, 0, 1};
  lin.extension2 = {0, 10, -5, 10, -1, 10, 1};
  lin.terminator1 = {9, 1, 0, 0, 1};
  lin.terminator2 = {9, 1, 10, 0, 1};
  lin.textPart = dimText("10");
  f.push_back(lin);
  SXFangular_dim_rec ang;
  static_cast<SXFattr&>(ang) = head();
  ang.centerX = 1, ang.radius = 5, ang.angle1 = 0, ang.angle2 = 45;
  ang.terminator1 = {6, 2, 5, 0, 0.5};
  // An empty text with -1 as the font code must come back unchanged as well, not only the filled
  // form from dimText.
  ang.textPart = SXFdim_text{0, -1, "", 0, 0, 0, 0, 0, 0, 0, 1, 1};
  f.push_back(ang);
  SXFcurve_dim_rec arcLength;
  static_cast<SXFattr&>(arcLength) = head();
  arcLength.centerX = 2, arcLength.radius = 8, arcLength.angle1 = 10, arcLength.angle2 = 80;
  // The point lies on the arc at 10 degrees: 2 + 8 cos 10° = 9.878462 and 8 sin 10° = 1.389185.
  // Both are given to six decimals so that they compare equal after reading. The text 9.77 is the
  // length of the 70 degree arc.
  arcLength.terminator1 = {9, 1, 9.878462, 1.389185, 1};
  arcLength.textPart = dimText("9.77");
  f.push_back(arcLength);
  SXFclothoid_rec clothoid;
  static_cast<SXFattr&>(clothoid) = head();
  clothoid.baseX = 100, clothoid.baseY = -20, clothoid.parameter = 60, clothoid.direction = 1;
  clothoid.angle = 15, clothoid.startLength = 0, clothoid.endLength = 45.5;
  f.push_back(clothoid);
  SXFradius_dim_rec rad;
  static_cast<SXFattr&>(rad) = head();
  rad.x2 = 5, rad.terminator = {6, 1, 5, 0, 1}, rad.textPart = dimText("R5");
  f.push_back(rad);
  SXFdiameter_dim_rec dia;
  static_cast<SXFattr&>(dia) = head();
  dia.x1 = -5, dia.x2 = 5, dia.terminator1 = {6, 1, -5, 0, 1}, dia.terminator2 = {6, 1, 5, 0, 1};
  dia.textPart = dimText("D10");
  f.push_back(dia);
  SXFlabel_rec label;
  static_cast<SXFattr&>(label) = head();
  label.vertexCount = 2, label.xs = {0, 5}, label.ys = {0, 5}, label.code = 9, label.size = 1;
  label.textPart = dimText("A");
  f.push_back(label);
  SXFballoon_rec balloon;
  static_cast<SXFattr&>(balloon) = head();
  balloon.vertexCount = 2, balloon.xs = {0, 5}, balloon.ys = {0, 5}, balloon.centerX = 7,
  balloon.centerY = 7, balloon.radius = 2, balloon.code = 7, balloon.size = 0.5;
  balloon.textPart = dimText("1");
  f.push_back(balloon);
  SXFhatching_rec hatch;
  hatch.layer = 1, hatch.patternCount = 2;
  // Only the first two of the four places are in use. The others are zero so that the comparison
  // of whole records holds.
  hatch.colour = {2, 2, 0, 0}, hatch.lineType = {1, 1, 0, 0}, hatch.lineWidth = {3, 3, 0, 0};
  hatch.startX = {1, 2, 0, 0}, hatch.startY = {1, 2, 0, 0}, hatch.spacing = {3, 3, 0, 0};
  hatch.angle = {45, 135, 0, 0};
  // Curves 1 and 2 must exist before this is written; the test creates them ahead of the figure.
  hatch.outerCurveId = 1, hatch.islandCount = 1, hatch.islandCurveIds = {2};
  f.push_back(hatch);
  f.push_back(SXFexternal_hatch_rec{1, "Area_control", 1, 0, {}});
  f.push_back(SXFfill_colour_rec{1, 2, 2, 1, {1}});
  f.push_back(
      SXFtiles_rec{1, "sxf_hatch_style_7_symbol", 2, 0, 0, 200, 0, 200, 90, 1, 1, 0, 1, 0, {}});
  // Raw arguments are compared as text, so 0.000000 would differ from 0. The flag is true for a
  // string and false for a number.
  f.push_back(SXFraw_rec{"EXTERNALLY_DEFINED_SYMBOL",
                         {{"1", false},
                          {"1", false},
                          {"2", false},
                          {"sym", true},
                          {"0.000000", false},
                          {"0.000000", false},
                          {"0.00000000000000", false},
                          {"1.00000000000000", false}}});
  return f;
}

TEST(SxfRoundTripTest, EveryRecordKindReadsBackFieldForField) {
  const auto path = scratchDir("roundtrip") / "ALL.SFC";
  std::ostringstream log;
  const std::vector<SXFfeature> features = everyFeature();
  {
    // The writer has its own scope, so it is closed and gone before a second object opens the same
    // path.
    SxfFile file(log);
    // A fixed time keeps the written file independent of when the test runs.
    file.setClock(fixedTime);
    ASSERT_EQ(file.SXFopen_part21(path, kModeWrite), 0);
    // Success returns the code of the entry. Predefined names have set codes, such as 2 for red,
    // while the first user-defined colour and line type get 17 and the first width of one's own
    // gets 11.
    ASSERT_EQ(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 0}), 1);
    ASSERT_EQ(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"red"}), 2);
    ASSERT_EQ(file.SXFwrite_table(kTableUserColour, SXFuser_colour_rec{10, 20, 30}), 17);
    ASSERT_EQ(file.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 1);
    ASSERT_EQ(file.SXFwrite_table(kTableUserLineType, SXFuser_linetype_rec{"aux", 2, {0.25, 0.75}}),
              17);
    ASSERT_EQ(file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25}), 3);
    ASSERT_EQ(file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.3}), 11);
    ASSERT_EQ(file.SXFwrite_table(kTableFont, SXFfont_rec{kFont}), 1);
    for (int c = 1; c <= 2; ++c) {
      // Curves return their code, 1 and then 2, which the hatch and fill records use. The last
      // field is 0 and then 1, so the two curves can be told apart when read back.
      ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kCurve, SXFcurve_rec{2, 1, 3, c - 1}), c);
      SXFpolyline_rec edge;
      edge.pointCount = 4, edge.xs = {0, 10, 10, 0}, edge.ys = {0, 0, 10, 0};
      ASSERT_EQ(file.SXFwrite_next_feature(edge), 0);
    }
    // Figures and sheets return 0 on success, not a code, because figures are referred to by name.
    ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"part", 4}), 0);
    for (const SXFfeature& f : features) {
      EXPECT_EQ(file.SXFwrite_next_feature(f), 0) << featureKeyword(f) << log.str();
    }
    ASSERT_EQ(
        file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"\x90\x7d", 1, 1, 0, 0}), 0);
    // The placement names the figure "part", which has already been written.
    ASSERT_EQ(file.SXFwrite_next_feature(SXFsfig_locate_rec{1, "part", 5, 6, 30, 0.5, 2}), 0);
    ASSERT_EQ(file.SXFclose_part21(), 0);
  }
  SxfFile file(log);
  ASSERT_EQ(file.SXFopen_part21(path, kModeRead), 0);
  const testing::ReadBack rb = testing::readAll(file);
  // One log serves both objects, so this shows that neither writing nor reading had anything to
  // report.
  EXPECT_EQ(log.str(), "");
  ASSERT_EQ(rb.layers.size(), 1u);
  EXPECT_EQ(rb.layers[0].second, (SXFlayer_rec{"L1", 0}));
  EXPECT_EQ(rb.preColours, std::vector<int>{2});
  ASSERT_EQ(rb.userColours.size(), 1u);
  EXPECT_EQ(rb.userColours[0], (SXFuser_colour_rec{10, 20, 30}));
  EXPECT_EQ(rb.preLineTypes, std::vector<int>{1});
  ASSERT_EQ(rb.userLineTypes.size(), 1u);
  EXPECT_EQ(rb.userLineTypes[0].first, 17);
  EXPECT_EQ(rb.userLineTypes[0].second, (SXFuser_linetype_rec{"aux", 2, {0.25, 0.75}}));
  EXPECT_EQ(rb.widthCodes, (std::vector<int>{3, 11}));
  ASSERT_EQ(rb.fonts.size(), 1u);
  EXPECT_EQ(rb.fonts[0].name, kFont);
  ASSERT_EQ(rb.assemblies.size(), 4u);
  EXPECT_EQ(rb.assemblies[0].id, 1);
  EXPECT_EQ(rb.assemblies[1].id, 2);
  EXPECT_EQ(rb.assemblies[1].curve, (SXFcurve_rec{2, 1, 3, 1}));
  EXPECT_EQ(rb.assemblies[2].figure, (SXFsfig_rec{"part", 4}));
  ASSERT_EQ(rb.assemblies[2].features.size(), features.size());
  for (std::size_t i = 0; i < features.size(); ++i) {
    EXPECT_EQ(rb.assemblies[2].features[i].first, featureKeyword(features[i]));
    // Comparing the variants also compares which type they hold, so a record that came back raw
    // would fail even with the right keyword.
    EXPECT_TRUE(rb.assemblies[2].features[i].second == features[i]) << featureKeyword(features[i]);
  }
  // The sheet was written with size 0 by 0. Its size comes from the paper type and orientation,
  // here A1 landscape.
  EXPECT_EQ(rb.assemblies[3].sheet, (SXFsheet_rec{"\x90\x7d", 1, 1, 841, 594}));
  ASSERT_EQ(rb.assemblies[3].features.size(), 1u);
  EXPECT_TRUE(rb.assemblies[3].features[0].second ==
              SXFfeature(SXFsfig_locate_rec{1, "part", 5, 6, 30, 0.5, 2}));
}

TEST(SxfRoundTripTest, VersionThreeFeaturesGetTheirMarkers) {
  const auto path = scratchDir("markers") / "V3.SFC";
  std::ostringstream log;
  SxfFile file(log);
  file.setClock(fixedTime);
  ASSERT_EQ(file.SXFopen_part21(path, kModeWrite), 0);
  ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{}), 0);
  SXFraw_rec attribute{"ATTRIBUTE", {}};
  // Arguments 7 to 9, counted from 0, are numbers and the other nine are strings holding one
  // space.
  for (int i = 0; i < 12; ++i)
    attribute.args.push_back({i >= 7 && i <= 9 ? "1" : " ", i < 7 || i > 9});
  ASSERT_EQ(file.SXFwrite_next_feature(attribute), 0);
  ASSERT_EQ(file.SXFclose_part21(), 0);
  const std::string bytes = testing::readBytes(path);
  // The sheet was named first, yet the feature has number 10. An assembly takes no number ahead of
  // its members, because its block follows them in the file.
  EXPECT_NE(bytes.find("/*SXF3\r\n#10 = drawing_attribute_feature(\\' \\',"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nSXF3*/\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("$$3.0'"), std::string::npos);
}

TEST(SxfRoundTripTest, ClothoidsTakeTheVersionThreeOneMarkerAndNeedADrawnPart) {
  const auto path = scratchDir("markers31") / "V31.SFC";
  std::ostringstream log;
  SxfFile file(log);
  file.setClock(fixedTime);
  ASSERT_EQ(file.SXFopen_part21(path, kModeWrite), 0);
  // Each of these four entries returns code 1, which the clothoid uses for all its attributes.
  ASSERT_EQ(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"L1", 1}), 1);
  ASSERT_EQ(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"black"}), 1);
  ASSERT_EQ(file.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 1);
  ASSERT_EQ(file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.13}), 1);
  ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{}), 0);
  SXFclothoid_rec c;
  static_cast<SXFattr&>(c) = SXFattr{1, 1, 1, 1};
  // The start length keeps its default, so the drawn part runs from 0 to 30.
  c.parameter = 50, c.endLength = 30;
  ASSERT_EQ(file.SXFwrite_next_feature(c), 0);
  c.startLength = 30;
  EXPECT_LT(file.SXFwrite_next_feature(c), 0);  // nothing to draw
  // The length is valid again here, so the parameter of 0 alone must cause the refusal.
  c.startLength = 0, c.parameter = 0;
  EXPECT_LT(file.SXFwrite_next_feature(c), 0);
  // The two refused records do not spoil the file: closing still succeeds.
  ASSERT_EQ(file.SXFclose_part21(), 0);
  const std::string bytes = testing::readBytes(path);
  // The four table entries took numbers 10 to 40. Lengths are written with six decimals and the
  // angle with fourteen.
  EXPECT_NE(bytes.find("/*SXF3.1\r\n#50 = clothoid_feature('1','1','1','1','0.000000','0.000000',"
                       "'50.000000','0','0.00000000000000','0.000000','30.000000')\r\nSXF3.1*/"),
            std::string::npos)
      << bytes;
  // A single clothoid is enough to raise the version in the header to 3.1, where the attribute
  // test above gets 3.0.
  EXPECT_NE(bytes.find("$$3.1'"), std::string::npos);
}

}  // namespace
}  // namespace plovik::sxf
