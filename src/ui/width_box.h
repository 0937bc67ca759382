// Reading a typed line width: the width boxes of the settings dialogs take only the nine SXF
// widths.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace plovik::ui {

class Dialog;

/// Index 0 to 8 of the width that a width box's text stands for: its first 256 characters read
/// as a number the way the C runtime's atof reads one (no number gives 0), compared exactly with
/// 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4 and 2.0. Nothing when it is none of them.
std::optional<int> widthIndexOfText(std::string_view text);

/// The check of width box `id` of `dialog` (an edit combo of the nine widths): a text that
/// stands for a width selects its item, whose text replaces what was typed ("0.50" becomes
/// "0.5"); any other text, an empty one included, shows "リストにありません。", puts the focus
/// back into the box and keeps the text for the user to mend. Returns whether the box holds a
/// width of the list.
bool checkWidthBox(Dialog& dialog, int id);

/// `checkWidthBox` on each of `ids` in turn, up to the first that holds no width of the list.
bool checkWidthBoxes(Dialog& dialog, std::span<const int> ids);

}  // namespace plovik::ui
