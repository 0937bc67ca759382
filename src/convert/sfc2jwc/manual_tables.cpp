// Defaults and confirmation of the manual tables.
#include "convert/sfc2jwc/manual_tables.h"

#include <cmath>

#include "common/number_text.h"

namespace plovik::sfc2jwc {

// Rounds before converting, so the truncation has no fraction left to cut. Under the default
// rounding mode ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int32_t shownWhole(double value) {
  return numtext::truncateToInt32(std::nearbyint(value));
}

// A colour for which `penOfColour` gives 0 falls back to pen 1, so the result is never 0.
std::int32_t dialogDefaultPen(std::int32_t colour) {
  const std::uint8_t pen = penOfColour(colour);
  return pen != 0 ? pen : 1;
}

void applyTextDefaults(SfcToJwcSettings& settings, const TextStyleTable& table) {
  const auto& rows = table.rows();
  for (std::size_t r = 0; r < settings.textStyleKind.size(); ++r) {
    if (r >= rows.size()) {
      settings.textStyleKind[r] = -1;
    } else {
      // The first `kJwcTextKindCount` rows each take their own index; later rows that exist take
      // 0.
      settings.textStyleKind[r] = r < kJwcTextKindCount ? static_cast<std::int32_t>(r) : 0;
    }
  }
  settings.otherTextKind = rows.size() > static_cast<std::size_t>(kStyleKindRows) ? 0 : -1;
  for (std::size_t k = 0; k < settings.jwcTextKinds.size(); ++k) {
    JwcTextKindSetting kind;
    if (k < rows.size()) {
      kind.width = shownWhole(rows[k].width);
      kind.height = shownWhole(rows[k].height);
      kind.spacing = shownWhole(rows[k].spacing);
      kind.pen = dialogDefaultPen(rows[k].colour);
    } else {
      kind.pen = 1;
    }
    settings.jwcTextKinds[k] = kind;
  }
}

// A record's position in the result is its row number, which `defaultColourRows` and
// `applyColourRows` rely on. Used entries beyond `kColourRows` get no row and have their pen set
// to 0 here; unused ones are left untouched.
std::vector<int> colourRowRecords(SfcToJwcSettings& settings) {
  std::vector<int> records;
  for (std::size_t i = 0; i < settings.colourWidthUse.size(); ++i) {
    ColourWidthUse& use = settings.colourWidthUse[i];
    if (use.count == 0) continue;
    if (records.size() < static_cast<std::size_t>(kColourRows)) {
      records.push_back(static_cast<int>(i));
    } else {
      use.pen = 0;
    }
  }
  return records;
}

ColourRowPens defaultColourRows(const std::vector<int>& records) {
  ColourRowPens rows;
  rows.fill(-1);
  for (std::size_t i = 0; i < records.size() && i < rows.size(); ++i) {
    // Records run colour by colour, `kWidthCodes` to each, so records 0 to `kWidthCodes` - 1 give
    // colour 1. Rows hold the pen less one; `applyColourRows` adds it back.
    rows[i] = dialogDefaultPen(records[i] / kWidthCodes + 1) - 1;
  }
  return rows;
}

ColourRowPens applyColourRows(SfcToJwcSettings& settings, const std::vector<int>& records,
                              const ColourRowPens& rows) {
  ColourRowPens stored;
  stored.fill(-1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i >= records.size()) continue;  // an empty row stores -1
    stored[i] = rows[i];
    const int record = records[i];
    if (record >= 0 && record < static_cast<int>(settings.colourWidthUse.size())) {
      // A row of -1 becomes pen 0.
      settings.colourWidthUse[static_cast<std::size_t>(record)].pen = rows[i] + 1;
    }
  }
  return stored;
}

}  // namespace plovik::sfc2jwc
