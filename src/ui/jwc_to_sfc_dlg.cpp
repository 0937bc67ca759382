// CJwcToSfcDlg.
#include "ui/jwc_to_sfc_dlg.h"

#include <cstddef>
#include <iterator>
#include <optional>

#include "app/pipeline_jwc2sfc.h"
#include "common/messages.h"
#include "common/utf8_path.h"
#include "convert/jwc2sfc/st1.h"
#include "jwc/reader.h"
#include "ui/width_box.h"

namespace plovik::ui {

namespace fs = std::filesystem;

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kPathRows = -2;
constexpr int kSettingsButtons = -3;
constexpr int kTextGroup = -4;
constexpr int kPenGroup = -5;
constexpr int kDimPointRow = -6;
constexpr int kLineTypeGroup = -7;
constexpr int kButtonRow = -8;
constexpr int kPenColumn = -9;

constexpr int kPathChars = 60;
constexpr int kNumberChars = 4;

constexpr std::string_view kSettingsFilter = "設定ファイル (*.st1)|*.st1||";
constexpr std::string_view kSettingsExtension = ".st1";

using C = CJwcToSfcDlg;

// The text kinds' rows: kind k (1 to 10) in grid row k + 1 of the text group, after the two
// heading rows.
int textRow(std::size_t index) {
  return static_cast<int>(index) + 2;
}

// The ten rows are added in three passes, so the list holds the read-only JWC fields first, then
// the SFC number fields row by row, then the colour lists. Where a control sits comes only from
// its `in` place, not from its position in the list.
void addTextKindRows(std::vector<ControlDef>& rows) {
  for (std::size_t i = 0; i < 10; ++i) {
    const int r = textRow(i);
    // Index and kind differ by one: index 0 is labelled "f・1" and sits in grid row 2, index 9 is
    // "f・10" in row 11.
    rows.push_back(label("f・" + std::to_string(i + 1), in(kTextGroup, r, 0)));
    rows.push_back(edit(C::kJwcWidthIds[i], in(kTextGroup, r, 1)).readonly().width(kNumberChars));
    rows.push_back(edit(C::kJwcHeightIds[i], in(kTextGroup, r, 2)).readonly().width(kNumberChars));
    rows.push_back(edit(C::kJwcSpacingIds[i], in(kTextGroup, r, 3)).readonly().width(kNumberChars));
    // No swatch until a drawing gives the kind its pen.
    rows.push_back(picture(C::kJwcPenIds[i], Image{ImageKind::kJwcPen, -1}, in(kTextGroup, r, 4)));
  }
  for (std::size_t i = 0; i < 10; ++i) {
    const int r = textRow(i);
    rows.push_back(edit(C::kSfcWidthIds[i], in(kTextGroup, r, 5)).width(kNumberChars));
    rows.push_back(edit(C::kSfcHeightIds[i], in(kTextGroup, r, 6)).width(kNumberChars));
    rows.push_back(edit(C::kSfcSpacingIds[i], in(kTextGroup, r, 7)).width(kNumberChars));
  }
  for (std::size_t i = 0; i < 10; ++i) {
    rows.push_back(
        pictureCombo(C::kTextColourIds[i], ImageKind::kSxfColour, in(kTextGroup, textRow(i), 8)));
  }
}

// The width lists take their texts in the order of kSxfLineWidthTexts, so the selection that
// exchangeData keeps in penWidth is a position in that table, not a width.
void addPenRows(std::vector<ControlDef>& rows) {
  const std::vector<std::string> widths(std::begin(jwc2sfc::kSxfLineWidthTexts),
                                        std::end(jwc2sfc::kSxfLineWidthTexts));
  for (std::size_t i = 0; i < 6; ++i) {
    const int r = static_cast<int>(i) + 1;
    rows.push_back(label(std::to_string(i + 1), in(kPenGroup, r, 0)));
    // Pen pictures count from 0 and pens from 1: pen 1 has image 0, pen 6 image 5. showDrawing
    // subtracts one for the same reason.
    rows.push_back(picture(C::kPenSwatchIds[i], Image{ImageKind::kJwcPen, static_cast<int>(i)},
                           in(kPenGroup, r, 1)));
  }
  for (std::size_t i = 0; i < 6; ++i) {
    rows.push_back(pictureCombo(C::kPenColourIds[i], ImageKind::kSxfColour,
                                in(kPenGroup, static_cast<int>(i) + 1, 2)));
  }
  for (std::size_t i = 0; i < 6; ++i) {
    rows.push_back(
        editCombo(C::kPenWidthIds[i], widths, in(kPenGroup, static_cast<int>(i) + 1, 3)).width(5));
  }
}

void addLineTypeRows(std::vector<ControlDef>& rows) {
  // The auxiliary line first, with the fixed picture of the line type it is always written
  // with; then solid to double-chain 2, each with its list.
  const std::array<std::string_view, 9> names = {
      "補助線", "実線", "点線", "点線", "点線", "１点鎖線", "１点鎖線", "2点鎖線", "2点鎖線"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names and pictures are shifted against each other: i = 0 (補助線) takes image 8, i = 1 (実線)
    // image 0 and i = 8 image 7. Reordering the names means changing this formula too.
    const int r = static_cast<int>(i) + 1;
    // JWC line type pictures run solid (0) to auxiliary (8).
    const int image = i == 0 ? 8 : static_cast<int>(i) - 1;
    rows.push_back(label(names[i], in(kLineTypeGroup, r, 0)));
    rows.push_back(picture(kNoId, Image{ImageKind::kJwcLineType, image}, in(kLineTypeGroup, r, 1)));
  }
  rows.push_back(picture(kNoId, Image{ImageKind::kSxfAuxiliaryLine, 0}, in(kLineTypeGroup, 1, 2))
                     .align(Place::Align::kLeft));
  // The lists begin one row lower than the names, in grid row 2, because row 1 belongs to the
  // auxiliary line, which has no list. kLineTypeIds[0] thus stands beside the solid line.
  for (std::size_t i = 0; i < C::kLineTypeIds.size(); ++i) {
    rows.push_back(pictureCombo(C::kLineTypeIds[i], ImageKind::kSxfLineType,
                                in(kLineTypeGroup, static_cast<int>(i) + 2, 2)));
  }
}

// Runs while the base class is being constructed, so it may use the class constants but no member
// of the dialog. Each frame is added before the controls placed in it.
std::vector<ControlDef> jwcToSfcTemplate() {
  std::vector<ControlDef> rows = {
      panel(kPathRows, at(0, 0, 1, 2)),
      label("変換元：", in(kPathRows, 0, 0)),
      edit(C::kSourcePathId, in(kPathRows, 0, 1)).readonly().width(kPathChars),
      label("変換先：", in(kPathRows, 1, 0)),
      edit(C::kDestPathId, in(kPathRows, 1, 1)).readonly().width(kPathChars),
      panel(kSettingsButtons, at(0, 2)).align(Place::Align::kRight),
      button(C::kReadSettingsId, "設定ファイル読込", in(kSettingsButtons, 0, 0)),
      button(C::kWriteSettingsId, "設定ファイル書込", in(kSettingsButtons, 1, 0)),

      groupBox(kTextGroup, "文字変換", at(1, 0)),
      label("ＪＷＣ", in(kTextGroup, 0, 1, 1, 4)).align(Place::Align::kCenter),
      label("ＳＦＣ", in(kTextGroup, 0, 5, 1, 4)).align(Place::Align::kCenter),
      label("幅", in(kTextGroup, 1, 1)),
      label("高", in(kTextGroup, 1, 2)),
      label("間隔", in(kTextGroup, 1, 3)),
      label("ペン色", in(kTextGroup, 1, 4)),
      label("幅", in(kTextGroup, 1, 5)),
      label("高", in(kTextGroup, 1, 6)),
      label("間隔", in(kTextGroup, 1, 7)),
      label("ペン色", in(kTextGroup, 1, 8)),
  };
  addTextKindRows(rows);
  // Grid row 12 is the first one below kind 10 (row 11); columns 5 to 8 are the SFC side, the only
  // one the user can edit.
  rows.push_back(label("数字は0.1mm単位", in(kTextGroup, 12, 5, 1, 4)));

  // This panel stacks the pen group and the row of the dimension point colour in a single cell of
  // the outer grid, beside the text group.
  rows.push_back(panel(kPenColumn, at(1, 1)).align(Place::Align::kTop));
  rows.push_back(groupBox(kPenGroup, "線色", in(kPenColumn, 0, 0)));
  rows.push_back(label("ＪＷＣ", in(kPenGroup, 0, 0, 1, 2)));
  rows.push_back(label("ペン色", in(kPenGroup, 0, 2)));
  rows.push_back(label("線幅", in(kPenGroup, 0, 3)));
  addPenRows(rows);
  rows.push_back(panel(kDimPointRow, in(kPenColumn, 1, 0)).align(Place::Align::kLeft));
  rows.push_back(label("寸法線の実点の色", in(kDimPointRow, 0, 0)));
  rows.push_back(pictureCombo(C::kDimPointColourId, ImageKind::kSxfColour, in(kDimPointRow, 0, 1)));

  rows.push_back(groupBox(kLineTypeGroup, "線種", at(1, 2)).align(Place::Align::kTop));
  rows.push_back(label("ＪＷＣ", in(kLineTypeGroup, 0, 0, 1, 2)));
  rows.push_back(label("ＳＦＣ", in(kLineTypeGroup, 0, 2)));
  addLineTypeRows(rows);

  rows.push_back(panel(kButtonRow, at(2, 0, 1, 3)).align(Place::Align::kRight));
  rows.push_back(executeButton(C::kExecuteId, "RUNEXC", in(kButtonRow, 0, 0)));
  rows.push_back(button(C::kOkId, "OK", in(kButtonRow, 0, 1)));
  rows.push_back(button(C::kCancelId, "ｷｬﾝｾﾙ", in(kButtonRow, 0, 2)));
  return rows;
}

// Item i has no text and shows image i, so a list's selection index is also its image index, and
// values_ can hold either as the same number.
std::vector<Item> imageItems(ImageKind kind) {
  std::vector<Item> items;
  items.reserve(static_cast<std::size_t>(imageCount(kind)));
  for (int i = 0; i < imageCount(kind); ++i) items.push_back(Item{"", i});
  return items;
}

}  // namespace

