// plovik as a user runs it: standard output, standard error and exit status.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/plovik_run.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"
#include "jwc/writer.h"
#include "support/sfc_text.h"
#include "support/system_calls.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::kFinished;
using test::PlovikCliTest;
using test::Result;
using test::writeSmallDrawing;

// A path as a JSON string holds it: backslashes and quotes escaped.
std::string jsonText(const fs::path& path) {
  std::string text;
  for (const char c : path.string()) {
    if (c == '\\' || c == '"') text += '\\';
    text += c;
  }
  return text;
}

TEST_F(PlovikCliTest, InfoListsTheDrawing) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  const Result run = plovik({"info", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The layer counts add up all kinds of element: 2 lines and 3 arcs make the 5 on layer 0-0, the
  // text and the point the 2 on layer 2-1. The names are stored in Shift_JIS and printed in UTF-8.
  EXPECT_EQ(run.out,
            "title: 試験図\n"
            "layout: new\n"
            "version: m\n"
            "paper: 1 A1 (841 mm)\n"
            "drawing units per mm: 100\n"
            "lines: 2\n"
            "arcs: 3 (circles 1, arcs 1, ellipses 1)\n"
            "texts: 1\n"
            "points: 1\n"
            "layers in use: 2\n"
            "  [0-0] 壁 (5)\n"
            "  [2-1] TEXT (2)\n"
            "text kinds (pen, width, height, spacing in 0.1 mm):\n"
            "   1: 1, 20, 20, 0\n"
            "   2: 1, 25, 25, 0\n"
            "   3: 2, 30, 30, 5\n"
            "   4: 2, 40, 40, 5\n"
            "   5: 3, 50, 50, 5\n"
            "   6: 3, 60, 60, 10\n"
            "   7: 4, 70, 70, 10\n"
            "   8: 4, 80, 80, 10\n"
            "   9: 5, 90, 90, 10\n"
            "  10: 6, 120, 150, 15\n");
}

TEST_F(PlovikCliTest, RefusedFilesPrintTheReadersMessage) {
  const fs::path notJwc = dir_ / "notes.jwc";
  ASSERT_FALSE(writeFileAtomically(notJwc, "hello"));
  // clang-format off
  const struct { fs::path file; std::string message; } cases[] = {
      {notJwc, "ファイルがＪＷＣ＿ＣＡＤのデータではありません。"},
      {dir_ / "missing.jwc", "ファイルが開けません。 (" + test::reason(test::Failure::kNoFile) + ")"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Result run = plovik({"info", c.file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "plovik: " + c.file.string() + ": " + c.message + "\n");
  }
}

TEST_F(PlovikCliTest, UsageErrorsExitWithTwo) {
  const std::string help = plovik({"--help"}).out;
  ASSERT_NE(help, "");
  const std::string more = "Run with --help for more information.\n";
  // clang-format off
  const std::string unexpected = "The following argument was not expected: ";
  const struct { std::vector<std::string> args; std::string err; } cases[] = {
      {{},                         help},
      {{"info"},                   "FILE is required\n" + more},
      {{"--no-such-option"},       unexpected + "--no-such-option\n" + more},
      {{"info", "a.jwc", "b.jwc"}, unexpected + "b.jwc\n" + more},
      {{"frobnicate"},             "plovik: frobnicate: not a .jwc, .sfc or .p21 file; say which with "
                                   "--to sfc or --to jwc\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Result run = plovik(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.err, c.err) << what;
    EXPECT_EQ(run.out, "") << what;
  }
}

TEST_F(PlovikCliTest, VersionAndHelp) {
  Result run = plovik({"--version"});
  EXPECT_EQ(run.status, 0);
  // PLOVIK_VERSION is a string literal, joined here with its neighbours at compile time.
  EXPECT_EQ(run.out, "plovik " PLOVIK_VERSION "\n");
  run = plovik({"--help"});
  EXPECT_EQ(run.status, 0);
  // Looks for one word only, so the help can be reworded without touching this test.
  EXPECT_NE(run.out.find("info"), std::string::npos);
  run = plovik({"info", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("FILE"), std::string::npos);
}

TEST_F(PlovikCliTest, ConvertsOneDrawingBesideItAndNamesWhereElse) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  Result run = plovik({file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.ends_with(kFinished)) << run.out;
  const std::string sfc = contents(dir_ / "small.sfc");
  EXPECT_EQ(sfc.rfind("ISO-10303-21;", 0), 0u);
  EXPECT_NE(sfc.find("2023-11-14T22:13:20"), std::string::npos);  // SOURCE_DATE_EPOCH

  fs::create_directories(dir_ / "out");
  run = plovik({file.string(), "-o", (dir_ / "out").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(contents(dir_ / "out" / "small.sfc"), sfc);
  run = plovik({file.string(), "-o", (dir_ / "out" / "named.sfc").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(contents(dir_ / "out" / "named.sfc"), "");
}

TEST_F(PlovikCliTest, FolderRunGoesOnPastAFileItCannotRead) {
  fs::create_directories(dir_ / "in");
  writeSmallDrawing(dir_ / "in" / "a.jwc");
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "b.jwc", "not a drawing"));
  writeSmallDrawing(dir_ / "in" / "c.jwc");
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "d.txt", "ignored"));
  const Result run = plovik({(dir_ / "in").string(), "-o", (dir_ / "out").string(), "-q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plovik: " + (dir_ / "in" / "b.jwc").string() +
                         ": ファイルがＪＷＣ＿ＣＡＤのデータではありません。\n");
  EXPECT_TRUE(run.out.ends_with(kFinished)) << run.out;
  EXPECT_TRUE(fs::exists(dir_ / "out" / "a.sfc"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "b.sfc"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "c.sfc"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 2);
}

// A folder without a file of the direction converts nothing, says so where failures are said
// and exits with a status of its own, so a script can tell it from a folder that converted.
TEST_F(PlovikCliTest, FolderWithoutDrawingsSaysSoAndExitsWithThree) {
  fs::create_directories(dir_ / "empty");
  ASSERT_FALSE(writeFileAtomically(dir_ / "empty/readme.txt", "no drawing"));
  for (const char* to : {"sfc", "jwc"}) {
    const Result run =
        plovik({(dir_ / "empty").string(), "--to", to, "-o", (dir_ / "out").string()});
    EXPECT_EQ(run.status, 3) << to;
    EXPECT_EQ(run.out, "") << to;
    EXPECT_EQ(run.err, "plovik: " + (dir_ / "empty").string() +
                           ": フォルダに変換するファイルがありません。\n")
        << to;
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << to;
  }
}

// An output that cannot be written: the line names the output, the fixed message and the
// system's reason, in both directions.
TEST_F(PlovikCliTest, OutputThatCannotBeWrittenNamesItAndTheReason) {
  const fs::path jwc = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_EQ(plovik({jwc.string()}).status, 0);
  ASSERT_FALSE(writeFileAtomically(dir_ / "plain", "a file, not a folder"));
  // clang-format off
  // The SXF layer names a file on the way itself; the JWC writer gives the system's reason.
  const struct { fs::path source; fs::path output; const char* message; std::string reason; }
      cases[] = {
      {jwc,                  dir_ / "plain" / "out.sfc", "ファイルオープンエラー。",
       std::make_error_code(std::errc::not_a_directory).message()},
      {dir_ / "small.sfc",   dir_ / "plain" / "out.jwc", "ファイルが開けません。",
       test::reason(test::Failure::kNotAFolder)},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Result run = plovik({c.source.string(), "-o", c.output.string()});
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.err, "plovik: " + c.output.string() + ": " + c.message + " (" + c.reason + ")\n")
        << c.output;
  }
}

TEST_F(PlovikCliTest, SuffixNamesTheOutputsAndMustStayInTheFolder) {
  fs::create_directories(dir_ / "in");
  writeSmallDrawing(dir_ / "in" / "plan.jwc");
  Result run = plovik({(dir_ / "in").string(), "--suffix", "X"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "in" / "planX.sfc"));
  for (const char* bad : {"/", "\\", "*", "XY", "\xe5\x9b\xb3x"}) {
    run = plovik({(dir_ / "in").string(), "--suffix", bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_EQ(run.err,
              "plovik: " + (dir_ / "in").string() + ": ファイル名として適当ではありません。\n")
        << bad;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(PlovikCliTest, ParallelRunWritesWhatASerialRunWrites) {
  fs::create_directories(dir_ / "in");
  for (int i = 0; i < 8; ++i) writeSmallDrawing(dir_ / "in" / ("d" + std::to_string(i) + ".jwc"));
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "bad.jwc", "jw_cad(c)data"));
  const Result serial = plovik({(dir_ / "in").string(), "-o", (dir_ / "s").string(), "-j", "1"});
  const Result parallel = plovik({(dir_ / "in").string(), "-o", (dir_ / "p").string(), "-j", "8"});
  EXPECT_EQ(serial.status, 1);
  EXPECT_EQ(parallel.status, serial.status);
  EXPECT_EQ(parallel.out, serial.out);
  for (const auto& entry : fs::directory_iterator(dir_ / "s")) {
    EXPECT_EQ(contents(dir_ / "p" / entry.path().filename()), contents(entry.path()))
        << entry.path();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "p"), fs::directory_iterator()), 8);
}

TEST_F(PlovikCliTest, DamagedConfigurationFallsBackToTheDefaults) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_EQ(plovik({file.string()}).status, 0);
  const std::string withDefaults = contents(dir_ / "small.sfc");
  fs::create_directories(dir_ / "install");
  ASSERT_FALSE(writeFileAtomically(dir_ / "install" / "PLOVIK.CFG", "\x01\x02"));
  const Result run = plovik({file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "plovik: " + (dir_ / "install" / "PLOVIK.CFG").string() +
                         ": ファイルが壊れています。\n");
  EXPECT_EQ(contents(dir_ / "small.sfc"), withDefaults);
}

TEST_F(PlovikCliTest, ConvertsSfcBackAndKeepsTheOldDrawingOfAnUnreadableFile) {
  fs::create_directories(dir_ / "in");
  writeSmallDrawing(dir_ / "in" / "a.jwc");
  ASSERT_EQ(plovik({(dir_ / "in" / "a.jwc").string()}).status, 0);
  fs::remove(dir_ / "in" / "a.jwc");
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "b.sfc", "not an SFC file"));
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "b.jwc", "the user's own drawing"));

  const Result run = plovik({(dir_ / "in").string(), "--to", "jwc", "-q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "plovik: " + (dir_ / "in" / "b.sfc").string() + ": ファイルオープンエラー。\n");
  EXPECT_TRUE(run.out.ends_with(kFinished)) << run.out;
  EXPECT_EQ(contents(dir_ / "in" / "b.jwc"), "the user's own drawing");
  const Result info = plovik({"info", (dir_ / "in" / "a.jwc").string()});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("title: 試験図"), std::string::npos) << info.out;

  EXPECT_EQ(plovik({(dir_ / "in" / "a.sfc").string(), "--other-pen", "7"}).status, 2);
  EXPECT_EQ(
      plovik({(dir_ / "in" / "a.sfc").string(), "--st2", (dir_ / "none.st2").string()}).status, 2);
}

// a.SFC and a.sfc both give a.jwc: the second (in byte order) is refused, naming the first,
// instead of overwriting it with both reported as converted.
TEST_F(PlovikCliTest, FolderRunRefusesASecondSourceOfTheSameOutput) {
  if (!test::namesTellCaseApart()) GTEST_SKIP() << "no two names that differ only in case here";
  fs::create_directories(dir_ / "in");
  writeSmallDrawing(dir_ / "in" / "x.jwc");
  ASSERT_EQ(
      plovik({(dir_ / "in" / "x.jwc").string(), "-o", (dir_ / "in" / "a.SFC").string()}).status, 0);
  fs::remove(dir_ / "in" / "x.jwc");
  fs::copy_file(dir_ / "in" / "a.SFC", dir_ / "in" / "a.sfc");
  for (const char* jobs : {"1", "4"}) {
    fs::remove(dir_ / "in" / "a.jwc");
    const Result run = plovik({(dir_ / "in").string(), "--to", "jwc", "-q", "-j", jobs});
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.err, "plovik: " + (dir_ / "in" / "a.sfc").string() +
                           ": 出力ファイル名が他の変換元と重なります: a.SFC\n")
        << jobs;
    EXPECT_TRUE(fs::exists(dir_ / "in" / "a.jwc")) << jobs;
  }
}

// A user who reads only standard error learns of a file cut short (it fails, and the drawing of
// its name stays), and of blocks left out and a sheet replaced in a file that converts.
TEST_F(PlovikCliTest, SfcFileCutShortFailsAndWhatWasLeftOutIsToldOnStandardError) {
  const std::string tables =
      "/*SXF\n#10 = pre_defined_colour_feature(\\'black\\')\nSXF*/\n"
      "/*SXF\n#20 = pre_defined_font_feature(\\'continuous\\')\nSXF*/\n"
      "/*SXF\n#30 = width_feature('0.130000')\nSXF*/\n"
      "/*SXF\n#40 = layer_feature(\\'L1\\','1')\nSXF*/\n"
      "/*SXF\n#50 = line_feature('1','1','1','1','0.0','0.0','10.0','0.0')\nSXF*/\n";
  fs::create_directories(dir_ / "in");
  const std::string whole = test::sfcWith(tables);
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "cut.sfc", whole.substr(0, whole.size() - 30)));
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "cut.jwc", "the user's own drawing"));
  const std::string sheet = test::sfcWith(
      tables + "/*SXF\n#60 = drawing_sheet_feature(\\'S,'3','1','420','297')\nSXF*/\n");
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "sheet.sfc", sheet));

  const Result run = plovik({(dir_ / "in").string(), "--to", "jwc", "-q"});
  EXPECT_EQ(run.status, 1);
  const std::string cut = "plovik: " + (dir_ / "in" / "cut.sfc").string() + ": ";
  const std::string bad = "plovik: " + (dir_ / "in" / "sheet.sfc").string() + ": ";
  EXPECT_EQ(run.err, cut + "ファイルが壊れています。\n" + bad +
                         "blocks that cannot be read left out: 1; the first: drawing_sheet_feature "
                         ": 2002 : unpaired string marker: #60 at byte " +
                         std::to_string(sheet.find("\\'S,")) + "\n" + bad +
                         "sheet cannot be read: its features kept on an A3 landscape sheet\n");
  EXPECT_EQ(contents(dir_ / "in" / "cut.jwc"), "the user's own drawing");
  const Result info = plovik({"info", (dir_ / "in" / "sheet.jwc").string()});
  EXPECT_NE(info.out.find("lines: 1"), std::string::npos) << info.out;
}

