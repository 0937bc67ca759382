// What the conversion to JWC writes, as other JWC readers take it: every pen one the colour rule
// gives, fills and boundaries included, and every text line with the text's direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_record.h"
#include "app/pipeline_jwc2sfc.h"
#include "app/pipeline_sfc2jwc.h"
#include "common/atomic_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/sfc2jwc/settings.h"
#include "jwc/reader.h"
#include "support/read_back.h"
#include "support/sfc_text.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// SFC blocks numbered as they are added, after tables that declare all 16 predefined colours
// (codes 1 to 16), the continuous and dashed line types (codes 1 and 2), the widths 0.13 and 0.25
// (codes 1 and 3), layer 1 and a font.
class Blocks {
 public:
  Blocks() {
    for (const char* name :
         {"black", "red", "green", "blue", "yellow", "magenta", "cyan", "white", "deeppink",
          "brown", "orange", "lightgreen", "lightblue", "lavender", "lightgray", "darkgray"}) {
      add(std::string("pre_defined_colour_feature(\\'") + name + "\\')");
    }
    add("pre_defined_font_feature(\\'continuous\\')");
    add("pre_defined_font_feature(\\'dashed\\')");
    add("width_feature('0.130000')");
    add("width_feature('0.250000')");
    add("layer_feature(\\'L1\\','1')");
    add("text_font_feature(\\'F\\')");
  }
  Blocks& add(std::string_view instance) {
    number_ += 10;
    text_ += "/*SXF\n#" + std::to_string(number_) + " = ";
    text_ += instance;
    text_ += "\nSXF*/\n";
    return *this;
  }
  // A composite curve around the square (x0, y0)–(x0 + size, y0 + size).
  Blocks& square(double x0, double y0, double size, int colour, int lineType, int visible) {
    const std::string a = std::to_string(x0), b = std::to_string(x0 + size);
    const std::string c = std::to_string(y0), d = std::to_string(y0 + size);
    add("polyline_feature('0','0','0','0','5','(" + a + "," + b + "," + b + "," + a + "," + a +
        ")','(" + c + "," + c + "," + d + "," + d + "," + c + ")')");
    return add("composite_curve_org_feature('" + std::to_string(colour) + "','" +
               std::to_string(lineType) + "','3','" + std::to_string(visible) + "')");
  }
  Blocks& sheet() { return add("drawing_sheet_feature(\\'S\\','3','1','420','297')"); }
  std::string sfc() const { return test::sfcWith(text_); }

 private:
  std::string text_;
  int number_ = 0;
};

struct Converted {
  bool ok = false;
  fs::path jwc;
  jwc::JwcDrawing drawing;
  std::string notes;
  std::size_t drawableLeftOut = 0;
};

Converted convertSfc(const fs::path& sfc, sfc2jwc::Mapping mapping,
                     const sfc2jwc::SfcToJwcSettings& settings) {
  Converted c;
  RecordingReporter reporter;
  std::ostringstream notes;
  TextNoteSink noteSink(notes);
  c.jwc = fs::path(sfc).replace_extension(".jwc");
  FileCounts counts;
  c.ok = convertSfcFileToJwc(sfc, c.jwc, settings, mapping, {}, reporter, noteSink, &counts);
  c.notes = notes.str();
  c.drawableLeftOut = counts.drawableLeftOut;
  EXPECT_TRUE(reporter.messages.empty()) << sfc;
  if (c.ok) {
    EXPECT_EQ(jwc::readJwcFile(c.drawing, c.jwc, reporter), 1) << sfc;
  }
  return c;
}

Converted convertText(const std::string& name, const std::string& sfc,
                      sfc2jwc::Mapping mapping = sfc2jwc::Mapping::kAutomatic,
                      const sfc2jwc::SfcToJwcSettings& settings = {}) {
  const fs::path path = test::scratchDir("jwc-output-" + name) / (name + ".sfc");
  EXPECT_FALSE(writeFileAtomically(path, sfc));
  return convertSfc(path, mapping, settings);
}

// clang-format off
struct FillPenRow {
  int colour;
  int automaticPen;  // the colour rule with the sixth line colour as "other" pen (index 0)
  int manualPen;     // the pen the manual table below gives the colour's first used row
};
const FillPenRow kFillPenRows[] = {
    {1, 2, 2},  {2, 1, 3},  {3, 3, 4},  {4, 6, 5},  {5, 4, 6},  {6, 5, 1},  {7, 1, 2},  {8, 2, 3},
    {9, 1, 4},  {10, 1, 5}, {11, 1, 6}, {12, 1, 0}, {13, 1, 2}, {14, 1, 3}, {15, 1, 4}, {16, 1, 5},
};
// clang-format on

