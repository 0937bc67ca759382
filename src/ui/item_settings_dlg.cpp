// CItemSettingsDlg.
#include "ui/item_settings_dlg.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "convert/jwc2sfc/settings.h"
#include "ui/width_box.h"

namespace plovik::ui {

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kColourGroup = -2;
constexpr int kLineTypeGroup = -3;
constexpr int kDimPointRow = -4;
constexpr int kButtonRow = -5;

// The settings store a pen width as an index into this list, so its order must stay that of
// `kSxfLineWidthTexts`.
std::vector<std::string> widthItems() {
  return {std::begin(jwc2sfc::kSxfLineWidthTexts), std::end(jwc2sfc::kSxfLineWidthTexts)};
}

// The pattern column: the JWC line type's 16-bit dash pattern in hex, as the conversion knows it.
std::string patternText(int lineType) {
  // Four hex digits and the terminator fit with room to spare. Line types count from 1, so type 1
  // reads element 0; a pattern of 0x00ff would show as "00ff", zeros included.
  char text[8];
  std::snprintf(text, sizeof text, "%04x",
                static_cast<unsigned>(jwc2sfc::kJwcLineTypePatterns[lineType - 1]));
  return text;
}

// Row 0 of the group holds the headings, so the row passed here equals the pen number.
ControlDef colourCombo(int id, int row) {
  return pictureCombo(id, ImageKind::kSxfColour, in(kColourGroup, row, 1));
}

// An edit combo also accepts typed text, which `onWidthKillFocus` matches against the list when
// the user leaves the field.
ControlDef widthCombo(int id, int row) {
  return editCombo(id, widthItems(), in(kColourGroup, row, 2)).width(6);
}

ControlDef lineName(std::string_view name, int row) {
  return label(name, in(kLineTypeGroup, row, 0));
}

// The line type doubles as the grid row, which keeps the pattern beside the name and picture of
// the same type.
ControlDef linePattern(int lineType) {
  return label(patternText(lineType), in(kLineTypeGroup, lineType, 1));
}

// Pictures count from 0 while line types count from 1: type 9 shows image 8. No handler needs the
// picture, so it has no id.
ControlDef linePicture(int lineType) {
  return picture(kNoId, Image{ImageKind::kJwcLineType, lineType - 1},
                 in(kLineTypeGroup, lineType, 2));
}

ControlDef lineTypeCombo(int id, int lineType) {
  return pictureCombo(id, ImageKind::kSxfLineType, in(kLineTypeGroup, lineType, 3));
}

// Template order is also the tab order: all pen colours, then all widths, the line types, the
// dimension point colour and the buttons. Moving a row that takes the focus changes how Tab walks
// the dialog. The ninth line type has a fixed picture in place of a combo, so only eight line
// types can be mapped.
std::vector<ControlDef> itemSettingsTemplate() {
  using C = CItemSettingsDlg;
  return {
      groupBox(kColourGroup, "線色と線幅", at(0, 0)),
      label("JWC PEN", in(kColourGroup, 0, 0)),
      label("JWC線色", in(kColourGroup, 0, 1)),
      label("SFC線幅", in(kColourGroup, 0, 2)),
      label("Pen1", in(kColourGroup, 1, 0)),
      label("Pen2", in(kColourGroup, 2, 0)),
      label("Pen3", in(kColourGroup, 3, 0)),
      label("Pen4", in(kColourGroup, 4, 0)),
      label("Pen5", in(kColourGroup, 5, 0)),
      label("Pen6", in(kColourGroup, 6, 0)),
      colourCombo(C::kPenColourIds[0], 1),
      colourCombo(C::kPenColourIds[1], 2),
      colourCombo(C::kPenColourIds[2], 3),
      colourCombo(C::kPenColourIds[3], 4),
      colourCombo(C::kPenColourIds[4], 5),
      colourCombo(C::kPenColourIds[5], 6),
      widthCombo(C::kPenWidthIds[0], 1),
      widthCombo(C::kPenWidthIds[1], 2),
      widthCombo(C::kPenWidthIds[2], 3),
      widthCombo(C::kPenWidthIds[3], 4),
      widthCombo(C::kPenWidthIds[4], 5),
      widthCombo(C::kPenWidthIds[5], 6),

      groupBox(kLineTypeGroup, "線種", at(0, 1, 2, 1)),
      label("JWC線種", in(kLineTypeGroup, 0, 0)),
      label("パターン", in(kLineTypeGroup, 0, 1, 1, 2)),
      label("SFC線種", in(kLineTypeGroup, 0, 3)),
      lineName("実線", 1),
      linePattern(1),
      linePicture(1),
      lineName("点線1", 2),
      linePattern(2),
      linePicture(2),
      lineName("点線2", 3),
      linePattern(3),
      linePicture(3),
      lineName("点線3", 4),
      linePattern(4),
      linePicture(4),
      lineName("１点鎖線1", 5),
      linePattern(5),
      linePicture(5),
      lineName("１点鎖線2", 6),
      linePattern(6),
      linePicture(6),
      lineName("2点鎖線1", 7),
      linePattern(7),
      linePicture(7),
      lineName("2点鎖線2", 8),
      linePattern(8),
      linePicture(8),
      lineName("補助線", 9),
      linePattern(9),
      linePicture(9),

      lineTypeCombo(C::kLineTypeIds[0], 1),
      lineTypeCombo(C::kLineTypeIds[1], 2),
      lineTypeCombo(C::kLineTypeIds[2], 3),
      lineTypeCombo(C::kLineTypeIds[3], 4),
      lineTypeCombo(C::kLineTypeIds[4], 5),
      lineTypeCombo(C::kLineTypeIds[5], 6),
      lineTypeCombo(C::kLineTypeIds[6], 7),
      lineTypeCombo(C::kLineTypeIds[7], 8),

      picture(kNoId, Image{ImageKind::kSxfAuxiliaryLine, 0}, in(kLineTypeGroup, 9, 3))
          .align(Place::Align::kLeft),

      panel(kDimPointRow, at(1, 0)).align(Place::Align::kLeft),
      label("寸法線の実点の色", in(kDimPointRow, 0, 0)),
      pictureCombo(C::kDimPointColourId, ImageKind::kSxfColour, in(kDimPointRow, 0, 1)),

      panel(kButtonRow, at(2, 0, 1, 2)).align(Place::Align::kRight),
      button(C::kOkId, "OK", in(kButtonRow, 0, 0)),
      button(C::kCancelId, "ｷｬﾝｾﾙ", in(kButtonRow, 0, 1)),
  };
}

// Narrows a list index to the width of a settings entry; -1, no selection, stays -1.
std::int16_t asEntry(int selection) {
  return static_cast<std::int16_t>(selection);
}

}  // namespace