// Features the drawing cannot show are listed by keyword in the notes; those that would have shown
// on paper are also said on standard error, while the file still counts as converted.
TEST_F(PlovikCliTest, FeaturesLeftOutAreNotedAndSaidOnStandardError) {
  const fs::path file = dir_ / "gaps.sfc";
  ASSERT_FALSE(writeFileAtomically(
      file,
      test::sfcWith("/*SXF\n#10 = externally_defined_symbol_feature('1','0','0',\\'s\\','1','2',"
                    "'0','1')\nSXF*/\n"
                    "/*SXF\n#20 = externally_defined_symbol_feature('1','0','0',\\'s\\','5','2',"
                    "'0','1')\nSXF*/\n"
                    "/*SXF3\n#30 = drawing_attribute_feature(\\' \\',\\' \\',\\' \\',"
                    "\\' \\',\\' \\',\\' \\',\\' \\','2024','1','1',\\' \\',\\' \\')"
                    "\nSXF3*/\n"
                    "/*SXF\n#40 = face_fill_feature('1','1','1','1','1','1','0')\nSXF*/\n"
                    "/*SXF\n#50 = drawing_sheet_feature(\\'S\\','3','1','420','297')\nSXF*/\n"
                    "/*SXF\n#60 = layer_feature(\\'L\\','1')\nSXF*/\n")));
  const Result run = plovik({file.string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The 3 counts the two symbols and the face fill. The attribute feature is noted below but not
  // counted, because it has no drawing of its own to lose.
  EXPECT_EQ(run.err, "plovik: " + file.string() + ": 描画できなかった要素数：3\n");
  // The newlines at both ends make each note match as a complete line, not as part of a longer
  // one.
  for (const char* note : {"\nEXTERNALLY_DEFINED_SYMBOL : 2 : features not drawn\n",
                           "\nATTRIBUTE : 1 : features without a drawing of their own\n",
                           "\nface_fill_feature : 1 : features not drawn\n"}) {
    EXPECT_NE(run.out.find(note), std::string::npos) << note << run.out;
  }
  EXPECT_TRUE(fs::exists(dir_ / "gaps.jwc"));

  // A manual run reads the file twice, analysis then conversion, and counts once.
  sfc2jwc::SfcToJwcSettings tables;
  tables.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  ASSERT_TRUE(sfc2jwc::writeSt2File(dir_ / "m.st2", tables, sfc2jwc::ColourRowPens{}));
  const Result manual = plovik({file.string(), "-q", "--st2", (dir_ / "m.st2").string()});
  EXPECT_EQ(manual.status, 0) << manual.err;
  EXPECT_EQ(manual.err, run.err);
  const std::string once = "\nEXTERNALLY_DEFINED_SYMBOL : 2 : features not drawn\n";
  // find and rfind meet at the same position when the note is there once; a note printed by both
  // readings would put them apart.
  EXPECT_EQ(manual.out.find(once), manual.out.rfind(once)) << manual.out;
}

// `plovik check` lists findings as FILE:LINE: keyword: text, and its status says whether any file
// had any; the files a conversion writes come out clean.
TEST_F(PlovikCliTest, CheckListsFindingsByLineAndExitsByWhatItFound) {
  const fs::path drawing = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_EQ(plovik({drawing.string(), "-q"}).status, 0);
  const fs::path clean = dir_ / "small.sfc";
  Result run = plovik({"check", clean.string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  const fs::path bad = dir_ / "bad.sfc";
  ASSERT_FALSE(writeFileAtomically(
      bad, test::sfcWith("/*SXF\n#10 = line_feature('1','1','1','1','0','0','5','0')\nSXF*/\n"
                         "/*SXF\n#20 = drawing_sheet_feature(\\'S\\','3','1','420','297')\n"
                         "SXF*/\n")));
  // One run takes a clean file, one with findings and one that is missing. The missing file goes
  // to standard error and does not hold back the findings on standard output.
  run = plovik({"check", clean.string(), bad.string(), (dir_ / "none.sfc").string()});
  EXPECT_EQ(run.status, 1);
  const std::string b = bad.string();
  // One finding for each undeclared code, in the order of the feature's first four parameters:
  // layer, colour, line type, width. The 9 depends on how many lines sfcWith puts before the
  // blocks.
  EXPECT_EQ(run.out, b + ":9: line_feature: code not declared (layer 1)\n" + b +
                         ":9: line_feature: code not declared (colour 1)\n" + b +
                         ":9: line_feature: code not declared (line type 1)\n" + b +
                         ":9: line_feature: code not declared (width 1)\n");
  EXPECT_EQ(run.err, "plovik: " + (dir_ / "none.sfc").string() + ": ファイルが開けません。\n");

  run = plovik({"check"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}

TEST_F(PlovikCliTest, SettingsFileSizesTextsAsAManualRunDoes) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  jwc2sfc::ManualRunValues values;
  values.penColour = {0, 1, 2, 3, 4, 5};
  values.textWidth.fill(20);
  values.textHeight.fill(20);
  // Zero-based, so kind 3 is index 2, whereas textKinds in the drawing is indexed by the kind
  // itself. Only this height differs from the fill of 20, so a wrong index would give 2.0 instead
  // of 2.5.
  values.textHeight[2] = 25;  // kind 3, the drawing's one text
  values.textColour.fill(1);
  ASSERT_TRUE(jwc2sfc::writeSt1File(dir_ / "manual.st1", values));

  ASSERT_EQ(plovik({file.string()}).status, 0);
  // Read before the second run, which overwrites the same small.sfc.
  const std::string automatic = contents(dir_ / "small.sfc");
  const Result run = plovik({file.string(), "--st1", (dir_ / "manual.st1").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string manual = contents(dir_ / "small.sfc");
  // text_string_feature(layer, colour, font, text, x, y, height, …): the kind's height of 30 in
  // the drawing, 25 in the settings file; the colour is the file's colour index 1 plus 1.
  const auto textLine = [](const std::string& sfc) {
    // Cuts out the first text feature up to the end of its line; no such feature gives an empty
    // string, which fails the checks below.
    const std::size_t at = sfc.find("text_string_feature(");
    return at == std::string::npos ? std::string() : sfc.substr(at, sfc.find('\n', at) - at);
  };
  // Heights are kept in 0.1 mm and written in mm: 30 becomes 3.000000 and 25 becomes 2.500000.
  EXPECT_NE(textLine(automatic).find("'3.000000'"), std::string::npos) << textLine(automatic);
  EXPECT_NE(textLine(manual).find("'2.500000'"), std::string::npos) << textLine(manual);
  EXPECT_EQ(textLine(manual).rfind("text_string_feature('2','2',", 0), 0u) << textLine(manual);
}

TEST_F(PlovikCliTest, ConversionUsageErrors) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  const std::string jwc = file.string(), sfc = (dir_ / "small.sfc").string();
  const fs::path other = dir_ / "drawing.dxf";
  ASSERT_FALSE(writeFileAtomically(other, "x"));
  const fs::path missing = dir_ / "missing.st1", shortSt1 = dir_ / "short.st1";
  ASSERT_FALSE(writeFileAtomically(shortSt1, std::string(243, '\0')));
  const std::string more = "Run with --help for more information.\n";
  const auto says = [](const std::string& about, const std::string& text) {
    return "plovik: " + about + ": " + text + "\n";
  };
  // clang-format off
  const struct { const char* what; std::vector<std::string> args; std::string err; } cases[] = {
      {"no direction", {other.string()},
       says(other.string(), "not a .jwc, .sfc or .p21 file; say which with --to sfc or --to jwc")},
      {"suffix of a file", {jwc, "--suffix", "X"}, says(jwc, "--suffix applies to folders only")},
      {"missing .st1", {jwc, "--st1", missing.string()},
       says(missing.string(), "ファイルが開けません。")},
      {"short .st1", {jwc, "--st1", shortSt1.string()},
       says(shortSt1.string(), "ファイルが壊れています。")},
      {".st1 of SFC", {sfc, "--st1", shortSt1.string()},
       says(shortSt1.string(), "--st1 applies to JWC to SFC conversions only")},
      {"pen of JWC", {jwc, "--other-pen", "3"},
       says(jwc, "--st2 and --other-pen apply to SFC to JWC conversions only")},
      {".st2 of JWC", {jwc, "--st2", missing.string()},
       says(missing.string(), "--st2 and --other-pen apply to SFC to JWC conversions only")},
      {"pen 7", {sfc, "--other-pen", "7"}, "--other-pen: Value 7 not in range 1 to 6\n" + more},
      {"to dxf", {jwc, "--to", "dxf"}, "--to: dxf not in {sfc,jwc}\n" + more},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Result run = plovik(c.args);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
  EXPECT_FALSE(fs::exists(dir_ / "small.sfc"));
}

// A settings file that cannot be opened, is short or holds a value out of its range refuses the
// run, as the same faults of a ".st1" do: nothing is converted.
TEST_F(PlovikCliTest, SettingsFileOfSfcToJwc) {
  const fs::path jwc = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_EQ(plovik({jwc.string()}).status, 0);
  // From here on small.jwc is the output, so the drawing that the .sfc was made from has to go.
  fs::remove(jwc);
  const fs::path sfc = dir_ / "small.sfc";
  sfc2jwc::SfcToJwcSettings tables;
  tables.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  sfc2jwc::ColourRowPens rows{};
  const fs::path full = dir_ / "full.st2", shortSt2 = dir_ / "short.st2", none = dir_ / "none.st2";
  ASSERT_TRUE(sfc2jwc::writeSt2File(full, tables, rows));
  ASSERT_FALSE(writeFileAtomically(shortSt2, std::string(10, '\0')));
  const fs::path wide = dir_ / "wide.st2";
  // This is the case of values out of range, while the 10 bytes above are the short one. Both give
  // the same message.
  ASSERT_FALSE(writeFileAtomically(wide, std::string(392, '\x7f')));
  // clang-format off
  const struct { fs::path st2; int status; std::string err; } cases[] = {
      {full,     0, ""},
      {shortSt2, 2, "plovik: " + shortSt2.string() + ": ファイルが壊れています。\n"},
      {wide,     2, "plovik: " + wide.string() + ": ファイルが壊れています。\n"},
      {none,     2, "plovik: " + none.string() + ": ファイルが開けません。\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Removed before each case; otherwise the drawing written by the first case would still be
    // there when the refused runs are checked.
    fs::remove(jwc);
    const Result run = plovik({sfc.string(), "--st2", c.st2.string()});
    EXPECT_EQ(run.status, c.status) << c.st2;
    EXPECT_EQ(run.err, c.err) << c.st2;
    // Without -q a conversion that has nothing to note prints the finishing line alone, and a
    // refused run prints nothing.
    EXPECT_EQ(run.out, c.status == 0 ? std::string(kFinished) : "") << c.st2;
    EXPECT_EQ(fs::exists(jwc), c.status == 0) << c.st2;
  }
}

// A drawing with notes: an arc of no radius at (1000, 2000) and a flat ellipse, besides what the
// small drawing holds.
fs::path writeDrawingWithNotes(const fs::path& path) {
  jwc::JwcDrawing d;
  d.headerValues[jwc::kPaperCodeIndex] = 3;
  // 4200 units over the 420 mm of an A3 sheet make 10 units per mm, so the point (1000, 2000) is
  // at 100, 200 in mm, the position that the report test looks for.
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 4200;
  // This one line and the two arcs below are all the elements; the counts in entries 1 and 2 must
  // match them.
  d.writeLines = {{0, 0, 1000, 0, 1, 2, 0, 0, 0}};
  jwc::JwcArc noRadius, flat;
  noRadius.cx = 1000;
  noRadius.cy = 2000;
  noRadius.radius = 0;
  noRadius.endAngle = 90u << 16;
  flat.radius = 100;
  // No flatness leaves the ellipse no minor axis, so the conversion writes a line along the major
  // one and notes it.
  flat.flatness = 0;
  d.writeArcs = {flat, noRadius};
  d.headerValues[1] = 1;
  d.headerValues[2] = 2;
  d.poolStart = d.poolEnd = "0000:0000";
  NullReporter quiet;
  EXPECT_EQ(jwc::writeJwcFile(d, path, quiet), 1);
  return path;
}

TEST_F(PlovikCliTest, RenderDrawsSvgBesideTheSourceOrPngWhereAsked) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  Result run = plovik({"render", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  const std::string svg = contents(dir_ / "small.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<text"), std::string::npos);
  EXPECT_NE(svg.find("居間"), std::string::npos);

  if (!PLOVIK_PAINTS_PNG) GTEST_SKIP() << "this plovik is built without Qt and writes no PNG";
  run = plovik({"render", file.string(), "-o", (dir_ / "small.png").string(), "--width", "300"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");  // nothing of Qt's own setting up
  const std::string png = contents(dir_ / "small.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(16, 4), std::string("\0\0\x01\x2c", 4));  // 300 pixels wide

  run = plovik({"render", file.string(), "-o", (dir_ / "wide.svg").string(), "--width", "800"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(contents(dir_ / "wide.svg").find("width=\"800\""), std::string::npos);
}

// By default a drawing is drawn as it is delivered, in the SXF colours its pens become; with
// "--colours cad" in the screen colours its CAD program gives the pens. Pen 2 of the small
// drawing is red in SFC and white (drawn black) on the CAD's screen; its auxiliary line is pink.
TEST_F(PlovikCliTest, RenderDrawsTheDeliveredColoursOrThePensOwn) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_EQ(plovik({"render", file.string(), "-o", (dir_ / "default.svg").string()}).status, 0);
  Result run =
      plovik({"render", file.string(), "-o", (dir_ / "sfc.svg").string(), "--colours", "sfc"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(contents(dir_ / "sfc.svg"), contents(dir_ / "default.svg"));
  EXPECT_NE(contents(dir_ / "sfc.svg").find("stroke:#ff0000"), std::string::npos);
  run = plovik({"render", file.string(), "-o", (dir_ / "cad.svg").string(), "--colours", "cad"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string cad = contents(dir_ / "cad.svg");
  EXPECT_EQ(cad.find("#ff0000"), std::string::npos);
  EXPECT_NE(cad.find("stroke:#ff69b4"), std::string::npos);
  EXPECT_NE(cad.find("stroke:#000000"), std::string::npos);
  // The SFC file converted to JWC in memory is drawn the same ways.
  ASSERT_EQ(plovik({file.string()}).status, 0);
  run = plovik({"render", (dir_ / "small.sfc").string(), "-o", (dir_ / "back.svg").string(),
                "--colours", "cad"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(contents(dir_ / "back.svg").find("#ff0000"), std::string::npos);
  EXPECT_EQ(plovik({"render", file.string(), "--colours", "screen"}).status, 2);
}

TEST_F(PlovikCliTest, RenderRefusesWhatItCannotDraw) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  const std::string missing = (dir_ / "missing.jwc").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // empty: not checked (the argument parser's own words)
  };
  const Case cases[] = {
      {{"render", "plan.txt"}, 2, "plovik: plan.txt: not a .jwc, .sfc or .p21 file\n"},
      {{"render", file.string(), "-o", "plan.pdf"},
       2,
       "plovik: plan.pdf: the picture's name must end in .svg or .png\n"},
      {{"render", file.string(), "--width", "5"}, 2, ""},
      {{"render"}, 2, ""},
      {{"render", missing},
       1,
       "plovik: " + missing + ": ファイルが開けません。 (" + test::reason(test::Failure::kNoFile) +
           ")\n"},
      {{"render", file.string(), "-o", (dir_ / "none" / "x.svg").string()},
       1,
       "plovik: " + (dir_ / "none" / "x.svg").string() + ": ファイルオープンエラー。 (" +
           test::reason(test::Failure::kNoFolder) + ")\n"},
  };
  for (const Case& c : cases) {
    const Result run = plovik(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(PlovikCliTest, ReportOfAFolderRunBesideTheNotesItPrints) {
  fs::create_directories(dir_ / "in");
  writeDrawingWithNotes(dir_ / "in" / "a.jwc");
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "b.jwc", "not a drawing"));
  const fs::path report = dir_ / "report.json";
  Result run = plovik(
      {(dir_ / "in").string(), "-o", (dir_ / "out").string(), "-q", "--report", report.string()});
  EXPECT_EQ(run.status, 1);
  // The notes in the form scripts read: keyword, count, what happened.
  EXPECT_EQ(run.out,
            "ELLIPSE : 2 : flat ellipse written as a line along its major axis\n"
            "ARC : 1 : element without a positive radius skipped\n" +
                std::string(kFinished));
  const std::string json = contents(report);
  const std::size_t a = json.find("\"source\": \"" + jsonText(dir_ / "in" / "a.jwc") + "\"");
  const std::size_t b = json.find("\"source\": \"" + jsonText(dir_ / "in" / "b.jwc") + "\"");
  ASSERT_NE(a, std::string::npos) << json;
  ASSERT_NE(b, std::string::npos) << json;
  EXPECT_LT(a, b);
  EXPECT_NE(json.find("\"status\": \"converted\"", a), std::string::npos);
  EXPECT_NE(json.find("\"messages\": [\"ファイルがＪＷＣ＿ＣＡＤのデータではありません。\"]", b),
            std::string::npos);
  EXPECT_NE(json.find("{\"kind\": \"left-out\", \"keyword\": \"ARC\", \"number\": 1, "
                      "\"position\": {\"x\": 100, \"y\": 200}"),
            std::string::npos)
      << json;

  run = plovik({(dir_ / "in" / "a.jwc").string(), "-o", (dir_ / "out").string(), "--report",
                (dir_ / "none" / "report.json").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plovik: " + (dir_ / "none" / "report.json").string() +
                         ": ファイルオープンエラー。 (" + test::reason(test::Failure::kNoFolder) +
                         ")\n");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "a.sfc"));
}

}  // namespace
}  // namespace plovik
