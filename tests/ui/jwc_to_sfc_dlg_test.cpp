// CJwcToSfcDlg through the scripted host, opened from the main dialog: the drawing shown and the
// values it starts from, conversions file after file, the settings file, and the checks of its
// fields.
#include "ui/jwc_to_sfc_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "common/messages.h"
#include "common/utf8_path.h"
#include "convert/jwc2sfc/st1.h"
#include "manual_test_support.h"
#include "support/sfc_files.h"

namespace plovik::ui {
namespace {

namespace fs = std::filesystem;
using test::answerFile;
using test::cancelFile;
using test::choose;
using test::click;
using test::enter;
using test::escape;
using test::expectDialog;
using test::inspect;
using test::leave;
using test::Strings;
using test::type;
using D = CJwcToSfcDlg;

// A std::string copy, so it can be put straight into the lists of strings that the recorded
// messages are compared with.
const std::string kFinished(msg::kConversionFinished);

// A drawing whose text kinds differ by `n`: kind k has pen k % 9, width 10 k + n, height
// 10 k + 2 n and spacing k + n.
jwc::JwcDrawing drawingWithKinds(int n) {
  // Kinds count from 1, and entry 0 is left as the sample has it. With n = 1, kind 3 gets pen 3,
  // width 31, height 32 and spacing 4; kind 9 gets pen 0. As three of the four values depend on n,
  // the dialog's fields tell which drawing they came from.
  jwc::JwcDrawing d = test::sampleDrawing(n);
  for (int k = 1; k <= 10; ++k) {
    d.textKinds[static_cast<std::size_t>(k)] = {
        static_cast<std::int16_t>(k % 9), static_cast<std::int16_t>(10 * k + n),
        static_cast<std::int16_t>(10 * k + 2 * n), static_cast<std::int16_t>(k + n)};
  }
  return d;
}

class CJwcToSfcDlgTest : public test::ManualDialogTest {
 protected:
  void folderOf(const fs::path& in, const fs::path& out, const std::string& suffix = "",
                std::int16_t form = app::kFormSfc) {
    configure(app::kDirectionJwcToSfc, app::kUnitFolder, in, "", out, "", suffix, form);
  }
};

// The SFC side of the dialog as the values of a ".st1" file; a field without a number shows as
// the least 32-bit value.
jwc2sfc::ManualRunValues shownValues(const Dialog& d) {
  // A field that does not hold a number must not pass for one. The least value appears in none of
  // the expected sets, so a comparison with them fails instead of the helper stopping.
  const auto number = [&d](int id) {
    return parseFieldInteger(d.text(id)).value_or(std::numeric_limits<std::int32_t>::min());
  };
  // Numbers are read from the text fields, but colours, widths and line types as list positions,
  // with -1 where nothing is selected.
  jwc2sfc::ManualRunValues v;
  for (std::size_t i = 0; i < 10; ++i) {
    v.textWidth[i] = number(D::kSfcWidthIds[i]);
    v.textHeight[i] = number(D::kSfcHeightIds[i]);
    v.textSpacing[i] = number(D::kSfcSpacingIds[i]);
    v.textColour[i] = d.selection(D::kTextColourIds[i]);
  }
  for (std::size_t i = 0; i < 6; ++i) {
    v.penColour[i] = d.selection(D::kPenColourIds[i]);
    v.penWidth[i] = d.selection(D::kPenWidthIds[i]);
  }
  v.dimPointColour = d.selection(D::kDimPointColourId);
  for (std::size_t i = 0; i < 8; ++i) v.lineType[i] = d.selection(D::kLineTypeIds[i]);
  return v;
}

std::array<jwc2sfc::FileTextKind, 10> kindsOf(int n) {
  // Moves the kinds from entries 1 to 10 of the drawing to 0 to 9, the form manualDefaults takes.
  // Expected values thus come from the conversion's own rule and are not written out a second time
  // here.
  const jwc::JwcDrawing d = drawingWithKinds(n);
  std::array<jwc2sfc::FileTextKind, 10> kinds;
  for (std::size_t i = 0; i < 10; ++i) {
    const jwc::JwcTextKind& k = d.textKinds[i + 1];
    kinds[i] = {k.pen, k.width, k.height, k.spacing};
  }
  return kinds;
}

TEST_F(CJwcToSfcDlgTest, OpensOnTheFirstDrawingByNameWithItsTextKindsAndTheManualDefaults) {
  // Written out of order, so "a.jwc" can come first only by sorting.
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "b.jwc", drawingWithKinds(2));
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  test::writeDrawing(in / "c.JWC", drawingWithKinds(3));
  // The function returns an error, so false means success. "0.sfc" sorts before every drawing and
  // would be opened first if the extension were not looked at.
  ASSERT_FALSE(writeFileAtomically(in / "0.sfc", "not a drawing of this direction"));
  folderOf(in, out);
  run({expectDialog("ＪＷＣ--＞ＳＦＣ"), inspect([&](Dialog& d) {
         EXPECT_EQ(d.text(D::kSourcePathId), (in / "a.jwc").string());
         EXPECT_EQ(d.text(D::kDestPathId), (out / "a.sfc").string());
         for (std::size_t i = 0; i < 10; ++i) {
           // Controls count from 0 and kinds from 1. With n = 1 the first row shows 11, 12 and 2.
           const int k = static_cast<int>(i) + 1;
           EXPECT_EQ(d.text(D::kJwcWidthIds[i]), std::to_string(10 * k + 1));
           EXPECT_EQ(d.text(D::kJwcHeightIds[i]), std::to_string(10 * k + 2));
           EXPECT_EQ(d.text(D::kJwcSpacingIds[i]), std::to_string(k + 1));
           // Kind 9 has pen 0, which has no swatch.
           EXPECT_EQ(d.state(D::kJwcPenIds[i]).picture, (Image{ImageKind::kJwcPen, k % 9 - 1}));
           EXPECT_EQ(d.items(D::kTextColourIds[i]).size(), 16u);
         }
         for (std::size_t i = 0; i < 6; ++i) {
           EXPECT_EQ(d.state(D::kPenSwatchIds[i]).picture,
                     (Image{ImageKind::kJwcPen, static_cast<int>(i)}));
           EXPECT_EQ(d.text(D::kPenWidthIds[i]), "0.13");
         }
         for (int id : D::kLineTypeIds) EXPECT_EQ(d.items(id).size(), 15u);
         // One comparison for the whole SFC side: text sizes, colours, widths and line types.
         EXPECT_EQ(shownValues(d), jwc2sfc::manualDefaults(kindsOf(1)));
         EXPECT_TRUE(d.isShown(D::kExecuteId));
       }),
       click(D::kOkId)});
  EXPECT_TRUE(host_.messages().empty());
  // The dialog is reached through the main dialog, so both titles are recorded, in the order they
  // opened.
  EXPECT_EQ(host_.dialogsOpened(), (Strings{"PLOVIK", "ＪＷＣ--＞ＳＦＣ"}));
  // Reading happens off the UI thread, under the wait cursor.
  EXPECT_EQ(host_.backgroundRuns(), 1);
  EXPECT_EQ(host_.waitCursorBegins(), 1);
  // Closing keeps nothing and converts nothing.
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(CJwcToSfcDlgTest, ExecuteConvertsTheDrawingsOneByOneAndEachStartsFromItsOwnDefaults) {
  const fs::path in = folder("in"), out = folder("out");
  // Created as 3, 1, 2, while the names must be worked through as 1, 2, 3.
  for (int n : {3, 1, 2}) {
    test::writeDrawing(in / ("plan" + std::to_string(n) + ".jwc"), drawingWithKinds(n));
  }
  folderOf(in, out);
  std::vector<std::string> sources;
  // The action runs long after this lambda has returned, so `n` has to be copied into it. The
  // other captures are locals of the test and are still there when the script runs.
  const auto shows = [&](int n) {
    return inspect([&, n](Dialog& d) {
      sources.push_back(fs::path(d.text(D::kSourcePathId)).filename().string());
      EXPECT_EQ(shownValues(d), jwc2sfc::manualDefaults(kindsOf(n))) << n;
      EXPECT_TRUE(d.isShown(D::kExecuteId));
    });
  };
  // The first drawing is converted with two edited values. shows(2) then expects the plain
  // defaults of plan2, so an edit reaches the configuration but is not carried over to the next
  // drawing. After the third there is nothing left to convert, and the execute button goes away.
  run({shows(1), type(D::kSfcHeightIds[0], "25"), choose(D::kPenColourIds[2], 9),
       click(D::kExecuteId), inspect([&](Dialog&) {
         // The values the run took are the program's now, as the automatic mode uses them.
         const jwc2sfc::JwcToSfcSettings& s = main_->config().jwcToSfc;
         EXPECT_EQ(s.manualTextKinds[0].height, 25);
         EXPECT_EQ(s.penColour[2], 9);
         EXPECT_EQ(s.sfcLineTypeReserved, 6);
       }),
       shows(2), click(D::kExecuteId), shows(3), click(D::kExecuteId),
       inspect([](Dialog& d) { EXPECT_FALSE(d.isShown(D::kExecuteId)); }), click(D::kOkId)});
  EXPECT_EQ(sources, (Strings{"plan1.jwc", "plan2.jwc", "plan3.jwc"}));
  EXPECT_EQ(host_.messages(), (Strings{kFinished, kFinished, kFinished}));
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(out / ("plan" + std::to_string(n) + ".sfc")));
  // Each drawing is read to be shown and again to be converted.
  EXPECT_EQ(host_.backgroundRuns(), 6);
}

// The names take the suffix before their extension, which is the main dialog's form's, as what
// the files hold is.
TEST_F(CJwcToSfcDlgTest, OutputNamesTakeTheSuffixAndTheFormChosen) {
  struct Case {
    std::string suffix;
    std::int16_t form;
    std::string output;
    sxf::SxfForm written;
  };
  const Case cases[] = {{"x", app::kFormSfc, "plan.ax.sfc", sxf::SxfForm::kSfc},
                        {"", app::kFormSfc, "plan.a.sfc", sxf::SxfForm::kSfc},
                        {"x", app::kFormP21, "plan.ax.p21", sxf::SxfForm::kP21}};
  for (const Case& c : cases) {
    const fs::path in = folder("in-" + c.output), out = folder("out-" + c.output);
    test::writeDrawing(in / "plan.a.jwc", 1);
    folderOf(in, out, c.suffix, c.form);
    run({inspect([&](Dialog& d) { EXPECT_EQ(d.text(D::kDestPathId), (out / c.output).string()); }),
         click(D::kExecuteId), click(D::kOkId)});
    EXPECT_EQ(test::sxfFormOf(out / c.output), c.written) << c.output;
    EXPECT_EQ(host_.messages(), Strings{kFinished});
  }
}

TEST_F(CJwcToSfcDlgTest, FileUnitConvertsTheNamedDrawingAndStaysOpen) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  test::writeDrawing(in / "b.jwc", drawingWithKinds(2));
  configure(app::kDirectionJwcToSfc, app::kUnitFile, in, "b.jwc", out, "名前.sfc");
  run({inspect([&](Dialog& d) {
         EXPECT_EQ(d.text(D::kSourcePathId), utf8Of(in / "b.jwc"));
         EXPECT_EQ(d.text(D::kDestPathId), utf8Of(out / pathFromUtf8("名前.sfc")));
         EXPECT_EQ(shownValues(d), jwc2sfc::manualDefaults(kindsOf(2)));
       }),
       click(D::kExecuteId), inspect([](Dialog& d) {
         EXPECT_FALSE(d.isShown(D::kExecuteId));
         EXPECT_FALSE(d.ended());
       }),
       click(D::kCancelId)});
  EXPECT_EQ(host_.messages(), Strings{kFinished});
  EXPECT_TRUE(fs::exists(out / pathFromUtf8("名前.sfc")));
  EXPECT_FALSE(fs::exists(out / "a.sfc"));
}

