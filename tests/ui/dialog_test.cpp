// The dialog framework through the scripted host: the platform's event rules, data exchange and
// the host's script.
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "support/scripted_host.h"
#include "ui/about_dlg.h"

namespace plovik::ui {
namespace {

using test::answer;
using test::answerFile;
using test::cancelFile;
using test::choose;
using test::click;
using test::closeBox;
using test::enter;
using test::escape;
using test::expectDialog;
using test::focus;
using test::inspect;
using test::leave;
using test::ScriptedHost;
using test::type;

using Strings = std::vector<std::string>;

// A dialog with one control of most kinds and handlers that log what they were called for.
class ProbeDlg : public Dialog {
 public:
  // Containers have negative ids, apart from the positive ids of the controls that take clicks and
  // focus. Both serve as the first argument of `in` below, which places a control inside them.
  static constexpr int kModeGroup = -2, kButtons = -3;
  static constexpr int kAuto = 1016, kManual = 1017, kDirA = 1060, kDirB = 1061;
  static constexpr int kSuffix = 1031, kCount = 1040, kPen = 1007, kWidth = 1049;
  static constexpr int kAbout = 1057, kOpen = 1068, kRun = 1070, kDefault = 1090;

  // The default button is an option because Enter behaves differently with and without one. Its
  // handler is registered in either case, so a dialog built with false has a handler for a control
  // it does not contain.
  explicit ProbeDlg(bool withDefaultButton)
      : Dialog("probe", withDefaultButton ? withDefault() : body()) {
    // One entry may serve several ids: the two mode radios share onMode, which is told the id that
    // was clicked. The other handlers serve a single control and take no argument.
    setHandlers<ProbeDlg>({
        {{kAuto, kManual}, Event::kClicked, &ProbeDlg::onMode},
        {kSuffix, Event::kKillFocus, &ProbeDlg::onSuffixLeft},
        {kPen, Event::kSelChange, &ProbeDlg::onPenChange},
        {kAbout, Event::kClicked, &ProbeDlg::onAbout},
        {kOpen, Event::kClicked, &ProbeDlg::onOpen},
        {kRun, Event::kClicked, &ProbeDlg::onRun},
        {kDefault, Event::kClicked, &ProbeDlg::onDefault},
        {kIdCancel, Event::kClicked, &ProbeDlg::onCancelButton},
    });
  }

  // Starting values that the tests compare against: pen 2 is the third item of its list and
  // direction 1 is the second radio, kDirB. A member that still holds its value after OK was not
  // taken from its control.
  Strings log;
  std::string suffix = "x";
  std::int32_t count = 7;
  int pen = 2;
  int direction = 1;

  using Dialog::enable;
  using Dialog::show;

 protected:
  // The order of these calls is the order of transfer. A refused integer in kCount stops the
  // exchange there, so suffix has already been taken while pen and direction keep their old
  // values.
  void exchangeData(DataExchange& dx) override {
    dx.text(kSuffix, suffix);
    dx.integer(kCount, count);
    dx.selection(kPen, pen);
    // The id names the first radio of the group and the member is a position counted from it: 0 is
    // kDirA, 1 is kDirB.
    dx.radio(kDirA, direction);
  }

  // The mode radios have no member in exchangeData, so nothing would check one of them at the
  // start. kAuto is therefore checked by hand, after the base class has done its part.
  bool onInitDialog() override {
    Dialog::onInitDialog();
    checkRadio(kAuto);
    return true;
  }

