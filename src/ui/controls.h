// The rows of a dialog's template (what a control is and where it sits) and the state a control
// holds while the dialog runs. No pixels: pictures are named by kind and index, the host draws
// them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plovik::ui {

/// Id of a control that no handler refers to (labels, fixed pictures); it cannot be addressed.
inline constexpr int kNoId = -1;
/// The dialog's own area, the parent of every control that no group box frames.
inline constexpr int kBody = 0;

enum class ControlKind {
  kGroupBox,       ///< a frame with a title; the controls placed in it are laid out inside it
  kPanel,          ///< an invisible frame with its own grid, for a row of buttons and the like
  kStatic,         ///< text
  kPicture,        ///< a picture (`ControlState::picture`)
  kRadio,          ///< one of a group (`ControlDef::radioGroup`); a click checks it alone
  kCheckBox,       ///< a click toggles it
  kPushButton,     ///< a click sends its id as a command
  kDefaultButton,  ///< a push button that Enter presses when the focus is not on another button
  kExecuteButton,  ///< a pictorial push button with up, down, focused and disabled looks
  kEdit,           ///< one line of text, optionally limited and read-only
  kDropDownList,   ///< a choice among text items, nothing typed
  kEditCombo,      ///< a text typed or chosen among text items (drop-down with edit field)
  kPictureCombo,   ///< a choice among items that each show a picture of the image list
  kListBox,        ///< a list of text items, one selected
  kProgressBar,    ///< a position within a range
};

/// True for the kinds a user can move the focus to.
bool takesFocus(ControlKind kind);
/// True for the kinds whose click is a command: push, default and execute buttons.
bool isPushButton(ControlKind kind);
/// True for the kinds with items and a selection.
bool hasItems(ControlKind kind);

/// What a picture or an image list shows. Each kind has a fixed number of images, indexed from 0.
enum class ImageKind {
  kNone,
  kSxfColour,         ///< the 16 SXF predefined colours as swatches, by colour index
  kSxfLineType,       ///< the 15 SXF predefined line types, by line type index
  kSxfAuxiliaryLine,  ///< one image: the user line type written for the JWC auxiliary line
  kJwcLineType,       ///< the 9 JWC line types, solid (0) to auxiliary (8), by their dash patterns
  kJwcPen,            ///< JWC pens 1 to 7 (index pen - 1) as colour swatches
  kDirection,         ///< 0: JWC to SFC, 1: SFC to JWC
  kProgramIcon,       ///< one image: the program's icon
};

/// Number of images of a kind; 0 for kNone.
int imageCount(ImageKind kind);

/// The size of each image of a kind in pixels at 100 %, the same in every host; 0 × 0 for kNone.
struct ImageSize {
  int width = 0;
  int height = 0;
};
ImageSize imageSize(ImageKind kind);

struct Image {
  ImageKind kind = ImageKind::kNone;
  int index = 0;
  friend bool operator==(const Image&, const Image&) = default;
};

/// Where a control sits: a cell of its parent's grid, spanning rows and columns.
struct Place {
  /// kTop: as wide as the cell, as high as the control needs, at the cell's top.
  enum class Align { kFill, kLeft, kCenter, kRight, kTop };
  int parent = kBody;  ///< kBody or the id of a group box or panel
  int row = 0;
  int column = 0;
  int rowSpan = 1;
  int columnSpan = 1;
  Align align = Align::kFill;
};

/// A cell of the dialog's own grid.
constexpr Place at(int row, int column, int rowSpan = 1, int columnSpan = 1) {
  return Place{kBody, row, column, rowSpan, columnSpan, Place::Align::kFill};
}
/// A cell of the grid inside group box or panel `group`.
constexpr Place in(int group, int row, int column, int rowSpan = 1, int columnSpan = 1) {
  return Place{group, row, column, rowSpan, columnSpan, Place::Align::kFill};
}

/// One row of a dialog's template. Build rows with the functions below, which read like the
/// documented control tables:
///   groupBox(kColours, "線色と線幅", at(0, 0)),
///   label("Pen1", in(kColours, 1, 0)),
///   pictureCombo(1002, ImageKind::kSxfColour, in(kColours, 1, 1)),
///   edit(1031, at(3, 1)).limit(1).width(3),
struct ControlDef {
  int id = kNoId;
  ControlKind kind = ControlKind::kStatic;
  /// UTF-8 caption: the text of statics, buttons and group boxes, the initial text of edits.
  std::string caption;
  Place place;
  /// The fixed picture of a kPicture, and the image list of a kPictureCombo (its `kind`).
  Image image;
  /// Items that the template gives (lists whose items the dialog fills at run time have none).
  std::vector<std::string> items;
  /// Radio buttons with the same non-zero group exclude each other.
  int radioGroup = 0;
  /// Edits: most bytes of the text in the system's code page (Shift_JIS); 0 for no limit.
  int textLimit = 0;
  bool readOnly = false;
  /// Least width in average characters, for fields that show paths or numbers; 0 for the
  /// control's natural width.
  int widthChars = 0;
  /// Least height of a list box in rows of text; 0 for its natural height. For a panel, the most
  /// rows of its grid shown at once, the others reached by scrolling, and a control hidden in it
  /// gives up its row; 0 for all rows, every control keeping its place.
  int heightRows = 0;

  ControlDef limit(int bytes) && {
    textLimit = bytes;
    return std::move(*this);
  }
  ControlDef width(int chars) && {
    widthChars = chars;
    return std::move(*this);
  }
  ControlDef rows(int n) && {
    heightRows = n;
    return std::move(*this);
  }
  ControlDef readonly() && {
    readOnly = true;
    return std::move(*this);
  }
  ControlDef align(Place::Align a) && {
    place.align = a;
    return std::move(*this);
  }
};

ControlDef groupBox(int id, std::string_view caption, Place place);
ControlDef panel(int id, Place place);
/// Static text that no handler changes.
ControlDef label(std::string_view caption, Place place);
ControlDef staticText(int id, std::string_view caption, Place place);
ControlDef picture(int id, Image image, Place place);
ControlDef radio(int id, std::string_view caption, int group, Place place);
ControlDef checkBox(int id, std::string_view caption, Place place);
ControlDef button(int id, std::string_view caption, Place place);
ControlDef defaultButton(int id, std::string_view caption, Place place);
ControlDef executeButton(int id, std::string_view caption, Place place);
ControlDef edit(int id, Place place);
ControlDef dropDownList(int id, std::vector<std::string> items, Place place);
ControlDef editCombo(int id, std::vector<std::string> items, Place place);
ControlDef pictureCombo(int id, ImageKind images, Place place);
ControlDef listBox(int id, std::vector<std::string> items, Place place);
ControlDef progressBar(int id, Place place);

/// An item of a list: its text, and for picture combos the index of its image in the image list
/// (-1 for none).
struct Item {
  std::string text;
  int image = -1;
  friend bool operator==(const Item&, const Item&) = default;
};

/// What a control shows while the dialog runs. The host keeps its widgets equal to it.
struct ControlState {
  /// UTF-8: caption of statics, buttons and group boxes; text of edits and edit combos.
  std::string text;
  bool checked = false;
  std::vector<Item> items;
  /// Index into `items`, -1 for none.
  int selection = -1;
  /// The image list of a picture combo.
  ImageKind imageList = ImageKind::kNone;
  /// The picture of a kPicture.
  Image picture;
  bool visible = true;
  bool enabled = true;
  int textLimit = 0;
  int rangeMin = 0;
  int rangeMax = 100;
  int position = 0;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

}  // namespace plovik::ui
