// ".st1" settings files: the 61 values of a manual JWC to SFC run, as 32-bit little-endian
// integers with no header.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/settings_file.h"
#include "convert/jwc2sfc/settings.h"

namespace plovik::jwc2sfc {

inline constexpr std::size_t kSt1ValueCount = 61;
inline constexpr std::size_t kSt1FileSize = kSt1ValueCount * 4;  // 244 bytes

/// The file's bytes for `values`.
std::string encodeSt1(const ManualRunValues& values);

/// Reads the 61 values from the start of `bytes`. Fewer than 244 bytes, or a value outside its
/// range, is a damaged file: false, and `values` is left as it was. The ranges: colour choices
/// -1..15, line type choices -1..14, width choices -1..8 (-1 for a list left without a
/// selection), text sizes `kTextSizeRange`. Bytes after the 61st value are ignored.
[[nodiscard]] bool decodeSt1(std::string_view bytes, ManualRunValues& values);

/// Reads a settings file; reports nothing. Only kRead changes `values`: a file that `decodeSt1`
/// refuses is kDamaged and refused whole, since half of it would mix two settings.
[[nodiscard]] SettingsReadStatus readSt1File(const std::filesystem::path& path,
                                             ManualRunValues& values);

/// Writes a settings file whole or not at all. False when it cannot be written; reports nothing.
[[nodiscard]] bool writeSt1File(const std::filesystem::path& path, const ManualRunValues& values);

}  // namespace plovik::jwc2sfc