TEST_F(CJwcToSfcDlgTest, SettingsFileWrittenAndReadBackRestoresAllValuesInTheirOrder) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  folderOf(in, out);
  // 61 values, each its own, every list choice among its items.
  jwc2sfc::ManualRunValues v;
  // A list shows only positions it has, and anything else would be read back as -1. So the colours
  // run from 10 to 15 of 16, the widths from 8 down to 3 of 9, and the line types from 14 down to
  // 7 of 15. Rising and falling rows would reveal two tables exchanged or one read backwards.
  for (std::size_t i = 0; i < 6; ++i) {
    v.penColour[i] = static_cast<std::int32_t>(10 + i);
    v.penWidth[i] = static_cast<std::int32_t>(8 - i);
  }
  v.dimPointColour = 15;
  for (std::size_t i = 0; i < 8; ++i) v.lineType[i] = static_cast<std::int32_t>(14 - i);
  for (std::size_t k = 0; k < 10; ++k) {
    const auto n = static_cast<std::int32_t>(k);
    v.textWidth[k] = 100 + n;
    v.textHeight[k] = 200 + n;
    v.textSpacing[k] = 300 + n;
    v.textColour[k] = n + 3;
  }
  // True means written here, the opposite sense of writeFileAtomically.
  ASSERT_TRUE(jwc2sfc::writeSt1File(dir_ / "given.st1", v));

  // The chooser opens during the click, so its answer is the next action after it. No value is
  // edited between reading and writing, so the second file has to come from what the dialog took
  // out of the first.
  run({click(D::kReadSettingsId), answerFile(dir_ / "given.st1"), inspect([&](Dialog& d) {
         EXPECT_EQ(shownValues(d), v);
         EXPECT_EQ(d.text(D::kSfcHeightIds[0]), "200");
         EXPECT_EQ(d.text(D::kSfcHeightIds[9]), "209");
         // Position 8 shows as the last of the nine widths.
         EXPECT_EQ(d.text(D::kPenWidthIds[0]), "2.0");
       }),
       click(D::kWriteSettingsId), answerFile(dir_ / "written.st1"), click(D::kOkId)});
  EXPECT_TRUE(host_.messages().empty());
  // Equal bytes also prove the order of the values, which equal values on the screen alone would
  // not.
  EXPECT_EQ(bytesOf(dir_ / "written.st1"), bytesOf(dir_ / "given.st1"));
  ASSERT_EQ(host_.fileRequests().size(), 2u);
  const FileRequest& read = host_.fileRequests()[0];
  EXPECT_EQ(read.kind, FileRequest::Kind::kOpen);
  EXPECT_EQ(read.filter, "設定ファイル (*.st1)|*.st1||");
  EXPECT_EQ(read.defaultExtension, ".st1");
  EXPECT_TRUE(read.mustExist);
  const FileRequest& write = host_.fileRequests()[1];
  EXPECT_EQ(write.kind, FileRequest::Kind::kSave);
  EXPECT_EQ(write.filter, read.filter);
  // The save chooser is asked not to question the user about a file that is already there.
  EXPECT_FALSE(write.askOverwrite);
}

