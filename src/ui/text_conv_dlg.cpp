// CTextConvDlg.
#include "ui/text_conv_dlg.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/messages.h"
#include "convert/sfc2jwc/jwf.h"
#include "convert/sfc2jwc/manual_tables.h"

namespace plovik::ui {

namespace fs = std::filesystem;

namespace {

// Frames of the layout; no handler refers to them.
constexpr int kStyleGroup = -2;
constexpr int kSide = -3;
constexpr int kKindGroup = -4;
constexpr int kButtonRow = -6;
constexpr int kStyleRows = -7;

constexpr int kNumberChars = 4;

constexpr std::string_view kJwfFilter = "JWF File (*.jwf)|*.jwf||";
constexpr std::string_view kJwfExtension = ".jwf";

using C = CTextConvDlg;

// Item k sits at list index k - 1, so the selections held in styleKind_ and otherKind_ are
// zero-based: "ｆ・1" is 0 and "ｆ・10" is 9.
std::vector<std::string> kindItems() {
  std::vector<std::string> items;
  for (int k = 1; k <= sfc2jwc::kJwcTextKindCount; ++k) items.push_back("ｆ・" + std::to_string(k));
  return items;
}

// The style rows, in a panel that shows ten of them at once and scrolls the others, so the
// dialog fits a screen 768 pixels high.
void addStyleRows(std::vector<ControlDef>& rows) {
  rows.push_back(panel(kStyleRows, in(kStyleGroup, 2, 0, 1, 6)).rows(10));
  for (int r = 1; r <= C::kRows; ++r) {
    const int g = r - 1;
    rows.push_back(staticText(C::styleNumberId(r), std::to_string(r), in(kStyleRows, g, 0)));
    rows.push_back(edit(C::styleWidthId(r), in(kStyleRows, g, 1)).readonly().width(kNumberChars));
    rows.push_back(edit(C::styleHeightId(r), in(kStyleRows, g, 2)).readonly().width(kNumberChars));
    rows.push_back(edit(C::styleSpacingId(r), in(kStyleRows, g, 3)).readonly().width(kNumberChars));
    rows.push_back(
        picture(C::styleColourId(r), Image{ImageKind::kSxfColour, -1}, in(kStyleRows, g, 4)));
  }
  for (int r = 1; r <= C::kRows; ++r) {
    rows.push_back(dropDownList(C::styleKindId(r), kindItems(), in(kStyleRows, r - 1, 5)));
  }
}

// The columns follow kKindIds: entries 0 to 2 are the width, height and spacing fields, entry 3
// the pen swatch. exchangeData and showPen index the same table, so its order must not change in
// one place alone.
void addKindRows(std::vector<ControlDef>& rows) {
  for (std::size_t k = 0; k < C::kKindIds.size(); ++k) {
    const int g = static_cast<int>(k) + 1;
    const std::array<int, 4>& ids = C::kKindIds[k];
    rows.push_back(label("f・" + std::to_string(k + 1), in(kKindGroup, g, 0)));
    for (int column = 0; column < 3; ++column) {
      rows.push_back(edit(ids[static_cast<std::size_t>(column)], in(kKindGroup, g, column + 1))
                         .readonly()
                         .width(kNumberChars));
    }
    rows.push_back(picture(ids[3], Image{ImageKind::kJwcPen, -1}, in(kKindGroup, g, 4)));
  }
}

std::vector<ControlDef> textConvTemplate() {
  std::vector<ControlDef> rows = {
      groupBox(kStyleGroup, "文字変換", at(0, 0)),
      label("ＳＦＣ", in(kStyleGroup, 0, 1, 1, 4)).align(Place::Align::kCenter),
      label("ＪＷＣ", in(kStyleGroup, 0, 5)).align(Place::Align::kCenter),
      label("幅", in(kStyleGroup, 1, 1)),
      label("高", in(kStyleGroup, 1, 2)),
      label("間隔", in(kStyleGroup, 1, 3)),
      label("ペン色", in(kStyleGroup, 1, 4)),
  };
  addStyleRows(rows);

  rows.push_back(panel(kSide, at(0, 1)).align(Place::Align::kTop));
  rows.push_back(groupBox(kKindGroup, "ＪＷＣ", in(kSide, 0, 0)));
  rows.push_back(label("幅", in(kKindGroup, 0, 1)));
  rows.push_back(label("高", in(kKindGroup, 0, 2)));
  rows.push_back(label("間隔", in(kKindGroup, 0, 3)));
  rows.push_back(label("ペン色", in(kKindGroup, 0, 4)));
  addKindRows(rows);
  rows.push_back(button(C::kImportId, "ＪＷＦ読込", in(kSide, 1, 0)).align(Place::Align::kLeft));
  rows.push_back(groupBox(C::kOverflowBoxId, "", in(kSide, 2, 0)));
  rows.push_back(staticText(C::kOverflowTextIds[0], "", in(C::kOverflowBoxId, 0, 0)));
  rows.push_back(staticText(C::kOverflowTextIds[1], "", in(C::kOverflowBoxId, 0, 1)));
  rows.push_back(staticText(C::kOverflowTextIds[2], "", in(C::kOverflowBoxId, 0, 2)));
  rows.push_back(staticText(C::kOverflowTextIds[3], "", in(C::kOverflowBoxId, 1, 0, 1, 3)));
  rows.push_back(dropDownList(C::kOtherKindId, kindItems(), in(C::kOverflowBoxId, 1, 3)));

  rows.push_back(panel(kButtonRow, at(1, 0, 1, 2)).align(Place::Align::kRight));
  rows.push_back(defaultButton(C::kOkId, "OK", in(kButtonRow, 0, 0)));
  rows.push_back(button(C::kCancelId, "ｷｬﾝｾﾙ", in(kButtonRow, 0, 1)));
  return rows;
}

std::string decimal(std::int32_t value) {
  return std::to_string(value);
}

}  // namespace

// Digits are gathered in 64 bits and the sign is applied at the end. " 12.5" gives 12, since
// reading stops at the point, and "-" alone gives 0.
std::int32_t leadingInteger(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  std::int64_t value = 0;
  // 2147483648, the magnitude of the lowest 32-bit value and one more than the highest.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    // Clamping at each digit keeps the product far inside 64 bits however long the text is; once
    // at the limit, further digits leave it there.
    value = std::min(value * 10 + (text[pos] - '0'), kLimit);
  }
  // "-9999999999" is held at 2147483648 and becomes -2147483648; without the minus the same digits
  // end one lower, at 2147483647.
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, kLimit - 1));
}

