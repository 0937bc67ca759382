// The SFC to JWC pipeline of one file: a real drawing end to end, files that cannot be read, the
// expansion's notes, and a manual run with a settings file.
#include "app/pipeline_sfc2jwc.h"

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/pipeline_jwc2sfc.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "convert/sfc2jwc/st2.h"
#include "jwc/reader.h"
#include "sfc2jwc/sfc_builder.h"

namespace plovik::app {
namespace {

using sfc2jwc::testing::SfcBuilder;
using sfc2jwc::testing::withHead;
namespace fs = std::filesystem;

constexpr std::size_t kHatchLines = 103;
const fs::path kRealDrawing = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

// A file that cannot be read reads as no bytes.
std::string bytesOf(const fs::path& path) {
  std::string out;
  std::error_code ec;
  return readWholeFile(path, out, ec) ? out : std::string();
}

// The elements a file's features give, counted from the SXF records themselves: each figure
// placed once, lines of no extent dropped as the emitters drop them, fills left aside.
struct Tally {
  // Lines by origin, before those of no extent are dropped.
  std::size_t plainLines = 0, polylineSegments = 0, dimensionLines = 0, extensionLines = 0,
              leaderSegments = 0;
  std::size_t dropped = 0;  // lines of no extent, which the emitters leave out
  std::size_t lines = 0;    // drawn
  std::size_t arcs = 0, texts = 0, dimensionTexts = 0, labelTexts = 0;
  std::size_t terminators = 0, terminatorLines = 0, terminatorArcs = 0;
  std::map<int, std::size_t> terminatorCodes;
  std::size_t hatchings = 0, externalHatches = 0;
  std::map<std::string, int> placed;
  std::size_t figures = 0;

  void line(std::size_t& origin, double x1, double y1, double x2, double y2) {
    ++origin;
    if (std::fabs(x2 - x1) >= 0.0001 || std::fabs(y2 - y1) >= 0.0001) {
      ++lines;
    } else {
      ++dropped;
    }
  }
  void text(std::size_t& origin, const sxf::SXFdim_text& t) { origin += t.textFlag == 1 ? 1 : 0; }
  void terminator(const sxf::SXFterminator& t) { terminator(t.code1, t.code2); }
  // Lines per shape: closed arrowhead 3, square 4, circle an arc, integral 2 × 7, open
  // arrowhead 2, tick 1; none without a direction code.
  void terminator(int code1, int code2) {
    ++terminators;
    ++terminatorCodes[code1 * 10 + code2];
    if (code2 == 0) return;
    static constexpr int kLines[12] = {0, 3, 4, 0, 0, 4, 3, 0, 14, 2, 1, 3};
    if (code1 == 3 || code1 == 4 || code1 == 7) ++terminatorArcs;
    if (code1 >= 1 && code1 <= 11) terminatorLines += static_cast<std::size_t>(kLines[code1]);
  }

