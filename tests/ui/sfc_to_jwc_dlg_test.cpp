// CSfcToJwcDlg through the scripted host, opened from the main dialog: the analysis of one file
// or of the folder, the three sub-dialogs that let the execute button show, conversions file
// after file, the settings file, and files the reader refuses.
#include "ui/sfc_to_jwc_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>

#include "common/messages.h"
#include "convert/sfc2jwc/st2.h"
#include "jwc/reader.h"
#include "manual_test_support.h"
#include "support/sfc_files.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"
#include "ui/text_conv_dlg.h"

namespace plovik::ui {
namespace {

namespace fs = std::filesystem;
using test::Action;
using test::answerFile;
using test::cancelFile;
using test::choose;
using test::click;
using test::expectDialog;
using test::inspect;
using test::SfcLine;
using test::SfcTextStyle;
using test::Strings;
using D = CSfcToJwcDlg;
using LC = CLineColorConvDlg;

const std::string kFinished(msg::kConversionFinished);
const std::string kFileOpenError(msg::kFileOpenError);

// SXF colour and width indexes.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kBlue = 3;
// The digits give the width as the list shows it: k013 is "0.13", k025 "0.25" and k05 "0.5".
constexpr int k013 = 0, k025 = 2, k05 = 4;

// The three sub-dialogs left with OK, in the usual order.
std::vector<Action> confirmAll() {
  return {click(D::kTextId),       expectDialog("文字変換"), click(3),
          click(D::kLineColourId), expectDialog("線色変換"), click(3),
          click(D::kLineTypeId),   expectDialog("線種変換"), click(3)};
}

// Takes `a` by value, so a chain of parts grows one script. A bare braced list cannot be an
// operand of +, hence the spelled-out std::vector<Action>{...} in the tests.
std::vector<Action> operator+(std::vector<Action> a, const std::vector<Action>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The line colour dialog opened, its rows as "colour/width" (SXF indexes) checked, cancelled.
std::vector<Action> listsPairs(const std::vector<std::string>& pairs) {
  // `pairs` is captured by copy, because the check runs long after this function has returned.
  // Leaving with cancel keeps the look at the list from counting as a confirmation.
  return {click(D::kLineColourId), inspect([pairs](Dialog& d) {
            std::vector<std::string> shown;
            // Rows fill from the top, so the first one without a picture ends the list. With all
            // sixteen filled, the loop stops by its bound.
            for (int r = 1; r <= 16; ++r) {
              const Image swatch = d.state(LC::swatchId(r)).picture;
              if (swatch.index < 0) break;
              shown.push_back(std::to_string(swatch.index) + "/" + d.text(LC::widthId(r)));
            }
            EXPECT_EQ(shown, pairs);
          }),
          click(LC::kCancelId)};
}

// The cast is unchecked: use it only in an action that runs while CSfcToJwcDlg is innermost, not
// inside one of its sub-dialogs.
D& manualDialog(Dialog& d) {
  return static_cast<D&>(d);
}

// Which of the dialog's buttons show.
std::set<int> shownButtons(const Dialog& d) {
  std::set<int> shown;
  for (int id : {D::kExecuteId, D::kReadSettingsId, D::kWriteSettingsId, D::kTextId,
                 D::kLineColourId, D::kLineTypeId, D::kOkId, D::kCancelId}) {
    if (d.isShown(id)) shown.insert(id);
  }
  return shown;
}

// Before the three confirmations: neither execute nor write settings shows.
const std::set<int> kOpened = {D::kReadSettingsId, D::kTextId, D::kLineColourId,
                               D::kLineTypeId,     D::kOkId,   D::kCancelId};
const std::set<int> kReady = {D::kExecuteId, D::kReadSettingsId, D::kWriteSettingsId,
                              D::kTextId,    D::kLineColourId,   D::kLineTypeId,
                              D::kOkId,      D::kCancelId};
// No file is left to convert.
const std::set<int> kEnd = {D::kOkId, D::kCancelId};

// Copies the set, so that a temporary such as a braced list can be passed.
Action showsButtons(const std::set<int>& buttons) {
  return inspect([buttons](Dialog& d) { EXPECT_EQ(shownButtons(d), buttons); });
}

// A failed read marks the test as failed with the path, but still returns the drawing as far as it
// was filled.
jwc::JwcDrawing readJwc(const fs::path& path) {
  jwc::JwcDrawing d;
  RecordingReporter reporter;
  EXPECT_EQ(jwc::readJwcFile(d, path, reporter), 1) << path;
  return d;
}

class CSfcToJwcDlgTest : public test::ManualDialogTest {
 protected:
  // The folder unit leaves both file names empty; the test of the file unit fills them with
  // plan.sfc and plan.jwc.
  void folderOf(const fs::path& in, const fs::path& out) {
    configure(app::kDirectionSfcToJwc, app::kUnitFolder, in, "", out, "");
  }
};

TEST_F(CSfcToJwcDlgTest, PerFileModeAnalysesEachFileAloneAndEndsWithOnlyOkAndCancel) {
  const fs::path in = folder("in"), out = folder("out");
  // b.sfc is written before a.sfc, yet the dialog must begin with a.sfc, so the order cannot come
  // from the order of writing.
  test::writeSfc(in / "b.sfc", {{kRed, k025}});
  // Three lines but two pairs, as green at 0.5 occurs twice. The list shows "0/0.13" before
  // "2/0.5": by colour index, not by place in the file.
  test::writeSfc(in / "a.sfc", {{kGreen, k05}, {kBlack, k013}, {kGreen, k05}});
  // A drawing of the other format in the same folder must not turn up as a third file.
  test::writeDrawing(in / "c.jwc", 1);
  folderOf(in, out);
  run(std::vector<Action>{expectDialog("SFC-->JWC"), showsButtons(kOpened), inspect([&](Dialog& d) {
                            EXPECT_EQ(d.text(D::kSourcePathId), (in / "a.sfc").string());
                            EXPECT_EQ(d.text(D::kDestPathId), (out / "a.jwc").string());
                          })} +
      listsPairs({"0/0.13", "2/0.5"}) + confirmAll() +
      std::vector<Action>{showsButtons(kReady), click(D::kExecuteId), showsButtons(kOpened),
                          inspect([&](Dialog& d) {
                            EXPECT_EQ(d.text(D::kSourcePathId), (in / "b.sfc").string());
                            EXPECT_EQ(d.text(D::kDestPathId), (out / "b.jwc").string());
                            // The confirmations given for a.sfc do not carry over: b.sfc needs its
                            // own three before execute shows again.
                            EXPECT_EQ(manualDialog(d).subDialogsDone(), 0);
                          })} +
      listsPairs({"1/0.25"}) + confirmAll() +
      std::vector<Action>{click(D::kExecuteId), showsButtons(kEnd), click(D::kOkId)});
  EXPECT_EQ(host_.messages(), (Strings{kFinished, kFinished}));
  EXPECT_TRUE(fs::exists(out / "a.jwc"));
  EXPECT_TRUE(fs::exists(out / "b.jwc"));
  // Analysis, conversion, analysis, conversion; each under the wait cursor, off the UI thread.
  EXPECT_EQ(host_.backgroundRuns(), 4);
  EXPECT_EQ(host_.waitCursorBegins(), 4);
  // The colour rows chose pen 1 for black and 3 for green.
  const jwc::JwcDrawing a = readJwc(out / "a.jwc");
  // A multiset keeps repeats, so both green lines count while the order of the lines in the file
  // does not matter.
  std::multiset<int> pens;
  for (const jwc::JwcLine& line : a.readLines) pens.insert(line.pen);
  EXPECT_EQ(pens, (std::multiset<int>{1, 3, 3}));
}

// A P21 file is analysed and converted through the same records as its SFC twin: the same pairs
// of colour and width, the same text styles, the same drawing; a folder takes both forms.
TEST_F(CSfcToJwcDlgTest, P21FilesAreAnalysedAndConvertedAsTheirSfcTwins) {
  const std::vector<SfcLine> lines = {{kRed, k025}, {kBlack, k013}, {kRed, k025}};
  const std::vector<SfcTextStyle> texts = {{3, 3, 0, kGreen, 2, "ab"}, {5, 4, 1, kBlue, 1, "cd"}};
  struct Seen {
    std::vector<std::int32_t> pairCounts;
    std::vector<std::string> styles;
    std::multiset<std::string> drawn;
  };
  std::map<std::string, Seen> seen;
  for (const std::string form : {"sfc", "p21"}) {
    const fs::path in = folder("in " + form), out = folder("out " + form);
    test::writeSfc(in / ("twin." + form), lines, texts);
    configure(app::kDirectionSfcToJwc, app::kUnitFile, in, "twin." + form, out, "twin.jwc");
    Seen& s = seen[form];
    run(std::vector<Action>{inspect([&](Dialog&) {
          for (const sfc2jwc::ColourWidthUse& use : manual_.tables().settings.colourWidthUse) {
            s.pairCounts.push_back(use.count);
          }
          for (const sfc2jwc::TextStyle& style : manual_.tables().styles.rows()) {
            s.styles.push_back(std::to_string(style.count) + " " + std::to_string(style.height) +
                               " " + std::to_string(style.width) + " " +
                               std::to_string(style.spacing) + " " + std::to_string(style.colour));
          }
        })} +
        listsPairs({"0/0.13", "1/0.25"}) + confirmAll() +
        std::vector<Action>{click(D::kExecuteId), click(D::kOkId)});
    EXPECT_EQ(host_.messages(), Strings{kFinished}) << form;
    const jwc::JwcDrawing d = readJwc(out / "twin.jwc");
    for (const jwc::JwcLine& l : d.readLines) {
      s.drawn.insert("line pen " + std::to_string(l.pen) + " type " + std::to_string(l.lineType));
    }
    for (const jwc::JwcText& t : d.readTexts) {
      s.drawn.insert("text " + std::string(d.poolText(t)) + " kind " + std::to_string(t.kind));
    }
  }
  // Red at 0.25 twice and black at 0.13 once, counted.
  EXPECT_EQ(std::count(seen["p21"].pairCounts.begin(), seen["p21"].pairCounts.end(), 0),
            static_cast<std::ptrdiff_t>(seen["p21"].pairCounts.size() - 2));
  EXPECT_EQ(seen["p21"].styles.size(), 2u);
  EXPECT_EQ(seen["p21"].drawn.size(), 6u);
  EXPECT_EQ(seen["p21"].pairCounts, seen["sfc"].pairCounts);
  EXPECT_EQ(seen["p21"].styles, seen["sfc"].styles);
  EXPECT_EQ(seen["p21"].drawn, seen["sfc"].drawn);

  // Both forms in one folder, in the order of their names; the all-files analysis counts both.
  // The SFC of the P21's name would write its drawing again: it is left out, and said so.
  const fs::path in = folder("both"), out = folder("both out");
  test::writeSfc(in / "a.p21", {{kGreen, k05}});
  test::writeSfc(in / "a.sfc", {{kBlue, k013}});
  test::writeSfc(in / "b.sfc", {{kRed, k025}});
  folderOf(in, out);
  run(std::vector<Action>{inspect([&](Dialog& d) {
        EXPECT_EQ(d.text(D::kSourcePathId), (in / "a.p21").string());
        EXPECT_EQ(d.text(D::kDestPathId), (out / "a.jwc").string());
      })} +
          listsPairs({"1/0.25", "2/0.5"}) + confirmAll() +
          std::vector<Action>{click(D::kExecuteId), inspect([&](Dialog& d) {
                                EXPECT_EQ(d.text(D::kSourcePathId), (in / "b.sfc").string());
                              })} +
          confirmAll() +
          std::vector<Action>{click(D::kExecuteId), showsButtons(kEnd), click(D::kOkId)},
      CMainDlg::kAllFilesSettingsId);
  // The pairs listed above are those of a.p21 and b.sfc: a.sfc's blue at 0.13 is not among them.
  EXPECT_EQ(host_.messages(), (Strings{"a.sfc: " + std::string(msg::kOutputNameTaken) + "a.p21",
                                       kFinished, kFinished}));
  EXPECT_TRUE(fs::exists(out / "a.jwc"));
  EXPECT_TRUE(fs::exists(out / "b.jwc"));
}

TEST_F(CSfcToJwcDlgTest, ExecuteShowsOnlyOnceTheThreeSubDialogsAreConfirmedInAnyOrder) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeSfc(in / "plan.sfc", {{kBlue, k013}});
  configure(app::kDirectionSfcToJwc, app::kUnitFile, in, "plan.sfc", out, "plan.jwc");
  const int ids[3] = {D::kTextId, D::kLineColourId, D::kLineTypeId};
  // The six orders of three buttons, as indexes into `ids`: {2, 0, 1} confirms line type, text,
  // then line colour.
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    std::vector<Action> script;
    for (int step = 0; step < 3; ++step) {
      const int button = ids[order[step]];
      // Each is first cancelled, which counts for nothing, then confirmed.
      script.push_back(click(button));
      script.push_back(click(2));
      script.push_back(showsButtons(kOpened));
      script.push_back(click(button));
      script.push_back(click(3));
      // After the first and second confirmation the buttons are as at the opening; the third, at
      // step 2, brings execute and write settings.
      script.push_back(showsButtons(step < 2 ? kOpened : kReady));
    }
    // The file unit converts its file and waits for the three again.
    script.push_back(click(D::kExecuteId));
    // kReady without execute. Write settings stays, which sets this state apart from kOpened.
    script.push_back(showsButtons({D::kReadSettingsId, D::kWriteSettingsId, D::kTextId,
                                   D::kLineColourId, D::kLineTypeId, D::kOkId, D::kCancelId}));
    script = script + confirmAll();
    script.push_back(showsButtons(kReady));
    script.push_back(click(D::kCancelId));
    // One message is expected in each pass, so the record of an earlier pass must not remain. The
    // order is printed with a failure to tell which of the six it was.
    run(script);
    EXPECT_EQ(host_.messages(), Strings{kFinished}) << order[0] << order[1] << order[2];
  }
  EXPECT_TRUE(fs::exists(out / "plan.jwc"));
}

TEST_F(CSfcToJwcDlgTest, AllFilesModeListsThePairsOfEveryFileAndAnalysesOnlyOnce) {
  const fs::path in = folder("in"), out = folder("out");
  // The two files hold four lines but three distinct pairs: red at 0.25 is in both and must be
  // listed once.
  test::writeSfc(in / "1.sfc", {{kRed, k025}, {kBlack, k013}});
  test::writeSfc(in / "2.sfc", {{kGreen, k05}, {kRed, k025}});
  folderOf(in, out);
  // The first list already has green at 0.5, found only in 2.sfc, while the source is still 1.sfc:
  // the whole folder was read before the first conversion. The same three pairs are listed again
  // for the second file.
  run(std::vector<Action>{inspect(
          [&](Dialog& d) { EXPECT_EQ(d.text(D::kSourcePathId), (in / "1.sfc").string()); })} +
          listsPairs({"0/0.13", "1/0.25", "2/0.5"}) +
          std::vector<Action>{click(D::kTextId), click(3), click(D::kLineColourId),
                              choose(LC::penId(3), 5), click(3), click(D::kLineTypeId), click(3),
                              click(D::kExecuteId), inspect([&](Dialog& d) {
                                EXPECT_EQ(d.text(D::kSourcePathId), (in / "2.sfc").string());
                              })} +
          listsPairs({"0/0.13", "1/0.25", "2/0.5"}) + confirmAll() +
          std::vector<Action>{click(D::kExecuteId), showsButtons(kEnd), click(D::kOkId)},
      CMainDlg::kAllFilesSettingsId);
  EXPECT_EQ(host_.messages(), (Strings{kFinished, kFinished}));
  // One analysis of the folder, then the two conversions.
  EXPECT_EQ(host_.backgroundRuns(), 3);
  // The second file converted with the tables of the folder: its green line got pen 6 in the
  // first conversion's dialog, and the second dialog proposed green's own pen 3 again.
  std::multiset<int> pens;
  for (const jwc::JwcLine& line : readJwc(out / "2.jwc").readLines) pens.insert(line.pen);
  EXPECT_EQ(pens, (std::multiset<int>{1, 3}));
  std::multiset<int> firstPens;
  for (const jwc::JwcLine& line : readJwc(out / "1.jwc").readLines) firstPens.insert(line.pen);
  // 1.sfc has only red and black, so the pen chosen for green in row 3 leaves no trace here.
  EXPECT_EQ(firstPens, (std::multiset<int>{1, 1}));
}

// The text dialog has rows for 25 styles. The five beyond them share one kind, chosen in a single
// control.
TEST_F(CSfcToJwcDlgTest, ThirtyTextStylesGiveTheLastFiveTheKindOfTheNote) {
  const fs::path in = folder("in"), out = folder("out");
  std::vector<SfcTextStyle> styles;
  std::map<std::string, int> kindOf;
  for (int r = 1; r <= 30; ++r) {
    // The most frequent first; each text names its style.
    const std::string name = "s" + std::to_string(r);
    // Height makes the styles distinct, from 1.1 to 4 mm. The count falls from 30 for style 1 to 1
    // for style 30, which fixes which styles are the last five.
    styles.push_back({1 + r / 10.0, 2, 0, kBlack, 31 - r, name});
    // The kinds expected in the result: styles 1 to 10 get their own number, 11 to 25 get kind 1,
    // and 26 to 30 get kind 7, chosen below as item 6 because items count from 0.
    kindOf[name] = r <= 10 ? r : (r <= 25 ? 1 : 7);
  }
  test::writeSfc(in / "texts.sfc", {{kBlack, k013}}, styles);
  folderOf(in, out);
  // 30 styles less 25 rows leaves the "5". Heights appear in tenths of a millimetre: style 1 is 1
  // + 0.1 = 1.1 mm, shown as "11", and style 25 is 3.5 mm, shown as "35".
  run(std::vector<Action>{click(D::kTextId), inspect([](Dialog& d) {
                            EXPECT_EQ(d.text(CTextConvDlg::kOverflowTextIds[1]), "5");
                            EXPECT_EQ(d.text(CTextConvDlg::styleHeightId(1)), "11");
                            EXPECT_EQ(d.text(CTextConvDlg::styleHeightId(25)), "35");
                          }),
                          choose(CTextConvDlg::kOtherKindId, 6), click(3), click(D::kLineColourId),
                          click(3), click(D::kLineTypeId), click(3), click(D::kExecuteId),
                          click(D::kOkId)});
  EXPECT_EQ(host_.messages(), Strings{kFinished});
  const jwc::JwcDrawing d = readJwc(out / "texts.jwc");
  // 30 + 29 + ... + 1 = 465 texts, so none was lost or doubled.
  ASSERT_EQ(d.readTexts.size(), 465u);
  for (const jwc::JwcText& text : d.readTexts) {
    const std::string name(d.poolText(text));
    // Stops at an unknown name, since kindOf[name] would otherwise add it with kind 0.
    ASSERT_EQ(kindOf.count(name), 1u) << name;
    EXPECT_EQ(text.kind, kindOf[name]) << name;
  }
}

TEST_F(CSfcToJwcDlgTest, PairsBeyondTheSixteenthAreWrittenWithPenZero) {
  const fs::path in = folder("in"), out = folder("out");
  // Twenty pairs: colours 1 to 10, each at 0.13 and 0.25; colours 9 and 10 come last.
  std::vector<SfcLine> lines;
  // Ten colours at two widths make 20 pairs. Sixteen rows hold colour indexes 0 to 7; the two
  // pairs each of 8 and 9 find no row.
  for (int colour = 0; colour < 10; ++colour) {
    lines.push_back({colour, k013});
    lines.push_back({colour, k025});
  }
  test::writeSfc(in / "many.sfc", lines);
  folderOf(in, out);
  // No pen is changed in the dialogs, so the result shows the proposed pens.
  run(confirmAll() + std::vector<Action>{click(D::kExecuteId), click(D::kOkId)});
  EXPECT_EQ(host_.messages(), Strings{kFinished});
  std::multiset<int> pens;
  for (const jwc::JwcLine& line : readJwc(out / "many.jwc").readLines) pens.insert(line.pen);
  // The sixteen rows by colour: black, red and cyan pen 1, green 3, blue 6, yellow 4, magenta 5,
  // white 2; the four lines of deeppink and brown pen 0.
  EXPECT_EQ(pens, (std::multiset<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
}

TEST_F(CSfcToJwcDlgTest, SettingsFileWrittenAndReadBackStartsTheSubDialogsFromItsTables) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeSfc(in / "a.sfc", {{kRed, k025}, {kBlack, k013}}, {{3, 3, 0, kGreen, 2}});
  folderOf(in, out);
  const fs::path st2 = dir_ / "tables.st2";
  std::string written;
  // Each sub-dialog gets one choice that can be recognised later: text kind 4, pen item 5 and line
  // type 3.
  run({click(D::kTextId), choose(CTextConvDlg::styleKindId(1), 4), click(3),
       click(D::kLineColourId), choose(LC::penId(2), 5), click(3), click(D::kLineTypeId),
       choose(CLineTypeConvDlg::kLineTypeIds[0], 3), click(3), click(D::kWriteSettingsId),
       answerFile(st2), inspect([&](Dialog& d) {
         // By the next action the file is on disk and equals the encoding of the tables together
         // with the row pens, which the dialog itself holds.
         EXPECT_EQ(bytesOf(st2),
                   sfc2jwc::encodeSt2(manual_.tables().settings, manualDialog(d).colourRowPen()));
       }),
       click(D::kOkId)});
  written = bytesOf(st2);
  // The encoding has a fixed length; the test of damaged files cuts it to 391 bytes.
  EXPECT_EQ(written.size(), 392u);

  // A new opening starts from the defaults until the file is read; then the three start from its
  // tables, and the execute button, once shown, stays.
  manual_.tables().settings.lineTypeMap.fill(0);
  // The cleared entry shows as selection 1, the default, not as 0.
  run(std::vector<Action>{click(D::kLineTypeId), inspect([](Dialog& d) {
                            EXPECT_EQ(d.selection(CLineTypeConvDlg::kLineTypeIds[0]), 1);
                          }),
                          click(3)} +
      confirmAll() +
      std::vector<Action>{
          click(D::kReadSettingsId), answerFile(st2), showsButtons(kReady), inspect([](Dialog& d) {
            // Reading the file sets the count of confirmations back to 0 although execute still
            // shows, so the buttons alone do not tell this count.
            EXPECT_EQ(manualDialog(d).subDialogsDone(), 0);
            EXPECT_TRUE(manualDialog(d).settingsLoaded());
          }),
          click(D::kTextId),
          inspect([](Dialog& d) { EXPECT_EQ(d.selection(CTextConvDlg::styleKindId(1)), 4); }),
          click(3), click(D::kLineColourId),
          inspect([](Dialog& d) { EXPECT_EQ(d.selection(LC::penId(2)), 5); }), click(3),
          click(D::kLineTypeId),
          inspect([](Dialog& d) { EXPECT_EQ(d.selection(CLineTypeConvDlg::kLineTypeIds[0]), 3); }),
          click(3), click(D::kWriteSettingsId), answerFile(dir_ / "again.st2"), click(D::kOkId)});
  // Reading, confirming without a change and writing again must give the same bytes, so nothing is
  // lost in either direction.
  EXPECT_EQ(bytesOf(dir_ / "again.st2"), written);
  EXPECT_TRUE(host_.messages().empty());
  // Requests of the second opening: the read is at 0 and the write at 1, as the save of the first
  // opening is no longer in the list.
  const FileRequest& read = host_.fileRequests()[0];
  EXPECT_EQ(read.filter, "設定ファイル (*.st2)|*.st2||");
  EXPECT_EQ(read.defaultExtension, ".st2");
  EXPECT_TRUE(read.mustExist);
  EXPECT_EQ(host_.fileRequests()[1].kind, FileRequest::Kind::kSave);
  // Saving to an existing file asks no question through the chooser.
  EXPECT_FALSE(host_.fileRequests()[1].askOverwrite);
}

TEST_F(CSfcToJwcDlgTest, DamagedOrUnwritableSettingsFilesChangeNothing) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeSfc(in / "a.sfc", {{kRed, k025}});
  folderOf(in, out);
  sfc2jwc::SfcToJwcSettings full;
  // The 5 here and the 4 below differ from what the dialog starts with, so even a partly loaded
  // file would change the comparison with `before`.
  full.lineTypeMap.fill(5);
  sfc2jwc::ColourRowPens rows;
  rows.fill(4);
  // A false result means that the write succeeded. The content is a valid encoding less its last
  // byte.
  ASSERT_FALSE(
      writeFileAtomically(dir_ / "short.st2", sfc2jwc::encodeSt2(full, rows).substr(0, 391)));
  // A directory under the name of the target makes the later write fail.
  fs::create_directories(dir_ / "taken.st2");
  std::string before;
  run(std::vector<Action>{
          inspect([&](Dialog& d) {
            // Taken as the first action, when the opened dialog has set up its tables and row
            // pens.
            before = sfc2jwc::encodeSt2(manual_.tables().settings, manualDialog(d).colourRowPen());
          }),
          click(D::kReadSettingsId), answerFile(dir_ / "short.st2"), click(D::kReadSettingsId),
          answerFile(dir_ / "missing.st2"), click(D::kReadSettingsId), cancelFile(),
          inspect([&](Dialog& d) {
            EXPECT_FALSE(manualDialog(d).settingsLoaded());
            // Comparing the encodings covers the tables and the row pens at once.
            EXPECT_EQ(sfc2jwc::encodeSt2(manual_.tables().settings, manualDialog(d).colourRowPen()),
                      before);
          }),
          click(D::kLineTypeId),
          inspect([](Dialog& d) { EXPECT_EQ(d.selection(CLineTypeConvDlg::kLineTypeIds[0]), 1); }),
          click(3)} +
      confirmAll() +
      std::vector<Action>{click(D::kWriteSettingsId), answerFile(dir_ / "taken.st2"),
                          click(D::kOkId)});
  // Four choosers open, and one of them is cancelled, yet only these two messages appear, in this
  // order.
  EXPECT_EQ(host_.messages(),
            (Strings{std::string(msg::kDamagedFile), std::string(msg::kCannotOpenFile)}));
  // The failed write must leave the directory in place.
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.st2"));
}

TEST_F(CSfcToJwcDlgTest, AFileTheReaderRefusesWritesNothingAndTheNextFileFollows) {
  const fs::path in = folder("in"), out = folder("out");
  // The name fits, so the file is picked up; the refusal comes from its content.
  ASSERT_FALSE(writeFileAtomically(in / "a.sfc", "no SFC file"));
  test::writeSfc(in / "b.sfc", {{kRed, k025}});
  // An output that already exists shows whether the refused conversion touches it; a missing file
  // could not tell an overwrite from no write.
  ASSERT_FALSE(writeFileAtomically(out / "a.jwc", "the drawing of an earlier run"));
  folderOf(in, out);
  // The sub-dialogs can be confirmed and execute clicked even for the refused file, and that click
  // is what leads on to b.sfc.
  run(confirmAll() +
      std::vector<Action>{click(D::kExecuteId), inspect([&](Dialog& d) {
                            EXPECT_EQ(d.text(D::kSourcePathId), (in / "b.sfc").string());
                          })} +
      listsPairs({"1/0.25"}) + confirmAll() +
      std::vector<Action>{click(D::kExecuteId), showsButtons(kEnd), click(D::kOkId)});
  // Refused at the analysis and again at the conversion, which writes nothing.
  EXPECT_EQ(host_.messages(), (Strings{kFileOpenError, kFileOpenError, kFinished}));
  EXPECT_EQ(bytesOf(out / "a.jwc"), "the drawing of an earlier run");
  EXPECT_TRUE(fs::exists(out / "b.jwc"));
}

TEST_F(CSfcToJwcDlgTest, AFolderWithoutSfcFilesIsSaidOnceAndLeavesOnlyOkAndCancel) {
  const fs::path in = folder("in"), out = folder("out");
  // The folder is not empty; it just has no file of the right kind.
  test::writeDrawing(in / "a.jwc", 1);
  folderOf(in, out);
  // Per-file and all-files mode must behave alike here.
  for (int button : {CMainDlg::kManualSettingsId, CMainDlg::kAllFilesSettingsId}) {
    run({showsButtons(kEnd), inspect([](Dialog& d) { EXPECT_EQ(d.text(D::kSourcePathId), ""); }),
         click(D::kOkId)},
        button);
    EXPECT_EQ(host_.messages(), Strings{std::string(msg::kNoFilesInFolder)}) << button;
    // With no file to read, not even an analysis is started.
    EXPECT_EQ(host_.backgroundRuns(), 0);
  }
}

TEST_F(CSfcToJwcDlgTest, TheTablesOutlastTheDialogAndTheAnalysisStartsAfresh) {
  const fs::path in = folder("in"), out = folder("out");
  // Two lines of one pair, so a count of 2 tells uses from pairs.
  test::writeSfc(in / "a.sfc", {{kRed, k025}, {kRed, k025}});
  folderOf(in, out);
  // The sub-dialog is confirmed but the dialog around it is cancelled, and the choice must be kept
  // all the same.
  run({click(D::kLineTypeId), choose(CLineTypeConvDlg::kLineTypeIds[1], 7), click(3),
       click(D::kCancelId)});
  // The second control, index 1 in kLineTypeIds, belongs to entry 2 of the map: the map counts
  // from 1.
  EXPECT_EQ(manual_.tables().settings.lineTypeMap[2], 7);
  // A reference, not a copy, so the check after the second run reads the new count. The index
  // function counts from 1: kRed is 1 and k025 is 2, so red at 0.25 is (2, 3).
  const sfc2jwc::ColourWidthUse& red025 =
      manual_.tables()
          .settings.colourWidthUse[static_cast<std::size_t>(sfc2jwc::colourWidthIndex(2, 3))];
  EXPECT_EQ(red025.count, 2);
  // The next analysis counts again from zero.
  run({click(D::kCancelId)});
  // Still 2: had the second analysis added to the first, it would be 4.
  EXPECT_EQ(red025.count, 2);
  // The new analysis resets the counts but not the choices.
  EXPECT_EQ(manual_.tables().settings.lineTypeMap[2], 7);
}

}  // namespace
}  // namespace plovik::ui
