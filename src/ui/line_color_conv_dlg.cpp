// CLineColorConvDlg.
#include "ui/line_color_conv_dlg.h"

#include <string>

#include "convert/jwc2sfc/settings.h"
#include "convert/sfc2jwc/manual_tables.h"

namespace plovik::ui {

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kColourGroup = -2;
constexpr int kButtonRow = -3;

using C = CLineColorConvDlg;

// All kRows rows are laid out whatever the drawing uses, since the pairs are known only in
// onInitDialog. Two heading rows push row r down to grid row r + 1.
std::vector<ControlDef> lineColourTemplate() {
  std::vector<ControlDef> rows = {
      groupBox(kColourGroup, "線色", at(0, 0)),
      label("ＳＦＣ", in(kColourGroup, 0, 1, 1, 2)).align(Place::Align::kCenter),
      label("ＪＷＣ", in(kColourGroup, 0, 4)).align(Place::Align::kCenter),
      label("ペン色", in(kColourGroup, 1, 1)),
      label("線幅", in(kColourGroup, 1, 2)),
      label("ペン色", in(kColourGroup, 1, 4)),
  };
  for (int r = 1; r <= C::kRows; ++r) {
    rows.push_back(label(std::to_string(r), in(kColourGroup, r + 1, 0)));
    // No swatch until the row stands for a pair.
    rows.push_back(
        picture(C::swatchId(r), Image{ImageKind::kSxfColour, -1}, in(kColourGroup, r + 1, 1)));
    rows.push_back(edit(C::widthId(r), in(kColourGroup, r + 1, 2)).readonly().width(4));
  }
  for (int r = 1; r <= C::kRows; ++r) {
    rows.push_back(label(std::to_string(r), in(kColourGroup, r + 1, 3)));
    rows.push_back(pictureCombo(C::penId(r), ImageKind::kJwcPen, in(kColourGroup, r + 1, 4)));
  }
  rows.push_back(panel(kButtonRow, at(1, 0)).align(Place::Align::kRight));
  rows.push_back(defaultButton(C::kOkId, "OK", in(kButtonRow, 0, 0)));
  rows.push_back(button(C::kCancelId, "ｷｬﾝｾﾙ", in(kButtonRow, 0, 1)));
  return rows;
}

}  // namespace

CLineColorConvDlg::CLineColorConvDlg(sfc2jwc::SfcToJwcSettings& settings,
                                     sfc2jwc::ColourRowPens& colourRowPen, bool settingsLoaded)
    : Dialog(std::string(kTitle), lineColourTemplate()),
      settings_(settings),
      colourRowPen_(colourRowPen),
      settingsLoaded_(settingsLoaded) {
  setHandlers<C>({
      {kOkId, Event::kClicked, &C::onConfirm},
      {kCancelId, Event::kClicked, &C::onCancel},
  });
}

// Fills one row per record and leaves the rest without swatch, width or pens. records_ is kept
// because onConfirm needs to know which pair each row stands for.
bool CLineColorConvDlg::onInitDialog() {
  Dialog::onInitDialog();
  records_ = sfc2jwc::colourRowRecords(settings_);
  // A copy, so the caller's rows stay as they are until "OK".
  const sfc2jwc::ColourRowPens choices =
      settingsLoaded_ ? colourRowPen_ : sfc2jwc::defaultColourRows(records_);
  std::vector<Item> pens;
  pens.reserve(jwc2sfc::kJwcPenCount);
  for (int i = 0; i < jwc2sfc::kJwcPenCount; ++i) pens.push_back(Item{"", i});
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // A record packs colour and width, both counted from 0, as colour * kWidthCodes + width.
    // Record kWidthCodes + 2 gives colour 2 and width 3, shown with swatch image 1 and width text
    // 2.
    const int colour = records_[i] / sfc2jwc::kWidthCodes + 1;
    const int width = records_[i] % sfc2jwc::kWidthCodes + 1;
    setPicture(swatchId(row), Image{ImageKind::kSxfColour, colour - 1});
    // Width codes 10 to 16 are user-defined widths, which have no name here.
    const bool named = width <= static_cast<int>(jwc2sfc::kSxfLineWidthTexts.size());
    // The table is indexed only when `named` holds; a width code beyond its end would read past
    // it.
    setText(widthId(row),
            named ? jwc2sfc::kSxfLineWidthTexts[static_cast<std::size_t>(width - 1)] : "");
    // The items go in before the selection, which refers to one of them.
    setItems(penId(row), pens);
    setSelection(penId(row), choices[i]);
  }
  // Without any pair the first list is empty, so the focus goes to "OK" instead.
  setFocus(records_.empty() ? kOkId : penId(1));
  return true;
}

// Reads every row, including those without a pair; records_ is passed along so that the choices
// can be matched to pairs. Row r is stored at index r - 1.
void CLineColorConvDlg::onConfirm() {
  sfc2jwc::ColourRowPens choices;
  for (int r = 1; r <= kRows; ++r) choices[static_cast<std::size_t>(r - 1)] = selection(penId(r));
  // Settings and rows change together here, and nowhere else in this class after the opening.
  colourRowPen_ = sfc2jwc::applyColourRows(settings_, records_, choices);
  endDialog(kIdOk);
}

}  // namespace plovik::ui
