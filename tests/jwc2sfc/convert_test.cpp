#include "convert/jwc2sfc/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/pipeline_jwc2sfc.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "jwc/reader.h"
#include "jwc/writer.h"
#include "support/passes_check.h"
#include "support/read_back.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"
#include "sxf/records.h"
#include "sxf/sxf_file.h"

namespace plovik::jwc2sfc {
namespace {

namespace fs = std::filesystem;
using jwc::JwcArc;
using jwc::JwcLine;
using jwc::JwcPoint;
using jwc::JwcText;

constexpr std::uint32_t kDeg = jwc::kAngleUnitsPerDegree;
// "補助線", "あい" and "表" in Shift_JIS.
const std::string kAuxiliary = "\x95\xe2\x8f\x95\x90\xfc";
// Two characters of two bytes each; text sizes count them as one full cell apiece.
const std::string kTwoWide = "\x82\xa0\x82\xa2";
const std::string kHyo = "\x95\x5c";

// A fixed time for the file header, so that two conversions of one drawing can be compared byte
// for byte.
sxf::SxfTimeStamp fixedTime() {
  return {2024, 5, 6, 7, 8, 9};
}

using test::ReadBack;
using test::readBack;

// Shared state for the tests. The members keep their contents between conversions, so a test with
// several cases clears the lists, messages or notes it looks at before each one.
class ConvertTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // A3 drawn with one drawing unit per millimetre.
    drawing_.title = "plan";
    // Code 3 has a long side of 420 mm and the drawing gets 420 units along it, so the scale is 1
    // and expected coordinates equal the input unless a test changes this.
    drawing_.headerValues[jwc::kPaperCodeIndex] = 3;
    drawing_.headerValues[jwc::kPaperLongSideUnitsIndex] = 420;
    settings_.setAutomaticDefaults();
  }
  // Whatever a test made of its drawing, the file is one a strict reader takes.
  void TearDown() override { test::expectEverySfcPassesCheck(dir_); }
  fs::path out() const { return dir_ / "out.sfc"; }

  ConvertResult convert(bool manual = false) { return convertTo(out(), manual); }
  // Notes go to `notes_` through `sink_` and the clock is fixed. Only the path varies, so a test
  // can convert the same drawing to two places.
  ConvertResult convertTo(const fs::path& path, bool manual = false) {
    SfcOutputOptions options;
    options.notes = &sink_;
    options.clock = fixedTime;
    return convertJwcToSfc(manual, drawing_, settings_, path, reporter_, options);
  }
  // Converts and reads back, expecting a file that reads without a single error line.
  ReadBack roundTrip(bool manual = false) {
    // The checks are of the kind that go on after a failure, so a caller still gets whatever could
    // be read.
    const ConvertResult result = convert(manual);
    EXPECT_TRUE(result.ok());
    ReadBack rb = readBack(out());
    EXPECT_TRUE(rb.opened);
    EXPECT_EQ(rb.errors, "");
    return rb;
  }

  // Elements are given in file order; the read lists hold the last one at their back.
  void addLine(float x1, float y1, float x2, float y2, std::uint8_t lineType = 1,
               std::uint8_t pen = 1, std::uint8_t layer = 0) {
    drawing_.readLines.push_back({x1, y1, x2, y2, lineType, pen, layer, 0, 0});
  }
  void addArc(JwcArc arc) { drawing_.readArcs.push_back(arc); }
  void addText(const std::string& s, float x1, float y1, float x2, float y2, std::uint8_t kind,
               std::uint16_t flags = 0, std::uint8_t layer = 0) {
    JwcText t;
    t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
    // The pool's length before the text is added is the offset at which the text will start, so
    // this must come before the bytes are appended.
    t.textOffset = static_cast<std::uint32_t>(drawing_.textPool.size());
    t.kind = kind;
    t.layer = layer;
    t.flags = flags;
    drawing_.textPool += s;
    drawing_.textPool += '\0';
    drawing_.readTexts.push_back(t);
  }
  void addPoint(float x, float y, std::uint8_t pen = 1, std::uint8_t flags = 0,
                std::uint8_t layer = 0) {
    // In the record the layer comes before the pen, unlike in this helper's parameters.
    drawing_.readPoints.push_back({x, y, layer, pen, flags, 0});
  }
  void setLayerName(std::size_t layer, std::string_view name) {
    // Clearing first removes the rest of a longer earlier name. A name of 8 bytes fills the field
    // without a NUL, and anything beyond is dropped.
    drawing_.layerNames[layer] = {};
    for (std::size_t k = 0; k < name.size() && k < jwc::kLayerNameSize; ++k) {
      drawing_.layerNames[layer][k] = name[k];
    }
  }

  jwc::JwcDrawing drawing_;
  JwcToSfcSettings settings_;
  RecordingReporter reporter_;
  // Must stand before `sink_`, which is built from it; members are constructed in the order they
  // are declared.
  std::ostringstream notes_;
  TextNoteSink sink_{notes_};
};

// ---- Frame: tables, figure, sheet ----------------------------------------------------------

TEST_F(ConvertTest, EmptyDrawingGivesTablesAnEmptyFigureTheSheetAndOnePlacement) {
  // Even without elements the tables of colours, line types, widths and fonts are written, as are
  // one empty figure, a sheet and the placement of the figure on it.
  const ReadBack rb = roundTrip();
  EXPECT_TRUE(rb.layers.empty());
  EXPECT_EQ(rb.preColours.size(), 16u);
  // Eight distinct line types by default (read in code order) and the auxiliary line; every pen
  // 0.13 mm.
  EXPECT_EQ(rb.lineTypes, (std::vector<int>{1, 2, 3, 4, 5, 7, 10, 12, 17}));
  ASSERT_EQ(rb.userLineTypes.size(), 1u);
  EXPECT_EQ(rb.userLineTypes[0].second.name, kAuxiliary);
  EXPECT_EQ(rb.widthCodes, (std::vector<int>{1}));
  EXPECT_EQ(
      rb.fonts,
      (std::vector<sxf::SXFfont_rec>{{"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"}}));
  EXPECT_EQ(rb.figureNames, (std::vector<std::string>{"sfig"}));
  EXPECT_TRUE(rb.figure.empty());
  EXPECT_EQ(rb.sheet.name, "plan");
  EXPECT_EQ(rb.sheet.paperType, 3);
  EXPECT_EQ(rb.sheet.orientation, 1);
  ASSERT_EQ(rb.sheetMembers.size(), 1u);
  EXPECT_EQ(std::get<sxf::SXFsfig_locate_rec>(rb.sheetMembers[0]),
            (sxf::SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}));
  EXPECT_TRUE(reporter_.messages.empty());
  EXPECT_EQ(notes_.str(), "");
}

TEST_F(ConvertTest, OutputIsTheSameByteForByteWithAFixedClock) {
  addLine(0, 0, 10, 10);
  addText("abc", 1, 2, 3, 2, 3);
  ASSERT_TRUE(convert().ok());
  std::string first, second;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(out(), first, ec));
  ASSERT_TRUE(convertTo(dir_ / "again.sfc").ok());
  ASSERT_TRUE(readWholeFile(dir_ / "again.sfc", second, ec));
  // The header writes the fixed time without leading zeros.
  EXPECT_NE(first.find("2024-5-6T7:8:9"), std::string::npos) << first.substr(0, 400);
  // Only the file name in the header differs.
  const auto strip = [](std::string s, std::string_view name) {
    // Removes the first occurrence of the file name. `erase` throws if the name is not found, so a
    // header without it fails the test too.
    s.erase(s.find(name), name.size());
    return s;
  };
  EXPECT_EQ(strip(first, "out.sfc"), strip(second, "again.sfc"));
}

