// The automatic mapping rules and the lookups of the manual tables.
#include "convert/sfc2jwc/settings.h"

namespace plovik::sfc2jwc {

std::uint8_t automaticPen(int colour, std::int16_t otherColourPen) {
  if (colour == kBlackColourCode) return kBlackPen;
  const std::uint8_t pen = penOfColour(colour);
  return pen != 0 ? pen : static_cast<std::uint8_t>(otherColourPen + 1);
}

std::uint8_t automaticLineType(int code) {
  switch (code) {
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      return 3;
    case 4:
      return 6;
    case 5:
      return 8;
    case 7:
      return 2;
    case 10:
      return 5;
    case 12:
      return 7;
    default:
      return 1;
  }
}

std::uint8_t lineTypeOfPosition(std::int32_t position) {
  if (position == kAuxiliaryPosition) return kAuxiliaryLineType;
  if (position >= 1 && position <= kAuxiliaryLineType) return static_cast<std::uint8_t>(position);
  // 0 means no valid choice and sends lineTypeOf to its automatic table.
  return 0;
}

void clearColourWidthUse(SfcToJwcSettings& settings) {
  settings.colourWidthUse.fill(ColourWidthUse{0, -1});
}

void countColourWidth(SfcToJwcSettings& settings, int colour, int width) {
  const int index = colourWidthIndex(colour, width);
  if (index >= 0) ++settings.colourWidthUse[static_cast<std::size_t>(index)].count;
}

ElementMapping::ElementMapping(const SfcToJwcSettings& settings, Mapping mapping)
    : settings_(settings), mapping_(mapping) {
  for (std::size_t c = 0; c < colourTable_.size(); ++c) {
    colourTable_[c] = automaticPen(static_cast<int>(c), settings.otherColourPen);
  }
  for (std::size_t t = 0; t < lineTypeTable_.size(); ++t) {
    lineTypeTable_[t] = automaticLineType(static_cast<int>(t));
  }
}

std::uint8_t ElementMapping::penOf(int colour, int width) const {
  if (mapping_ == Mapping::kManualTables) {
    const int index = colourWidthIndex(colour, width);
    if (index >= 0) {
      const std::int32_t pen = settings_.colourWidthUse[static_cast<std::size_t>(index)].pen;
      if (pen >= 0) return static_cast<std::uint8_t>(pen);
    }
  }
  return automaticPenOf(colour);
}

std::uint8_t ElementMapping::automaticPenOf(int colour) const {
  // The colour table covers the codes a byte holds; any other code is none of the named ones.
  if (colour >= 0 && colour < static_cast<int>(colourTable_.size())) {
    return colourTable_[static_cast<std::size_t>(colour)];
  }
  return automaticPen(0, settings_.otherColourPen);
}

std::uint8_t ElementMapping::fillPenOf(int colour) const {
  if (mapping_ == Mapping::kManualTables) {
    for (int width = 1; width <= kWidthCodes; ++width) {
      const int index = colourWidthIndex(colour, width);
      if (index < 0) break;
      const ColourWidthUse& use = settings_.colourWidthUse[static_cast<std::size_t>(index)];
      if (use.count == 0) continue;
      if (use.pen >= 0) return static_cast<std::uint8_t>(use.pen);
      break;
    }
  }
  return automaticPenOf(colour);
}

std::uint8_t ElementMapping::lineTypeOf(int code) const {
  if (mapping_ == Mapping::kManualTables && code >= 0 && code < kLineTypeCodes) {
    const std::uint8_t type =
        lineTypeOfPosition(settings_.lineTypeMap[static_cast<std::size_t>(code)]);
    if (type != 0) return type;
  }
  if (code >= 0 && code < kLineTypeTableSize) return lineTypeTable_[static_cast<std::size_t>(code)];
  return automaticLineType(code);
}

void ElementMapping::markAuxiliary(int code, SfcToJwcSettings& settings) {
  if (code < 1 || code >= kLineTypeTableSize) return;
  lineTypeTable_[static_cast<std::size_t>(code)] = kAuxiliaryLineType;
  // In manual mode lineTypeOf reads this map before the table, so the table entry alone would not
  // be enough.
  if (code < kLineTypeCodes) settings.lineTypeMap[static_cast<std::size_t>(code)] = 9;
}

}  // namespace plovik::sfc2jwc
