// The JWC to SFC mapping: which SXF colour, line type and line width each JWC pen and line type
// becomes, the colour of real dimension points, and the text kinds of a manual run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sxf/tables.h"

namespace plovik::jwc2sfc {

/// The 16 SXF predefined colours (index + 1 is the colour code written) and the 15 predefined
/// line types (index + 1 is the line type code): the SXF library's own tables.
inline const std::array<std::string_view, 16>& kSxfColourNames = sxf::kPreColourNames;
inline const std::array<std::string_view, 15>& kSxfLineTypeNames = sxf::kPreLineTypeNames;

/// The nine SXF line widths in millimetres, as the lists show them.
inline constexpr std::array<std::string_view, 9> kSxfLineWidthTexts = {
    "0.13", "0.18", "0.25", "0.35", "0.5", "0.7", "1.0", "1.4", "2.0"};

/// JWC pens 1 to 6 and line types 1 (solid) to 9 (auxiliary).
inline constexpr int kJwcPenCount = 6;
inline constexpr int kJwcLineTypeCount = 9;
/// Line types 1 to 8 have a table entry; 9, the auxiliary line, always gets its own user line type.
inline constexpr int kJwcMappedLineTypeCount = 8;
inline constexpr int kJwcAuxiliaryLineType = 9;
/// The auxiliary line's dash pattern on paper: a 0.25 mm line and a 0.75 mm gap.
inline constexpr std::array<double, 2> kAuxiliaryLineTypePitchesMm = {0.25, 0.75};
/// Text kinds 1 to 10 have manual values.
inline constexpr int kJwcTextKindCount = 10;

/// SXF colour index of the swatch each JWC pen 1 to 6 is drawn with (cyan, white, green, yellow,
/// magenta, blue): the colours a manual run starts from.
inline constexpr std::array<std::int16_t, kJwcPenCount> kPenSwatchColours = {6, 7, 2, 4, 5, 3};
/// SXF line type index of JWC line types solid to double-chain 2 in both default sets.
inline constexpr std::array<std::int16_t, kJwcMappedLineTypeCount> kDefaultSfcLineTypes = {
    0, 6, 2, 1, 9, 3, 11, 4};

/// The table entry (0..5) of JWC pen `pen`: pens without an entry of their own (0 and 7 to 9
/// occur in real drawings) are drawn like pen 1.
constexpr std::size_t penSlot(int pen) {
  return (pen >= 1 && pen <= kJwcPenCount) ? static_cast<std::size_t>(pen - 1) : 0;
}

/// 16-bit dash patterns of the nine JWC line types, solid to auxiliary, as the line pictures draw
/// them.
inline constexpr std::array<std::uint16_t, 9> kJwcLineTypePatterns = {
    0xffff, 0x9999, 0xc3c3, 0xe7e7, 0xebeb, 0xf99f, 0xd5d5, 0xf24f, 0x2222};

/// Size, spacing (0.1 mm) and SXF colour index of one text kind in a manual run.
struct ManualTextKind {
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t spacing = 0;
  std::int16_t colour = 0;
  friend bool operator==(const ManualTextKind&, const ManualTextKind&) = default;
};

/// What the manual dialog edits for one file, as 32-bit values in the order a ".st1" file holds
/// them: SXF colour index of pens 1 to 6, dimension point colour index, SXF line type index of
/// JWC line types solid to double-chain 2, width index of pens 1 to 6, then width, height,
/// spacing (0.1 mm) and colour index of text kinds 1 to 10.
struct ManualRunValues {
  std::array<std::int32_t, 6> penColour{};
  std::int32_t dimPointColour = 0;
  std::array<std::int32_t, 8> lineType{};
  std::array<std::int32_t, 6> penWidth{};
  std::array<std::int32_t, 10> textWidth{};
  std::array<std::int32_t, 10> textHeight{};
  std::array<std::int32_t, 10> textSpacing{};
  std::array<std::int32_t, 10> textColour{};
  friend bool operator==(const ManualRunValues&, const ManualRunValues&) = default;
};

/// A text kind as a JWC drawing holds it: pen, and width, height and spacing in 0.1 mm.
struct FileTextKind {
  int pen = 0;
  int width = 0;
  int height = 0;
  int spacing = 0;
};

/// The mapping tables, all zero-based indexes into the vocabularies above. A new object holds 0
/// everywhere, as the program configuration does before it is loaded or defaulted. Values are
/// taken as they were stored; the lookups below keep out-of-range entries from reaching a file.
struct JwcToSfcSettings {
  std::array<std::int16_t, 6> penColour{};
  std::int16_t penColourReserved = 0;
  std::array<std::int16_t, 8> sfcLineType{};
  /// The auxiliary line's slot; carried and stored, never read by a conversion.
  std::int16_t sfcLineTypeReserved = 0;
  std::array<std::int16_t, 6> penWidth{};
  std::int16_t penWidthReserved = 0;
  std::int16_t dimPointColour = 0;
  /// Filled by each manual run; never stored.
  std::array<ManualTextKind, 10> manualTextKinds{};

  /// The mapping used when no configuration file can be read.
  void setAutomaticDefaults();

  /// Stores a manual run's values in the tables and the manual text kinds, each truncated to 16
  /// bits as the tables hold them, and sets the reserved line type slot to 6. The reserved colour
  /// and width slots keep their values.
  void applyManualRun(const ManualRunValues& values);

  /// SXF colour code (1..16) of JWC pen `pen`. Pens outside 1 to 6 (0 and 7 to 9 occur in real
  /// drawings) take the colour of pen 1, and an index outside 0..15 gives black, so every element
  /// refers to a declared colour.
  int penColourCode(int pen) const;

  /// Width index (0..8) of pen `pen`, with the same rule for pens outside 1 to 6; an index
  /// outside 0..8 gives 0 (0.13 mm).
  int penWidthIndex(int pen) const;

  /// SXF line width of pen `pen` in millimetres: the number its width text holds.
  double penWidthMm(int pen) const;

  /// SXF line type index (0..14) of JWC line type `lineType` 1 (solid) to 8 (double-chain 2).
  /// Any other line type, and an index outside 0..14, gives 0 ("continuous"). The auxiliary line
  /// (9) is not looked up here: it always gets the user line type "補助線".
  int lineTypeIndex(int lineType) const;

  /// Name of that SXF line type.
  std::string_view lineTypeName(int lineType) const;

  /// SXF colour code (1..16) of a real point of a dimension line; an index outside 0..15 gives
  /// black.
  int dimPointColourCode() const;

  /// The manual values of text kind `kind` 1 to 10, or nothing for any other kind (kind 0 has no
  /// manual record; such texts keep the drawing's own values).
  std::optional<ManualTextKind> manualTextKind(int kind) const;

  /// SXF colour code (1..16) of a manual text kind's colour index; outside 0..15 gives black.
  static int colourCode(int colourIndex);
};

/// The colour a manual run proposes for a text drawn with JWC pen `pen`: pens 1 to 6 give the
/// colours their swatches show (cyan, white, green, yellow, magenta, blue); any other pen p gives
/// index p - 1, and where that is no colour (pen 0, pens above 16) the colour of pen 1.
int manualPenColourIndex(int pen);

/// The values the manual dialog starts from for a drawing whose text kinds 1 to 10 are
/// `fileKinds`: the file's own sizes, text colours by `manualPenColourIndex`, pen colours cyan,
/// white, green, yellow, magenta, blue, dimension points cyan, every width 0.13 mm and the default
/// line types.
ManualRunValues manualDefaults(const std::array<FileTextKind, 10>& fileKinds);

}  // namespace plovik::jwc2sfc