CJwcToSfcDlg::CJwcToSfcDlg(CMainDlg& main)
    : Dialog(std::string(kTitle), jwcToSfcTemplate()),
      main_(main),
      files_(main, app::Direction::kJwcToSfc),
      work_(*this) {
  // Lists start with nothing selected until the first drawing gives them their values.
  values_.penColour.fill(-1);
  values_.dimPointColour = -1;
  values_.lineType.fill(-1);
  values_.penWidth.fill(-1);
  values_.textColour.fill(-1);
  // The six numbers of the kill-focus row are those of kPenWidthIds, written out; a change to that
  // array must be repeated here, or the typed width of a pen goes unchecked.
  setHandlers<C>({
      {kExecuteId, Event::kClicked, &C::onExecute},
      {kReadSettingsId, Event::kClicked, &C::onReadSettings},
      {kWriteSettingsId, Event::kClicked, &C::onWriteSettings},
      {{1124, 1125, 1126, 1127, 1128, 1129}, Event::kKillFocus, &C::onWidthKillFocus},
      {{kOkId, kCancelId}, Event::kClicked, &C::onCloseClicked},
  });
}

// The same calls serve both directions: updateData(false) puts values_ into the controls,
// updateData(true) takes the controls into values_. A control missing here would neither show a
// default nor reach the conversion or a settings file.
void CJwcToSfcDlg::exchangeData(DataExchange& dx) {
  for (std::size_t i = 0; i < 10; ++i) {
    dx.integer(kSfcWidthIds[i], values_.textWidth[i]);
    dx.integer(kSfcHeightIds[i], values_.textHeight[i]);
    dx.integer(kSfcSpacingIds[i], values_.textSpacing[i]);
  }
  for (std::size_t i = 0; i < 10; ++i) dx.selection(kTextColourIds[i], values_.textColour[i]);
  for (std::size_t i = 0; i < 6; ++i) {
    dx.selection(kPenColourIds[i], values_.penColour[i]);
    dx.selection(kPenWidthIds[i], values_.penWidth[i]);
  }
  dx.selection(kDimPointColourId, values_.dimPointColour);
  for (std::size_t i = 0; i < 8; ++i) dx.selection(kLineTypeIds[i], values_.lineType[i]);
}

