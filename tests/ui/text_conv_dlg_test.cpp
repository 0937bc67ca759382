// CTextConvDlg through the scripted host: the style rows and the note on styles beyond the 25th,
// the text kinds it proposes or takes from a settings file, the environment file import, and what
// "OK" stores.
#include "ui/text_conv_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "support/scripted_host.h"
#include "support/test_files.h"

namespace plovik::ui {
namespace {

namespace fs = std::filesystem;
using test::answerFile;
using test::cancelFile;
using test::choose;
using test::click;
using test::enter;
using test::escape;
using test::inspect;
using test::ScriptedHost;
using D = CTextConvDlg;
using Strings = std::vector<std::string>;

// `n` styles, the most frequent first; style r (from 1) is r + 0.4 wide, 2 r + 0.6 high,
// r / 10 + 0.01 apart, in colour code r (so codes 17 and above have no swatch).
sfc2jwc::TextStyleTable stylesOf(int n) {
  // Row r shows style r because the counts fall from 99 downwards. The fractions fix the rounding:
  // 0.4 goes down, 0.6 goes up, and the extra 0.01 keeps a spacing such as 0.5 off the exact half,
  // so r = 4 (0.41) gives 0 and r = 5 (0.51) gives 1.
  sfc2jwc::TextStyleTable table;
  for (int r = 1; r <= n; ++r) {
    sfc2jwc::TextStyle style;
    style.count = 100 - r;
    style.width = r + 0.4;
    style.height = 2 * r + 0.6;
    style.spacing = r / 10.0 + 0.01;
    style.colour = r;
    table.rows().push_back(style);
  }
  return table;
}

// One text kind as the dialog shows it. The sizes are kept as strings so that a blank field
// differs from "0".
struct Kind {
  std::string width, height, spacing;
  Image pen;
  friend bool operator==(const Kind&, const Kind&) = default;
};

// `k` counts from 0, and each entry of kKindIds holds the control ids in the order width, height,
// spacing, pen picture.
Kind shownKind(const Dialog& d, std::size_t k) {
  const auto& ids = D::kKindIds[k];
  return {d.text(ids[0]), d.text(ids[1]), d.text(ids[2]), d.state(ids[3]).picture};
}

// Pens count from 1 and pictures from 0, so pen(0) asks for picture -1, which stands for no
// swatch.
Image pen(int p) {
  return Image{ImageKind::kJwcPen, p - 1};
}

TEST(CTextConvDlgTest, ThirtyStylesFillTheRowsAndTheNoteAndTheListDecidesTheRest) {
  const sfc2jwc::TextStyleTable styles = stylesOf(30);
  sfc2jwc::SfcToJwcSettings settings;
  D dlg(settings, styles, false);
  ScriptedHost host;
  const auto opened = [](Dialog& d) {
    EXPECT_EQ(d.title(), "文字変換");
    for (int r = 1; r <= 25; ++r) {
      for (int id : {D::styleNumberId(r), D::styleWidthId(r), D::styleKindId(r)}) {
        EXPECT_TRUE(d.isShown(id)) << r;
      }
      // Sizes to the nearest whole number.
      EXPECT_EQ(d.text(D::styleWidthId(r)), std::to_string(r)) << r;
      EXPECT_EQ(d.text(D::styleHeightId(r)), std::to_string(2 * r + 1)) << r;
      EXPECT_EQ(d.text(D::styleSpacingId(r)), std::to_string((r + 5) / 10)) << r;
      EXPECT_EQ(d.state(D::styleColourId(r)).picture, (Image{ImageKind::kSxfColour, r - 1})) << r;
      EXPECT_EQ(d.items(D::styleKindId(r)).size(), 10u);
      EXPECT_EQ(d.selection(D::styleKindId(r)), r <= 10 ? r - 1 : 0) << r;
    }
    EXPECT_EQ(d.items(D::styleKindId(3))[2].text, "ｆ・3");
    EXPECT_EQ(d.text(D::kOverflowTextIds[0]), "25種類以上の文字が");
    EXPECT_EQ(d.text(D::kOverflowTextIds[1]), "5");
    EXPECT_EQ(d.text(D::kOverflowTextIds[2]), "文字あります");
    EXPECT_EQ(d.text(D::kOverflowTextIds[3]), " ペン番号を指定して下さい");
    EXPECT_TRUE(d.isShown(D::kOtherKindId));
    EXPECT_EQ(d.selection(D::kOtherKindId), 0);
    // Kinds take rows 1 to 10, their pens from the colours: green 3 gives pen 3, blue 4 pen 6,
    // yellow 5 pen 4, magenta 6 pen 5, white 8 pen 2, the others pen 1.
    const int pens[10] = {1, 1, 3, 6, 4, 5, 1, 2, 1, 1};
    for (std::size_t k = 0; k < 10; ++k) {
      const int r = static_cast<int>(k) + 1;
      EXPECT_EQ(shownKind(d, k), (Kind{std::to_string(r), std::to_string(2 * r + 1),
                                       std::to_string((r + 5) / 10), pen(pens[k])}))
          << r;
    }
  };
  EXPECT_EQ(host.run(dlg, {inspect(opened), choose(D::kOtherKindId, 6),
                           choose(D::styleKindId(2), 9), click(D::kOkId)}),
            kIdOk);
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
  EXPECT_EQ(settings.otherTextKind, 6);
  const std::array<std::int32_t, 25> kinds = {0, 9, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(settings.textStyleKind, kinds);
  EXPECT_EQ(settings.jwcTextKinds[3], (sfc2jwc::JwcTextKindSetting{4, 9, 0, 6}));
  EXPECT_EQ(settings.jwcTextKinds[9], (sfc2jwc::JwcTextKindSetting{10, 21, 1, 1}));
}

TEST(CTextConvDlgTest, ThreeStylesLeaveTheOtherRowsAndKindsEmpty) {
  const sfc2jwc::TextStyleTable styles = stylesOf(3);
  sfc2jwc::SfcToJwcSettings settings;
  settings.otherTextKind = 4;
  D dlg(settings, styles, false);
  ScriptedHost host;
  EXPECT_EQ(
      host.run(
          dlg,
          {inspect([](Dialog& d) {
             // Only the rows of the styles found show, and no note on further styles.
             for (int r = 1; r <= 25; ++r) {
               for (int id : {D::styleNumberId(r), D::styleWidthId(r), D::styleHeightId(r),
                              D::styleSpacingId(r), D::styleColourId(r), D::styleKindId(r)}) {
                 EXPECT_EQ(d.isShown(id), r <= 3) << r;
               }
             }
             for (int id : D::kOverflowTextIds) EXPECT_FALSE(d.isShown(id));
             EXPECT_FALSE(d.isShown(D::kOtherKindId));
             for (int r = 4; r <= 25; ++r) {
               EXPECT_EQ(d.text(D::styleWidthId(r)), "") << r;
               EXPECT_EQ(d.selection(D::styleKindId(r)), -1) << r;
               EXPECT_EQ(d.state(D::styleColourId(r)).picture, (Image{ImageKind::kSxfColour, -1}));
             }
             for (int id : D::kOverflowTextIds) EXPECT_EQ(d.text(id), "");
             EXPECT_EQ(d.selection(D::kOtherKindId), -1);
             for (std::size_t k = 3; k < 10; ++k) {
               EXPECT_EQ(shownKind(d, k), (Kind{"", "", "", pen(1)})) << k;
             }
           }),
           enter()}),
      kIdOk);
  std::array<std::int32_t, 25> kinds;
  kinds.fill(-1);
  kinds[0] = 0;
  kinds[1] = 1;
  kinds[2] = 2;
  EXPECT_EQ(settings.textStyleKind, kinds);
  EXPECT_EQ(settings.otherTextKind, -1);
  for (std::size_t k = 3; k < 10; ++k) {
    EXPECT_EQ(settings.jwcTextKinds[k], (sfc2jwc::JwcTextKindSetting{0, 0, 0, 1})) << k;
  }
}

TEST(CTextConvDlgTest, ALoadedSettingsFileDecidesTheChoicesButNotTheRows) {
  const sfc2jwc::TextStyleTable styles = stylesOf(27);
  sfc2jwc::SfcToJwcSettings settings;
  // The first ten rows run backwards, 9 down to 0, so none of them matches the proposal 0 to 9 and
  // a dialog that ignored the file would be noticed.
  for (std::size_t r = 0; r < 25; ++r) settings.textStyleKind[r] = static_cast<int>(9 - r % 10);
  // A row that has a style but no choice in the file must stay without one, not fall back to a
  // proposed kind.
  settings.textStyleKind[24] = -1;
  settings.otherTextKind = 3;
  for (std::size_t k = 0; k < 10; ++k) {
    const auto n = static_cast<std::int32_t>(k);
    // Kind 1 becomes {101, -6, 1, 1} and kind 8 {108, -13, 8, 0}. These are far from the styles'
    // own sizes, and include negative heights and a pen 0 that must come through unchanged.
    settings.jwcTextKinds[k] = {100 + n, -5 - n, n, n % 8};
  }
  // "OK" writes into `settings`, so the comparison needs a copy taken before the run.
  const sfc2jwc::SfcToJwcSettings loaded = settings;
  D dlg(settings, styles, true);
  ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {inspect([&](Dialog& d) {
                             for (int r = 1; r <= 25; ++r) {
                               EXPECT_EQ(d.selection(D::styleKindId(r)),
                                         loaded.textStyleKind[static_cast<std::size_t>(r - 1)]);
                             }
                             // The rows and the note still describe the styles of the drawing:
                             // width 1.4 shows as 1, and 27 styles leave 2 over.
                             EXPECT_EQ(d.text(D::styleWidthId(1)), "1");
                             EXPECT_EQ(d.text(D::kOverflowTextIds[1]), "2");
                             EXPECT_EQ(d.selection(D::kOtherKindId), 3);
                             EXPECT_EQ(shownKind(d, 1), (Kind{"101", "-6", "1", pen(1)}));
                             // Pen 0 has no swatch.
                             EXPECT_EQ(shownKind(d, 8), (Kind{"108", "-13", "8", pen(0)}));
                           }),
                           click(D::kOkId)}),
            kIdOk);
  // Confirmed unchanged, the tables are those of the file.
  EXPECT_EQ(settings.textStyleKind, loaded.textStyleKind);
  EXPECT_EQ(settings.otherTextKind, loaded.otherTextKind);
  EXPECT_EQ(settings.jwcTextKinds, loaded.jwcTextKinds);
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F to share one suite name.
class CTextConvDlgImportTest : public test::TempDirTest {};

TEST_F(CTextConvDlgImportTest, EnvironmentFileLinesGiveTheKindsSizesAndPens) {
  const fs::path jwf = dir_ / "environment.jwf";
  ASSERT_FALSE(writeFileAtomically(jwf,
                                   "[text]\r\n"
                                   "MWIDE = 20 25 30 35 40 45 50 60 70 80\r\n"
                                   "#MWIDE = 1 2 3\r\n"
                                   "MHIGH = 25 30.5 40\r\n"
                                   "#MPEN = 1 2 3 4 5 6 7 1 1 1\r\n"
                                   "MPEN = 2 2 x\r\n"));
  const sfc2jwc::TextStyleTable styles = stylesOf(12);
  sfc2jwc::SfcToJwcSettings settings;
  D dlg(settings, styles, false);
  ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {choose(D::styleKindId(12), 5), click(D::kImportId), answerFile(jwf),
                           inspect([](Dialog& d) {
                             // MDIST is not in the file: the spacings stay. The last MPEN line
                             // counts and gives three pens; the others stay those of the colours.
                             EXPECT_EQ(shownKind(d, 0), (Kind{"20", "25", "0", pen(2)}));
                             EXPECT_EQ(shownKind(d, 1), (Kind{"25", "30", "0", pen(2)}));
                             EXPECT_EQ(shownKind(d, 2), (Kind{"30", "", "0", pen(0)}));
                             EXPECT_EQ(shownKind(d, 3), (Kind{"35", "", "0", pen(6)}));
                             EXPECT_EQ(shownKind(d, 6), (Kind{"50", "", "1", pen(1)}));
                             EXPECT_EQ(shownKind(d, 9), (Kind{"80", "", "1", pen(1)}));
                             // What was chosen in the lists stays.
                             EXPECT_EQ(d.selection(D::styleKindId(12)), 5);
                           }),
                           click(D::kOkId)}),
            kIdOk);
  EXPECT_TRUE(host.messages().empty());
  ASSERT_EQ(host.fileRequests().size(), 1u);
  const FileRequest& request = host.fileRequests()[0];
  EXPECT_EQ(request.filter, "JWF File (*.jwf)|*.jwf||");
  EXPECT_EQ(request.defaultExtension, ".jwf");
  EXPECT_FALSE(request.mustExist);
  EXPECT_TRUE(request.askCreate);
  EXPECT_EQ(request.initialFile, fs::path());
  EXPECT_EQ(settings.jwcTextKinds[1], (sfc2jwc::JwcTextKindSetting{25, 30, 0, 2}));
  EXPECT_EQ(settings.jwcTextKinds[2], (sfc2jwc::JwcTextKindSetting{30, 0, 0, 0}));
  EXPECT_EQ(settings.jwcTextKinds[6], (sfc2jwc::JwcTextKindSetting{50, 0, 1, 1}));
  EXPECT_EQ(settings.textStyleKind[11], 5);
}