TEST_F(CJwcToSfcDlgTest, DamagedShortOrUnwritableSettingsFilesChangeNothing) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  folderOf(in, out);
  const std::string whole = jwc2sfc::encodeSt1(jwc2sfc::ManualRunValues{});
  // 61 values of four bytes come to 244, so 243 bytes cannot hold them all. The file exists and
  // can be opened; it fails on its length.
  ASSERT_FALSE(writeFileAtomically(dir_ / "short.st1", whole.substr(0, 243)));
  // A folder in the file's place cannot be replaced, and stays as it was.
  fs::create_directories(dir_ / "taken.st1" / "inside");
  const jwc2sfc::ManualRunValues defaults = jwc2sfc::manualDefaults(kindsOf(1));
  // One action used after several reads. A dialog that filled its fields while reading, before
  // knowing that the file was whole, would be caught here.
  const auto unchanged = inspect([&](Dialog& d) { EXPECT_EQ(shownValues(d), defaults); });
  run({click(D::kReadSettingsId), answerFile(dir_ / "short.st1"), unchanged,
       click(D::kReadSettingsId), answerFile(dir_ / "missing.st1"), unchanged,
       click(D::kReadSettingsId), cancelFile(), unchanged, click(D::kWriteSettingsId),
       answerFile(dir_ / "taken.st1"), click(D::kWriteSettingsId),
       answerFile(dir_ / "no-folder" / "a.st1"), click(D::kWriteSettingsId), cancelFile(),
       click(D::kOkId)});
  EXPECT_EQ(host_.messages(),
            (Strings{std::string(msg::kDamagedFile), std::string(msg::kCannotOpenFile),
                     std::string(msg::kCannotOpenFile)}));
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.st1" / "inside"));
  EXPECT_FALSE(fs::exists(dir_ / "no-folder"));
  // Nothing but the folder itself was left in the folder the settings went to.
  std::vector<std::string> left;
  // A directory is listed in no fixed order, so the names are sorted before comparing. The exact
  // list would also show a temporary file left behind by a write that failed.
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (Strings{"in", "install", "out", "short.st1", "taken.st1"}));
}