  void feature(const sxf::SXFfeature& f) {
    if (auto* l = std::get_if<sxf::SXFline_rec>(&f)) {
      line(plainLines, l->startX, l->startY, l->endX, l->endY);
    }
    if (auto* p = std::get_if<sxf::SXFpolyline_rec>(&f)) {
      for (std::size_t i = 0; i + 1 < p->xs.size(); ++i) {
        line(polylineSegments, p->xs[i], p->ys[i], p->xs[i + 1], p->ys[i + 1]);
      }
    }
    if (std::holds_alternative<sxf::SXFarc_rec>(f) ||
        std::holds_alternative<sxf::SXFcircle_rec>(f)) {
      ++arcs;
    }
    if (std::holds_alternative<sxf::SXFtext_rec>(f)) ++texts;
    if (auto* d = std::get_if<sxf::SXFlinear_dim_rec>(&f)) {
      line(dimensionLines, d->x1, d->y1, d->x2, d->y2);
      for (const auto* e : {&d->extension1, &d->extension2}) {
        if (e->flag == 1) line(extensionLines, e->startX, e->startY, e->endX, e->endY);
      }
      terminator(d->terminator1);
      terminator(d->terminator2);
      text(dimensionTexts, d->textPart);
    }
    if (auto* l = std::get_if<sxf::SXFlabel_rec>(&f)) {
      for (std::size_t i = 0; i + 1 < l->xs.size(); ++i) {
        line(leaderSegments, l->xs[i], l->ys[i], l->xs[i + 1], l->ys[i + 1]);
      }
      if (l->xs.size() >= 2) terminator(l->code, 1);
      text(labelTexts, l->textPart);
    }
    if (std::holds_alternative<sxf::SXFhatching_rec>(f)) ++hatchings;
    if (std::holds_alternative<sxf::SXFexternal_hatch_rec>(f)) ++externalHatches;
    if (auto* p = std::get_if<sxf::SXFsfig_locate_rec>(&f)) ++placed[p->name];
  }
};

Tally tallyOf(const fs::path& path) {
  Tally t;
  std::ostringstream log;
  sxf::SxfFile file(log);
  EXPECT_EQ(file.SXFopen_part21(path, sxf::kModeRead), 0);
  int end = 0;
  auto members = [&](bool count) {
    std::string_view keyword;
    const sxf::SXFfeature* f = nullptr;
    int fend = 0;
    while (file.SXFread_next_feature(keyword, f, fend) >= 1) {
      if (count) t.feature(*f);
      EXPECT_EQ(file.SXFdelete_feature(keyword, f), 0);
    }
  };
  const sxf::SXFcurve_rec* curve = nullptr;
  while (file.SXFread_assembly_name(sxf::AssemblyKind::kCurve, curve, end) >= 0 && !end)
    members(false);
  const sxf::SXFsfig_rec* figure = nullptr;
  while (file.SXFread_assembly_name(sxf::AssemblyKind::kFigure, figure, end) >= 0 && !end) {
    ++t.figures;
    members(true);
  }
  const sxf::SXFsheet_rec* sheet = nullptr;
  while (file.SXFread_assembly_name(sxf::AssemblyKind::kSheet, sheet, end) >= 0 && !end)
    members(true);
  EXPECT_EQ(file.SXFclose_part21(), 0);
  return t;
}

struct Converted {
  bool ok = false;
  RecordingReporter reporter;
  std::ostringstream notes;
  TextNoteSink sink{notes};
  jwc::JwcDrawing drawing;
};

void convert(Converted& c, const fs::path& in, const fs::path& out,
             sfc2jwc::Mapping mapping = sfc2jwc::Mapping::kAutomatic,
             const sfc2jwc::SfcToJwcSettings& settings = {},
             const sfc2jwc::TextStyleTable& styles = {}) {
  c.ok = convertSfcFileToJwc(in, out, settings, mapping, styles, c.reporter, c.sink);
  if (c.ok) {
    NullReporter quiet;
    EXPECT_EQ(jwc::readJwcFile(c.drawing, out, quiet), 1);
  }
}

TEST(SfcToJwcFileTest, RealDrawingGivesTheElementsItsFeaturesPredict) {
  const Tally t = tallyOf(kRealDrawing);
  // The features, read through the SXF library, and what they give:
  //   lines  581 lines + 1628 segments of the 114 polylines + 126 dimension lines
  //          + 246 extension lines (of the 252, those flagged present) + 70 leader segments
  //          of the 31 labels = 2651, none of them without extent;
  //   arcs   21 arcs + 15 circles = 36;
  //   texts  313 texts + 126 dimension texts + 21 label texts (the others have none) = 460;
  //   terminators  126 × 2 + 31 = 283, all open arrowheads (code 9, code2 1) of two lines:
  //          566 lines.
  // The three figures are each placed once, so every feature is drawn once.
  EXPECT_EQ(t.figures, 3u);
  for (const auto& [name, count] : t.placed) EXPECT_EQ(count, 1) << name;
  EXPECT_EQ(t.placed.size(), 3u);
  EXPECT_EQ(t.plainLines, 581u);
  EXPECT_EQ(t.polylineSegments, 1628u);
  EXPECT_EQ(t.dimensionLines, 126u);
  EXPECT_EQ(t.extensionLines, 246u);
  EXPECT_EQ(t.leaderSegments, 70u);
  EXPECT_EQ(t.dropped, 0u);
  EXPECT_EQ(t.lines, 581u + 1628u + 126u + 246u + 70u);
  EXPECT_EQ(t.arcs, 21u + 15u);
  EXPECT_EQ(t.texts, 313u);
  EXPECT_EQ(t.dimensionTexts, 126u);
  EXPECT_EQ(t.labelTexts, 21u);
  EXPECT_EQ(t.terminators, 126u * 2 + 31u);
  EXPECT_EQ(t.terminatorCodes, (std::map<int, std::size_t>{{91, 283}}));
  EXPECT_EQ(t.terminatorLines, 283u * 2);
  EXPECT_EQ(t.terminatorArcs, 0u);
  EXPECT_EQ(t.hatchings, 1u);
  EXPECT_EQ(t.externalHatches, 1u);

  const fs::path out = sfc2jwc::testing::scratchDir("real") / "D0LS004Z.jwc";
  Converted c;
  convert(c, kRealDrawing, out);
  ASSERT_TRUE(c.ok);
  EXPECT_TRUE(c.reporter.messages.empty());
  EXPECT_EQ(c.notes.str().find("placements skipped"), std::string::npos) << c.notes.str();
  // The hatching of three patterns adds the lines its geometry
  // gives, 103, whose shape the fill tests check; its two boundary curves are not drawn (their
  // display flag is 0) and the externally defined hatch draws nothing.
  EXPECT_EQ(c.drawing.readLines.size(), 2651u + 566u + kHatchLines);
  EXPECT_EQ(c.drawing.readArcs.size(), 36u);
  EXPECT_EQ(c.drawing.readTexts.size(), 313u + 126u + 21u);
  EXPECT_EQ(c.drawing.readPoints.size(), 0u);
  EXPECT_EQ(c.drawing.headerValues[jwc::kPaperCodeIndex], 1);  // A1 landscape
  EXPECT_EQ(c.drawing.title, "\x90\x7D\x96\xCA-1");            // "図面-1"
  // Its partial drawings are placed with equal ratios, as nearly every drawing's are: the drawing
  // comes out byte for byte as it did before placements were composed scale, turn, move.
  EXPECT_TRUE(bytesOf(out) == bytesOf(fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.JWC"));
}

TEST(SfcToJwcFileTest, UnreadableFileWritesNothingAndKeepsTheOldDrawing) {
  const fs::path dir = sfc2jwc::testing::scratchDir("unreadable");
  const fs::path notSfc = dir / "bad.sfc";
  std::ofstream(notSfc) << "not an SFC file\n";
  const fs::path old = dir / "old.jwc";
  std::ofstream(old) << "old drawing";
  for (const fs::path& in : {notSfc, dir / "missing.sfc"}) {
    for (const fs::path& out : {old, dir / "new.jwc"}) {
      Converted c;
      convert(c, in, out);
      EXPECT_FALSE(c.ok);
      EXPECT_EQ(c.reporter.messages, std::vector<std::string>{std::string(msg::kFileOpenError)});
      EXPECT_NE(c.notes.str().find("SXFopen_part21"), std::string::npos);
    }
  }
  EXPECT_EQ(bytesOf(old), "old drawing");
  EXPECT_FALSE(fs::exists(dir / "new.jwc"));
}

const fs::path kRegressDir = fs::path(PLOVIK_FIXTURES_DIR) / "regress" / "sfc";

TEST(SfcToJwcFileTest, FileCutShortIsDamagedAndKeepsTheOldDrawing) {
  const fs::path dir = sfc2jwc::testing::scratchDir("cut-short");
  const fs::path old = dir / "old.jwc";
  ASSERT_FALSE(writeFileAtomically(old, "old drawing"));
  const std::vector<std::string> damaged{std::string(msg::kDamagedFile)};
  for (const char* name : {"cut-off-inside-a-block.sfc", "cut-off-after-the-data-section.sfc"}) {
    Converted c;
    convert(c, kRegressDir / name, old);
    EXPECT_FALSE(c.ok) << name;
    EXPECT_EQ(c.reporter.messages, damaged) << name;
    EXPECT_NE(c.notes.str().find("SXFopen_part21 : 1006 : "), std::string::npos) << c.notes.str();
    // A manual run refuses it at its analysis.
    RecordingReporter reporter;
    std::ostringstream notes;
    TextNoteSink noteSink(notes);
    EXPECT_FALSE(convertSfcFileToJwcWithSettingsFile(kRegressDir / name, dir / "new.jwc", {}, {},
                                                     reporter, noteSink));
    EXPECT_EQ(reporter.messages, damaged) << name;
  }
  EXPECT_EQ(bytesOf(old), "old drawing");
  EXPECT_FALSE(fs::exists(dir / "new.jwc"));
}

TEST(SfcToJwcFileTest, UnreadableSheetKeepsItsFeaturesAndIsReportedWithTheBlocksLeftOut) {
  const fs::path out = sfc2jwc::testing::scratchDir("bad-sheet") / "sheet.jwc";
  Converted c;
  convert(c, kRegressDir / "sheet-name-never-closed.sfc", out);
  ASSERT_TRUE(c.ok) << c.notes.str();
  EXPECT_EQ(c.reporter.messages,
            (std::vector<std::string>{
                "blocks that cannot be read left out: 1; the first: drawing_sheet_feature : 2002 : "
                "unpaired string marker: #90 at byte 730",
                std::string(msg::kSxfSheetReplaced)}));
  EXPECT_EQ(c.drawing.readLines.size(), 2u);
  EXPECT_EQ(c.drawing.readTexts.size(), 1u);
  EXPECT_EQ(c.drawing.headerValues[jwc::kPaperCodeIndex], 3);  // A3
}

TEST(SfcToJwcFileTest, NulByteInATextBecomesASpaceAndIsNoted) {
  const fs::path out = sfc2jwc::testing::scratchDir("nul-byte") / "nul-byte.jwc";
  Converted c;
  convert(c, kRegressDir / "nul-byte-in-a-text.sfc", out);
  ASSERT_TRUE(c.ok) << c.notes.str();
  EXPECT_TRUE(c.reporter.messages.empty());
  EXPECT_NE(c.notes.str().find(std::string(msg::kSfcNoteTextSpaced) + "2\n"), std::string::npos)
      << c.notes.str();
  std::vector<std::string> texts;
  for (const jwc::JwcText& t : c.drawing.readTexts) texts.emplace_back(c.drawing.poolText(t));
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"1 2", "AB CD"}));
}

TEST(SfcToJwcFileTest, FigurePlacingItselfIsSkippedAndSaidSo) {
  const fs::path dir = sfc2jwc::testing::scratchDir("self");
  const std::string sfc = sfc2jwc::testing::sfcWith(
      "/*SXF\n#10 = pre_defined_colour_feature(\\'black\\')\nSXF*/\n"
      "/*SXF\n#20 = pre_defined_font_feature(\\'continuous\\')\nSXF*/\n"
      "/*SXF\n#30 = width_feature('0.130000')\nSXF*/\n"
      "/*SXF\n#40 = layer_feature(\\'L1\\','1')\nSXF*/\n"
      "/*SXF\n#50 = line_feature('1','1','1','1','0.0','0.0','10.0','0.0')\nSXF*/\n"
      "/*SXF\n#60 = sfig_locate_feature('1',\\'a\\','0.0','5.0','0.0','1.0','1.0')\nSXF*/\n"
      "/*SXF\n#70 = sfig_org_feature(\\'a\\','4')\nSXF*/\n"
      "/*SXF\n#80 = sfig_locate_feature('1',\\'a\\','0.0','0.0','0.0','1.0','1.0')\nSXF*/\n"
      "/*SXF\n#90 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n");
  ASSERT_FALSE(writeFileAtomically(dir / "self.sfc", sfc));
  Converted c;
  convert(c, dir / "self.sfc", dir / "self.jwc");
  ASSERT_TRUE(c.ok) << c.notes.str();
  EXPECT_EQ(c.drawing.readLines.size(), 1u);
  EXPECT_NE(c.notes.str().find(std::string(msg::kSfcNoteSkippedPlacements) + "1\n"),
            std::string::npos)
      << c.notes.str();
}

// The notes name at most 64 unknown keywords; the features left out are counted whatever their
// keyword, so 70 keywords (the last met twice) leave out 71 features.
TEST(SfcToJwcFileTest, EveryFeatureOfAnUnknownKeywordIsCountedLeftOut) {
  const fs::path dir = sfc2jwc::testing::scratchDir("unknown-keywords");
  std::string blocks = "/*SXF\n#10 = layer_feature(\\'L1\\','1')\nSXF*/\n";
  int number = 10;
  const auto add = [&](const std::string& instance) {
    number += 10;
    blocks += "/*SXF\n#" + std::to_string(number) + " = " + instance + "\nSXF*/\n";
  };
  for (int k = 0; k < 70; ++k) add("unknown_" + std::to_string(k) + "_feature('1')");
  add("unknown_69_feature('1')");
  add("drawing_sheet_feature(\\'S\\','3','1','420','297')");
  ASSERT_FALSE(writeFileAtomically(dir / "unknown.sfc", sfc2jwc::testing::sfcWith(blocks)));
  Converted c;
  FileCounts counts;
  c.ok = convertSfcFileToJwc(dir / "unknown.sfc", dir / "unknown.jwc", {},
                             sfc2jwc::Mapping::kAutomatic, {}, c.reporter, c.sink, &counts);
  ASSERT_TRUE(c.ok) << c.notes.str();
  EXPECT_EQ(counts.drawableLeftOut, 71u);
  EXPECT_EQ(featuresLeftOutLine(counts.drawableLeftOut),
            std::string(msg::kSfcFeaturesLeftOut) + "71");
  const std::string notes = c.notes.str();
  EXPECT_NE(notes.find("unknown_63_feature : 1 : "), std::string::npos) << notes;
  EXPECT_EQ(notes.find("unknown_64_feature : 1 : "), std::string::npos) << notes;
}

TEST(SfcToJwcFileTest, SettingsFileAfterAnalysisConvertsWithExactlyItsValues) {
  const fs::path dir = sfc2jwc::testing::scratchDir("st2");
  SfcBuilder b(dir / "in.sfc");
  b.sheet();
  constexpr int kGreen = 3, kRed = 2, kWidth025 = 3, kDashed = 2;
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 10, 0}, b.layer1, kGreen, kDashed, kWidth025));
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 0, 10}, b.layer1, kRed, 1, 1));
  b.add(withHead(sxf::SXFline_rec{{}, 0, 0, 5, 5}, b.layer1, kRed, 1, 1));
  sxf::SXFtext_rec text;
  text.layer = b.layer1;
  text.colour = kGreen;
  text.text = "ab";
  text.width = 4;
  text.height = 3;
  b.add(text);
  const fs::path in = b.close();

  // The file's tables: the one style gets text kind 4; the line colour dialog lists (2, 1)
  // before (3, 3), and the rows give them pens 6 and 2; dashed becomes the auxiliary line.
  sfc2jwc::SfcToJwcSettings loaded;
  loaded.textStyleKind.fill(0);
  loaded.textStyleKind[0] = 3;
  loaded.otherTextKind = -1;
  for (int k = 0; k < sfc2jwc::kJwcTextKindCount; ++k) {
    loaded.jwcTextKinds[static_cast<std::size_t>(k)] = {10 + k, 20 + k, k, 1 + k % 6};
  }
  loaded.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  loaded.lineTypeMap[kDashed] = 0;
  sfc2jwc::ColourRowPens rows;
  rows.fill(-1);
  rows[0] = 5;
  rows[1] = 1;
  RecordingReporter reporter;
  ASSERT_TRUE(writeSt2File(dir / "t.st2", loaded, rows));
  sfc2jwc::SfcToJwcSettings fromFile;
  sfc2jwc::ColourRowPens rowsFromFile{};
  ASSERT_EQ(sfc2jwc::readSt2File(dir / "t.st2", fromFile, rowsFromFile), SettingsReadStatus::kRead);

  std::ostringstream notes;

  TextNoteSink noteSink(notes);
  TextNoteSink sink(notes);
  ASSERT_TRUE(convertSfcFileToJwcWithSettingsFile(in, dir / "out.jwc", fromFile, rowsFromFile,
                                                  reporter, sink));
  EXPECT_TRUE(reporter.messages.empty());
  jwc::JwcDrawing d;
  ASSERT_EQ(jwc::readJwcFile(d, dir / "out.jwc", reporter), 1);
  ASSERT_EQ(d.readLines.size(), 3u);
  std::map<float, int> penByEndX, typeByEndX;
  for (const jwc::JwcLine& l : d.readLines) {
    penByEndX[l.x2] = l.pen;
    typeByEndX[l.x2] = l.lineType;
  }
  EXPECT_EQ(penByEndX.begin()->second, 6);   // red, x2 = 0
  EXPECT_EQ(penByEndX.rbegin()->second, 2);  // green, the longest x2
  EXPECT_EQ(typeByEndX.rbegin()->second, 9);
  EXPECT_EQ(typeByEndX.begin()->second, 1);
  ASSERT_EQ(d.readTexts.size(), 1u);
  EXPECT_EQ(d.readTexts[0].kind, 4);
  for (int k = 1; k <= 10; ++k) {
    const auto& expected = loaded.jwcTextKinds[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(d.textKinds[static_cast<std::size_t>(k)],
              (jwc::JwcTextKind{static_cast<std::int16_t>(expected.pen),
                                static_cast<std::int16_t>(expected.width),
                                static_cast<std::int16_t>(expected.height),
                                static_cast<std::int16_t>(expected.spacing)}))
        << k;
  }
}

