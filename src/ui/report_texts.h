// The report window's Japanese: the element kinds of the counts, the notes of a conversion and
// the SXF library's lines, and the messages that carry English of the library. The keywords of
// SXF (and the library's first field) stay as they are.
#pragma once

#include <string>
#include <string_view>

#include "common/note.h"

namespace plovik::ui {

/// A JWC element kind of the counts ("lines", "circles", …) in Japanese; an SFC keyword
/// ("line_feature") as it is.
std::string_view kindLabel(std::string_view kind);

/// The Japanese of a note's reason or a library line's text: the Japanese of the fixed English it
/// begins with, then whatever followed that (a library line's instance and offset, a layer's
/// name); a text of no known beginning as it is. Shift_JIS bytes are shown as UTF-8.
std::string japaneseReason(std::string_view reason);

/// A note as one row: its keyword, what its number stands for (the element's number in the file,
/// a count, a fill's outer curve, the library's code, a layer), the Japanese of its reason, and
/// its place on the sheet in millimetres. Shift_JIS bytes of the drawing are shown as UTF-8.
std::string noteRow(const Note& note);

/// A message of a file as the report window shows it: the English of the library in it in
/// Japanese, the rest (the fixed Japanese messages, file names, the system's reason) as it is.
std::string japaneseMessage(std::string_view message);

}  // namespace plovik::ui