TEST_F(CJwcToSfcDlgTest, AMistypedNumberIsSaidInItsFieldAndNothingIsConvertedOrWritten) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  folderOf(in, out);
  const std::string enterInteger(msg::kEnterInteger);
  // Two fields are wrong, and the first in the order of the check gets the message and the focus.
  // For writing, the chooser is answered before the numbers are checked, so a name was given and
  // still no file appears. With the height corrected the next attempt stops at the spacing, which
  // makes three refusals before the conversion.
  run({type(D::kSfcHeightIds[2], "2x5"), type(D::kSfcSpacingIds[7], "1.5"), click(D::kExecuteId),
       inspect([](Dialog& d) {
         EXPECT_EQ(d.focus(), D::kSfcHeightIds[2]);
         EXPECT_TRUE(d.isShown(D::kExecuteId));
       }),
       click(D::kWriteSettingsId), answerFile(dir_ / "a.st1"),
       inspect([](Dialog& d) { EXPECT_EQ(d.focus(), D::kSfcHeightIds[2]); }),
       type(D::kSfcHeightIds[2], " 25 "), click(D::kExecuteId),
       inspect([](Dialog& d) { EXPECT_EQ(d.focus(), D::kSfcSpacingIds[7]); }),
       type(D::kSfcSpacingIds[7], "-3"), click(D::kExecuteId), click(D::kOkId)});
  EXPECT_EQ(host_.messages(), (Strings{enterInteger, enterInteger, enterInteger, kFinished}));
  EXPECT_FALSE(fs::exists(dir_ / "a.st1"));
  EXPECT_TRUE(fs::exists(out / "a.sfc"));
  // The blanks around 25 are dropped, and a negative spacing is a valid number.
  EXPECT_EQ(main_->config().jwcToSfc.manualTextKinds[2].height, 25);
  EXPECT_EQ(main_->config().jwcToSfc.manualTextKinds[7].spacing, -3);
}

