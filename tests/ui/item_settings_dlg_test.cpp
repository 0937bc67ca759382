// CItemSettingsDlg through the scripted host: what it shows, when its choices reach the settings,
// and the width boxes' check.
#include "ui/item_settings_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "support/scripted_host.h"

namespace plovik::ui {
namespace {

using test::Action;
using test::choose;
using test::click;
using test::closeBox;
using test::enter;
using test::escape;
using test::focus;
using test::inspect;
using test::leave;
using test::ScriptedHost;
using test::type;

using Strings = std::vector<std::string>;
using Dlg = CItemSettingsDlg;

// The messages expected when a width was refused exactly once.
const Strings kNotInList = {std::string(msg::kNotInList)};

// The automatic defaults with a few entries changed, so that every table shows its own values,
// and reserved slots that nothing may touch.
app::ProgramConfig sampleConfig() {
  // The defaults fill whatever is not set below. The three reserved slots get values of their own,
  // so a dialog that overwrote one would show up when whole configurations are compared.
  app::ProgramConfig config;
  config.setDefaults();
  jwc2sfc::JwcToSfcSettings& s = config.jwcToSfc;
  s.penColour = {0, 1, 2, 3, 4, 5};
  // Widths are kept as positions in the list of nine, not as millimetres: 0 is "0.13", 1 is
  // "0.18", 4 is "0.5" and 8 is "2.0".
  s.penWidth = {0, 1, 4, 0, 0, 8};
  s.sfcLineType = {0, 6, 2, 1, 9, 3, 11, 4};
  s.dimPointColour = 5;
  s.penColourReserved = 9;
  s.sfcLineTypeReserved = 7;
  s.penWidthReserved = 3;
  return config;
}

TEST(CItemSettingsDlgTest, OpensWithTheSettingsAndTheFocusOnCancel) {
  app::ProgramConfig config = sampleConfig();
  config.jwcToSfc.penColour[5] = 20;  // outside the list: nothing selected
  Dlg dlg(config);
  ScriptedHost host;
  // The empty script opens the dialog and leaves it open, so everything below reads the state
  // right after initialisation.
  EXPECT_FALSE(host.run(dlg, {}));

  for (std::size_t i = 0; i < 6; ++i) {
    const int id = Dlg::kPenColourIds[i];
    EXPECT_EQ(dlg.state(id).imageList, ImageKind::kSxfColour);
    ASSERT_EQ(dlg.items(id).size(), 16u);
    // The items carry no text, just the number of their picture, which here equals their position.
    EXPECT_EQ(dlg.items(id)[9], (Item{"", 9}));
    EXPECT_EQ(dlg.selection(id), i < 5 ? static_cast<int>(i) : -1) << id;
  }
  EXPECT_EQ(dlg.selection(Dlg::kDimPointColourId), 5);
  // The texts that belong to the positions {0, 1, 4, 0, 0, 8} in sampleConfig.
  const Strings widths = {"0.13", "0.18", "0.5", "0.13", "0.13", "2.0"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(dlg.text(Dlg::kPenWidthIds[i]), widths[i]);
  const std::vector<int> lineTypes = {0, 6, 2, 1, 9, 3, 11, 4};
  for (std::size_t i = 0; i < 8; ++i) {
    const int id = Dlg::kLineTypeIds[i];
    EXPECT_EQ(dlg.state(id).imageList, ImageKind::kSxfLineType);
    ASSERT_EQ(dlg.items(id).size(), 15u);
    EXPECT_EQ(dlg.selection(id), lineTypes[i]) << id;
  }
  EXPECT_EQ(dlg.focus(), Dlg::kCancelId);

  // The auxiliary line's row is a fixed picture: eight line type lists and no ninth.
  int lineTypeLists = 0;
  int auxiliaryPictures = 0;
  for (const ControlDef& def : dlg.controls()) {
    if (def.kind == ControlKind::kPictureCombo && def.image.kind == ImageKind::kSxfLineType) {
      ++lineTypeLists;
    }
    if (def.kind == ControlKind::kPicture && def.image.kind == ImageKind::kSxfAuxiliaryLine) {
      ++auxiliaryPictures;
    }
  }
  EXPECT_EQ(lineTypeLists, 8);
  EXPECT_EQ(auxiliaryPictures, 1);
}

// Pen and dimension point colours are written to the settings as soon as they are chosen, so no
// way of closing takes them back. Line types and widths wait for the OK button and are dropped by
// every way out listed here.
TEST(CItemSettingsDlgTest, ColourChoicesTakeEffectAtOnceAndSurviveEveryOtherWayOut) {
  struct Case {
    const char* name;
    std::vector<Action> leaving;
    int result;
  };
  // Enter in a list runs the platform's confirmation, which is not the "OK" handler.
  const Case cases[] = {
      {"cancel button", {click(Dlg::kCancelId)}, kIdCancel},
      {"close box", {closeBox()}, kIdCancel},
      {"escape", {escape()}, kIdCancel},
      {"enter", {focus(Dlg::kLineTypeIds[0]), enter()}, kIdOk},
  };
  // A new configuration for each case, since the choices of the case before would already be in
  // it. For "enter" the focus is first put in a list: after a colour choice it is on Cancel, where
  // Enter would press that button and give kIdCancel.
  for (const Case& c : cases) {
    app::ProgramConfig config = sampleConfig();
    Dlg dlg(config);
    ScriptedHost host;
    // The line type and the width are changed first, so there is something to lose. The inspect
    // step shows that choosing a colour sends the focus back to Cancel.
    std::vector<Action> script = {choose(Dlg::kLineTypeIds[0], 5), choose(Dlg::kPenWidthIds[0], 8),
                                  choose(Dlg::kPenColourIds[2], 7),
                                  inspect([](Dialog& d) { EXPECT_EQ(d.focus(), Dlg::kCancelId); }),
                                  choose(Dlg::kDimPointColourId, 1)};
    script.insert(script.end(), c.leaving.begin(), c.leaving.end());
    EXPECT_EQ(host.run(dlg, script), c.result) << c.name;
    EXPECT_TRUE(host.errors().empty()) << c.name << ": " << host.errors().front();

    app::ProgramConfig expected = sampleConfig();
    expected.jwcToSfc.penColour[2] = 7;
    expected.jwcToSfc.dimPointColour = 1;
    // Comparing the encoded form covers the whole configuration: a stored width or line type, or a
    // touched reserved slot, would make the two differ.
    EXPECT_EQ(encodeConfig(config), encodeConfig(expected)) << c.name;
  }
}

// The number at the start of the text decides, not its spelling: "1e0" is 1 and "0.13mm" is 0.13.
// A number found in the list is rewritten as the list spells it; anything else keeps its text, so
// the user can correct it.
TEST(CItemSettingsDlgTest, AWidthBoxTakesOnlyTheNineWidths) {
  struct Case {
    const char* typed;
    int selected;  // -1: refused
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
      {"1",      6, "1.0"},  {"0.50",  4, "0.5"},  {".5",    4, "0.5"},   {"2",   8, "2.0"},
      {" 0.7",   5, "0.7"},  {"1e0",   6, "1.0"},  {"0.13mm", 0, "0.13"},  {"0.130", 0, "0.13"},
      {"0.3",   -1, "0.3"},  {"",     -1, ""},     {"abc",  -1, "abc"},   {"0.125", -1, "0.125"},
  };
  // clang-format on
  for (const Case& c : cases) {
    app::ProgramConfig config = sampleConfig();
    Dlg dlg(config);
    ScriptedHost host;
    // The check runs when the focus leaves the box, so typing alone would change nothing. An
    // accepted width lets the focus go on to the next box, a refused one holds it back.
    EXPECT_FALSE(host.run(dlg, {type(Dlg::kPenWidthIds[1], c.typed), leave(Dlg::kPenWidthIds[1])}));
    EXPECT_EQ(dlg.selection(Dlg::kPenWidthIds[1]), c.selected) << c.typed;
    EXPECT_EQ(dlg.text(Dlg::kPenWidthIds[1]), c.shown) << c.typed;
    if (c.selected < 0) {
      EXPECT_EQ(host.messages(), kNotInList) << c.typed;
      EXPECT_EQ(dlg.focus(), Dlg::kPenWidthIds[1]) << c.typed;
    } else {
      EXPECT_TRUE(host.messages().empty()) << c.typed;
      EXPECT_EQ(dlg.focus(), Dlg::kPenWidthIds[2]) << c.typed;
    }
    EXPECT_EQ(config.jwcToSfc.penWidth[1], 1) << c.typed;  // only "OK" stores widths
  }
}

TEST(CItemSettingsDlgTest, OkStoresWidthsLineTypesAndColours) {
  app::ProgramConfig config = sampleConfig();
  config.jwcToSfc.sfcLineType[7] = 30;  // outside the list: stored as -1
  Dlg dlg(config);
  ScriptedHost host;
  // "0.35" is typed, not chosen. The click on OK takes the focus out of the box, which turns the
  // text into position 3 before the widths are stored.
  EXPECT_EQ(host.run(dlg, {choose(Dlg::kLineTypeIds[1], 14), choose(Dlg::kPenColourIds[5], 15),
                           type(Dlg::kPenWidthIds[2], "0.35"), click(Dlg::kOkId)}),
            kIdOk);

  // Everything else must equal the sample, the reserved slots included. Slot 7 becomes -1 because
  // a list with nothing selected reports -1 and OK stores what the lists report.
  app::ProgramConfig expected = sampleConfig();
  expected.jwcToSfc.sfcLineType[1] = 14;
  expected.jwcToSfc.sfcLineType[7] = -1;
  expected.jwcToSfc.penColour[5] = 15;
  expected.jwcToSfc.penWidth[2] = 3;
  EXPECT_EQ(encodeConfig(config), encodeConfig(expected));
  EXPECT_TRUE(host.messages().empty());
}

TEST(CItemSettingsDlgTest, OkWaitsForAWidthInTheList) {
  app::ProgramConfig config = sampleConfig();
  Dlg dlg(config);
  ScriptedHost host;
  const int box = Dlg::kPenWidthIds[0];
  // The first click on OK is lost when the box takes the focus back: the dialog is still open and
  // the stored width is unchanged. "0.25" is position 2, so the second click goes through. The
  // single message shows that the text was refused once, not once on leaving and again by OK.
  EXPECT_EQ(host.run(dlg, {type(box, "0.3"), click(Dlg::kOkId), inspect([&](Dialog& d) {
                             EXPECT_FALSE(d.ended());
                             EXPECT_EQ(d.focus(), box);
                             EXPECT_EQ(config.jwcToSfc.penWidth[0], 0);
                           }),
                           type(box, "0.25"), click(Dlg::kOkId)}),
            kIdOk);
  EXPECT_EQ(host.messages(), kNotInList);
  EXPECT_EQ(config.jwcToSfc.penWidth[0], 2);
}

TEST(CItemSettingsDlgTest, OkStoresNothingWhileABoxHoldsNoWidthOfTheList) {
  // An empty box, as a width outside the list shows (one stored by an earlier version, or typed
  // and never left), is no width: "OK" says so in that box and stores nothing, line types
  // included, until the box holds one of the list.
  for (const std::int16_t stored : {std::int16_t{-1}, std::int16_t{20}}) {
    app::ProgramConfig config = sampleConfig();
    config.jwcToSfc.penWidth[1] = stored;
    Dlg dlg(config);
    ScriptedHost host;
    const int box = Dlg::kPenWidthIds[1];
    EXPECT_EQ(
        host.run(dlg, {choose(Dlg::kLineTypeIds[0], 5), click(Dlg::kOkId), inspect([&](Dialog& d) {
                         EXPECT_FALSE(d.ended());
                         EXPECT_EQ(d.focus(), box);
                         EXPECT_EQ(config.jwcToSfc.penWidth[1], stored);
                         EXPECT_EQ(config.jwcToSfc.sfcLineType[0], 0);
                       }),
                       choose(box, 2), click(Dlg::kOkId)}),
        kIdOk)
        << stored;
    EXPECT_EQ(host.messages(), kNotInList) << stored;
    EXPECT_EQ(config.jwcToSfc.penWidth[1], 2) << stored;
    EXPECT_EQ(config.jwcToSfc.sfcLineType[0], 5) << stored;
  }
}

}  // namespace
}  // namespace plovik::ui
