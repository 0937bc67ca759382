// Reading a typed line width: the width boxes of the settings dialogs take only the nine SXF
// widths.
#pragma once

#include <optional>
#include <string_view>

namespace plovik::ui {

/// Index 0 to 8 of the width that a width box's text stands for: its first 256 characters read
/// as a number the way the C runtime's atof reads one (no number gives 0), compared exactly with
/// 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4 and 2.0. Nothing when it is none of them.
std::optional<int> widthIndexOfText(std::string_view text);

}  // namespace plovik::ui