 private:
  // The number after a radio's caption is its group. 1 joins the two modes and 2 the two
  // directions, so a click in one pair leaves the other pair alone.
  static std::vector<ControlDef> body() {
    return {
        groupBox(kModeGroup, "変換モード", at(0, 0)),
        radio(kAuto, "自動モード", 1, in(kModeGroup, 0, 0)),
        radio(kManual, "マニュアルモード", 1, in(kModeGroup, 1, 0)),
        radio(kDirA, "JWC → SFC", 2, at(1, 0)),
        radio(kDirB, "JWC ← SFC", 2, at(2, 0)),
        edit(kSuffix, at(3, 0)).limit(1),
        edit(kCount, at(4, 0)),
        dropDownList(kPen, {"1", "2", "3"}, at(5, 0)),
        editCombo(kWidth, {"0.13", "0.18"}, at(6, 0)),
        button(kAbout, "変換項目設定", at(7, 0)),
        button(kOpen, "変換元", at(7, 1)),
        panel(kButtons, at(8, 0)),
        executeButton(kRun, "exc", in(kButtons, 0, 0)),
        button(kIdCancel, "ｷｬﾝｾﾙ", in(kButtons, 0, 1)),
    };
  }
  static std::vector<ControlDef> withDefault() {
    std::vector<ControlDef> rows = body();
    rows.push_back(defaultButton(kDefault, "既定", at(9, 0)));
    return rows;
  }

  void onMode(int id) { log.push_back("mode " + std::to_string(id)); }
  // The entry is logged before the text is judged, so the log shows that the handler ran even when
  // it takes the focus back. Putting the focus back on the field is what cancels the click that
  // was leaving it.
  void onSuffixLeft() {
    log.push_back("suffix left");
    if (text(kSuffix) == "+") {
      services().messageBox(msg::kUnsuitableFileName);
      setFocus(kSuffix);
    }
  }
  // Moves the focus on purpose, as a handler may. After a choice in the pen list the focus is on
  // kDirB, so a following Enter meets a radio and not the list.
  void onPenChange() {
    log.push_back("pen " + std::to_string(selection(kPen)));
    setFocus(kDirB);
  }
  void onAbout() {
    CAboutDlg about;
    // doModal returns only after the nested dialog has ended, so this entry comes after everything
    // that happened inside it. The number logged is that dialog's result.
    log.push_back("about " + std::to_string(about.doModal(services())));
  }
  void onOpen() {
    FileRequest request;
    request.filter = "jwc Files (*.jwc)|*.jwc||";
    request.defaultExtension = "*.jwc";
    const auto path = services().chooseFile(request);
    // A cancelled chooser gives an empty optional, logged as "-" to tell it from a path.
    log.push_back("open " + (path ? path->string() : std::string("-")));
  }
  // The button is disabled before the work starts and enabled again in the second callback, so a
  // second run cannot be started from it meanwhile. Both lambdas hold `this`, so the dialog must
  // outlive the run.
  void onRun() {
    enable(kRun, false);
    services().runInBackground(
        [this](UiQueue& queue) {
          // The worker never touches log itself; it posts events that do. `i` is copied into each
          // event because the loop may have moved on, or ended, by the time the event runs.
          for (int i = 1; i <= 3; ++i)
            queue.post([this, i] { log.push_back("step " + std::to_string(i)); });
          // The reporter uses the same queue as the steps, so its message box comes up after "step
          // 3" and not in the middle of them.
          QueuedMessageReporter reporter(queue, services());
          reporter.report(msg::kConversionFinished);
        },
        [this] {
          log.push_back("finished");
          enable(kRun, true);
        });
  }
  void onDefault() {
    log.push_back("default");
    setFocus(kDirB);
  }
  // Handling kIdCancel means the dialog has to end itself. Escape and the close box arrive here
  // too, so without endDialog none of the three would close it.
  void onCancelButton() {
    log.push_back("cancel");
    endDialog(kIdCancel);
  }
};

TEST(DialogTest, RadioClickChecksItAloneInItsGroupAndRunsItsHandler) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  // run gives an empty optional when the script is used up and the dialog is still open, which is
  // what EXPECT_FALSE checks here. The controls can then still be read.
  EXPECT_FALSE(host.run(dlg, {click(ProbeDlg::kManual), click(ProbeDlg::kDirA)}));
  EXPECT_FALSE(dlg.isChecked(ProbeDlg::kAuto));
  EXPECT_TRUE(dlg.isChecked(ProbeDlg::kManual));
  // The other group is its own: the member pushed at the start (1) was replaced by the click.
  EXPECT_TRUE(dlg.isChecked(ProbeDlg::kDirA));
  EXPECT_FALSE(dlg.isChecked(ProbeDlg::kDirB));
  // A single entry, although two radios were clicked: kDirA has no handler.
  EXPECT_EQ(dlg.log, Strings{"mode 1017"});
  // The text after << is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST(DialogTest, LeavingAFieldRunsItsHandlerAndFocusTakenBackLosesTheClick) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  // Typing puts the focus in the suffix field and the click then has to take it away. That runs
  // onSuffixLeft, which rejects "+" and sets the focus back, so the button never gets its click.
  EXPECT_FALSE(host.run(dlg, {type(ProbeDlg::kSuffix, "+"), click(ProbeDlg::kAbout)}));
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kUnsuitableFileName)});
  EXPECT_EQ(dlg.focus(), ProbeDlg::kSuffix);
  EXPECT_EQ(dlg.log, Strings{"suffix left"});  // no "about": the click was lost

  // With an acceptable text the click goes through and opens the nested dialog.
  ProbeDlg fixed(false);
  ScriptedHost second;
  // The script simply continues into the nested dialog: expectDialog checks whose turn it is, and
  // the Enter after it goes to CAboutDlg, which ends with kIdOk, logged as 1.
  EXPECT_FALSE(second.run(fixed, {type(ProbeDlg::kSuffix, "_"), click(ProbeDlg::kAbout),
                                  expectDialog(CAboutDlg().title()), enter()}));
  EXPECT_EQ(fixed.log, (Strings{"suffix left", "about 1"}));
  EXPECT_EQ(second.dialogsOpened(), (Strings{"probe", CAboutDlg().title()}));
  EXPECT_TRUE(second.errors().empty()) << second.errors().front();
}