CItemSettingsDlg::CItemSettingsDlg(app::ProgramConfig& config)
    : Dialog("項目設定", itemSettingsTemplate()), config_(config) {
  // The base `onInitDialog` pushes these members into the combos before their lists are filled, so
  // they start as "nothing selected".
  penColour_.fill(-1);
  lineType_.fill(-1);
  using C = CItemSettingsDlg;
  // The line type combos have no row here: their selections reach the settings only through
  // `onConfirm`, whereas the colour handlers store each change at once.
  setHandlers<C>({
      {{1002, 1009, 1010, 1011, 1012, 1013}, Event::kSelChange, &C::onPenColourChange},
      {kDimPointColourId, Event::kSelChange, &C::onDimPointColourChange},
      {{1049, 1050, 1051, 1052, 1053, 1054}, Event::kKillFocus, &C::onWidthKillFocus},
      {kOkId, Event::kClicked, &C::onConfirm},
      {kCancelId, Event::kClicked, &C::onCancel},
  });
}

// Serves both directions: at initialisation it pushes the members out, in `onConfirm` it reads
// them back. Widths travel as text here; their indices are read from the combos separately.
void CItemSettingsDlg::exchangeData(DataExchange& dx) {
  for (std::size_t i = 0; i < kPenColourIds.size(); ++i)
    dx.selection(kPenColourIds[i], penColour_[i]);
  for (std::size_t i = 0; i < kLineTypeIds.size(); ++i) dx.selection(kLineTypeIds[i], lineType_[i]);
  dx.selection(kDimPointColourId, dimPointColour_);
  for (std::size_t i = 0; i < kPenWidthIds.size(); ++i) dx.text(kPenWidthIds[i], widthText_[i]);
}