// A drawing whose file is large enough to be written while it is put together: handed over in
// memory it is the same file, and nothing appears at its path (the preview converts this way).
TEST_F(ConvertTest, LargeDrawingConvertedIntoMemoryWritesNoFile) {
  // Enough lines for a file of more than 4 MB, which is checked below.
  for (int i = 0; i < 60'000; ++i) {
    const auto f = static_cast<float>(i);
    addLine(f, 0, f, 100);
  }
  ASSERT_TRUE(convert().ok());
  std::string written;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(out(), written, ec));
  ASSERT_GT(written.size(), std::size_t{4} << 20);
  const fs::path elsewhere = dir_ / "memory.sfc";
  std::string bytes;
  SfcOutputOptions options;
  options.notes = &sink_;
  options.clock = fixedTime;
  // With `bytes` set the file is handed over in this string. The first such run names the same
  // path as the file already written, as the header contains the file name and the bytes could not
  // match otherwise.
  options.bytes = &bytes;
  ASSERT_TRUE(convertJwcToSfc(false, drawing_, settings_, out(), reporter_, options).ok());
  EXPECT_EQ(bytes, written);
  ASSERT_TRUE(convertJwcToSfc(false, drawing_, settings_, elsewhere, reporter_, options).ok());
  EXPECT_FALSE(fs::exists(elsewhere));
  // Only out.sfc may be in the folder, so a temporary file left behind would be noticed too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Paper codes: the sheet type SXF accepts and the long side the scale comes from.
TEST_F(ConvertTest, PaperCodeGivesSheetAndScale) {
  // The code is a double like all header values. Codes that are not whole or lie outside the known
  // range, such as 2.5 and -1, are expected to give the same sheet as code 7: type 9 with 1189 by
  // 841 mm.
  struct Row {
    double code;
    int type, horizontal, vertical;
    double longSide;
  };
  // clang-format off
  const Row rows[] = {
      {0, 0, 1189, 841, 1189},   {1, 1, 841, 594, 841},     {2, 2, 594, 420, 594},
      {4, 4, 297, 210, 297},
      {7, 9, 1189, 841, 1189},   {2.5, 9, 1189, 841, 1189}, {-1, 9, 1189, 841, 1189},
      {8, 9, 1682, 1189, 1682},  {9, 9, 2378, 1682, 2378},  {10, 9, 3364, 2378, 3364},
      {11, 9, 4756, 3364, 4756}, {12, 9, 10000, 7071, 10000},
      {13, 9, 50000, 35355, 50000}, {14, 9, 100000, 70711, 100000},
  };
  // clang-format on
  drawing_.headerValues[jwc::kPaperLongSideUnitsIndex] = 1000;
  // The line is as long as the 1000 units of the long side, so its end in the file equals the
  // sheet's long side in millimetres, whatever the code.
  addLine(0, 0, 1000, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    drawing_.headerValues[jwc::kPaperCodeIndex] = row.code;
    const ReadBack rb = roundTrip();
    EXPECT_EQ(rb.sheet.paperType, row.type);
    EXPECT_EQ(rb.sheet.spare1, row.horizontal);
    EXPECT_EQ(rb.sheet.spare2, row.vertical);
    const auto lines = rb.all<sxf::SXFline_rec>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].endX, row.longSide);
  }
}

// Code 2 has a long side of 594 mm, so the scale is 594 / 518. The end point (518, 259) becomes
// (594, 297), the second value being half of the first.
TEST_F(ConvertTest, ScaleIsLongSideOverDrawingUnits) {
  drawing_.headerValues[jwc::kPaperCodeIndex] = 2;
  drawing_.headerValues[jwc::kPaperLongSideUnitsIndex] = 518;
  addLine(0, 0, 518, 259);
  const auto lines = roundTrip().all<sxf::SXFline_rec>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].endX, 594.0, 1e-6);
  EXPECT_NEAR(lines[0].endY, 297.0, 1e-6);
}

TEST_F(ConvertTest, DrawingWithoutUsableScaleIsRefusedAsDamaged) {
  // Zero, a negative and a NaN length cannot give a positive finite scale. NaN needs care of its
  // own because every ordering comparison with it is false.
  for (double units : {0.0, -420.0, std::nan("")}) {
    drawing_.headerValues[jwc::kPaperLongSideUnitsIndex] = units;
    reporter_.messages.clear();
    EXPECT_EQ(convert().status, ConvertStatus::kDamaged);
    EXPECT_EQ(reporter_.messages, (std::vector<std::string>{std::string(msg::kDamagedFile)}));
    EXPECT_FALSE(fs::exists(out()));
  }
}

// An empty title is replaced by the output's file name without its extension, so the sheet still
// gets a name.
TEST_F(ConvertTest, UnnamedDrawingNamesItsSheetAfterTheOutputFile) {
  drawing_.title.clear();
  addLine(0, 0, 10, 0);
  const ReadBack rb = roundTrip();
  EXPECT_EQ(rb.sheet.name, "out");
  EXPECT_EQ(rb.figure.size(), 1u);
}

TEST_F(ConvertTest, SheetNameIsTheTitleUpToItsFirstNul) {
  // The length of 12 keeps the NUL and the text behind it in the title; from a plain C string only
  // "first" would arrive and the test would show nothing.
  drawing_.title = std::string("first\0second", 12);
  EXPECT_EQ(roundTrip().sheet.name, "first");
}

// The SXF layer names what it finds on the way (no folder; a file in its place) on every system.
TEST_F(ConvertTest, MissingFolderIsAnOpenErrorAndWritesNothing) {
  const fs::path path = dir_ / "no such folder" / "out.sfc";
  const ConvertResult result = convertTo(path);
  EXPECT_EQ(result.status, ConvertStatus::kCannotOpen);
  EXPECT_EQ(reporter_.messages, (std::vector<std::string>{std::string(msg::kFileOpenError)}));
  EXPECT_EQ(reporter_.details,
            (std::vector<MessageDetail>{
                {path, std::make_error_code(std::errc::no_such_file_or_directory).message()}}));
  EXPECT_NE(notes_.str().find("SXFopen_part21 : "), std::string::npos) << notes_.str();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ConvertTest, OutputThatCannotBeWrittenIsReportedAsAFailure) {
  // A folder stands where the file should go.
  fs::create_directories(out());
  // A folder at the target path lets the conversion run through and fail at the end, when the
  // finished file is to be put there.
  const ConvertResult result = convert();
  EXPECT_EQ(result.status, ConvertStatus::kCannotWrite);
  EXPECT_EQ(reporter_.messages, (std::vector<std::string>{std::string(msg::kFileOpenError)}));
  EXPECT_EQ(reporter_.details, (std::vector<MessageDetail>{{out(), "Is a directory"}}));
  EXPECT_NE(notes_.str().find("SXFclose_part21 : "), std::string::npos) << notes_.str();
}

// ---- Layers --------------------------------------------------------------------------------

