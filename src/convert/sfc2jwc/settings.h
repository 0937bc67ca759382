// Which JWC pen, line type and text kind each SXF colour, width, line type and text style becomes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plovik::sfc2jwc {

/// Numbers of the manual tables.
inline constexpr int kStyleKindRows = 25;
inline constexpr int kJwcTextKindCount = 10;
inline constexpr int kLineTypeCodes = 16;
inline constexpr int kColourCodes = 16;
inline constexpr int kWidthCodes = 16;
inline constexpr int kColourRows = 16;

/// One JWC text kind as the manual mode writes it: sizes in 0.1 mm and the JWC pen number.
struct JwcTextKindSetting {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t spacing = 0;
  std::int32_t pen = 0;

  bool operator==(const JwcTextKindSetting&) const = default;
};

/// How often the analysed file(s) use one pair of SXF colour and width, and the JWC pen the
/// manual conversion gives that pair (1..6, 0, or -1 when no dialog has chosen one).
struct ColourWidthUse {
  std::int32_t count = 0;
  std::int32_t pen = -1;

  bool operator==(const ColourWidthUse&) const = default;
};

/// Which tables map a file's colours, widths, line types and text styles.
enum class Mapping : std::uint8_t {
  kAutomatic,     ///< the automatic rules with `otherColourPen`; text kinds from the file's styles
  kManualTables,  ///< the manual tables, as the analysis and the manual dialogs left them
};

/// The SFC to JWC half of the conversion settings. The automatic part is `otherColourPen`; the
/// manual tables are filled by the analysis and the manual dialogs and saved in ".st2" files.
/// Every table starts at zero, as a program just started has it.
struct SfcToJwcSettings {
  /// Index 0..5 of the JWC pen (pens 1 to 6) of every SXF colour the colour rule does not name.
  std::int16_t otherColourPen = 0;

  /// JWC text kind index 0..9 (kinds 1 to 10) per row of the text style table, -1 for none.
  std::array<std::int32_t, kStyleKindRows> textStyleKind{};
  /// Text kind index of every style after the 25th row, -1 for none.
  std::int32_t otherTextKind = 0;
  /// JWC text kinds 1 to 10 of the written drawing.
  std::array<JwcTextKindSetting, kJwcTextKindCount> jwcTextKinds{};
  /// Position in the line type list per SXF line type code 0..15: 0 auxiliary, 1..8 JWC line
  /// types 1..8. Entry 0 is never used by a conversion.
  std::array<std::int32_t, kLineTypeCodes> lineTypeMap{};
  /// One record per pair of SXF colour 1..16 and SXF width 1..16; see `colourWidthIndex`.
  std::array<ColourWidthUse, kColourCodes * kWidthCodes> colourWidthUse{};
};

/// The pen choice (index 0..5, -1 for an empty row) of each row of the line colour dialog, which
/// the ".st2" file keeps next to the tables.
using ColourRowPens = std::array<std::int32_t, kColourRows>;

/// The line type list positions the line type dialog starts from, for codes 0 to 15.
inline constexpr std::array<std::int32_t, kLineTypeCodes> kDefaultLineTypeMap = {
    1, 1, 4, 3, 6, 8, 8, 2, 5, 5, 5, 5, 7, 7, 7, 7};

/// JWC line type of the auxiliary line, and the list position that stands for it.
inline constexpr std::uint8_t kAuxiliaryLineType = 9;
inline constexpr std::int32_t kAuxiliaryPosition = 0;

/// The record number of the pair (colour, width), both 1..16; -1 outside.
constexpr int colourWidthIndex(int colour, int width) {
  if (colour < 1 || colour > kColourCodes || width < 1 || width > kWidthCodes) return -1;
  return (colour - 1) * kWidthCodes + (width - 1);
}

