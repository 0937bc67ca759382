// CLineTypeConvDlg.
#include "ui/line_type_conv_dlg.h"

#include <string>

namespace plovik::ui {

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kLineTypeGroup = -2;
constexpr int kLegendGroup = -3;
constexpr int kButtonRow = -4;

using C = CLineTypeConvDlg;

// Both the fixed auxiliary row and the legend draw through positionImage, as the lists do, so a
// position has the same picture everywhere: position 0 gives image 8, position 3 image 2.
ControlDef jwcPicture(int position, Place place) {
  return picture(kNoId, Image{ImageKind::kJwcLineType, C::positionImage(position)}, place);
}

std::vector<ControlDef> lineTypeTemplate() {
  std::vector<ControlDef> rows = {
      groupBox(kLineTypeGroup, "線種", at(0, 0)),
      label("ＳＦＣ", in(kLineTypeGroup, 0, 0, 1, 2)).align(Place::Align::kCenter),
      label("ＪＷＣ", in(kLineTypeGroup, 0, 2, 1, 2)).align(Place::Align::kCenter),
      // The auxiliary line, which a user line type named "補助線" gives: no choice.
      label("補助線", in(kLineTypeGroup, 1, 0)),
      picture(kNoId, Image{ImageKind::kSxfAuxiliaryLine, 0}, in(kLineTypeGroup, 1, 1)),
      label("補助線", in(kLineTypeGroup, 1, 2)),
      jwcPicture(0, in(kLineTypeGroup, 1, 3)).align(Place::Align::kLeft),
  };
  // Grid row 0 is the heading and row 1 the auxiliary line, so code 1 starts in row 2 and code 15
  // ends in row 16. Its picture counts from 0: code 1 has image 0.
  for (int code = 1; code <= 15; ++code) {
    rows.push_back(label(std::to_string(code), in(kLineTypeGroup, code + 1, 0)));
    rows.push_back(
        picture(kNoId, Image{ImageKind::kSxfLineType, code - 1}, in(kLineTypeGroup, code + 1, 1)));
  }
  for (int code = 1; code <= 15; ++code) {
    rows.push_back(label(std::to_string(code), in(kLineTypeGroup, code + 1, 2)));
    rows.push_back(pictureCombo(C::kLineTypeIds[static_cast<std::size_t>(code - 1)],
                                ImageKind::kJwcLineType, in(kLineTypeGroup, code + 1, 3)));
  }

  rows.push_back(groupBox(kLegendGroup, "ＪＷＣ", at(0, 1)).align(Place::Align::kTop));
  rows.push_back(label("ペン種", in(kLegendGroup, 0, 0, 1, 2)));
  // The index of a name is passed on as a list position, so the order must be that of the
  // lineTypeMap positions, auxiliary first.
  const std::array<std::string_view, 9> names = {
      "補助線", "実線", "点線", "点線", "点線", "１点鎖線", "１点鎖線", "2点鎖線", "2点鎖線"};
  for (std::size_t p = 0; p < names.size(); ++p) {
    const int r = static_cast<int>(p) + 1;
    rows.push_back(label(names[p], in(kLegendGroup, r, 0)));
    rows.push_back(jwcPicture(static_cast<int>(p), in(kLegendGroup, r, 1)));
  }
  rows.push_back(panel(kButtonRow, at(1, 0, 1, 2)).align(Place::Align::kRight));
  rows.push_back(defaultButton(C::kOkId, "OK", in(kButtonRow, 0, 0)));
  rows.push_back(button(C::kCancelId, "ｷｬﾝｾﾙ", in(kButtonRow, 0, 1)));
  return rows;
}

}  // namespace

CLineTypeConvDlg::CLineTypeConvDlg(sfc2jwc::SfcToJwcSettings& settings, bool settingsLoaded)
    : Dialog(std::string(kTitle), lineTypeTemplate()),
      settings_(settings),
      settingsLoaded_(settingsLoaded) {
  setHandlers<C>({
      {kOkId, Event::kClicked, &C::onConfirm},
      {kCancelId, Event::kClicked, &C::onCancel},
  });
}

bool CLineTypeConvDlg::onInitDialog() {
  Dialog::onInitDialog();
  std::vector<Item> lineTypes;
  lineTypes.reserve(static_cast<std::size_t>(ui::imageCount(ImageKind::kJwcLineType)));
  // The selection index is the value stored in lineTypeMap and differs from the image: entry 0
  // shows image 8, entry 1 image 0. Adding the items in image order would change what every stored
  // number means.
  for (int p = 0; p < ui::imageCount(ImageKind::kJwcLineType); ++p) {
    lineTypes.push_back(Item{"", positionImage(p)});
  }
  for (int id : kLineTypeIds) {
    setItems(id, lineTypes);
    setSelection(id, 0);
  }
  // Works on a copy, which keeps "ｷｬﾝｾﾙ" free of effects on the settings.
  entries_ = settingsLoaded_ ? settings_.lineTypeMap : sfc2jwc::kDefaultLineTypeMap;
  // Entry 0 has no list, so code 1 belongs to kLineTypeIds[0] and code 15 to kLineTypeIds[14]. The
  // map must stay exactly one entry longer than the id array, or this index runs past its end.
  for (std::size_t code = 1; code < entries_.size(); ++code) {
    setSelection(kLineTypeIds[code - 1], entries_[code]);
  }
  setFocus(kLineTypeIds[0]);
  return true;
}

// Overwrites entries 1 to 15 from the lists; entry 0 goes back as it came from the settings file
// or the defaults.
void CLineTypeConvDlg::onConfirm() {
  for (std::size_t code = 1; code < entries_.size(); ++code) {
    entries_[code] = selection(kLineTypeIds[code - 1]);
  }
  settings_.lineTypeMap = entries_;
  endDialog(kIdOk);
}

}  // namespace plovik::ui
