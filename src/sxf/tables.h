// The fixed tables of SFC: predefined colours, line types and widths with their codes, and the
// standard sheet sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/tolerance.h"

namespace plovik::sxf {

/// The 16 predefined colour names; the code is the position plus 1.
extern const std::array<std::string_view, 16> kPreColourNames;
/// The 15 predefined line type names; the code is the position plus 1.
extern const std::array<std::string_view, 15> kPreLineTypeNames;
/// The 9 predefined widths in mm; the code is the position plus 1.
extern const std::array<double, 9> kPreWidths;

/// How a predefined colour looks: 8-bit red, green and blue.
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};
/// RGB of the 16 predefined colours, in the order of their names. Only pictures use them; the
/// files carry the names.
extern const std::array<Rgb, 16> kPreColourRgb;

/// A dash pattern: lengths in mm on paper, alternating line and gap and starting with a line.
/// No pitches means a continuous line.
struct DashPattern {
  std::array<double, 10> pitchMm{};
  int count = 0;
};
/// Dash patterns of the 15 predefined line types, in the order of their names. Only pictures use
/// them; the files carry the names.
extern const std::array<DashPattern, 15> kPreLineTypePatterns;

/// First code of user colours, user line types and user widths, and the last code of each.
inline constexpr int kFirstUserColour = 17, kLastUserColour = 256;
inline constexpr int kFirstUserLineType = 17, kLastUserLineType = 32;
inline constexpr int kFirstUserWidth = 11, kLastUserWidth = 16;
inline constexpr int kMaxLayers = 256, kMaxFonts = 1024;

/// Code of a predefined colour / line type name compared exactly; 0 when unknown.
[[nodiscard]] int preColourCode(std::string_view name);
[[nodiscard]] int preLineTypeCode(std::string_view name);

/// Name in the form compared by the lenient reader: lower case, runs of spaces as one.
std::string foldName(std::string_view name);

/// Code 1 … 9 of a predefined width within kGeomTolerance; 0 for any other width.
[[nodiscard]] int preWidthCode(double widthMm);

/// Standard sheet size in mm of paper types 0 … 4, long side first; false for other types.
[[nodiscard]] bool standardSheetSize(int paperType, int& longSide, int& shortSide);

}  // namespace plovik::sxf