TEST_F(CJwcToSfcDlgTest, WidthsOutsideTheListAreRefusedAndKeptAsTypedForEveryPen) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  folderOf(in, out);
  // Six passes over the same folder, because each width box needs its own entry for the check; a
  // box left out would accept "0.3" in its pass.
  for (std::size_t pen = 0; pen < 6; ++pen) {
    const int id = D::kPenWidthIds[pen];
    // Leaving with "0.3" gives the first message, and the click on the execute button the second,
    // as it has to leave the same box. "0.50" equals a list entry, so it becomes position 4 and
    // reads "0.5", and the next click converts.
    run({type(id, "0.3"), leave(id), inspect([id](Dialog& d) {
           EXPECT_EQ(d.focus(), id);
           EXPECT_EQ(d.text(id), "0.3");
         }),
         // A click elsewhere checks it again, and is lost.
         click(D::kExecuteId), type(id, "0.50"), leave(id), inspect([id](Dialog& d) {
           EXPECT_EQ(d.selection(id), 4);
           EXPECT_EQ(d.text(id), "0.5");
         }),
         click(D::kExecuteId), click(D::kOkId)});
    const std::string notInList(msg::kNotInList);
    EXPECT_EQ(host_.messages(), (Strings{notInList, notInList, kFinished})) << pen;
    // The width gets into the configuration through the conversion, so this also shows that the
    // last click was not lost.
    EXPECT_EQ(main_->config().jwcToSfc.penWidth[pen], 4) << pen;
    // Removed so that the next pass again starts with an empty output folder.
    fs::remove(out / "a.sfc");
  }
}

TEST_F(CJwcToSfcDlgTest, ABoxWithoutAWidthOfTheListConvertsAndWritesNothing) {
  // A settings file may leave a width unchosen; the box then shows none, and the drawing is not
  // converted (nor the settings written) with a width the user never saw.
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  folderOf(in, out);
  jwc2sfc::ManualRunValues v = jwc2sfc::manualDefaults(kindsOf(1));
  v.penWidth[1] = -1;
  ASSERT_TRUE(jwc2sfc::writeSt1File(dir_ / "unchosen.st1", v));
  const int box = D::kPenWidthIds[1];
  const auto refused = inspect([](Dialog& d) {
    EXPECT_EQ(d.focus(), D::kPenWidthIds[1]);
    EXPECT_TRUE(d.isShown(D::kExecuteId));
  });
  const std::vector<test::Action> readUnchosen = {
      click(D::kReadSettingsId), answerFile(dir_ / "unchosen.st1"),
      inspect([](Dialog& d) { EXPECT_EQ(d.text(D::kPenWidthIds[1]), ""); })};
  std::vector<test::Action> script = readUnchosen;
  script.insert(script.end(), {click(D::kWriteSettingsId), answerFile(dir_ / "written.st1"),
                               refused, choose(box, 7)});
  script.insert(script.end(), readUnchosen.begin(), readUnchosen.end());
  script.insert(script.end(), {click(D::kExecuteId), refused, choose(box, 7), click(D::kExecuteId),
                               click(D::kOkId)});
  run(script);
  const std::string notInList(msg::kNotInList);
  EXPECT_EQ(host_.messages(), (Strings{notInList, notInList, kFinished}));
  EXPECT_FALSE(fs::exists(dir_ / "written.st1"));
  EXPECT_TRUE(fs::exists(out / "a.sfc"));
  EXPECT_EQ(main_->config().jwcToSfc.penWidth[1], 7);
}