void PrintTo(const FillPenRow& row, std::ostream* os) {
  *os << "colour " << row.colour;
}

class FillPenTest : public ::testing::TestWithParam<FillPenRow> {};

// A solid fill of each colour over a square, beside a line of the same colour and width 0.25:
// the fill's lines take the pen the line takes, automatic and manual. The manual table gives the
// colour's pairs with widths 0.25 (code 3) and 0.5 (code 5) pens of their own; a fill has no
// width and takes the first used row, code 3.
TEST_P(FillPenTest, SolidFillTakesThePenOfItsColour) {
  const FillPenRow& row = GetParam();
  const std::string colour = std::to_string(row.colour);
  Blocks b;
  b.square(0, 0, 10, 1, 1, 0);
  b.add("fill_area_style_colour_feature('1','" + colour + "','1','0','()')");
  b.add("line_feature('1','" + colour + "','1','3','20.0','0.0','30.0','0.0')");
  b.sheet();

  const Converted automatic = convertText("solid" + colour, b.sfc());
  ASSERT_TRUE(automatic.ok) << automatic.notes;
  ASSERT_EQ(automatic.drawing.readLines.size(), 7u);  // six fill lines, the line
  for (const jwc::JwcLine& l : automatic.drawing.readLines) EXPECT_EQ(l.pen, row.automaticPen);

  sfc2jwc::SfcToJwcSettings settings;
  settings.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  settings.colourWidthUse[sfc2jwc::colourWidthIndex(row.colour, 3)] = {1, row.manualPen};
  settings.colourWidthUse[sfc2jwc::colourWidthIndex(row.colour, 5)] = {4, 6 - row.manualPen};
  const Converted manual =
      convertText("solid-manual" + colour, b.sfc(), sfc2jwc::Mapping::kManualTables, settings);
  ASSERT_TRUE(manual.ok) << manual.notes;
  ASSERT_EQ(manual.drawing.readLines.size(), 7u);
  for (const jwc::JwcLine& l : manual.drawing.readLines) EXPECT_EQ(l.pen, row.manualPen);
}

INSTANTIATE_TEST_SUITE_P(Colours, FillPenTest, ::testing::ValuesIn(kFillPenRows),
                         [](const auto& p) { return "colour" + std::to_string(p.param.colour); });

TEST(FillPenTest, ManualColourWithoutUsedRowTakesTheColourRule) {
  Blocks b;
  b.square(0, 0, 10, 1, 1, 0);
  b.add("fill_area_style_colour_feature('1','13','1','0','()')");
  b.sheet();
  sfc2jwc::SfcToJwcSettings settings;
  settings.otherColourPen = 3;
  // A row of another colour, and one of this colour that no analysis found.
  settings.colourWidthUse[sfc2jwc::colourWidthIndex(12, 1)] = {5, 6};
  settings.colourWidthUse[sfc2jwc::colourWidthIndex(13, 1)] = {0, 6};
  const Converted c =
      convertText("solid-no-row", b.sfc(), sfc2jwc::Mapping::kManualTables, settings);
  ASSERT_EQ(c.drawing.readLines.size(), 6u);
  for (const jwc::JwcLine& l : c.drawing.readLines) EXPECT_EQ(l.pen, 4);
}

// A tiled fill and the visible boundary it names, light blue (13) and dashed (2): the tile pieces
// and the boundary's sides take pen 1 as every light blue element does, the sides the dashed line
// type 4, the pieces the solid line.
TEST(FillPenTest, TilePiecesAndBoundaryTakeThePenOfTheirColour) {
  Blocks b;
  b.square(0, 0, 400, 13, 2, 1);
  b.add(
      "fill_area_style_tiles_feature('1',\\'sxf_hatch_style_7_symbol\\','13','0.0','0.0',"
      "'200.0','0.0','200.0','90.0','1.0','1.0','0.0','1','0','()')");
  b.sheet();
  const Converted c = convertText("tiles", b.sfc());
  ASSERT_TRUE(c.ok) << c.notes;
  ASSERT_GT(c.drawing.readLines.size(), 4u);
  std::size_t dashed = 0;
  for (const jwc::JwcLine& l : c.drawing.readLines) {
    EXPECT_EQ(l.pen, 1);
    if (l.lineType == 4) ++dashed;
  }
  EXPECT_EQ(dashed, 4u);  // the square's sides
}