// The lists get their items before loadFile starts, because showDrawing later selects entries in
// them. The pen width lists are not filled here, as their texts come with the template.
bool CJwcToSfcDlg::onInitDialog() {
  Dialog::onInitDialog();
  const std::vector<Item> colours = imageItems(ImageKind::kSxfColour);
  for (int id : kTextColourIds) setItems(id, colours);
  for (int id : kPenColourIds) setItems(id, colours);
  setItems(kDimPointColourId, colours);
  const std::vector<Item> lineTypes = imageItems(ImageKind::kSxfLineType);
  for (int id : kLineTypeIds) setItems(id, lineTypes);
  enable(kExecuteId, true);
  setFocus(kExecuteId);

  MessageBoxReporter reporter(services());
  // A folder without drawings leaves nothing to convert.
  if (!files_.scan(reporter) || !files_.first()) {
    // The dialog still opens, with its lists unselected. Focus was given to the execute button
    // above, so it has to move before the user can go on from a hidden control.
    show(kExecuteId, false);
    setFocus(kOkId);
    return true;
  }
  showPaths();
  loadFile();
  return true;
}

// A running step writes to drawing_ and to the flags of this dialog, so the dialog must not end
// before the step is over.
void CJwcToSfcDlg::onOK() {
  if (!work_.busy()) endDialog(kIdOk);
}

void CJwcToSfcDlg::onCloseClicked(int id) {
  // The two buttons differ only in the result they return. Neither stores anything: the
  // configuration is changed by onExecute alone.
  if (!work_.busy()) endDialog(id == kCancelId ? kIdCancel : kIdOk);
}

