// The fixed SFC tables.
#include "sxf/tables.h"

#include <cmath>

#include "common/ascii.h"

namespace plovik::sxf {

// Holds the predefined SFC colours, line types and widths as constant arrays, and turns names,
// widths and paper types into codes or sizes by searching or indexing them. A code is an array
// index plus 1, so 0 is free to mean no match, and reordering an array changes the codes that
// files carry. The RGB and dash pattern arrays run parallel to the name arrays and must keep the
// same order. The functions keep no state, so calls may come in any order.
const std::array<std::string_view, 16> kPreColourNames = {
    "black",    "red",   "green",  "blue",       "yellow",    "magenta",  "cyan",      "white",
    "deeppink", "brown", "orange", "lightgreen", "lightblue", "lavender", "lightgray", "darkgray"};

// The names give codes 1 to 15; user line types start at 17, so 16 is assigned by neither.
const std::array<std::string_view, 15> kPreLineTypeNames = {"continuous",
                                                            "dashed",
                                                            "dashed spaced",
                                                            "long dashed dotted",
                                                            "long dashed double-dotted",
                                                            "long dashed triplicate-dotted",
                                                            "dotted",
                                                            "chain",
                                                            "chain double dash",
                                                            "dashed dotted",
                                                            "double-dashed dotted",
                                                            "dashed double-dotted",
                                                            "double-dashed double-dotted",
                                                            "dashed triplicate-dotted",
                                                            "double-dashed triplicate-dotted"};

// The writer stores the value found here instead of the caller's, so a width slightly off 0.25 is
// written as exactly 0.25.
const std::array<double, 9> kPreWidths = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

// Yellow is the reference library's 255,252,0; other readers show 255,255,0.
const std::array<Rgb, 16> kPreColourRgb = {{{0, 0, 0},
                                            {255, 0, 0},
                                            {0, 255, 0},
                                            {0, 0, 255},
                                            {255, 252, 0},
                                            {255, 0, 255},
                                            {0, 255, 255},
                                            {255, 255, 255},
                                            {192, 0, 128},
                                            {192, 128, 64},
                                            {255, 128, 0},
                                            {128, 192, 128},
                                            {0, 128, 255},
                                            {128, 64, 255},
                                            {192, 192, 192},
                                            {128, 128, 128}}};

// Each count must equal the number of pitches listed before it, since unused slots are zero.
// Counts are even, so a pattern ends on a gap and can repeat; the last row fills all 10 slots.
const std::array<DashPattern, 15> kPreLineTypePatterns = {{
    {{}, 0},
    {{6, 1.5}, 2},
    {{6, 6}, 2},
    {{12, 1.5, 0.25, 1.5}, 4},
    {{12, 1.5, 0.25, 1.5, 0.25, 1.5}, 6},
    {{12, 3, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}, 8},
    {{0.25, 1.5}, 2},
    {{12, 1.5, 3.5, 1.5}, 4},
    {{12, 1.5, 3.5, 1.5, 3.5, 1.5}, 6},
    {{6, 1.5, 0.25, 1.5}, 4},
    {{6, 1.5, 6, 1.5, 0.25, 1.5}, 6},
    {{6, 1.5, 0.25, 1.5, 0.25, 1.5}, 6},
    {{6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5}, 8},
    {{6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}, 8},
    {{6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}, 10},
}};

// Case and spacing matter: "red" gives 2, "Red" gives 0, which the writer refuses as an unknown
// name.
int preColourCode(std::string_view name) {
  for (std::size_t i = 0; i < kPreColourNames.size(); ++i) {
    if (kPreColourNames[i] == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

int preLineTypeCode(std::string_view name) {
  for (std::size_t i = 0; i < kPreLineTypeNames.size(); ++i) {
    if (kPreLineTypeNames[i] == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string foldName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += asciiLower(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int preWidthCode(double widthMm) {
  for (std::size_t i = 0; i < kPreWidths.size(); ++i) {
    // The first match wins; a NaN width fails every comparison and ends as 0.
    if (std::fabs(kPreWidths[i] - widthMm) <= kGeomTolerance) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Type 3 gives 420 and 297; the caller swaps them for orientation.
bool standardSheetSize(int paperType, int& longSide, int& shortSide) {
  static constexpr int kLong[5] = {1189, 841, 594, 420, 297};
  static constexpr int kShort[5] = {841, 594, 420, 297, 210};
  // Checked before indexing; on false both outputs keep their old values.
  if (paperType < 0 || paperType > 4) return false;
  longSide = kLong[paperType];
  shortSide = kShort[paperType];
  return true;
}

}  // namespace plovik::sxf