struct TextRow {
  const char* name;
  double angleDeg;
  int direction;  // 1 horizontal, 2 vertical
};

void PrintTo(const TextRow& row, std::ostream* os) {
  *os << row.name;
}

class OneCharacterTextTest : public ::testing::TestWithParam<TextRow> {};

// A text of one half-width character has no full cell, which once gave its JWC line no length and
// so no angle: a dimension value turned 90° came back horizontal from a round trip. Its line now
// runs half a cell along the text's writing direction, and the text keeps its angle through JWC
// and back to SFC.
TEST_P(OneCharacterTextTest, KeepsItsDirectionThroughJwc) {
  const TextRow& row = GetParam();
  Blocks b;
  b.add("text_string_feature('1','1','1',\\'5\\','100.0','50.0','3.0','2.0','0.0','" +
        std::to_string(row.angleDeg) + "','0.0','1','" + std::to_string(row.direction) + "')");
  b.sheet();
  const Converted c = convertText(std::string("one-char-") + row.name, b.sfc());
  ASSERT_TRUE(c.ok) << c.notes;
  ASSERT_EQ(c.drawing.readTexts.size(), 1u);
  const jwc::JwcText& t = c.drawing.readTexts[0];
  const double dx = t.x2 - t.x1, dy = t.y2 - t.y1;
  EXPECT_GT(std::hypot(dx, dy), 0.1) << row.name;
  // Vertical text writes downwards, 90° clockwise of its angle.
  const double expected = (row.direction == 2 ? row.angleDeg - 90 : row.angleDeg) * kPi / 180;
  EXPECT_NEAR(std::remainder(std::atan2(dy, dx) - expected, 2 * kPi), 0, 1e-4) << row.name;

  // Back to SFC, the text has the angle it had.
  const fs::path back = fs::path(c.jwc).replace_extension(".back.sfc");
  jwc2sfc::JwcToSfcSettings toSfc;
  toSfc.setAutomaticDefaults();
  RecordingReporter reporter;
  std::ostringstream notes;
  TextNoteSink noteSink(notes);
  jwc2sfc::SfcOutputOptions options;
  options.notes = &noteSink;
  ASSERT_TRUE(convertJwcFileToSfc(c.jwc, back, toSfc, false, reporter, options));
  const test::ReadBack r = test::readBack(back);
  const auto texts = r.all<sxf::SXFtext_rec>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(std::remainder(texts[0].angle - row.angleDeg, 360), 0, 0.01) << row.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Angles, OneCharacterTextTest, ::testing::Values(
    TextRow{"deg0", 0, 1}, TextRow{"deg90", 90, 1}, TextRow{"deg30", 30, 1},
    TextRow{"vertical0", 0, 2}, TextRow{"vertical90", 90, 2}, TextRow{"vertical30", 30, 2}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// Pens a JWC drawing of this program may hold: the colour rule gives 0 to 6, and so do the
// manual tables the dialogs fill.
bool penInRange(int pen) {
  return pen >= 0 && pen <= 6;
}

void expectReadersAccept(const Converted& c, const std::string& name) {
  ASSERT_TRUE(c.ok) << name << c.notes;
  const jwc::JwcDrawing& d = c.drawing;
  for (const jwc::JwcLine& l : d.readLines) EXPECT_TRUE(penInRange(l.pen)) << name << " line";
  for (const jwc::JwcArc& a : d.readArcs) EXPECT_TRUE(penInRange(a.pen)) << name << " arc";
  for (const jwc::JwcPoint& p : d.readPoints) EXPECT_TRUE(penInRange(p.pen)) << name << " point";
  for (const jwc::JwcTextKind& k : d.textKinds) EXPECT_TRUE(penInRange(k.pen)) << name << " kind";
  for (const jwc::JwcText& t : d.readTexts) {
    if (d.poolText(t).empty()) continue;
    EXPECT_TRUE(t.x1 != t.x2 || t.y1 != t.y2) << name << " text " << d.poolText(t);
  }
}

// A drawing of every feature kind in each of the 16 colours: lines, polylines, arcs, texts of one
// to a few characters in both directions, dimensions, markers, hatchings, solid and tiled fills
// with visible boundaries, and a figure placed turned and scaled.
std::string generatedDrawing() {
  Blocks b;
  for (int c = 1; c <= 16; ++c) {
    const std::string colour = std::to_string(c);
    const double y = 20.0 * c;
    b.square(300, y, 15, c, 1 + c % 2, c % 2);
  }
  b.add("line_feature('1','3','1','1','0.0','0.0','1.0','1.0')");
  b.add(
      "text_string_feature('1','5','1',\\'A\\','0.0','0.0','2.0','1.0','0.0','45.0','0.0','5',"
      "'1')");
  b.add("sfig_org_feature(\\'part\\','1')");
  for (int c = 1; c <= 16; ++c) {
    const std::string colour = std::to_string(c);
    const std::string y = std::to_string(20.0 * c);
    b.add("line_feature('1','" + colour + "','1','1','0.0','" + y + "','40.0','" + y + "')");
    b.add("polyline_feature('1','" + colour + "','2','3','3','(50,60,70)','(" + y + "," + y +
          ",0)')");
    b.add("circle_feature('1','" + colour + "','1','1','100.0','" + y + "','5.0')");
    b.add("arc_feature('1','" + colour + "','1','1','120.0','" + y + "','5.0','0','30.0','200.0')");
    b.add("text_string_feature('1','" + colour + "','1',\\'" + std::string(1 + c % 4, 'x') +
          "\\','140.0','" + y + "','3.0','2.0','0.0','" + std::to_string(15 * c) + "','0.0','1','" +
          std::to_string(1 + c % 2) + "')");
    b.add("point_marker_feature('1','" + colour + "','160.0','" + y + "','" +
          std::to_string(1 + c % 7) + "','0.0','1.0')");
    b.add("linear_dim_feature('1','" + colour + "','1','1','180.0','" + y + "','240.0','" + y +
          "','1','180.0','0.0','180.0','1.0','180.0','" + y +
          "','1','240.0','0.0','240.0','1.0','240.0','" + y + "','1','9','180.0','" + y +
          "','1.0','1','9','240.0','" + y + "','1.0','1','1',\\'" + std::to_string(c % 10) +
          "\\','210.0','" + y + "','2.5','2.0','0.0','" + std::to_string(90 * (c % 2)) +
          "','0.0','1','1')");
    const std::string curve = std::to_string(c);
    b.add("fill_area_style_hatching_feature('1','1','(" + colour + ",1,3,300.0,0.0,3.0,45.0)','" +
          curve + "','0','()')");
    b.add("fill_area_style_colour_feature('1','" + colour + "','" + curve + "','0','()')");
    b.add("fill_area_style_tiles_feature('1',\\'sxf_hatch_style_8_symbol\\','" + colour +
          "','300.0','0.0','5.0','0.0','5.0','90.0','0.02','0.02','0.0','" + curve + "','0','()')");
  }
  b.add("sfig_locate_feature('1',\\'part\\','10.0','20.0','30.0','0.5','0.5')");
  b.add(
      "text_string_feature('1','9','1',\\'N\\','400.0','280.0','5.0','3.0','0.0','0.0','0.0',"
      "'1','1')");
  b.sheet();
  return b.sfc();
}

// The manual tables as the dialogs leave them: every row a pen, line types as they propose.
sfc2jwc::SfcToJwcSettings dialogTables() {
  sfc2jwc::SfcToJwcSettings s;
  s.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  for (std::size_t k = 0; k < s.jwcTextKinds.size(); ++k) {
    const auto size = static_cast<std::int32_t>(20 + 5 * k);
    s.jwcTextKinds[k] = {size, size, 0, static_cast<std::int32_t>(1 + k % 6)};
  }
  return s;
}

TEST(JwcOutputPropertyTest, EveryPenComesFromTheColourRuleAndEveryTextLineHasALength) {
  const fs::path dir = test::scratchDir("jwc-output-property");
  std::vector<fs::path> sfcFiles = {fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC"};
  ASSERT_FALSE(writeFileAtomically(dir / "generated.sfc", generatedDrawing()));
  sfcFiles.push_back(dir / "generated.sfc");
  for (const char* name : {"floor-plan", "site-plan"}) {
    const fs::path jwc = fs::path(PLOVIK_SOURCE_DIR) / "examples" / (std::string(name) + ".jwc");
    const fs::path sfc = dir / (std::string(name) + ".sfc");
    jwc2sfc::JwcToSfcSettings toSfc;
    toSfc.setAutomaticDefaults();
    RecordingReporter reporter;
    std::ostringstream notes;
    TextNoteSink noteSink(notes);
    jwc2sfc::SfcOutputOptions options;
    options.notes = &noteSink;
    ASSERT_TRUE(convertJwcFileToSfc(jwc, sfc, toSfc, false, reporter, options)) << name;
    sfcFiles.push_back(sfc);
  }
  for (const fs::path& sfc : sfcFiles) {
    const fs::path copy = dir / sfc.filename();
    if (copy != sfc) fs::copy_file(sfc, copy, fs::copy_options::overwrite_existing);
    expectReadersAccept(convertSfc(copy, sfc2jwc::Mapping::kAutomatic, {}),
                        copy.filename().string() + " automatic");
    for (std::int16_t other : {std::int16_t{0}, std::int16_t{5}}) {
      sfc2jwc::SfcToJwcSettings automatic;
      automatic.otherColourPen = other;
      expectReadersAccept(convertSfc(copy, sfc2jwc::Mapping::kAutomatic, automatic),
                          copy.filename().string());
    }
    // A manual run after the analysis, the line colour rows confirmed with pens 1 to 6 in turn.
    sfc2jwc::ColourRowPens rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int32_t>(i % 6);
    RecordingReporter reporter;
    std::ostringstream notes;
    TextNoteSink noteSink(notes);
    const fs::path jwc = fs::path(copy).replace_extension(".manual.jwc");
    Converted manual;
    manual.ok =
        convertSfcFileToJwcWithSettingsFile(copy, jwc, dialogTables(), rows, reporter, noteSink);
    manual.notes = notes.str();
    if (manual.ok) {
      EXPECT_EQ(jwc::readJwcFile(manual.drawing, jwc, reporter), 1);
    }
    expectReadersAccept(manual, copy.filename().string() + " manual");
  }
}

// The texts of a JWC drawing place their strings by 16-bit offsets. A drawing whose strings
// took more than 32 KB was once written with a pool end that read back 65535 bytes, so the file
// was damaged for its reader, and one past 64 KB read back with the wrong strings. Each comes
// back now with every text it holds right, and texts past 65535 bytes are left out with a word.
TEST(JwcTextPoolTest, EveryTextWrittenReadsBackWithItsOwnString) {
  struct Row {
    const char* name;
    int texts;  // of 10 characters, 11 pool bytes each
    std::size_t leftOut;
  };
  const Row rows[] = {{"past-32k", 3000, 0}, {"at-64k", 5957, 0}, {"past-64k", 6000, 43}};
  for (const Row& row : rows) {
    Blocks b;
    for (int i = 0; i < row.texts; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "T%09d", i);
      b.add(std::string("text_string_feature('1','1','1',\\'") + text + "\\','" +
            std::to_string(5 + (i % 50) * 8) + "','" + std::to_string(5 + (i / 50) * 2) +
            "','3.0','2.0','0.0','0.0','0.0','1','1')");
    }
    b.sheet();
    const Converted c = convertText(std::string("pool-") + row.name, b.sfc());
    ASSERT_TRUE(c.ok) << row.name;
    const std::size_t written = static_cast<std::size_t>(row.texts) - row.leftOut;
    ASSERT_EQ(c.drawing.readTexts.size(), written) << row.name;
    std::vector<char> seen(static_cast<std::size_t>(row.texts), 0);
    for (const jwc::JwcText& t : c.drawing.readTexts) {
      const std::string_view text = c.drawing.poolText(t);
      ASSERT_EQ(text.size(), 10u) << row.name;
      ASSERT_EQ(text[0], 'T') << row.name;
      const auto i = static_cast<std::size_t>(std::stoi(std::string(text.substr(1))));
      ASSERT_LT(i, seen.size()) << row.name;
      EXPECT_EQ(seen[i], 0) << row.name << ": " << text << " twice";
      seen[i] = 1;
    }
    EXPECT_EQ(c.drawableLeftOut, row.leftOut) << row.name << c.notes;
    if (row.leftOut > 0) {
      const std::string note = "TEXT : " + std::to_string(row.leftOut) + " : ";
      EXPECT_NE(c.notes.find(note), std::string::npos) << row.name << c.notes;
    }
  }
}

}  // namespace
}  // namespace plovik::app