/// The SXF colour code each JWC pen 1 to 6 is drawn in: cyan, white, green, yellow, magenta,
/// blue. Both the automatic rule and the manual dialogs give these colours their own pen.
inline constexpr std::array<int, 6> kPenColourCodes = {7, 8, 3, 5, 6, 4};
/// SXF black, which the automatic rule gives the pen of white: the CAD program's colour 0 is its
/// screen's background, in which black would not show, and its white pen is the one its dark
/// screen shows white and its prints black. Pen 0 stays a choice of the manual tables.
inline constexpr int kBlackColourCode = 1;
inline constexpr std::uint8_t kBlackPen = 2;

/// The pen 1..6 drawn in SXF colour code `colour`, 0 when no pen is.
constexpr std::uint8_t penOfColour(int colour) {
  for (std::size_t i = 0; i < kPenColourCodes.size(); ++i) {
    if (kPenColourCodes[i] == colour) return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

/// The automatic colour rule: black 1 → pen 2, each pen's own colour → that pen (green 3 → 3,
/// blue 4 → 6, yellow 5 → 4, magenta 6 → 5, cyan 7 → 1, white 8 → 2), any other code →
/// `otherColourPen` + 1.
std::uint8_t automaticPen(int colour, std::int16_t otherColourPen);

/// The automatic line type rule for pre-defined SXF line type codes: 1 → 1, 2 → 4, 3 → 3, 4 → 6,
/// 5 → 8, 7 → 2, 10 → 5, 12 → 7, anything else → 1.
std::uint8_t automaticLineType(int code);

/// The JWC line type a `lineTypeMap` entry stands for: position 0 the auxiliary line 9, 1..8 the
/// same number, and 9, which the "補助線" rule stores, the auxiliary line too. Any other value
/// (only a damaged settings file holds one) gives 0, for "none".
std::uint8_t lineTypeOfPosition(std::int32_t position);

/// Clears every `colourWidthUse` record to count 0 and pen -1, as each analysis begins.
void clearColourWidthUse(SfcToJwcSettings& settings);

/// Adds one use of (colour, width) when both lie in 1..16; other codes are not counted.
void countColourWidth(SfcToJwcSettings& settings, int colour, int width);

/// The mapping of one file's features to JWC values, built afresh for each file: the automatic
/// tables (with the `otherColourPen` of the moment) and, in a manual run, the manual tables.
class ElementMapping {
 public:
  ElementMapping(const SfcToJwcSettings& settings, Mapping mapping);

  /// JWC pen of SXF colour `colour` and width `width`. Manual runs take the pen of the pair's
  /// `colourWidthUse` record; a pair outside 1..16, or a record no dialog has given a pen,
  /// falls back to the automatic colour rule.
  std::uint8_t penOf(int colour, int width) const;

  /// JWC pen of a fill of SXF colour `colour`, which has no width: the pen every element of that
  /// colour gets. Manual runs take the pen of the colour's first used `colourWidthUse` record (the
  /// first row of that colour in the line colour dialog); a colour without one, or a record no
  /// dialog has given a pen, falls back to the automatic colour rule.
  std::uint8_t fillPenOf(int colour) const;

  /// JWC line type of SXF line type code `code`. Manual runs take `lineTypeMap` for codes 0..15;
  /// other codes, and entries that stand for no line type, fall back to the automatic rule,
  /// whose codes above 256 give the solid line.
  std::uint8_t lineTypeOf(int code) const;

  /// A user-defined line type `code` (1..256) whose name holds "補助線": its features get the
  /// auxiliary line in both modes. Sets the automatic table's entry and, for codes 0..15, the
  /// `lineTypeMap` entry to 9; the latter outlives the file.
  void markAuxiliary(int code, SfcToJwcSettings& settings);

  Mapping mapping() const { return mapping_; }

 private:
  static constexpr int kLineTypeTableSize = 257;  // codes 0..256

  std::uint8_t automaticPenOf(int colour) const;

  const SfcToJwcSettings& settings_;  // read at each lookup: markAuxiliary changes it
  Mapping mapping_;
  std::array<std::uint8_t, 256> colourTable_{};
  std::array<std::uint8_t, kLineTypeTableSize> lineTypeTable_{};
};

}  // namespace plovik::sfc2jwc