// The order matters: the base call pushes the members, then the lists are filled, and only then
// are the configured values selected, because an index outside a combo's current items selects
// nothing.
bool CItemSettingsDlg::onInitDialog() {
  Dialog::onInitDialog();
  std::vector<Item> colours;
  colours.reserve(static_cast<std::size_t>(imageCount(ImageKind::kSxfColour)));
  // The items have no text, and item i shows picture i, so a combo's selection is directly the
  // number kept in the settings.
  for (int i = 0; i < imageCount(ImageKind::kSxfColour); ++i) colours.push_back(Item{"", i});
  std::vector<Item> lineTypes;
  lineTypes.reserve(static_cast<std::size_t>(imageCount(ImageKind::kSxfLineType)));
  for (int i = 0; i < imageCount(ImageKind::kSxfLineType); ++i) lineTypes.push_back(Item{"", i});
  for (int id : kPenColourIds) setItems(id, colours);
  setItems(kDimPointColourId, colours);
  for (int id : kLineTypeIds) {
    setItems(id, lineTypes);
    setSelection(id, 0);
  }

  const jwc2sfc::JwcToSfcSettings& settings = config_.jwcToSfc;
  for (std::size_t i = 0; i < kPenColourIds.size(); ++i) {
    setSelection(kPenColourIds[i], settings.penColour[i]);
    // The width lists come with the template, so they need no filling here; selecting an index
    // also puts that item's text into the edit field.
    setSelection(kPenWidthIds[i], settings.penWidth[i]);
  }
  for (std::size_t i = 0; i < kLineTypeIds.size(); ++i) {
    setSelection(kLineTypeIds[i], settings.sfcLineType[i]);
  }
  setSelection(kDimPointColourId, settings.dimPointColour);
  // Enter presses the focused push button, so directly after opening it means Cancel.
  setFocus(kCancelId);
  // False keeps the host from moving the focus to the first control, which would undo the line
  // above.
  return false;
}

// One handler serves all six pen combos; the position of `id` in `kPenColourIds` gives the pen's
// index in the settings.
void CItemSettingsDlg::onPenColourChange(int id) {
  for (std::size_t i = 0; i < kPenColourIds.size(); ++i) {
    if (kPenColourIds[i] == id) config_.jwcToSfc.penColour[i] = asEntry(selection(id));
  }
  // Leaves the combo once the choice is made. A focus move made by a handler calls no kill-focus
  // handler, so nothing else runs.
  setFocus(kCancelId);
}

void CItemSettingsDlg::onDimPointColourChange() {
  config_.jwcToSfc.dimPointColour = asEntry(selection(kDimPointColourId));
  setFocus(kCancelId);
}

void CItemSettingsDlg::onWidthKillFocus(int id) {
  checkWidthBox(*this, id);
}

void CItemSettingsDlg::onConfirm() {
  // A stored width is one of the list: a box without one is said, and nothing is stored.
  if (!checkWidthBoxes(*this, kPenWidthIds)) return;
  updateData(true);
  jwc2sfc::JwcToSfcSettings& settings = config_.jwcToSfc;
  for (std::size_t i = 0; i < kPenColourIds.size(); ++i) {
    settings.penColour[i] = asEntry(penColour_[i]);
    settings.penWidth[i] = asEntry(selection(kPenWidthIds[i]));
  }
  for (std::size_t i = 0; i < kLineTypeIds.size(); ++i)
    settings.sfcLineType[i] = asEntry(lineType_[i]);
  settings.dimPointColour = asEntry(dimPointColour_);
  endDialog(kIdOk);
}

}  // namespace plovik::ui
