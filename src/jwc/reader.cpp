// The JWC file reader: header text blocks, fixed tables, then the element sections and the pool.
#include "jwc/reader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "common/sjis.h"
#include "jwc/little_endian.h"

namespace plovik::jwc {

namespace {

constexpr std::string_view kMagic = "jw_cad(c)data";
constexpr std::size_t kBlockSize = 200;
constexpr std::size_t kLayoutLetterPos = 22;
constexpr std::size_t kVersionLetterPos = 24;
constexpr std::size_t kTitlePos = 40;
constexpr std::size_t kHeaderEnd = 4 * kBlockSize;
constexpr std::size_t kScalesPos = 1797;
constexpr std::size_t kNewScalesSize = 64;
constexpr std::size_t kOldScalesSize = 32;
constexpr std::size_t kFlagsAndGroupsSize = 16 + 256 + 16 + 256 + 16;
constexpr std::size_t kLayerNamesSize = kLayerCount * kLayerNameSize;
constexpr std::size_t kMaxPoolDigits = 4;

// A header text block: text up to the first NUL, or all 200 bytes when there is none.
std::string_view blockText(std::string_view bytes, std::size_t block) {
  std::string_view text = bytes.substr(block * kBlockSize, kBlockSize);
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Parses the comma-separated items of a block into headerValues[first + k - 1] for item k, and
// calls `onItem(k, text)` for each. Returns false when the block holds more than `maxItems`.
template <typename OnItem>
bool parseBlock(std::string_view text, std::size_t maxItems, JwcDrawing& drawing, std::size_t first,
                OnItem onItem) {
  std::size_t item = 1;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view value = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    drawing.headerValues[first + item - 1] = numtext::parseAtof(value);
    onItem(item, value);
    if (comma == std::string_view::npos) return true;
    if (item == maxItems) return false;
    ++item;
    start = comma + 1;
  }
}

constexpr bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// An element count as the header holds it, truncated toward zero; -1 for a negative count.
std::int64_t elementCount(double value) {
  const std::int32_t count = numtext::truncateToInt32(value);
  return count < 0 ? -1 : count;
}

template <typename Record, typename Decode>
void readSection(std::string_view bytes, std::size_t& pos, std::int64_t count,
                 std::size_t recordSize, Decode decode, std::vector<Record>& list) {
  list.clear();
  list.reserve(static_cast<std::size_t>(count));
  const char* p = bytes.data() + pos;
  // Appended in file order, so the back of the list is the last record, the list's head.
  for (std::int64_t i = 0; i < count; ++i, p += recordSize) list.push_back(decode(p));
  pos += static_cast<std::size_t>(count) * recordSize;
}

void readInt16Column(const char* p, std::int16_t JwcTextKind::*field, JwcDrawing& drawing) {
  for (std::size_t k = 0; k < kTextKindCount; ++k)
    drawing.textKinds[k].*field = le::getI16(p + 2 * k);
}

template <std::size_t N>
void readBytes(const char* p, std::array<std::uint8_t, N>& out) {
  for (std::size_t i = 0; i < N; ++i) out[i] = le::getU8(p + i);
}

}  // namespace

int parsePoolOffset(std::string_view pointer) {
  const std::size_t colon = pointer.find(':');
  std::size_t pos = colon == std::string_view::npos ? 5 : colon + 1;
  int value = 0;
  for (std::size_t n = 0; n < kMaxPoolDigits && pos < pointer.size() && isHexDigit(pointer[pos]);
       ++n, ++pos) {
    value = value * 16 + hexValue(pointer[pos]);
  }
  return value;
}

int readJwcFile(JwcDrawing& drawing, const std::filesystem::path& path, Reporter& reporter) {
  std::string bytes;
  std::error_code ec;
  if (!readWholeFile(path, bytes, ec)) {
    reporter.report(msg::kCannotOpenFile);
    return 0;
  }
  return readJwcBytes(drawing, bytes, reporter);
}

int readJwcBytes(JwcDrawing& drawing, std::string_view bytes, Reporter& reporter) {
  auto refuse = [&reporter](std::string_view message) {
    reporter.report(message);
    return 0;
  };

  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    return refuse(msg::kNotJwcData);
  }
  if (bytes.size() > kVersionLetterPos && bytes[kVersionLetterPos] != 'm') {
    return refuse(msg::kVersionTooOld);
  }
  if (bytes.size() < kHeaderEnd) return refuse(msg::kDamagedFile);

  drawing.oldLayout = bytes[kLayoutLetterPos] != 'f' ? 1 : 0;
  drawing.title = std::string(sjis::untilNul(bytes.substr(kTitlePos, kTitleSize)));