CTextConvDlg::CTextConvDlg(sfc2jwc::SfcToJwcSettings& settings,
                           const sfc2jwc::TextStyleTable& styles, bool settingsLoaded)
    : Dialog(std::string(kTitle), textConvTemplate()),
      settings_(settings),
      styles_(styles),
      settingsLoaded_(settingsLoaded) {
  // -1 stands for no choice; rows without a style keep it unless loaded settings replace it.
  styleKind_.fill(-1);
  // The ids are collected one by one because they are not contiguous: row 1 is 1131, rows 2 to 25
  // are 1154 to 1177, and the list for further styles is 1178.
  std::vector<int> lists;
  for (int r = 1; r <= kRows; ++r) lists.push_back(styleKindId(r));
  lists.push_back(kOtherKindId);
  setHandlers<C>({
      {kImportId, Event::kClicked, &C::onImport},
      {kOkId, Event::kClicked, &C::onConfirm},
      {kCancelId, Event::kClicked, &C::onCancel},
  });
  // The 26 lists, one row each.
  for (int id : lists) setHandlers<C>({{id, Event::kKillFocus, &C::onListKillFocus}});
}

// Serves both directions: updateData(true) brings the controls into the members, updateData(false)
// shows the members. Pens are not part of it, so a change to kindPen_ also needs showPen.
void CTextConvDlg::exchangeData(DataExchange& dx) {
  for (int r = 1; r <= kRows; ++r) dx.selection(styleKindId(r), styleKind_[std::size_t(r - 1)]);
  dx.selection(kOtherKindId, otherKind_);
  for (std::size_t k = 0; k < kKindIds.size(); ++k) {
    dx.text(kKindIds[k][0], kindWidth_[k]);
    dx.text(kKindIds[k][1], kindHeight_[k]);
    dx.text(kKindIds[k][2], kindSpacing_[k]);
  }
}