TEST(DialogTest, FocusMovesMadeByHandlersRunNoKillFocusHandler) {
  ProbeDlg dlg(true);
  ScriptedHost host;
  // Enter runs the default button's handler, which moves the focus away from the suffix without
  // the suffix's handler seeing it.
  EXPECT_FALSE(host.run(dlg, {type(ProbeDlg::kSuffix, "+"), enter()}));
  // "suffix left" is absent and no message was shown, although the field held the "+" that
  // onSuffixLeft objects to when the user leaves it.
  EXPECT_EQ(dlg.log, Strings{"default"});
  EXPECT_EQ(dlg.focus(), ProbeDlg::kDirB);
  EXPECT_TRUE(host.messages().empty());
}

// The three rows are the three steps of the rule. A focused button wins; otherwise the default
// button runs, and its handler does not end the dialog, hence no result; with neither, OK is sent,
// which has no handler here and so leaves the log empty.
TEST(DialogTest, EnterPressesTheFocusedButtonElseTheDefaultElseSendsOk) {
  struct Case {
    bool withDefault;
    int focusOn;
    Strings log;
    std::optional<int> result;
  };
  // clang-format off
  const Case cases[] = {
      {false, kIdCancel,       {"cancel"},  kIdCancel},
      {true,  ProbeDlg::kCount,    {"default"}, std::nullopt},
      {false, ProbeDlg::kCount,    {},          kIdOk},
  };
  // clang-format on
  for (const Case& c : cases) {
    ProbeDlg dlg(c.withDefault);
    ScriptedHost host;
    EXPECT_EQ(host.run(dlg, {focus(c.focusOn), enter()}), c.result) << c.focusOn;
    EXPECT_EQ(dlg.log, c.log) << c.focusOn;
  }
}

TEST(DialogTest, EscapeAndTheCloseBoxSendCancel) {
  for (const auto& action : {escape(), closeBox()}) {
    ProbeDlg dlg(false);
    ScriptedHost host;
    EXPECT_EQ(host.run(dlg, {action}), kIdCancel);
    EXPECT_EQ(dlg.log, Strings{"cancel"});
  }
}

