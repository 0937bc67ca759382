// Defaults, manual runs and the lookups of the JWC to SFC mapping.
#include "convert/jwc2sfc/settings.h"

#include <cstddef>

#include "common/number_text.h"

namespace plovik::jwc2sfc {

namespace {

// Manual values arrive as 32-bit numbers; the tables keep their low 16 bits.
std::int16_t truncate16(std::int32_t value) {
  // Going through the unsigned types makes the cut plain modulo 65536 arithmetic: 65537 becomes 1
  // and 40000 becomes -25536. Nothing is clamped, so a stored entry can lie outside its vocabulary
  // and the lookups have to check it.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// The sign is tested first, so the cast to an unsigned size only sees values from 0 up.
bool inRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Arrays of different element types can't be assigned to each other, hence the element loop. Both
// lengths are deduced as one N, so tables of unequal length don't compile.
template <typename To, typename From, std::size_t N>
void copyTable(const std::array<From, N>& from, std::array<To, N>& to) {
  for (std::size_t i = 0; i < N; ++i) to[i] = from[i];
}

}  // namespace

void JwcToSfcSettings::setAutomaticDefaults() {
  // Pen n gets index n - 1, so the lookup writes colour code n: pen 1 gives code 1, pen 6 gives
  // code 6.
  penColour = {0, 1, 2, 3, 4, 5};
  penColourReserved = 6;
  sfcLineType = kDefaultSfcLineTypes;
  sfcLineTypeReserved = 6;
  penWidth = {0, 0, 0, 0, 0, 0};
  penWidthReserved = 0;
  dimPointColour = 5;
}

void JwcToSfcSettings::applyManualRun(const ManualRunValues& values) {
  // Values go in unchecked. An unselected list's -1 is stored as -1 and is only replaced when a
  // lookup reads it.
  for (std::size_t i = 0; i < penColour.size(); ++i) penColour[i] = truncate16(values.penColour[i]);
  dimPointColour = truncate16(values.dimPointColour);
  for (std::size_t i = 0; i < sfcLineType.size(); ++i) {
    sfcLineType[i] = truncate16(values.lineType[i]);
  }
  for (std::size_t i = 0; i < penWidth.size(); ++i) penWidth[i] = truncate16(values.penWidth[i]);
  sfcLineTypeReserved = 6;
  for (std::size_t k = 0; k < manualTextKinds.size(); ++k) {
    manualTextKinds[k] = {truncate16(values.textWidth[k]), truncate16(values.textHeight[k]),
                          truncate16(values.textSpacing[k]), truncate16(values.textColour[k])};
  }
}

// Index 15 gives code 16, while -1 and 16 both give code 1.
int JwcToSfcSettings::colourCode(int colourIndex) {
  return inRange(colourIndex, kSxfColourNames.size()) ? colourIndex + 1 : 1;
}

int JwcToSfcSettings::penColourCode(int pen) const {
  return colourCode(penColour[penSlot(pen)]);
}

int JwcToSfcSettings::penWidthIndex(int pen) const {
  const int index = penWidth[penSlot(pen)];
  return inRange(index, kSxfLineWidthTexts.size()) ? index : 0;
}

double JwcToSfcSettings::penWidthMm(int pen) const {
  return numtext::parseAtof(kSxfLineWidthTexts[static_cast<std::size_t>(penWidthIndex(pen))]);
}

// With the default table, line type 5 reads entry 4 and gives index 9. The argument is tested
// before the subtraction, so 0 and 9 never index the array.
int JwcToSfcSettings::lineTypeIndex(int lineType) const {
  if (lineType < 1 || lineType > kJwcMappedLineTypeCount) return 0;
  const int index = sfcLineType[static_cast<std::size_t>(lineType - 1)];
  return inRange(index, kSxfLineTypeNames.size()) ? index : 0;
}

std::string_view JwcToSfcSettings::lineTypeName(int lineType) const {
  return kSxfLineTypeNames[static_cast<std::size_t>(lineTypeIndex(lineType))];
}

int JwcToSfcSettings::dimPointColourCode() const {
  return colourCode(dimPointColour);
}

std::optional<ManualTextKind> JwcToSfcSettings::manualTextKind(int kind) const {
  if (kind < 1 || kind > kJwcTextKindCount) return std::nullopt;
  return manualTextKinds[static_cast<std::size_t>(kind - 1)];
}

// Pen 3 gives swatch index 2, pen 9 gives 9 - 1 = 8, and pens 0 and 17 give -1 and 16, which are
// no colours, so both end at index 6.
int manualPenColourIndex(int pen) {
  if (pen >= 1 && pen <= kJwcPenCount) return kPenSwatchColours[penSlot(pen)];
  const int index = pen - 1;
  return inRange(index, kSxfColourNames.size()) ? index : kPenSwatchColours[0];
}

ManualRunValues manualDefaults(const std::array<FileTextKind, 10>& fileKinds) {
  ManualRunValues v;
  copyTable(kPenSwatchColours, v.penColour);
  v.dimPointColour = 6;
  copyTable(kDefaultSfcLineTypes, v.lineType);
  v.penWidth = {0, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < fileKinds.size(); ++k) {
    v.textWidth[k] = fileKinds[k].width;
    v.textHeight[k] = fileKinds[k].height;
    v.textSpacing[k] = fileKinds[k].spacing;
    // The file names a JWC pen here, whereas the manual values hold an SXF colour index, so this
    // field is translated while the sizes are copied.
    v.textColour[k] = manualPenColourIndex(fileKinds[k].pen);
  }
  return v;
}

}  // namespace plovik::jwc2sfc