bool CTextConvDlg::onInitDialog() {
  Dialog::onInitDialog();
  const std::vector<sfc2jwc::TextStyle>& rows = styles_.rows();
  const auto styleAt = [&rows](std::size_t index) -> const sfc2jwc::TextStyle* {
    return index < rows.size() ? &rows[index] : nullptr;
  };
  for (int r = 1; r <= kRows; ++r) {
    const sfc2jwc::TextStyle* style = styleAt(static_cast<std::size_t>(r - 1));
    // A row without a style shows nothing to choose for: it is not shown.
    for (int id : {styleNumberId(r), styleWidthId(r), styleHeightId(r), styleSpacingId(r),
                   styleColourId(r), styleKindId(r)}) {
      show(id, style != nullptr);
    }
    if (style == nullptr) continue;
    setText(styleWidthId(r), decimal(sfc2jwc::shownWhole(style->width)));
    setText(styleHeightId(r), decimal(sfc2jwc::shownWhole(style->height)));
    setText(styleSpacingId(r), decimal(sfc2jwc::shownWhole(style->spacing)));
    // Colours beyond the sixteen predefined ones have no swatch.
    setPicture(styleColourId(r), Image{ImageKind::kSxfColour, style->colour - 1});
    styleKind_[std::size_t(r - 1)] = r <= sfc2jwc::kJwcTextKindCount ? r - 1 : 0;
  }
  // The note on the styles beyond the rows, and their list, show only when there are some.
  const bool overflow = rows.size() > static_cast<std::size_t>(kRows);
  show(kOverflowBoxId, overflow);
  if (overflow) {
    setText(kOverflowTextIds[0], "25種類以上の文字が");
    setText(kOverflowTextIds[1], std::to_string(rows.size() - static_cast<std::size_t>(kRows)));
    setText(kOverflowTextIds[2], "文字あります");
    setText(kOverflowTextIds[3], " ペン番号を指定して下さい");
    otherKind_ = 0;
  }
  for (std::size_t k = 0; k < kKindIds.size(); ++k) {
    const sfc2jwc::TextStyle* style = styleAt(k);
    kindWidth_[k] = style != nullptr ? text(styleWidthId(static_cast<int>(k) + 1)) : "";
    kindHeight_[k] = style != nullptr ? text(styleHeightId(static_cast<int>(k) + 1)) : "";
    kindSpacing_[k] = style != nullptr ? text(styleSpacingId(static_cast<int>(k) + 1)) : "";
    kindPen_[k] = style != nullptr ? sfc2jwc::dialogDefaultPen(style->colour) : 1;
  }
  if (settingsLoaded_) {
    for (std::size_t r = 0; r < styleKind_.size(); ++r) styleKind_[r] = settings_.textStyleKind[r];
    otherKind_ = settings_.otherTextKind;
    for (std::size_t k = 0; k < kKindIds.size(); ++k) {
      const sfc2jwc::JwcTextKindSetting& kind = settings_.jwcTextKinds[k];
      kindWidth_[k] = decimal(kind.width);
      kindHeight_[k] = decimal(kind.height);
      kindSpacing_[k] = decimal(kind.spacing);
      kindPen_[k] = kind.pen;
    }
  }
  for (std::size_t k = 0; k < kKindIds.size(); ++k) showPen(k);
  updateData(false);
  setFocus(styleKindId(1));
  return true;
}

void CTextConvDlg::showPen(std::size_t kind) {
  // Pens 1 to 7 have swatches; any other pen shows none.
  setPicture(kKindIds[kind][3], Image{ImageKind::kJwcPen, kindPen_[kind] - 1});
}

void CTextConvDlg::onListKillFocus() {
  updateData(true);
}

// Cancelling the file choice or a file that is too large leaves the tables untouched. Imported
// values go to the members and controls; settings_ changes at "OK".
void CTextConvDlg::onImport() {
  FileRequest request;
  request.filter = std::string(kJwfFilter);
  request.defaultExtension = std::string(kJwfExtension);
  request.initialFile = lastImport_;
  request.mustExist = false;
  request.askCreate = true;
  const std::optional<fs::path> path = services().chooseFile(request);
  if (!path) return;
  // Remembered before the file is read, so a refused file is still the one offered next time.
  lastImport_ = *path;
  sfc2jwc::JwfTextKinds kinds;
  // A file that does not open has no keys: what is shown stays.
  if (sfc2jwc::readJwfFile(*path, kinds) == sfc2jwc::JwfReadStatus::kTooLarge) {
    services().messageBox(msg::kDamagedFile);
    return;
  }
  // The lists keep what the user chose in them.
  updateData(true);
  // A size that the file lacks keeps its ten shown texts; one that it has replaces all ten. They
  // remain text until onConfirm parses them.
  const auto take = [](const std::optional<sfc2jwc::JwfValueTexts>& texts,
                       std::array<std::string, 10>& shown) {
    if (texts) shown = *texts;
  };
  take(kinds.widths, kindWidth_);
  take(kinds.heights, kindHeight_);
  take(kinds.spacings, kindSpacing_);
  // With penCount 3, kinds 1 to 3 take the file's pens and the others keep theirs.
  for (std::size_t k = 0; k < kinds.penCount; ++k) {
    kindPen_[k] = kinds.pens[k];
    showPen(k);
  }
  updateData(false);
}

// The one place that writes settings_. The controls are read first, so a choice in a list that
// still has the focus is included.
void CTextConvDlg::onConfirm() {
  updateData(true);
  settings_.textStyleKind = styleKind_;
  settings_.otherTextKind = otherKind_;
  for (std::size_t k = 0; k < kKindIds.size(); ++k) {
    settings_.jwcTextKinds[k] = {leadingInteger(kindWidth_[k]), leadingInteger(kindHeight_[k]),
                                 leadingInteger(kindSpacing_[k]), kindPen_[k]};
  }
  endDialog(kIdOk);
}

}  // namespace plovik::ui