  // Items a block does not hold must not keep the values of the previous file.
  drawing.headerValues = newDrawingHeaderValues();
  auto noItem = [](std::size_t, std::string_view) {};
  if (!parseBlock(blockText(bytes, 1), 32, drawing, 1, noItem)) {
    return refuse(msg::kHeader2Error);
  }
  if (!parseBlock(blockText(bytes, 2), 28, drawing, 34, noItem)) {
    return refuse(msg::kHeader3Error);
  }
  // The pool pointers are the first two items, whatever their length: older programs wrote
  // shorter ones such as "0:10ea".
  std::string_view poolStartItem, poolEndItem;
  auto pointers = [&](std::size_t item, std::string_view text) {
    if (item == 1) poolStartItem = text;
    if (item == 2) poolEndItem = text;
  };
  if (!parseBlock(blockText(bytes, 3), 24, drawing, 63, pointers)) {
    return refuse(msg::kHeader4Error);
  }
  drawing.poolStart = std::string(poolStartItem.substr(0, kPoolPointerSize));
  drawing.poolEnd = std::string(poolEndItem.substr(0, kPoolPointerSize));
  const std::int64_t poolSize =
      std::int64_t{parsePoolOffset(drawing.poolEnd)} - parsePoolOffset(drawing.poolStart);

  // Check every size the header declares against the file before anything else is changed.
  const std::size_t scalesSize = drawing.oldLayout ? kOldScalesSize : kNewScalesSize;
  const std::size_t elementsPos = kScalesPos + scalesSize + kFlagsAndGroupsSize;
  const std::int64_t lines = elementCount(drawing.headerValues[kLineCountIndex]);
  const std::int64_t arcs = elementCount(drawing.headerValues[kArcCountIndex]);
  const std::int64_t texts = elementCount(drawing.headerValues[kTextCountIndex]);
  const std::int64_t points = elementCount(drawing.headerValues[kPointCountIndex]);
  if (lines < 0 || arcs < 0 || texts < 0 || points < 0 || poolSize < 0) {
    return refuse(msg::kDamagedFile);
  }
  const std::int64_t layerNamesPos =
      static_cast<std::int64_t>(elementsPos) + lines * std::int64_t{kLineRecordSize} +
      arcs * std::int64_t{kArcRecordSize} + texts * std::int64_t{kTextRecordSize} + poolSize +
      points * std::int64_t{kPointRecordSize};
  if (layerNamesPos + std::int64_t{kLayerNamesSize} > static_cast<std::int64_t>(bytes.size())) {
    return refuse(msg::kDamagedFile);
  }

  const char* p = bytes.data() + kHeaderEnd;
  for (std::size_t i = 0; i < kTableSize; ++i) drawing.tableA[i] = le::getI32(p + 4 * i);
  p += 4 * kTableSize;
  for (std::size_t i = 0; i < kTableSize; ++i) drawing.tableB[i] = le::getI32(p + 4 * i);
  p += 4 * kTableSize;
  readBytes(p, drawing.tableC);
  p += kTableSize;
  readInt16Column(p, &JwcTextKind::pen, drawing);
  readInt16Column(p + 22, &JwcTextKind::width, drawing);
  readInt16Column(p + 44, &JwcTextKind::height, drawing);
  readInt16Column(p + 66, &JwcTextKind::spacing, drawing);
  p += 88;
  if (drawing.oldLayout) {
    for (std::size_t g = 0; g < kLayerGroupCount; ++g)
      drawing.groupScalesOld[g] = le::getI16(p + 2 * g);
  } else {
    for (std::size_t g = 0; g < kLayerGroupCount; ++g)
      drawing.groupScales[g] = le::getF32(p + 4 * g);
  }
  p += scalesSize;
  readBytes(p, drawing.groupFlagsA);
  readBytes(p + 16, drawing.layerFlagsA);
  readBytes(p + 272, drawing.groupFlagsB);
  readBytes(p + 288, drawing.layerFlagsB);
  readBytes(p + 544, drawing.groupLayer);

  std::size_t pos = elementsPos;
  readSection(bytes, pos, lines, kLineRecordSize, decodeLine, drawing.readLines);
  readSection(bytes, pos, arcs, kArcRecordSize, decodeArc, drawing.readArcs);
  readSection(bytes, pos, texts, kTextRecordSize, decodeText, drawing.readTexts);
  drawing.textPool.assign(bytes.substr(pos, static_cast<std::size_t>(poolSize)));
  pos += static_cast<std::size_t>(poolSize);
  readSection(bytes, pos, points, kPointRecordSize, decodePoint, drawing.readPoints);

  for (std::size_t layer = 0; layer < kLayerCount; ++layer, pos += kLayerNameSize) {
    std::memcpy(drawing.layerNames[layer].data(), bytes.data() + pos, kLayerNameSize);
  }
  // Nothing interprets the final block, so a file cut short inside it is still read; the missing
  // bytes read as zeros.
  drawing.trailer.fill(0);
  const std::string_view trailer = bytes.substr(pos, kTrailerSize);
  for (std::size_t i = 0; i < trailer.size(); ++i)
    drawing.trailer[i] = le::getU8(trailer.data() + i);
  return 1;
}

}  // namespace plovik::jwc
