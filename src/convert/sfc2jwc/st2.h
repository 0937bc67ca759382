// The ".st2" settings file: the manual SFC to JWC tables as 98 little-endian 32-bit integers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/settings_file.h"
#include "convert/sfc2jwc/settings.h"

namespace plovik::sfc2jwc {

/// 25 style kinds, the other-style kind, 10 × 4 text kind values, 16 colour rows, 16 line types.
inline constexpr std::size_t kSt2ValueCount = 98;
inline constexpr std::size_t kSt2FileSize = kSt2ValueCount * 4;

/// The 98 values in file order.
std::string encodeSt2(const SfcToJwcSettings& settings, const ColourRowPens& colourRowPens);

/// Takes the 98 values from the start of `bytes`. Fewer than 392 bytes, or a value outside its
/// range, is a damaged file: false, and nothing is changed. The ranges: text kind choices -1..9
/// (-1 for a list left without a selection), text sizes `kTextSizeRange`, text kind pens 0..9,
/// colour row choices -1..5, line type positions 0..9. Bytes beyond the 98th value are ignored.
[[nodiscard]] bool decodeSt2(std::string_view bytes, SfcToJwcSettings& settings,
                             ColourRowPens& colourRowPens);

/// Reads a settings file into `textStyleKind`, `otherTextKind`, `jwcTextKinds`, `colourRowPens`
/// and `lineTypeMap`; `colourWidthUse` and `otherColourPen` are not touched. Reports nothing.
/// Only kRead changes anything: a file that cannot be opened is kCannotOpen, one that
/// `decodeSt2` refuses kDamaged.
[[nodiscard]] SettingsReadStatus readSt2File(const std::filesystem::path& path,
                                             SfcToJwcSettings& settings,
                                             ColourRowPens& colourRowPens);

/// Writes the 98 values whole or not at all. False when the file cannot be written; reports
/// nothing.
[[nodiscard]] bool writeSt2File(const std::filesystem::path& path, const SfcToJwcSettings& settings,
                                const ColourRowPens& colourRowPens);

}  // namespace plovik::sfc2jwc
