// The manual tables as the text, line colour and line type dialogs start and confirm them.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/text_styles.h"

namespace plovik::sfc2jwc {

/// The JWC pen (1..6) the manual dialogs propose for an SXF colour: each pen's own colour →
/// that pen (`penOfColour`), any other colour (and no colour) → 1.
std::int32_t dialogDefaultPen(std::int32_t colour);

/// A text style's size (0.1 mm) as the text dialog shows it and reads it back: the nearest whole
/// number.
std::int32_t shownWhole(double value);

/// The text dialog confirmed as it starts without a settings file: style rows 1 to 10 take text
/// kinds 1 to 10, rows 11 to 25 kind 1, rows without a style none (-1); the styles after the
/// 25th take kind 1 when there are any, else none; JWC text kinds 1 to 10 take the sizes of
/// style rows 1 to 10 rounded to whole 0.1 mm and the proposed pen of their colour, and sizes 0
/// and pen 1 where there is no such row.
void applyTextDefaults(SfcToJwcSettings& settings, const TextStyleTable& table);

/// The `colourWidthUse` records the line colour dialog lists, one per row: the used records
/// (count not 0) in record order (colour by colour, width by width), at most 16. Every further
/// used record gets pen 0 at once, as the dialog does when it opens.
std::vector<int> colourRowRecords(SfcToJwcSettings& settings);

/// The proposed pen choice (index 0..5) of each row of `records`, -1 for rows without a record.
ColourRowPens defaultColourRows(const std::vector<int>& records);

/// The line colour dialog confirmed with `rows`: each row that stands for a record of `records`
/// gives that record the pen `rows[i] + 1`. Returns the stored row choices, -1 for empty rows.
ColourRowPens applyColourRows(SfcToJwcSettings& settings, const std::vector<int>& records,
                              const ColourRowPens& rows);

}  // namespace plovik::sfc2jwc
