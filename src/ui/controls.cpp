// The template rows' builders and what each kind of control and picture is.
#include "ui/controls.h"

namespace plovik::ui {

// Turns short calls into the rows of a dialog template and answers what each kind of control or
// picture can do. The builders go through `row`, which fills in id, kind, caption and place, and
// then add what their kind needs, such as items, a radio group or an image. A dialog passes the
// finished rows to the `Dialog` constructor, whose focus and event code later asks the kind tests
// whether a control can take the focus, act as a button or hold a selection. Nothing here keeps
// state.
bool takesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kPanel:
    case ControlKind::kStatic:
    case ControlKind::kPicture:
    case ControlKind::kProgressBar:
      return false;
    // A kind added to the enum without a case above counts as focusable, and `Dialog` then asserts
    // that it has an id.
    default:
      return true;
  }
}

bool isPushButton(ControlKind kind) {
  return kind == ControlKind::kPushButton || kind == ControlKind::kDefaultButton ||
         kind == ControlKind::kExecuteButton;
}

bool hasItems(ControlKind kind) {
  return kind == ControlKind::kDropDownList || kind == ControlKind::kEditCombo ||
         kind == ControlKind::kPictureCombo || kind == ControlKind::kListBox;
}

int imageCount(ImageKind kind) {
  switch (kind) {
    case ImageKind::kNone:
      return 0;
    case ImageKind::kSxfColour:
      return 16;
    case ImageKind::kSxfLineType:
      return 15;
    case ImageKind::kJwcLineType:
      return 9;
    case ImageKind::kJwcPen:
      return 7;
    case ImageKind::kDirection:
      return 2;
    case ImageKind::kSxfAuxiliaryLine:
    case ImageKind::kProgramIcon:
      return 1;
  }
  // Reached only with a value outside the enum, since each kind has its own case.
  return 0;
}

ImageSize imageSize(ImageKind kind) {
  switch (kind) {
    case ImageKind::kNone:
      return {};
    case ImageKind::kSxfColour:
    case ImageKind::kJwcPen:
      return {32, 12};
    case ImageKind::kSxfLineType:
    case ImageKind::kSxfAuxiliaryLine:
      return {136, 12};
    case ImageKind::kJwcLineType:
      return {64, 12};
    case ImageKind::kDirection:
      return {75, 17};
    case ImageKind::kProgramIcon:
      return {32, 32};
  }
  return {};
}

namespace {

ControlDef row(int id, ControlKind kind, std::string_view caption, Place place) {
  ControlDef def;
  def.id = id;
  def.kind = kind;
  def.caption = std::string(caption);
  def.place = place;
  return def;
}

}  // namespace

ControlDef groupBox(int id, std::string_view caption, Place place) {
  return row(id, ControlKind::kGroupBox, caption, place);
}

ControlDef panel(int id, Place place) {
  return row(id, ControlKind::kPanel, "", place);
}

// With `kNoId` the row gets no entry in the dialog's id index, so no setter can reach it; text
// that changes while the dialog runs needs `staticText`.
ControlDef label(std::string_view caption, Place place) {
  return row(kNoId, ControlKind::kStatic, caption, place).align(Place::Align::kLeft);
}

ControlDef staticText(int id, std::string_view caption, Place place) {
  return row(id, ControlKind::kStatic, caption, place).align(Place::Align::kLeft);
}

ControlDef picture(int id, Image image, Place place) {
  // `align` can only be called on a temporary, so it is chained onto `row` before the result gets
  // a name.
  ControlDef def = row(id, ControlKind::kPicture, "", place).align(Place::Align::kCenter);
  def.image = image;
  return def;
}

// The order of a group's buttons in the template gives their values: `DataExchange::radio` counts
// them from 0 in that order.
ControlDef radio(int id, std::string_view caption, int group, Place place) {
  ControlDef def = row(id, ControlKind::kRadio, caption, place);
  def.radioGroup = group;
  return def;
}

ControlDef checkBox(int id, std::string_view caption, Place place) {
  return row(id, ControlKind::kCheckBox, caption, place);
}

ControlDef button(int id, std::string_view caption, Place place) {
  return row(id, ControlKind::kPushButton, caption, place);
}

ControlDef defaultButton(int id, std::string_view caption, Place place) {
  return row(id, ControlKind::kDefaultButton, caption, place);
}

ControlDef executeButton(int id, std::string_view caption, Place place) {
  return row(id, ControlKind::kExecuteButton, caption, place).align(Place::Align::kCenter);
}

ControlDef edit(int id, Place place) {
  return row(id, ControlKind::kEdit, "", place);
}

ControlDef dropDownList(int id, std::vector<std::string> items, Place place) {
  ControlDef def = row(id, ControlKind::kDropDownList, "", place);
  def.items = std::move(items);
  return def;
}

ControlDef editCombo(int id, std::vector<std::string> items, Place place) {
  ControlDef def = row(id, ControlKind::kEditCombo, "", place);
  def.items = std::move(items);
  return def;
}

ControlDef pictureCombo(int id, ImageKind images, Place place) {
  ControlDef def = row(id, ControlKind::kPictureCombo, "", place);
  // Only the kind matters here: `Dialog` takes the image list from it, and each item carries its
  // own index.
  def.image = Image{images, 0};
  return def;
}

ControlDef listBox(int id, std::vector<std::string> items, Place place) {
  ControlDef def = row(id, ControlKind::kListBox, "", place);
  def.items = std::move(items);
  return def;
}

ControlDef progressBar(int id, Place place) {
  return row(id, ControlKind::kProgressBar, "", place);
}

}  // namespace plovik::ui