TEST(DialogTest, OkTakesTheMembersAndStaysOpenOnARefusedInteger) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  // The pen choice moves the focus to kDirB through its handler, so Enter presses no button and
  // sends OK. The exchange then takes "a", stops at "12a", and never gets to the pen, though item
  // 0 is selected.
  EXPECT_FALSE(host.run(dlg, {type(ProbeDlg::kSuffix, "a"), type(ProbeDlg::kCount, "12a"),
                              choose(ProbeDlg::kPen, 0), enter()}));
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kEnterInteger)});
  EXPECT_EQ(dlg.focus(), ProbeDlg::kCount);
  // Values before the refused field were taken, those after it were not.
  EXPECT_EQ(dlg.suffix, "a");
  EXPECT_EQ(dlg.count, 7);
  EXPECT_EQ(dlg.pen, 2);

  ScriptedHost again;
  ProbeDlg ok(false);
  // Blanks around the number are accepted. This time nothing is refused, so the exchange runs to
  // its end and the radio's position replaces the 1 that direction started with.
  EXPECT_EQ(again.run(ok, {type(ProbeDlg::kCount, " -25 "), choose(ProbeDlg::kPen, 0),
                           click(ProbeDlg::kDirA), focus(ProbeDlg::kCount), enter()}),
            kIdOk);
  EXPECT_EQ(ok.count, -25);
  EXPECT_EQ(ok.pen, 0);
  EXPECT_EQ(ok.direction, 0);
}

TEST(FieldIntegerTest, ReadsOnlyWholeNumbers) {
  // The least value is written as -2147483647 - 1 because 2147483648 does not fit an int. One past
  // either limit of the type has no value, and neither have full-width digits or a blank inside
  // the number.
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // clang-format off
  const Case cases[] = {
      {"25", 25}, {" 25\t", 25}, {"-3", -3}, {"+3", 3}, {"0", 0},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"", std::nullopt}, {" ", std::nullopt}, {"2147483648", std::nullopt},
      {"1.5", std::nullopt}, {"12a", std::nullopt}, {"+-3", std::nullopt}, {"- 3", std::nullopt},
      {"1 2", std::nullopt}, {"１２", std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(parseFieldInteger(c.text), c.value) << c.text;
}

// A limit of 0 means no limit. "あ" takes two bytes in Shift_JIS, so a limit of 1 leaves nothing of
// it, and "aあ" cut to 2 keeps just "a", since half a character is never kept.
TEST(TextLimitTest, CutsAtShiftJisBytesBetweenCharacters) {
  struct Case {
    const char* text;
    int limit;
    const char* kept;
  };
  // clang-format off
  const Case cases[] = {
      {"ab", 1, "a"}, {"ab", 0, "ab"}, {"あ", 1, ""}, {"あい", 2, "あ"}, {"aあ", 2, "a"},
      {"ｱｲ", 1, "ｱ"},  // half-width katakana is one byte in Shift_JIS
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(cutToSystemBytes(c.text, c.limit), c.kept) << c.text;

  ProbeDlg dlg(false);
  ScriptedHost host;
  // The same cut applied by the control: kSuffix is declared with limit(1), so of "xy" only the
  // first character gets in.
  host.run(dlg, {type(ProbeDlg::kSuffix, "xy")});
  EXPECT_EQ(dlg.text(ProbeDlg::kSuffix), "x");
}

TEST(DialogTest, HiddenOrDisabledControlsCannotBeReached) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  host.run(dlg, {inspect([](Dialog& d) {
                   auto& probe = static_cast<ProbeDlg&>(d);
                   // Hiding the panel hides what was placed in it, which is why the click on kRun
                   // is refused as hidden although kRun itself was never touched.
                   probe.show(ProbeDlg::kButtons, false);
                   probe.enable(ProbeDlg::kAbout, false);
                 }),
                 click(ProbeDlg::kRun), click(ProbeDlg::kAbout), focus(ProbeDlg::kWidth),
                 leave(ProbeDlg::kWidth)});
  // An action that cannot be done is recorded with dialog title, action, id and reason. The script
  // goes on to its next action.
  EXPECT_EQ(host.errors(), (Strings{"probe: click 1070: hidden", "probe: click 1057: disabled"}));
  EXPECT_TRUE(dlg.log.empty());
  // Tab skips the disabled button and the hidden panel's buttons, and wraps to the first radio.
  EXPECT_FALSE(dlg.isShown(ProbeDlg::kRun));
  EXPECT_EQ(dlg.focus(), ProbeDlg::kOpen);
  EXPECT_EQ(dlg.nextTabStop(ProbeDlg::kOpen), ProbeDlg::kAuto);
  // A control that is disabled while it has the focus loses it.
  dlg.enable(ProbeDlg::kOpen, false);
  EXPECT_EQ(dlg.focus(), kNoId);
}

TEST(DialogTest, EditComboTypingClearsTheSelectionChoosingShowsTheItem) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  host.run(dlg, {choose(ProbeDlg::kWidth, 1)});
  EXPECT_EQ(dlg.selection(ProbeDlg::kWidth), 1);
  EXPECT_EQ(dlg.text(ProbeDlg::kWidth), "0.18");
  // The text equals item 0, yet nothing becomes selected: the control does not match typed text
  // against its list. A dialog that wants this has to do it in a handler.
  host.run(dlg, {type(ProbeDlg::kWidth, "0.13")});
  EXPECT_EQ(dlg.selection(ProbeDlg::kWidth), -1);
  dlg.setSelection(ProbeDlg::kWidth, 0);
  EXPECT_EQ(dlg.text(ProbeDlg::kWidth), "0.13");
  // An index outside the list clears the text as well as the selection, so "0.13" from the line
  // before does not stay behind.
  dlg.setSelection(ProbeDlg::kWidth, 2);  // no such item
  EXPECT_EQ(dlg.selection(ProbeDlg::kWidth), -1);
  EXPECT_EQ(dlg.text(ProbeDlg::kWidth), "");
}