void CJwcToSfcDlg::showPaths() {
  setText(kSourcePathId, utf8Of(files_.source()));
  setText(kDestPathId, utf8Of(files_.dest()));
}

void CJwcToSfcDlg::loadFile() {
  read_ = false;
  work_.run(
      [this, source = files_.source()](Reporter& reporter, NoteSink&) -> std::size_t {
        read_ = jwc::readJwcFile(drawing_, source, reporter) == 1;
        return 0;
      },
      [this] {
        // A drawing that cannot be read leaves the values of the one before.
        if (read_) showDrawing();
      });
}

// Fills the JWC side from the drawing, then replaces every SFC value with the defaults derived
// from its text kinds. Values typed or read from a settings file for the previous drawing end
// here.
void CJwcToSfcDlg::showDrawing() {
  std::array<jwc2sfc::FileTextKind, 10> kinds;
  for (std::size_t i = 0; i < 10; ++i) {
    // textKinds is indexed by kind number, the arrays of the dialog from 0: kinds[0] comes from
    // textKinds[1], kinds[9] from textKinds[10].
    const jwc::JwcTextKind& kind = drawing_.textKinds[i + 1];
    kinds[i] = {kind.pen, kind.width, kind.height, kind.spacing};
    setText(kJwcWidthIds[i], std::to_string(kind.width));
    setText(kJwcHeightIds[i], std::to_string(kind.height));
    setText(kJwcSpacingIds[i], std::to_string(kind.spacing));
    // Pens without a swatch of their own (0, 8, 9) show none.
    setPicture(kJwcPenIds[i], Image{ImageKind::kJwcPen, kind.pen - 1});
  }
  // `kinds` holds its own copies of the numbers by now, so nothing below reads the drawing.
  drawing_.releaseReadLists();
  values_ = jwc2sfc::manualDefaults(kinds);
  updateData(false);
}

void CJwcToSfcDlg::onExecute() {
  // A mistyped number or a width not in the list would give a wrong drawing without a word: the
  // field says so instead. A drawing that could not be read converts nothing, whatever is shown.
  if ((read_ && !checkWidthBoxes(*this, kPenWidthIds)) || !updateData(true)) return;
  jwc2sfc::JwcToSfcSettings& settings = main_.config().jwcToSfc;
  settings.applyManualRun(values_);
  converted_ = false;
  work_.run(
      [this, settings, source = files_.source(), dest = files_.dest(),
       clock = main_.options().clock](Reporter& reporter, NoteSink& notes) -> std::size_t {
        jwc2sfc::SfcOutputOptions options;
        options.notes = &notes;
        options.clock = clock;
        converted_ =
            app::convertJwcFileToSfc(drawing_, source, dest, settings, true, reporter, options);
        return 0;  // the line on features left out is the SFC to JWC conversion's
      },
      [this] {
        if (converted_) services().messageBox(msg::kConversionFinished);
        advance();
      });
}

void CJwcToSfcDlg::advance() {
  // In the file unit the test ends before next() is called. Hiding the button keeps a finished
  // drawing from being converted a second time; its paths stay on display.
  if (!files_.folderUnit() || !files_.next()) {
    show(kExecuteId, false);
    return;
  }
  // Same order as at the opening: the new paths appear first, then the reading starts, so they are
  // right even if the drawing cannot be read.
  showPaths();
  loadFile();
}

void CJwcToSfcDlg::onReadSettings() {
  FileRequest request;
  request.filter = std::string(kSettingsFilter);
  request.defaultExtension = std::string(kSettingsExtension);
  const std::optional<fs::path> path = services().chooseFile(request);
  if (!path) return;
  // Read into a local, so that a file that fails halfway leaves values_ and the controls as they
  // were.
  jwc2sfc::ManualRunValues read;
  switch (jwc2sfc::readSt1File(*path, read)) {
    case SettingsReadStatus::kRead:
      values_ = read;
      updateData(false);
      break;
    case SettingsReadStatus::kDamaged:
      services().messageBox(msg::kDamagedFile);
      break;
    case SettingsReadStatus::kCannotOpen:
      break;
  }
}

void CJwcToSfcDlg::onWriteSettings() {
  FileRequest request;
  request.kind = FileRequest::Kind::kSave;
  request.filter = std::string(kSettingsFilter);
  request.defaultExtension = std::string(kSettingsExtension);
  request.mustExist = false;
  const std::optional<fs::path> path = services().chooseFile(request);
  if (!path || !checkWidthBoxes(*this, kPenWidthIds) || !updateData(true)) return;
  if (!jwc2sfc::writeSt1File(*path, values_)) services().messageBox(msg::kCannotOpenFile);
}

void CJwcToSfcDlg::onWidthKillFocus(int id) {
  checkWidthBox(*this, id);
}

}  // namespace plovik::ui