TEST_F(ConvertTest, UsedLayersAreNamedByTheRuleAndStayUnique) {
  // `named` sets the names, `used` the layers that get a point and so appear in the file. They
  // differ on purpose, since a name on an unused layer still counts as taken.
  struct Row {
    const char* label;
    std::vector<std::pair<std::size_t, std::string>> named;  // layer, name
    std::vector<std::size_t> used;
    std::vector<std::string> expected;  // in layer order
  };
  // In "rule repeats a name", layer 2 would turn its second "A" into "A1", but layer 0 already has
  // that name, so it ends as "A12". An 8-byte name may grow to 9 bytes, as the JWC field length
  // does not bind the output.
  const Row rows[] = {
      {"same name twice", {{0, "A"}, {3, "A"}}, {0, 3}, {"A", "A1"}},
      {"all empty", {}, {0, 1, 5}, {"Dummy_layer2", "2", "3"}},
      {"unused layers count too", {{0, "A"}, {1, "A"}}, {1}, {"A1"}},
      {"eight bytes", {{0, "ABCDEFGH"}, {1, "ABCDEFGH"}}, {0, 1}, {"ABCDEFGH", "ABCDEFGH1"}},
      {"rule repeats a name", {{0, "A1"}, {1, "A"}, {2, "A"}}, {0, 1, 2}, {"A1", "A", "A12"}},
      {"empty after a real name",
       {{0, "2"}, {1, ""}, {2, ""}},
       {0, 1, 2},
       {"2", "Dummy_layer2", "23"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    drawing_.layerNames = {};
    drawing_.readPoints.clear();
    for (const auto& [layer, name] : row.named) setLayerName(layer, name);
    // A point is the simplest way to make a layer used, and its order shows below which entry it
    // refers to.
    for (std::size_t layer : row.used) addPoint(0, 0, 1, 0, static_cast<std::uint8_t>(layer));
    const ReadBack rb = roundTrip();
    std::vector<std::string> names;
    for (const auto& [id, layer] : rb.layers) names.push_back(layer.name);
    EXPECT_EQ(names, row.expected);
    // Every point refers to its own layer's entry.
    const auto points = rb.all<sxf::SXFmarker_rec>();
    ASSERT_EQ(points.size(), row.used.size());
    // With three used layers, point 0 must refer to entry 3 and point 2 to entry 1: entries are
    // numbered from 1 in layer order while the points arrive in reverse.
    for (std::size_t k = 0; k < points.size(); ++k) {
      // The points come from the head of the list: the last used layer first.
      EXPECT_EQ(points[k].layer, static_cast<int>(row.used.size() - k));
    }
  }
}

// ---- Colours, line types, widths -----------------------------------------------------------

TEST_F(ConvertTest, PensAndLineTypesOutsideTheTablesAreDrawnLikePenOneAndContinuous) {
  // No JWC line type maps to "continuous", so it must be declared for the unknown ones.
  settings_.sfcLineType = {1, 6, 2, 1, 9, 3, 11, 4};
  // The settings count from 0 and the codes in the file from 1, so the 3 for pen 1 is written as
  // colour 4 and the width 4 below as code 5.
  settings_.penColour = {3, 1, 2, 3, 4, 5};
  settings_.penWidth = {4, 0, 0, 0, 0, 0};
  // The end point says where a line came from: x is 10 for the pen cases and 20 for the line type
  // cases, y is the number under test.
  for (int pen : {0, 7, 8, 9})
    addLine(0, 0, 10, static_cast<float>(pen), 1, static_cast<std::uint8_t>(pen));
  for (int type : {0, 10, 255})
    addLine(0, 0, 20, static_cast<float>(type), static_cast<std::uint8_t>(type), 2);
  const ReadBack rb = roundTrip();
  const auto lines = rb.all<sxf::SXFline_rec>();
  ASSERT_EQ(lines.size(), 7u);
  for (const auto& line : lines) {
    SCOPED_TRACE(line.endY);
    if (line.endX == 10) {
      EXPECT_EQ(line.colour, 4);     // blue, pen 1's colour
      EXPECT_EQ(line.lineWidth, 5);  // 0.5 mm, pen 1's width
      EXPECT_EQ(line.lineType, 2);   // line type 1 chose "dashed"
    } else {
      EXPECT_EQ(line.colour, 2);
      EXPECT_EQ(line.lineType, 1);  // continuous
    }
  }
  // The lines refer to code 1, so the table has to declare it although no setting chose it.
  EXPECT_NE(std::find(rb.lineTypes.begin(), rb.lineTypes.end(), 1), rb.lineTypes.end());
}

// Several JWC types or pens may choose the same entry. Declaring it once is enough, and the
// elements must refer to that one instead of to a second copy.
TEST_F(ConvertTest, LineTypesAndWidthsChosenTwiceShareTheFirstEntry) {
  settings_.sfcLineType = {3, 3, 0, 3, 0, 14, 20, -1};  // 20 and -1 fall back to continuous
  settings_.penWidth = {2, 2, 5, 2, 5, 9};              // 9 falls back to 0.13 mm
  // Again x separates the two groups and y carries the type or pen. Type 9 has no setting of its
  // own; it is the auxiliary line, code 17.
  for (std::uint8_t type = 1; type <= 9; ++type) addLine(0, 0, 10, type, type, 1);
  for (std::uint8_t pen = 1; pen <= 6; ++pen) addLine(0, 0, 20, pen, 1, pen);
  const ReadBack rb = roundTrip();
  EXPECT_EQ(rb.lineTypes, (std::vector<int>{1, 4, 15, 17}));
  EXPECT_EQ(rb.widthCodes, (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(notes_.str(), "");  // nothing refused
  // Indexed by type and pen, both counted from 1, so element 0 remains 0 in the expected lists.
  std::vector<int> types(10), widths(7);
  for (const auto& line : rb.all<sxf::SXFline_rec>()) {
    if (line.endX == 10) types[static_cast<std::size_t>(line.endY)] = line.lineType;
    if (line.endX == 20) widths[static_cast<std::size_t>(line.endY)] = line.lineWidth;
  }
  EXPECT_EQ(types, (std::vector<int>{0, 4, 4, 1, 4, 1, 15, 1, 1, 17}));
  EXPECT_EQ(widths, (std::vector<int>{0, 3, 3, 6, 3, 6, 1}));
}

// The flag of a dimension point overrides the pen, even a pen without a table entry, while any
// other flag bit leaves the pen in charge.
TEST_F(ConvertTest, PointColourComesFromItsPenUnlessItIsARealDimensionPoint) {
  struct Row {
    std::uint8_t pen, flags;
    int colour;
  };
  // clang-format off
  const Row rows[] = {
      {1, 0, 1}, {2, 0, 2}, {6, 0, 6},
      {0, 0, 1}, {9, 0, 1},                  // no table entry: pen 1
      {2, jwc::kDimensionPointFlag, 6},      // magenta whatever the pen
      {9, jwc::kDimensionPointFlag, 6},
      {2, 0x01, 2},                          // other bits mean nothing
  };
  // clang-format on
  for (const Row& row : rows) addPoint(1, 2, row.pen, row.flags);
  const auto points = roundTrip().all<sxf::SXFmarker_rec>();
  ASSERT_EQ(points.size(), std::size(rows));
  for (std::size_t k = 0; k < points.size(); ++k) {
    // The points come back last one first, so the row is looked up from the end.
    const Row& row = rows[std::size(rows) - 1 - k];
    SCOPED_TRACE(k);
    EXPECT_EQ(points[k].colour, row.colour);
    EXPECT_EQ(points[k].markerCode, 3);
    EXPECT_EQ(points[k].x, 1.0);
    EXPECT_EQ(points[k].y, 2.0);
    // The scale must be positive yet so small that the marker has no visible size.
    EXPECT_GT(points[k].scale, 0.0);
    EXPECT_LT(points[k].scale, 1e-13);
  }
}

// ---- Lines ---------------------------------------------------------------------------------

TEST_F(ConvertTest, LinesWithinTheToleranceAreLeftOut) {
  drawing_.headerValues[jwc::kPaperLongSideUnitsIndex] = 4200;  // 0.1 mm per unit
  // A line is dropped only if it stays within 0.0001 mm on both axes. At 0.1 mm per unit, 0.0009
  // units are 0.00009 mm and vanish, while 0.0015 units are 0.00015 mm and remain, even with
  // nothing along the other axis.
  addLine(5, 5, 5, 5);                                          // no length
  addLine(0, 0, 0.0009f, 0.0009f);                              // 0.00009 mm on both axes
  addLine(0, 0, 0.002f, 0);                                     // twice the tolerance along x
  addLine(0, 0, 0, 0.0015f);                                    // beyond it along y
  const ConvertResult result = convert();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.features, 2u);
  // Skipped lines are counted here but leave no note, as the empty stream below shows.
  EXPECT_EQ(result.skipped, 2u);
  const auto lines = readBack(out()).all<sxf::SXFline_rec>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].endY, 0.00015, 1e-6);
  EXPECT_NEAR(lines[1].endX, 0.0002, 1e-6);
  EXPECT_EQ(notes_.str(), "");
}

// ---- Arcs ----------------------------------------------------------------------------------

struct ArcRow {
  const char* label;
  std::uint16_t flatness;
  // Wider than the 32-bit fields of the file, so a row can write -90 degrees or more than a full
  // turn directly; `field` brings them into the stored form.
  std::int64_t start, end, tilt;  // 1/65536 degree, as signed values
  const char* keyword;            // "" when the arc is left out
  // 0 is counter-clockwise, 1 clockwise. The smaller angle is written first, and the direction
  // tells which way the arc runs.
  int direction;
  double a, b, rotation;  // start and end angle as written, rotation of ellipses
  const char* note;       // expected note text, "" for none
};

std::uint32_t field(std::int64_t units) {
  // A negative angle wraps modulo 2^32: -90 degrees is -5898240 units and is stored as 0xFFA60000.
  return static_cast<std::uint32_t>(units);
}

TEST_F(ConvertTest, ArcsBecomeCirclesArcsEllipsesOrEllipticArcs) {
  // In circular arcs the tilt is added to both angles before they are brought into 0 to 360: 300
  // to 30 tilted by 90 becomes 30 to 120, and 10 to 20 tilted by -30 becomes 340 to 350. Elliptic
  // arcs keep their angles and write the tilt as a rotation. An extent of 3 units is about 0.00005
  // degrees: alone it is dropped, and missing from a full turn it is filled up.
  constexpr std::int64_t D = kDeg;
  // clang-format off
  const ArcRow rows[] = {
      {"full circle", 10000, 0, 0, 0, "CIRCLE", 0, 0, 0, 0, ""},
      {"0 to 360 is full", 10000, 0, 360 * D, 0, "CIRCLE", 0, 0, 0, 0, ""},
      {"ccw arc", 10000, 30 * D, 120 * D, 0, "ARC", 0, 30, 120, 0, ""},
      {"300 to 30", 10000, 300 * D, 30 * D, 0, "ARC", 1, 30, 300, 0, ""},
      {"300 to 30 tilted 90", 10000, 300 * D, 30 * D, 90 * D, "ARC", 0, 30, 120, 0, ""},
      {"negative start", 10000, -90 * D, 0, 0, "ARC", 1, 0, 270, 0, ""},
      {"two turns and more", 10000, 765 * D, 800 * D, 0, "ARC", 0, 45, 80, 0, ""},
      {"negative tilt", 10000, 10 * D, 20 * D, -30 * D, "ARC", 0, 340, 350, 0, ""},
      {"half degrees", 10000, D / 2, 90 * D + D / 4, 0, "ARC", 0, 0.5, 90.25, 0, ""},
      {"full ellipse", 5000, 0, 0, 30 * D, "ELLIPSE", 0, 0, 0, 30, ""},
      {"ellipse tilted 400", 5000, 0, 0, 400 * D, "ELLIPSE", 0, 0, 0, 40, ""},
      {"ellipse tilted -45", 5000, 0, 0, -45 * D, "ELLIPSE", 0, 0, 0, 315, ""},
      {"elliptic arc keeps its angles", 5000, 10 * D, 100 * D, 30 * D, "ELLIPSE_ARC", 0, 10, 100, 30, ""},
      {"elliptic arc clockwise", 5000, 100 * D, 10 * D, 0, "ELLIPSE_ARC", 1, 10, 100, 0, ""},
      {"tilt 400 reduced", 5000, 10 * D, 100 * D, 400 * D, "ELLIPSE_ARC", 0, 10, 100, 40, ""},
      {"no visible extent", 10000, 10 * D, 10 * D + 3, 0, "", 0, 0, 0, 0, "element of no visible extent skipped"},
      {"nearly full", 10000, 10 * D + 3, 10 * D, 0, "CIRCLE", 0, 0, 0, 0, "arc of nearly a full turn written whole"},
      {"nearly full after the tilt", 10000, 3, 360 * D - 3, 180 * D, "CIRCLE", 0, 0, 0, 0, "arc of nearly a full turn written whole"},
      {"tiny across 0 is written", 10000, 360 * D - 3, 3, 0, "ARC", 1, 3.0 / D, 360 - 3.0 / D, 0, ""},
      {"elliptic nearly full", 5000, 10 * D + 3, 10 * D, 0, "ELLIPSE", 0, 0, 0, 0, "arc of nearly a full turn written whole"},
  };
  // clang-format on
  for (const ArcRow& row : rows) {
    SCOPED_TRACE(row.label);
    drawing_.readArcs.clear();
    // Notes from the previous row would otherwise count against this one.
    notes_.str("");
    JwcArc arc;
    arc.cx = 100, arc.cy = 50, arc.radius = 20;
    arc.flatness = row.flatness;
    arc.startAngle = field(row.start);
    arc.endAngle = field(row.end);
    arc.tiltAngle = field(row.tilt);
    arc.lineType = 2, arc.pen = 3;
    addArc(arc);
    const ReadBack rb = roundTrip();
    // The 1 is the element's number in the file, as each row has a single arc.
    const std::string note = *row.note ? std::string(" : 1 : ") + row.note + "\n" : "";
    if (*row.note) {
      EXPECT_NE(notes_.str().find(note), std::string::npos) << notes_.str();
    } else {
      EXPECT_EQ(notes_.str(), "");
    }
    if (!*row.keyword) {
      EXPECT_TRUE(rb.figure.empty());
      continue;
    }
    ASSERT_EQ(rb.figure.size(), 1u);
    EXPECT_EQ(sxf::featureKeyword(rb.figure[0]), row.keyword);
    const sxf::SXFattr expectedAttr{1, 3, 7, 1};  // layer, green, "dotted", 0.13
    // The figure holds one of several record types. `if constexpr` compiles only the branch for
    // the type at hand, which is needed because the types do not have the same members.
    std::visit(
        [&](const auto& r) {
          using T = std::decay_t<decltype(r)>;
          if constexpr (std::is_base_of_v<sxf::SXFattr, T>) {
            EXPECT_EQ(static_cast<const sxf::SXFattr&>(r), expectedAttr);
          }
          if constexpr (std::is_same_v<T, sxf::SXFcircle_rec>) {
            EXPECT_EQ(r.centerX, 100.0);
            EXPECT_EQ(r.radius, 20.0);
          } else if constexpr (std::is_same_v<T, sxf::SXFarc_rec>) {
            EXPECT_EQ(r.radius, 20.0);
            EXPECT_EQ(r.direction, row.direction);
            EXPECT_NEAR(r.startAngle, row.a, 1e-9);
            EXPECT_NEAR(r.endAngle, row.b, 1e-9);
          } else if constexpr (std::is_same_v<T, sxf::SXFellipse_rec>) {
            EXPECT_EQ(r.radiusX, 20.0);
            // The flatness is in 1/10000 of the radius: 20 * 5000 / 10000 = 10.
            EXPECT_EQ(r.radiusY, 10.0);
            EXPECT_NEAR(r.rotation, row.rotation, 1e-9);
          } else if constexpr (std::is_same_v<T, sxf::SXFellipse_arc_rec>) {
            EXPECT_EQ(r.radiusY, 10.0);
            EXPECT_EQ(r.direction, row.direction);
            EXPECT_NEAR(r.startAngle, row.a, 1e-9);
            EXPECT_NEAR(r.endAngle, row.b, 1e-9);
            EXPECT_NEAR(r.rotation, row.rotation, 1e-9);
          }
        },
        rb.figure[0]);
  }
}

// A flat ellipse is its major axis seen edge on, so an arc of it covers the part of the axis its
// angles sweep over. The helper takes whole degrees; the numbers in the row comments are the ones
// the notes use.
TEST_F(ConvertTest, ArcsWithoutRadiusAreSkippedAndFlatEllipsesBecomeTheirAxis) {
  const auto arc = [](float radius, std::uint16_t flatness, std::uint32_t start, std::uint32_t end,
                      std::uint32_t tilt) {
    JwcArc a;
    a.cx = 100, a.cy = 50, a.radius = radius, a.flatness = flatness;
    a.startAngle = start * kDeg, a.endAngle = end * kDeg, a.tiltAngle = tilt * kDeg;
    a.lineType = 1, a.pen = 1;
    return a;
  };
  addArc(arc(0, 10000, 0, 0, 0));   // 1: circle
  addArc(arc(0, 10000, 0, 90, 0));  // 2: arc
  addArc(arc(-5, 5000, 0, 0, 0));   // 3: ellipse
  addArc(arc(20, 0, 0, 0, 90));     // 4: flat ellipse, upright
  addArc(arc(20, 0, 0, 90, 0));     // 5: flat quarter: centre to the right end
  addArc(arc(20, 0, 90, 270, 0));   // 6: flat half through 180°: left end to centre
  addArc(arc(20, 0, 90, 90, 0));    // 7: flat, 0.0002° around 90°: nothing along the axis
  addArc(arc(20, 0, 85, 85, 0));    // 8: full, the whole axis
  // Element 7 is changed after it was added, since it needs less than a degree: 6 units before 90
  // degrees to 7 units after, 13 / 65536 or about 0.0002 degrees.
  drawing_.readArcs[6].startAngle = 90 * kDeg - 6;
  drawing_.readArcs[6].endAngle = 90 * kDeg + 7;
  const ConvertResult result = convert();
  ASSERT_TRUE(result.ok());
  const ReadBack rb = readBack(out());
  EXPECT_EQ(rb.errors, "");
  const auto lines = rb.all<sxf::SXFline_rec>();
  ASSERT_EQ(lines.size(), 4u);
  ASSERT_EQ(rb.figure.size(), 4u);
  const auto near = [](const sxf::SXFline_rec& l, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(l.startX, x1, 1e-6);
    EXPECT_NEAR(l.startY, y1, 1e-6);
    EXPECT_NEAR(l.endX, x2, 1e-6);
    EXPECT_NEAR(l.endY, y2, 1e-6);
  };
  // The centre is (100, 50) and the radius 20, so the whole axis runs from 80 to 120. From 90 to
  // 270 degrees the cosine falls to -1 and returns, which covers 80 to 100; from 0 to 90 it covers
  // 100 to 120. Tilted by 90 degrees the axis stands upright, from y 30 to 70.
  near(lines[0], 80, 50, 120, 50);   // 8
  near(lines[1], 80, 50, 100, 50);   // 6
  near(lines[2], 100, 50, 120, 50);  // 5
  near(lines[3], 100, 30, 100, 70);  // 4
  // The elements are handled from the back of the list, but each note gives the number counted
  // from the front, hence 8 down to 1.
  EXPECT_EQ(notes_.str(),
            "ELLIPSE : 8 : flat ellipse written as a line along its major axis\n"
            "ELLIPSE_ARC : 7 : element of no visible extent skipped\n"
            "ELLIPSE_ARC : 6 : flat ellipse written as a line along its major axis\n"
            "ELLIPSE_ARC : 5 : flat ellipse written as a line along its major axis\n"
            "ELLIPSE : 4 : flat ellipse written as a line along its major axis\n"
            "ELLIPSE : 3 : element without a positive radius skipped\n"
            "ARC : 2 : element without a positive radius skipped\n"
            "CIRCLE : 1 : element without a positive radius skipped\n");
  EXPECT_EQ(result.notes, 8u);
}

// ---- Texts ---------------------------------------------------------------------------------

TEST_F(ConvertTest, TextExtentsCountDoubleByteCharactersAsOneCellAndSingleBytesAsHalf) {
  struct Row {
    const char* label;
    std::string text;
    std::int16_t width, height, spacing;
    bool vertical;
    float dx, dy;  // writing direction
    bool written;
    double h, w, angle;
  };
  // clang-format off
  const Row rows[] = {
      {"three letters", "abc", 30, 40, 5, false, 1, 0, true, 4.0, 5.5, 0},
      {"three letters upright", "abc", 30, 40, 5, true, 1, 0, true, 7.0, 3.0, 90},
      {"two wide", kTwoWide, 30, 40, 0, false, 1, 0, true, 4.0, 6.0, 0},
      {"mixed", "a" + kTwoWide, 20, 20, 10, false, 0, 1, true, 2.0, 7.0, 90},
      {"downwards", "ab", 20, 20, 0, false, 0, -1, true, 2.0, 2.0, 270},
      {"upright past a turn", "ab", 20, 20, 0, true, 1, -1, true, 2.0, 2.0, 45},
      {"no height", "abc", 30, 0, 5, false, 1, 0, false, 0, 0, 0},
      {"one letter no width", "a", 0, 40, 5, false, 1, 0, false, 0, 0, 0},
      {"empty no spacing", "", 30, 40, 0, false, 1, 0, false, 0, 0, 0},
      {"empty with spacing", "", 30, 40, 5, false, 1, 0, false, 0, 0, 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    drawing_.readTexts.clear();
    drawing_.textPool.clear();
    drawing_.textKinds[3] = {2, row.width, row.height, row.spacing};
    // The second point only gives the writing direction; its distance does not change the size.
    // Upright texts add 90 degrees, so the direction (1, -1), at 315 degrees, becomes 405 and is
    // written as 45.
    addText(row.text, 10, 20, 10 + row.dx, 20 + row.dy, 3,
            row.vertical ? jwc::kVerticalTextFlag : 0);
    const auto texts = roundTrip().all<sxf::SXFtext_rec>();
    if (!row.written) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    const sxf::SXFtext_rec& t = texts[0];
    EXPECT_EQ(t.text, row.text);
    EXPECT_NEAR(t.height, row.h, 1e-9);
    EXPECT_NEAR(t.width, row.w, 1e-9);
    EXPECT_NEAR(t.spacing, row.spacing * 0.1, 1e-9);
    EXPECT_NEAR(t.angle, row.angle, 1e-6);
    EXPECT_EQ(t.direction, row.vertical ? 2 : 1);
    EXPECT_EQ(t.basePoint, row.vertical ? 7 : 1);
    EXPECT_EQ(t.colour, 2);  // pen 2 of the kind: red
    EXPECT_EQ(t.font, 1);
    EXPECT_EQ(t.textX, 10.0);
    EXPECT_EQ(t.textY, 20.0);
  }
}

TEST_F(ConvertTest, TextsWithoutPositiveExtentOrWithNegativeSpacingAreSkippedAndNoted) {
  // An empty text has one gap less than none, so a spacing of 5 gives it 0 * 3.0 - 0.5 = -0.5 mm
  // along its direction.
  drawing_.textKinds[3] = {1, 30, 40, 5};
  drawing_.textKinds[4] = {1, 30, 40, 0};
  drawing_.textKinds[5] = {1, 30, -40, 0};
  drawing_.textKinds[6] = {1, 30, 40, -5};
  addText("", 0, 0, 1, 0, 3);                          // width -0.5
  addText("", 0, 0, 1, 0, 3, jwc::kVerticalTextFlag);  // height -0.5
  addText("", 0, 0, 1, 0, 4);                          // width 0: nothing to see
  addText("abc", 0, 0, 1, 0, 5);                       // height -4
  addText("abc", 0, 0, 1, 0, 6);                       // spacing -0.5
  addText("a", 0, 0, 1, 0, 6);                         // spacing -0.5, one letter
  const ConvertResult result = convert();
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(readBack(out()).figure.empty());
  // There is no line for text 3: its width is exactly 0, so nothing would be seen and it is left
  // out silently. A negative spacing is refused even for text 6, whose single letter has no gap.
  EXPECT_EQ(notes_.str(),
            "TEXT : 6 : text with a negative spacing skipped\n"
            "TEXT : 5 : text with a negative spacing skipped\n"
            "TEXT : 4 : text without a positive width and height skipped\n"
            "TEXT : 2 : text without a positive width and height skipped\n"
            "TEXT : 1 : text without a positive width and height skipped\n");
  // Counts all six, the one without a note included.
  EXPECT_EQ(result.skipped, 6u);
}

TEST_F(ConvertTest, LongTextsAreCutBetweenCharactersAndBackslashApostrophesSeparated) {
  drawing_.textKinds[1] = {1, 20, 20, 0};
  std::string wide;
  // The first two bytes are one wide character, so 200 of them behind an "a" make 401 bytes.
  for (int k = 0; k < 200; ++k) wide += kTwoWide.substr(0, 2);
  addText("a" + wide, 0, 0, 1, 0, 1);                    // 401 bytes
  addText("C:\\'x'\\", 0, 0, 1, 0, 1);                   // backslash before an apostrophe
  addText(kHyo + "'" + kHyo + "\\", 0, 0, 1, 0, 1);      // trail byte 5C is no backslash
  addText(std::string(300, '\\') + "'", 0, 0, 1, 0, 1);  // both
  const ReadBack rb = roundTrip();
  const auto texts = rb.all<sxf::SXFtext_rec>();
  ASSERT_EQ(texts.size(), 4u);
  // The space is put in before the cut: it goes behind the 300th backslash and is then cut off
  // with the rest, yet both notes appear below.
  EXPECT_EQ(texts[0].text, std::string(256, '\\'));
  EXPECT_EQ(texts[1].text, kHyo + "'" + kHyo + "\\");
  EXPECT_EQ(texts[2].text, "C:\\ 'x'\\");
  // A cut at byte 256 would split a character, as the "a" shifts all pairs by one. The text
  // therefore ends at 1 + 127 * 2 = 255 bytes.
  EXPECT_EQ(texts[3].text, "a" + wide.substr(0, 254));
  // The extents are those of the text written: 1 + 127 characters.
  EXPECT_NEAR(texts[3].width, 2.0 * (0.5 + 127), 1e-9);
  EXPECT_NEAR(texts[2].width, 2.0 * 4, 1e-9);  // eight letters, the space included
  EXPECT_EQ(notes_.str(),
            "TEXT : 4 : space put between a backslash and an apostrophe\n"
            "TEXT : 4 : text longer than 256 bytes cut between characters\n"
            "TEXT : 2 : space put between a backslash and an apostrophe\n"
            "TEXT : 1 : text longer than 256 bytes cut between characters\n");
}

// A line end right after a lead byte is no character: the text still comes out on one line, and
// the elements after it are written too.
TEST_F(ConvertTest, LeadByteBeforeALineEndIsDroppedAndTheTextKeptOnOneLine) {
  drawing_.textKinds[1] = {1, 20, 20, 0};
  // Both lead bytes, 0x82 and 0x81, are dropped. The line feed after "ab" becomes one space, the
  // carriage return and line feed at the end become two.
  addText("ab\x82\ncd\x81\r\n", 0, 0, 1, 0, 1);
  addText("ef", 0, 0, 1, 0, 1);
  // This point must still be found after reading back, which shows that the text did not upset the
  // records behind it.
  addPoint(1, 2);
  const ReadBack rb = roundTrip();
  const auto texts = rb.all<sxf::SXFtext_rec>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "ef");
  EXPECT_EQ(texts[1].text, "ab cd  ");
  EXPECT_EQ(rb.all<sxf::SXFmarker_rec>().size(), 1u);
}

TEST_F(ConvertTest, ManualRunSizesAndColoursTextsByItsOwnKinds) {
  drawing_.textKinds[0] = {3, 10, 10, 0};
  drawing_.textKinds[2] = {2, 30, 40, 5};
  // The values are width, height, spacing and colour. The manual kinds start at kind 1, so index 1
  // is kind 2, and the colour 9 is written as code 10.
  settings_.manualTextKinds[1] = {20, 25, 10, 9};  // kind 2: brown
  addText("ab", 0, 0, 1, 0, 2);
  addText("ab", 0, 0, 1, 0, 0);   // kind 0 has no manual values
  addText("ab", 0, 0, 1, 0, 42);  // kinds beyond ten are sized like kind 0
  const auto manual = roundTrip(true).all<sxf::SXFtext_rec>();
  ASSERT_EQ(manual.size(), 3u);
  // The texts come back last one first, so index 2 is the text of kind 2. Its "ab" is one cell of
  // 2.0 mm plus one gap of 1.0 mm.
  EXPECT_NEAR(manual[2].height, 2.5, 1e-9);
  EXPECT_NEAR(manual[2].width, 2.0 + 1.0, 1e-9);
  EXPECT_NEAR(manual[2].spacing, 1.0, 1e-9);
  EXPECT_EQ(manual[2].colour, 10);
  for (std::size_t k : {0u, 1u}) {
    EXPECT_NEAR(manual[k].height, 1.0, 1e-9);
    EXPECT_EQ(manual[k].colour, 3);  // pen 3: green
  }
  // The automatic run ignores the manual values and takes kind 2 from the drawing: height 40 gives
  // 4.0 mm, pen 2 gives red.
  const auto automatic = roundTrip(false).all<sxf::SXFtext_rec>();
  ASSERT_EQ(automatic.size(), 3u);
  EXPECT_NEAR(automatic[2].height, 4.0, 1e-9);
  EXPECT_EQ(automatic[2].colour, 2);
}

// ---- End to end ----------------------------------------------------------------------------

// Every feature read back matches the element it came from, scaled, kind by kind and each list
// from its head.
TEST_F(ConvertTest, EveryElementComesBackAsItsFeature) {
  drawing_.headerValues[jwc::kPaperCodeIndex] = 1;
  drawing_.headerValues[jwc::kPaperLongSideUnitsIndex] = 8410;  // 0.1 mm per unit
  const double scale = 0.1;
  setLayerName(0, "base");
  setLayerName(7, "dim");
  drawing_.textKinds[5] = {4, 35, 50, 5};
  for (int k = 0; k < 20; ++k) {
    const auto f = static_cast<float>(k);
    // The remainders 9 and 6 take each line type and pen in turn, and the layers alternate between
    // 0 and 7.
    addLine(f * 10, 3, f * 10 + 7.5f, -4, static_cast<std::uint8_t>(1 + k % 9),
            static_cast<std::uint8_t>(1 + k % 6), k % 2 ? 7 : 0);
    JwcArc a;
    a.cx = f, a.cy = -f, a.radius = 10 + f;
    // Every third arc is circular, the others have a flatness from 2100 to 3900. Together with
    // every fourth arc being closed, this yields circles, arcs, ellipses and elliptic arcs.
    a.flatness = k % 3 == 0 ? 10000 : static_cast<std::uint16_t>(2000 + 100 * k);
    a.startAngle = static_cast<std::uint32_t>(k * 17) * kDeg;
    a.endAngle = k % 4 == 0 ? a.startAngle : static_cast<std::uint32_t>(k * 31 + 5) * kDeg;
    a.tiltAngle = static_cast<std::uint32_t>(k * 7) * kDeg;
    a.lineType = 9, a.pen = 5, a.layer = 7;
    addArc(a);
    // The second point lies 3 across and 4 up, so each text runs at the angle of atan2(4, 3), plus
    // 90 degrees when upright.
    addText("t" + std::to_string(k), f, f * 2, f + 3, f * 2 + 4, 5,
            k % 5 == 0 ? jwc::kVerticalTextFlag : 0, 7);
    addPoint(f * 3, f * 4, 2, k % 7 == 0 ? jwc::kDimensionPointFlag : 0);
  }
  const ReadBack rb = roundTrip();
  EXPECT_EQ(rb.layers,
            (std::vector<std::pair<int, sxf::SXFlayer_rec>>{{1, {"base", 1}}, {2, {"dim", 1}}}));
  EXPECT_EQ(notes_.str(), "");
  ASSERT_EQ(rb.figure.size(), 80u);
  // The file numbers only the two used layers, from 1: layer 0 is entry 1 and layer 7 is entry 2.
  const auto layerId = [](std::uint8_t layer) { return layer == 7 ? 2 : 1; };
  const auto lineTypeCode = [&](std::uint8_t type) {
    return type == 9 ? 17 : settings_.lineTypeIndex(type) + 1;
  };
  // Runs through the figure across all four loops. Their order, lines, arcs, texts and points, is
  // itself part of what is checked, as `std::get` throws when a record has another type.
  std::size_t next = 0;
  for (auto it = drawing_.readLines.rbegin(); it != drawing_.readLines.rend(); ++it) {
    const auto& r = std::get<sxf::SXFline_rec>(rb.figure[next++]);
    EXPECT_EQ(r.layer, layerId(it->layer));
    EXPECT_EQ(r.colour, settings_.penColourCode(it->pen));
    EXPECT_EQ(r.lineType, lineTypeCode(it->lineType));
    EXPECT_EQ(r.lineWidth, 1);
    EXPECT_NEAR(r.startX, it->x1 * scale, 1e-6);
    EXPECT_NEAR(r.startY, it->y1 * scale, 1e-6);
    EXPECT_NEAR(r.endX, it->x2 * scale, 1e-6);
    EXPECT_NEAR(r.endY, it->y2 * scale, 1e-6);
  }
  for (auto it = drawing_.readArcs.rbegin(); it != drawing_.readArcs.rend(); ++it) {
    const sxf::SXFfeature& f = rb.figure[next++];
    const double cx = it->cx * scale, cy = it->cy * scale, r = it->radius * scale;
    const double ry = r * it->flatness * 0.0001;
    const double s = jwc::angleDeg(it->startAngle), e = jwc::angleDeg(it->endAngle);
    const double t = jwc::angleDeg(it->tiltAngle);
    const sxf::SXFattr attr{2, 5, 17, 1};
    if (it->flatness == 10000 && s == e) {
      const auto& c = std::get<sxf::SXFcircle_rec>(f);
      EXPECT_EQ(static_cast<const sxf::SXFattr&>(c), attr);
      EXPECT_NEAR(c.centerX, cx, 1e-6);
      EXPECT_NEAR(c.centerY, cy, 1e-6);
      EXPECT_NEAR(c.radius, r, 1e-6);
    } else if (it->flatness == 10000) {
      const auto& a = std::get<sxf::SXFarc_rec>(f);
      EXPECT_EQ(static_cast<const sxf::SXFattr&>(a), attr);
      EXPECT_NEAR(a.radius, r, 1e-6);
      // Circular arcs have no rotation in the file, so the tilt goes into both angles. Reducing
      // them may put the end below the start, which is what direction 1 stands for.
      const double st = std::fmod(s + t, 360), et = std::fmod(e + t, 360);
      EXPECT_EQ(a.direction, st < et ? 0 : 1);
      EXPECT_NEAR(a.startAngle, std::min(st, et), 1e-9);
      EXPECT_NEAR(a.endAngle, std::max(st, et), 1e-9);
    } else if (s == e) {
      const auto& el = std::get<sxf::SXFellipse_rec>(f);
      EXPECT_EQ(static_cast<const sxf::SXFattr&>(el), attr);
      EXPECT_NEAR(el.centerX, cx, 1e-6);
      EXPECT_NEAR(el.radiusX, r, 1e-6);
      EXPECT_NEAR(el.radiusY, ry, 1e-6);
      EXPECT_NEAR(el.rotation, t, 1e-9);
    } else {
      const auto& ea = std::get<sxf::SXFellipse_arc_rec>(f);
      EXPECT_EQ(static_cast<const sxf::SXFattr&>(ea), attr);
      EXPECT_NEAR(ea.radiusX, r, 1e-6);
      EXPECT_NEAR(ea.radiusY, ry, 1e-6);
      EXPECT_NEAR(ea.rotation, t, 1e-9);
      // Here the tilt is written separately, so the direction follows from the angles before any
      // tilt is added.
      EXPECT_EQ(ea.direction, s < e ? 0 : 1);
      EXPECT_NEAR(ea.startAngle, std::min(s, e), 1e-9);
      EXPECT_NEAR(ea.endAngle, std::max(s, e), 1e-9);
    }
  }
  for (auto it = drawing_.readTexts.rbegin(); it != drawing_.readTexts.rend(); ++it) {
    const auto& r = std::get<sxf::SXFtext_rec>(rb.figure[next++]);
    const std::string_view s = drawing_.poolText(*it);
    const bool vertical = (it->flags & jwc::kVerticalTextFlag) != 0;
    const double cells = static_cast<double>(s.size()) * 0.5;
    // The factor is about 1.6e-9 above 180 / pi. At 0.927 radians that makes 1.5e-9 degrees, more
    // than the tolerance of 1e-9 used below, so the two factors cannot be exchanged here.
    double angle = std::atan2(4.0, 3.0) * 57.29577951471995 + (vertical ? 90 : 0);
    EXPECT_EQ(r.text, s);
    EXPECT_EQ(r.layer, 2);
    EXPECT_EQ(r.colour, settings_.penColourCode(4));
    EXPECT_NEAR(r.textX, it->x1 * scale, 1e-6);
    EXPECT_NEAR(r.textY, it->y1 * scale, 1e-6);
    EXPECT_NEAR(r.angle, angle, 1e-9);
    EXPECT_NEAR(r.spacing, 0.5, 1e-9);
    // Upright texts grow along the height of 5.0 mm per cell, others along the width of 3.5 mm.
    // "t1" is one cell with one gap: 3.5 + 0.5 = 4.0 mm.
    const double along = (vertical ? 5.0 : 3.5) * cells + (static_cast<double>(s.size()) - 1) * 0.5;
    EXPECT_NEAR(vertical ? r.height : r.width, along, 1e-6);
    EXPECT_NEAR(vertical ? r.width : r.height, vertical ? 3.5 : 5.0, 1e-6);
  }
  for (auto it = drawing_.readPoints.rbegin(); it != drawing_.readPoints.rend(); ++it) {
    const auto& r = std::get<sxf::SXFmarker_rec>(rb.figure[next++]);
    EXPECT_EQ(r.layer, 1);
    EXPECT_EQ(r.colour, it->flags ? settings_.dimPointColourCode() : settings_.penColourCode(2));
    EXPECT_NEAR(r.x, it->x * scale, 1e-6);
    EXPECT_NEAR(r.y, it->y * scale, 1e-6);
  }
}

// ---- The pipeline of one file ----------------------------------------------------------------

class PipelineTest : public ConvertTest {};

TEST_F(PipelineTest, ReadsConvertsAndReleasesTheDrawing) {
  // Uses a drawing of its own as the source, because it fills the write lists, while the
  // conversion works on the read lists.
  jwc::JwcDrawing source;
  source.title = "p";
  source.writeLines.push_back({0, 0, 100, 50, 1, 2, 0, 0, 0});
  // The file holds the write list from its back, so pen 3 comes before pen 2. The reader makes the
  // last record the head again, and the conversion starts there: pen 2, then pen 3.
  source.writeLines.push_back({0, 0, 50, 100, 1, 3, 0, 0, 0});
  source.headerValues[jwc::kLineCountIndex] = 2;
  source.poolStart = "0000:0000";
  source.poolEnd = "0000:0000";
  const fs::path jwcPath = dir_ / "p.jwc";
  ASSERT_FALSE(writeFileAtomically(jwcPath, jwc::serializeJwc(source)));
  jwc::JwcDrawing drawing;
  SfcOutputOptions options;
  options.notes = &sink_;
  EXPECT_TRUE(
      app::convertJwcFileToSfc(drawing, jwcPath, out(), settings_, false, reporter_, options));
  // The caller's drawing is emptied once the conversion is over, so its elements cannot be used
  // afterwards.
  EXPECT_TRUE(drawing.readLines.empty());
  EXPECT_TRUE(reporter_.messages.empty());
  const auto lines = readBack(out()).all<sxf::SXFline_rec>();
  ASSERT_EQ(lines.size(), 2u);
  // The writer stores the head first, the reader puts the file's last line at the head.
  EXPECT_EQ(lines[0].colour, 2);
  EXPECT_EQ(lines[1].colour, 3);
}

// Uses the overload that takes no drawing. The reader refuses the file, so the conversion must not
// start: there is one message, and no output file is created.
TEST_F(PipelineTest, FileThatIsNoDrawingGivesTheReadersMessageOnlyAndNoOutput) {
  const fs::path jwcPath = dir_ / "x.jwc";
  ASSERT_FALSE(writeFileAtomically(jwcPath, "not a drawing at all"));
  EXPECT_FALSE(app::convertJwcFileToSfc(jwcPath, out(), settings_, false, reporter_));
  EXPECT_EQ(reporter_.messages, (std::vector<std::string>{std::string(msg::kNotJwcData)}));
  EXPECT_FALSE(fs::exists(out()));
}

// The input is a good, empty drawing and only the output folder is missing, so the failure and its
// single message come from the conversion and not from the reader.
TEST_F(PipelineTest, OutputThatCannotBeWrittenFailsTheFile) {
  jwc::JwcDrawing source;
  source.poolStart = source.poolEnd = "0000:0000";
  const fs::path jwcPath = dir_ / "p.jwc";
  ASSERT_FALSE(writeFileAtomically(jwcPath, jwc::serializeJwc(source)));
  SfcOutputOptions options;
  options.notes = &sink_;
  EXPECT_FALSE(app::convertJwcFileToSfc(jwcPath, dir_ / "none" / "p.sfc", settings_, false,
                                        reporter_, options));
  EXPECT_EQ(reporter_.messages, (std::vector<std::string>{std::string(msg::kFileOpenError)}));
}

// The example drawings convert completely: every element is a feature or a noted change, and the
// files read back without a single error line.
TEST_F(PipelineTest, ExampleDrawingsConvertWithoutAnErrorLine) {
  std::vector<fs::path> drawings;
  // The folder comes from a macro that has to be defined when the tests are built. An empty folder
  // must not pass as success, hence the check after the loop.
  for (const auto& entry : fs::directory_iterator(PLOVIK_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".jwc") drawings.push_back(entry.path());
  }
  ASSERT_FALSE(drawings.empty());
  for (const fs::path& path : drawings) {
    SCOPED_TRACE(path.filename().string());
    // The same drawing object is used for every file, so each read has to replace all that the
    // previous one left.
    ASSERT_EQ(jwc::readJwcFile(drawing_, path, reporter_), 1);
    const std::size_t elements = drawing_.readLines.size() + drawing_.readArcs.size() +
                                 drawing_.readTexts.size() + drawing_.readPoints.size();
    notes_.str("");
    const ConvertResult result = convertTo(out());
    ASSERT_TRUE(result.ok());
    // Each element ends up either written or counted as skipped, so none can get lost unnoticed.
    // The figure read back must then hold exactly the written ones.
    EXPECT_EQ(result.features + result.skipped, elements);
    EXPECT_EQ(notes_.str(), "");
    const ReadBack rb = readBack(out());
    EXPECT_EQ(rb.errors, "");
    EXPECT_EQ(rb.figure.size(), result.features);
    EXPECT_FALSE(rb.sheet.name.empty());
    test::expectPassesCheck(out());
  }
  // The reporter is not cleared between the files, so this covers all of them.
  EXPECT_TRUE(reporter_.messages.empty());
}

}  // namespace
}  // namespace plovik::jwc2sfc