TEST(ScriptedHostTest, ChoosersTakeTheirAnswersFromTheScript) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  // Three clicks but two answers. The third chooser finds none in the script, behaves as if
  // cancelled and leaves an error.
  host.run(dlg, {click(ProbeDlg::kOpen), answerFile("/a/plan.jwc"), click(ProbeDlg::kOpen),
                 cancelFile(), click(ProbeDlg::kOpen)});
  EXPECT_EQ(dlg.log, (Strings{"open /a/plan.jwc", "open -", "open -"}));
  ASSERT_EQ(host.fileRequests().size(), 3u);
  EXPECT_EQ(host.fileRequests()[0].filter, "jwc Files (*.jwc)|*.jwc||");
  EXPECT_EQ(host.errors(), Strings{"file chooser not answered"});

  ProbeDlg stray(false);
  ScriptedHost second;
  // The reverse mistake, an answer with no question open, is an error too, so a script that is out
  // of step with the dialog does not pass unnoticed.
  second.run(stray, {answer(Answer::kOk)});
  EXPECT_EQ(second.errors(), Strings{"probe: an answer where nothing was asked"});
}

TEST(ScriptedHostTest, BackgroundEventsArriveInOrderAndTheControlsWaitForTheEnd) {
  ProbeDlg dlg(false);
  ScriptedHost host;
  bool runDisabledDuringMessage = false;
  // The callback given to answer runs while the message box is still up. The state has to be
  // caught there, because "finished" enables the button again right after.
  host.run(dlg, {click(ProbeDlg::kRun), answer(Answer::kOk, [&](Dialog& d) {
                   runDisabledDuringMessage = !d.isActive(ProbeDlg::kRun);
                 })});
  // The message box stands between "step 3" and "finished": the end callback waits until the
  // posted events, including the message, have been dealt with.
  EXPECT_EQ(dlg.log, (Strings{"step 1", "step 2", "step 3", "finished"}));
  EXPECT_EQ(host.messages(), Strings{std::string(msg::kConversionFinished)});
  EXPECT_TRUE(runDisabledDuringMessage);
  EXPECT_TRUE(dlg.isActive(ProbeDlg::kRun));
  EXPECT_EQ(host.backgroundRuns(), 1);
}

}  // namespace
}  // namespace plovik::ui