// The example drawings go to SFC and come back: every line, arc, point and text lands where it
// was, within single precision of the drawing's own size.
TEST(SfcToJwcFileTest, ExampleDrawingsComeBackFromTheirSfcFiles) {
  const fs::path dir = sfc2jwc::testing::scratchDir("roundtrip");
  for (const char* name : {"floor-plan", "site-plan"}) {
    const fs::path original =
        fs::path(PLOVIK_SOURCE_DIR) / "examples" / (std::string(name) + ".jwc");
    const fs::path sfc = dir / (std::string(name) + ".sfc");
    jwc2sfc::JwcToSfcSettings toSfc;
    toSfc.setAutomaticDefaults();
    RecordingReporter reporter;
    std::ostringstream sfcNotes;
    TextNoteSink sink(sfcNotes);
    jwc2sfc::SfcOutputOptions options;
    options.notes = &sink;
    ASSERT_TRUE(convertJwcFileToSfc(original, sfc, toSfc, false, reporter, options)) << name;
    Converted back;
    convert(back, sfc, dir / (std::string(name) + ".jwc"));
    ASSERT_TRUE(back.ok) << name << back.notes.str();
    jwc::JwcDrawing before;
    ASSERT_EQ(jwc::readJwcFile(before, original, reporter), 1);
    const jwc::JwcDrawing& after = back.drawing;

    // Both drawings in paper millimetres, each by its own scale; they agree to single precision
    // of the paper's long side.
    auto mmPerUnit = [](const jwc::JwcDrawing& d) {
      return jwc::paperLongSideMm(static_cast<int>(d.headerValues[jwc::kPaperCodeIndex])) /
             d.headerValues[jwc::kPaperLongSideUnitsIndex];
    };
    const double tol = 1189 * 2e-7;
    auto inMm = [](const jwc::JwcDrawing& d, double f) {
      std::vector<std::tuple<double, double, double, double, int, std::string>> v;
      for (const jwc::JwcLine& l : d.readLines) {
        v.emplace_back(l.x1 * f, l.y1 * f, l.x2 * f, l.y2 * f, l.lineType,
                       std::string(d.layerName(l.layer)));
      }
      std::sort(v.begin(), v.end());
      return v;
    };
    const auto l0 = inMm(before, mmPerUnit(before)), l1 = inMm(after, mmPerUnit(after));
    ASSERT_EQ(l0.size(), l1.size()) << name;
    for (std::size_t i = 0; i < l0.size(); ++i) {
      EXPECT_NEAR(std::get<0>(l0[i]), std::get<0>(l1[i]), tol) << name << " line " << i;
      EXPECT_NEAR(std::get<1>(l0[i]), std::get<1>(l1[i]), tol) << name << " line " << i;
      EXPECT_NEAR(std::get<2>(l0[i]), std::get<2>(l1[i]), tol) << name << " line " << i;
      EXPECT_NEAR(std::get<3>(l0[i]), std::get<3>(l1[i]), tol) << name << " line " << i;
      EXPECT_EQ(std::get<4>(l0[i]), std::get<4>(l1[i])) << name << " line " << i;
      EXPECT_EQ(std::get<5>(l0[i]), std::get<5>(l1[i])) << name << " line " << i;
    }
    auto arcsInMm = [](const jwc::JwcDrawing& d, double f) {
      std::vector<std::tuple<double, double, double, int, int, int, int>> v;
      for (const jwc::JwcArc& a : d.readArcs) {
        v.emplace_back(a.cx * f, a.cy * f, a.radius * f, a.flatness,
                       static_cast<int>(std::lround(jwc::angleDeg(a.startAngle))),
                       static_cast<int>(std::lround(jwc::angleDeg(a.endAngle))), a.lineType);
      }
      std::sort(v.begin(), v.end());
      return v;
    };
    const auto a0 = arcsInMm(before, mmPerUnit(before)), a1 = arcsInMm(after, mmPerUnit(after));
    ASSERT_EQ(a0.size(), a1.size()) << name;
    for (std::size_t i = 0; i < a0.size(); ++i) {
      EXPECT_NEAR(std::get<0>(a0[i]), std::get<0>(a1[i]), tol) << name << " arc " << i;
      EXPECT_NEAR(std::get<1>(a0[i]), std::get<1>(a1[i]), tol) << name << " arc " << i;
      EXPECT_NEAR(std::get<2>(a0[i]), std::get<2>(a1[i]), tol) << name << " arc " << i;
      EXPECT_EQ(std::get<3>(a0[i]), std::get<3>(a1[i])) << name << " arc " << i;
      EXPECT_EQ(std::get<4>(a0[i]) % 360, std::get<4>(a1[i]) % 360) << name << " arc " << i;
      EXPECT_EQ(std::get<5>(a0[i]) % 360, std::get<5>(a1[i]) % 360) << name << " arc " << i;
      EXPECT_EQ(std::get<6>(a0[i]), std::get<6>(a1[i])) << name << " arc " << i;
    }
    // Automatic runs number the text kinds by how often their styles occur, so a text keeps the
    // sizes of its kind, not its number.
    auto textsInMm = [](const jwc::JwcDrawing& d, double f) {
      std::vector<std::tuple<std::string, double, double, std::vector<int>>> v;
      for (const jwc::JwcText& t : d.readTexts) {
        const jwc::JwcTextKind& k = d.textKinds[t.kind];
        v.emplace_back(std::string(d.poolText(t)), t.x1 * f, t.y1 * f,
                       std::vector<int>{k.width, k.height, k.spacing});
      }
      std::sort(v.begin(), v.end());
      return v;
    };
    const auto t0 = textsInMm(before, mmPerUnit(before)), t1 = textsInMm(after, mmPerUnit(after));
    ASSERT_EQ(t0.size(), t1.size()) << name;
    for (std::size_t i = 0; i < t0.size(); ++i) {
      EXPECT_EQ(std::get<0>(t0[i]), std::get<0>(t1[i])) << name << " text " << i;
      EXPECT_NEAR(std::get<1>(t0[i]), std::get<1>(t1[i]), tol) << name << " text " << i;
      EXPECT_NEAR(std::get<2>(t0[i]), std::get<2>(t1[i]), tol) << name << " text " << i;
      EXPECT_EQ(std::get<3>(t0[i]), std::get<3>(t1[i])) << name << " text " << i;
    }
    EXPECT_EQ(before.readPoints.size(), after.readPoints.size()) << name;
  }
}

}  // namespace
}  // namespace plovik::app
