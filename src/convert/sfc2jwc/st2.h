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

/// Takes values from `bytes` in file order, as many as it holds whole; no value is validated.
/// Returns whether all 98 were there. Bytes beyond the 98th value are ignored.
[[nodiscard]] bool decodeSt2(std::string_view bytes, SfcToJwcSettings& settings,
                             ColourRowPens& colourRowPens);

/// Reads a settings file into `textStyleKind`, `otherTextKind`, `jwcTextKinds`, `colourRowPens`
/// and `lineTypeMap`; `colourWidthUse` and `otherColourPen` are not touched. Reports nothing. A
/// file that cannot be opened changes nothing (kCannotOpen); a file shorter than 392 bytes
/// changes the values before its end and keeps the others (kDamaged).
[[nodiscard]] SettingsReadStatus readSt2File(const std::filesystem::path& path,
                                             SfcToJwcSettings& settings,
                                             ColourRowPens& colourRowPens);

/// Writes the 98 values whole or not at all. False when the file cannot be written; reports
/// nothing.
[[nodiscard]] bool writeSt2File(const std::filesystem::path& path, const SfcToJwcSettings& settings,
                                const ColourRowPens& colourRowPens);

}  // namespace plovik::sfc2jwc