TEST_F(CTextConvDlgImportTest, FilesWithoutKeysChangeNothingAndTooLargeOnesAreSaid) {
  // 2 << 20 is 2,097,152 bytes, more than the import accepts.
  ASSERT_FALSE(writeFileAtomically(dir_ / "large.jwf", std::string(2 << 20, '#')));
  // MWIDEST begins with the key MWIDE but is a different word, so its numbers must not be taken as
  // widths.
  ASSERT_FALSE(writeFileAtomically(dir_ / "plain.jwf", "MWIDEST 1 2 3\n"));
  const sfc2jwc::TextStyleTable styles = stylesOf(2);
  sfc2jwc::SfcToJwcSettings settings;
  D dlg(settings, styles, false);
  ScriptedHost host;
  // One step reused after each import: a kind with a style keeps its sizes, and one without stays
  // blank.
  const auto unchanged = inspect([](Dialog& d) {
    EXPECT_EQ(shownKind(d, 0), (Kind{"1", "3", "0", pen(1)}));
    EXPECT_EQ(shownKind(d, 2), (Kind{"", "", "", pen(1)}));
  });
  EXPECT_EQ(host.run(dlg, {click(D::kImportId), answerFile(dir_ / "new.jwf"), unchanged,
                           click(D::kImportId), answerFile(dir_ / "large.jwf"), unchanged,
                           click(D::kImportId), answerFile(dir_ / "plain.jwf"), unchanged,
                           click(D::kImportId), cancelFile(), unchanged, escape()}),
            kIdCancel);
  // A single message for four attempts: the missing file, the file without keys and the cancelled
  // chooser are passed over silently.
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kDamagedFile)});
  // Each file chooser starts from the file imported last.
  ASSERT_EQ(host.fileRequests().size(), 4u);
  // The name is remembered even though no such file exists.
  EXPECT_EQ(host.fileRequests()[1].initialFile, dir_ / "new.jwf");
  EXPECT_EQ(host.fileRequests()[3].initialFile, dir_ / "plain.jwf");
  // Agreeing to a new name does not create the file.
  EXPECT_FALSE(fs::exists(dir_ / "new.jwf"));
}

