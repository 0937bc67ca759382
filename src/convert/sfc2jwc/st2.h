// The ".st2" settings file: the manual SFC to JWC tables as 98 little-endian 32-bit integers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/reporter.h"
#include "convert/sfc2jwc/settings.h"

namespace plovik::sfc2jwc {

/// 25 style kinds, the other-style kind, 10 × 4 text kind values, 16 colour rows, 16 line types.
inline constexpr std::size_t kSt2ValueCount = 98;
inline constexpr std::size_t kSt2FileSize = kSt2ValueCount * 4;

enum class St2ReadResult {
  kRead,        ///< all 98 values taken
  kCannotOpen,  ///< nothing changed, nothing reported
  kTooShort,    ///< the values before the end were taken, the rest kept; reported
};

/// The 98 values in file order.
std::string encodeSt2(const SfcToJwcSettings& settings, const ColourRowPens& colourRowPens);

/// Takes values from `bytes` in file order, as many as it holds whole; no value is validated.
/// Returns whether all 98 were there. Bytes beyond the 98th value are ignored.
bool decodeSt2(std::string_view bytes, SfcToJwcSettings& settings, ColourRowPens& colourRowPens);

/// Reads a settings file into `textStyleKind`, `otherTextKind`, `jwcTextKinds`, `colourRowPens`
/// and `lineTypeMap`; `colourWidthUse` and `otherColourPen` are not touched. A file that cannot
/// be opened changes nothing and reports nothing. A file shorter than 392 bytes changes the
/// values before its end and reports "ファイルが壊れています。".
St2ReadResult readSt2File(const std::filesystem::path& path, SfcToJwcSettings& settings,
                          ColourRowPens& colourRowPens, Reporter& reporter);

/// Writes the 98 values atomically over `path`. Returns false, having reported
/// "ファイルが開けません。", when the file cannot be written.
bool writeSt2File(const std::filesystem::path& path, const SfcToJwcSettings& settings,
                  const ColourRowPens& colourRowPens, Reporter& reporter);

}  // namespace plovik::sfc2jwc
