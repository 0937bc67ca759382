// The program's own strings that it writes into files, as Shift_JIS bytes.
#pragma once

#include <string_view>

namespace plovik::sjis {

/// "補助線": the name of the user line type of the JWC auxiliary line.
inline constexpr std::string_view kAuxiliaryLineName = "\x95\xE2\x8F\x95\x90\xFC";

/// "ＭＳ ゴシック": the one font an SFC file written from a JWC drawing declares.
inline constexpr std::string_view kFontName =
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

}  // namespace plovik::sjis