TEST(CTextConvDlgTest, CancelStoresNothing) {
  const sfc2jwc::TextStyleTable styles = stylesOf(30);
  sfc2jwc::SfcToJwcSettings settings;
  // Values that differ from what the dialog would propose, so storing the proposal on cancel would
  // show up as well as storing the choices.
  settings.textStyleKind.fill(7);
  settings.otherTextKind = 8;
  settings.jwcTextKinds[0] = {1, 2, 3, 4};
  const sfc2jwc::SfcToJwcSettings before = settings;
  // Both ways out get a fresh dialog and host but share `settings`, which the first round must
  // leave untouched for the second.
  for (const test::Action& way : {click(D::kCancelId), escape()}) {
    D dlg(settings, styles, false);
    ScriptedHost host;
    EXPECT_EQ(host.run(dlg, {choose(D::styleKindId(1), 4), choose(D::kOtherKindId, 2), way}),
              kIdCancel);
    EXPECT_EQ(settings.textStyleKind, before.textStyleKind);
    EXPECT_EQ(settings.otherTextKind, before.otherTextKind);
    EXPECT_EQ(settings.jwcTextKinds, before.jwcTextKinds);
  }
}

TEST(CTextConvDlgTest, FieldsAreReadByTheirLeadingInteger) {
  // Leading blanks and a sign are accepted and reading stops at the first character that is not a
  // digit, so 30.5 gives 30. Text without a leading number gives 0, and values out of range stop
  // at the 32-bit limits. The lowest limit is written as a subtraction because 2147483648 does not
  // fit an int.
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // clang-format off
  const Case cases[] = {
      {"",                      0},
      {"25",                   25},
      {"  -7x",                -7},
      {"+3",                    3},
      {"30.5",                 30},
      {"abc",                   0},
      {"99999999999999999999", 2147483647},
      {"-99999999999999999999", -2147483647 - 1},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(leadingInteger(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace plovik::ui