TEST_F(CJwcToSfcDlgTest, AFolderWithoutDrawingsOrThatCannotBeReadIsSaidOnce) {
  const fs::path empty = folder("empty"), out = folder("out");
  // The folder is not empty, it just holds no drawing, which must give the same message as an
  // empty one.
  ASSERT_FALSE(writeFileAtomically(empty / "a.sfc", "an SFC file"));
  struct Case {
    fs::path folder;
    std::string_view message;
  };
  // "gone" is never created. A folder that cannot be listed has a message different from one that
  // was listed without finding anything.
  const Case cases[] = {{empty, msg::kNoFilesInFolder}, {dir_ / "gone", msg::kFolderError}};
  for (const Case& c : cases) {
    folderOf(c.folder, out);
    // The message comes while the dialog opens. It opens all the same, with empty paths and no
    // execute button, so the user can only close it.
    run({inspect([](Dialog& d) {
           EXPECT_FALSE(d.isShown(D::kExecuteId));
           EXPECT_EQ(d.text(D::kSourcePathId), "");
           EXPECT_EQ(d.text(D::kDestPathId), "");
         }),
         click(D::kOkId)});
    EXPECT_EQ(host_.messages(), Strings{std::string(c.message)}) << c.folder;
  }
}

TEST_F(CJwcToSfcDlgTest, ADrawingThatCannotBeReadIsNotConvertedAndTheNextOneFollows) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", drawingWithKinds(1));
  ASSERT_FALSE(writeFileAtomically(in / "b.jwc", "no drawing"));
  test::writeDrawing(in / "c.jwc", drawingWithKinds(3));
  folderOf(in, out);
  const std::string notJwc(msg::kNotJwcData);
  run({click(D::kExecuteId), inspect([&](Dialog& d) {
         EXPECT_EQ(d.text(D::kSourcePathId), utf8Of(in / "b.jwc"));
         // The values stay those of the drawing before.
         EXPECT_EQ(shownValues(d), jwc2sfc::manualDefaults(kindsOf(1)));
       }),
       click(D::kExecuteId), inspect([&](Dialog& d) {
         EXPECT_EQ(d.text(D::kSourcePathId), (in / "c.jwc").string());
         EXPECT_EQ(shownValues(d), jwc2sfc::manualDefaults(kindsOf(3)));
       }),
       click(D::kExecuteId), click(D::kOkId)});
  EXPECT_EQ(host_.messages(), (Strings{kFinished, notJwc, notJwc, kFinished}));
  EXPECT_TRUE(fs::exists(out / "a.sfc"));
  EXPECT_FALSE(fs::exists(out / "b.sfc"));
  EXPECT_TRUE(fs::exists(out / "c.sfc"));
}

TEST_F(CJwcToSfcDlgTest, EveryWayOutClosesTheDialogAndBackToTheMainDialog) {
  const fs::path in = folder("in"), out = folder("out");
  test::writeDrawing(in / "a.jwc", 1);
  folderOf(in, out);
  // The execute button has the focus first, so Enter converts; in a field Enter closes.
  run({inspect([](Dialog& d) { EXPECT_EQ(d.focus(), D::kExecuteId); }), enter(), click(D::kOkId)});
  EXPECT_EQ(host_.messages(), Strings{kFinished});
  // expectDialog after the way out proves that the main dialog has the next action, so this dialog
  // really ended. No message means that nothing was converted on the way.
  for (const test::Action& way : {click(D::kOkId), click(D::kCancelId), escape()}) {
    run({way, expectDialog("PLOVIK")});
    EXPECT_TRUE(host_.messages().empty());
  }
  // The counterpart of the first run: the focus is in a text field, so Enter does not press the
  // execute button. It closes the dialog, and the width just typed is not used for a conversion.
  run({type(D::kSfcWidthIds[0], "20"), enter(), expectDialog("PLOVIK")});
  EXPECT_TRUE(host_.messages().empty());
}

}  // namespace
}  // namespace plovik::ui
