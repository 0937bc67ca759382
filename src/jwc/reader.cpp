// The JWC file reader: header text blocks, fixed tables, then the element sections and the pool.
#include "jwc/reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "common/ascii.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "common/platform.h"
#include "common/sjis.h"
#include "jwc/file_layout.h"
#include "jwc/little_endian.h"

namespace plovik::jwc {

namespace {

constexpr std::size_t kMaxPoolDigits = 4;

// The bytes of a drawing read from a file, in memory that is not cleared first. A large one is
// mapped straight from the system: had malloc mapped it, freeing it would raise malloc's own
// threshold for mapping to its size, and the buffers of some megabytes that a conversion takes
// afterwards would stay in malloc's heaps, on every thread, long after they were freed.
class ReadBuffer {
 public:
  explicit ReadBuffer(std::size_t size) : size_(size) {
    if (size_ < kMappedFrom) {
      small_ = std::make_unique_for_overwrite<char[]>(size_);
      data_ = small_.get();
      return;
    }
    void* p = platform::mapMemory(size_);
    if (p == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
  }
  ~ReadBuffer() {
    if (!small_) platform::unmapMemory(data_, size_);
  }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  char* get() const { return data_; }

 private:
  static constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
  std::size_t size_;
  std::unique_ptr<char[]> small_;
  char* data_ = nullptr;
};

// A header text block: text up to the first NUL, or all 200 bytes when there is none.
std::string_view blockText(std::string_view bytes, const HeaderBlock& block) {
  std::string_view text = bytes.substr(block.block * kBlockSize, kBlockSize);
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Parses the comma-separated items of a block into headerValues[block.firstIndex + k - 1] for
// item k, and calls `onItem(k, text)` for each. Returns false when the block holds more than
// `block.maxItems`.
template <typename OnItem>
bool parseBlock(std::string_view bytes, const HeaderBlock& block, JwcDrawing& drawing,
                OnItem onItem) {
  const std::string_view text = blockText(bytes, block);
  std::size_t item = 1;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view value = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    drawing.headerValues[block.firstIndex + item - 1] = numtext::parseAtof(value);
    onItem(item, value);
    if (comma == std::string_view::npos) return true;
    if (item == block.maxItems) return false;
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

// Whether a header item holds a number that is not finite, in the forms C runtimes write one:
// "inf", "nan" (any case, after white space and a sign) or "1.#INF", "-1.#IND", "1.#QNAN". The
// atof rules read the first two as 0 and the others as 1, which would pass such a count off as
// a drawing with no (or one) element.
bool namesNonFinite(std::string_view item) {
  std::size_t used = 0;
  const double value = numtext::parseAtof(item, &used);
  if (!std::isfinite(value)) return true;
  if (used == 0) {
    std::size_t pos = 0;
    while (pos < item.size() && (item[pos] == ' ' || (item[pos] >= '\t' && item[pos] <= '\r'))) {
      ++pos;
    }
    if (pos < item.size() && (item[pos] == '+' || item[pos] == '-')) ++pos;
    const std::string_view rest = item.substr(pos);
    return startsWithIgnoringAsciiCase(rest, "inf") || startsWithIgnoringAsciiCase(rest, "nan");
  }
  const std::string_view rest = item.substr(used);
  return startsWithIgnoringAsciiCase(rest, "#inf") || startsWithIgnoringAsciiCase(rest, "#ind") ||
         startsWithIgnoringAsciiCase(rest, "#qnan") || startsWithIgnoringAsciiCase(rest, "#snan");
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

// Why header block 1 cannot be read on, if it cannot: no JWC drawing, a version that is not
// read, or a file that ends inside its header blocks.
std::optional<std::string_view> firstBlockRefusal(std::string_view bytes) {
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    return msg::kNotJwcData;
  }
  if (bytes.size() > kVersionLetterPos && bytes[kVersionLetterPos] != kVersionLetter) {
    return msg::kVersionTooOld;
  }
  if (bytes.size() < kHeaderEnd) return msg::kDamagedFile;
  return std::nullopt;
}

// Reads header blocks 2 to 4 into the header values and the pool pointers; the message of the
// first block that holds too many items, or of an element count that is not a finite number.
std::optional<std::string_view> readHeaderBlocks(std::string_view bytes, JwcDrawing& drawing) {
  // Items a block does not hold must not keep the values of the previous file.
  drawing.headerValues = newDrawingHeaderValues();
  bool nonFiniteCount = false;
  auto counts = [&nonFiniteCount](std::size_t item, std::string_view text) {
    if (item >= kLineCountIndex && item <= kPointCountIndex && namesNonFinite(text)) {
      nonFiniteCount = true;
    }
  };
  if (!parseBlock(bytes, kHeaderBlock2, drawing, counts)) return msg::kHeader2Error;
  // No number of elements can be taken from such a count, as from a negative one.
  if (nonFiniteCount) return msg::kDamagedFile;
  auto noItem = [](std::size_t, std::string_view) {};
  if (!parseBlock(bytes, kHeaderBlock3, drawing, noItem)) return msg::kHeader3Error;
  // The pool pointers are the first two items, whatever their length: some files hold shorter
  // ones such as "0:10ea".
  std::string_view poolStartItem, poolEndItem;
  auto pointers = [&](std::size_t item, std::string_view text) {
    if (item == 1) poolStartItem = text;
    if (item == 2) poolEndItem = text;
  };
  if (!parseBlock(bytes, kHeaderBlock4, drawing, pointers)) return msg::kHeader4Error;
  drawing.poolStart = std::string(poolStartItem.substr(0, kPoolPointerSize));
  drawing.poolEnd = std::string(poolEndItem.substr(0, kPoolPointerSize));
  return std::nullopt;
}

// The element sections as the header declares them, and the end of what is read of the file:
// the layer names and as much of the trailer as the file holds.
struct Sections {
  std::size_t elementsPos = 0;
  std::int64_t lines = 0, arcs = 0, texts = 0, poolSize = 0, points = 0;
  std::size_t end = 0;
};

// The sections of a drawing whose header has been read, when the file holds them and the layer
// names behind them; nothing for a negative count or pool size, or sections that run past the
// end of the file.
std::optional<Sections> declaredSections(const JwcDrawing& drawing, std::size_t fileSize) {
  Sections s;
  s.elementsPos = elementsPos(drawing.oldLayout != 0);
  s.lines = elementCount(drawing.headerValues[kLineCountIndex]);
  s.arcs = elementCount(drawing.headerValues[kArcCountIndex]);
  s.texts = elementCount(drawing.headerValues[kTextCountIndex]);
  s.points = elementCount(drawing.headerValues[kPointCountIndex]);
  // The pointers are where the writing program held the pool in its memory, segment and offset,
  // the pool in one segment: both name it, and the size is the distance between the offsets.
  // Pointers in two segments give no size that every writer agrees on (16-byte paragraphs to the
  // program, 64 KB to some that count them), and a pool of the wrong size loses texts unseen.
  if (parsePoolSegment(drawing.poolStart) != parsePoolSegment(drawing.poolEnd)) {
    return std::nullopt;
  }
  s.poolSize = std::int64_t{parsePoolOffset(drawing.poolEnd)} - parsePoolOffset(drawing.poolStart);
  if (s.lines < 0 || s.arcs < 0 || s.texts < 0 || s.points < 0 || s.poolSize < 0) {
    return std::nullopt;
  }
  const std::int64_t layerNamesPos =
      static_cast<std::int64_t>(s.elementsPos) + s.lines * std::int64_t{kLineRecordSize} +
      s.arcs * std::int64_t{kArcRecordSize} + s.texts * std::int64_t{kTextRecordSize} + s.poolSize +
      s.points * std::int64_t{kPointRecordSize};
  if (layerNamesPos + std::int64_t{kLayerNamesSize} > static_cast<std::int64_t>(fileSize)) {
    return std::nullopt;
  }
  const std::size_t layerNamesEnd = static_cast<std::size_t>(layerNamesPos) + kLayerNamesSize;
  s.end = layerNamesEnd + std::min(kTrailerSize, fileSize - layerNamesEnd);
  return s;
}

// The header of a file of `fileSize` bytes whose first bytes are `head` (at least the header
// blocks and fixed tables of the new layout, or the whole file when it is shorter): the header
// members and the declared sections, checked against the file's size, or why it is refused.
std::optional<std::string_view> readHeader(std::string_view head, std::size_t fileSize,
                                           JwcDrawing& drawing, Sections& sections) {
  if (const auto refusal = firstBlockRefusal(head)) return refusal;
  drawing.oldLayout = head[kLayoutLetterPos] != kNewLayoutLetter ? 1 : 0;
  drawing.title = std::string(sjis::untilNul(head.substr(kTitlePos, kTitleSize)));
  if (const auto refusal = readHeaderBlocks(head, drawing)) return refusal;
  // Every size the header declares is checked against the file before a table or list changes.
  const std::optional<Sections> declared = declaredSections(drawing, fileSize);
  if (!declared) return msg::kDamagedFile;
  sections = *declared;
  return std::nullopt;
}

// The tables between the header blocks and the element sections, in the drawing's layout.
void readFixedTables(const char* file, JwcDrawing& drawing) {
  for (std::size_t i = 0; i < kTableSize; ++i) {
    drawing.tableA[i] = le::getI32(file + kTableAPos + 4 * i);
    drawing.tableB[i] = le::getI32(file + kTableBPos + 4 * i);
  }
  readBytes(file + kTableCPos, drawing.tableC);
  for (std::size_t c = 0; c < kTextKindColumns.size(); ++c) {
    readInt16Column(file + kTextKindsPos + c * kTextKindColumnSize, kTextKindColumns[c], drawing);
  }
  const char* scales = file + kScalesPos;
  if (drawing.oldLayout) {
    for (std::size_t g = 0; g < kLayerGroupCount; ++g)
      drawing.groupScalesOld[g] = le::getI16(scales + 2 * g);
  } else {
    for (std::size_t g = 0; g < kLayerGroupCount; ++g)
      drawing.groupScales[g] = le::getF32(scales + 4 * g);
  }
  const char* flags = scales + scalesSize(drawing.oldLayout != 0);
  readBytes(flags + kGroupFlagsAOffset, drawing.groupFlagsA);
  readBytes(flags + kLayerFlagsAOffset, drawing.layerFlagsA);
  readBytes(flags + kGroupFlagsBOffset, drawing.groupFlagsB);
  readBytes(flags + kLayerFlagsBOffset, drawing.layerFlagsB);
  readBytes(flags + kGroupLayerOffset, drawing.groupLayer);
}

// The element sections, the text pool, the layer names and the trailer.
void readSections(std::string_view bytes, const Sections& s, JwcDrawing& drawing) {
  std::size_t pos = s.elementsPos;
  readSection(bytes, pos, s.lines, kLineRecordSize, decodeLine, drawing.readLines);
  readSection(bytes, pos, s.arcs, kArcRecordSize, decodeArc, drawing.readArcs);
  readSection(bytes, pos, s.texts, kTextRecordSize, decodeText, drawing.readTexts);
  drawing.textPool.assign(bytes.substr(pos, static_cast<std::size_t>(s.poolSize)));
  pos += static_cast<std::size_t>(s.poolSize);
  readSection(bytes, pos, s.points, kPointRecordSize, decodePoint, drawing.readPoints);

  for (std::size_t layer = 0; layer < kLayerCount; ++layer, pos += kLayerNameSize) {
    std::memcpy(drawing.layerNames[layer].data(), bytes.data() + pos, kLayerNameSize);
  }
  // Nothing interprets the final block, so a file cut short inside it is still read; the missing
  // bytes read as zeros.
  drawing.trailer.fill(0);
  const std::string_view trailer = bytes.substr(pos, kTrailerSize);
  for (std::size_t i = 0; i < trailer.size(); ++i)
    drawing.trailer[i] = le::getU8(trailer.data() + i);
}

}  // namespace

int parsePoolSegment(std::string_view pointer) {
  int value = 0;
  for (std::size_t pos = 0;
       pos < kMaxPoolDigits && pos < pointer.size() && isHexDigit(pointer[pos]); ++pos) {
    value = value * 16 + hexValue(pointer[pos]);
  }
  return value;
}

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
  auto cannotOpen = [&reporter](std::error_code ec) {
    reporter.reportWithDetail(msg::kCannotOpenFile, {{}, ec.message()});
    return 0;
  };
  FileReader file;
  if (const std::error_code ec = file.open(path)) return cannotOpen(ec);

  // Only what the header declares is read, not the whole file: a file that goes on far past
  // its drawing (zeros to the end of a disk image) costs no more than its drawing. A pipe or a
  // device tells no size beforehand and may never end: it is read as far as the header says the
  // drawing goes, which may be no more than kMostUnsizedBytes.
  const std::size_t fileSize = file.sized() ? file.size() : kMostUnsizedBytes;
  std::string head(std::min(fileSize, elementsPos(false)), '\0');
  std::size_t got = 0;
  if (const std::error_code ec = file.readAt(0, head.data(), head.size(), got)) {
    return cannotOpen(ec);
  }
  // Such a file that ends within the header is all there is.
  if (!file.sized() && got < head.size())
    return readJwcBytes(drawing, head.substr(0, got), reporter);
  head.resize(got);
  Sections sections;
  if (const auto refusal = readHeader(head, fileSize, drawing, sections)) {
    reporter.report(*refusal);
    return 0;
  }
  const ReadBuffer bytes(sections.end);
  std::memcpy(bytes.get(), head.data(), head.size());
  const std::size_t rest = sections.end - head.size();
  if (const std::error_code ec = file.readAt(head.size(), bytes.get() + head.size(), rest, got)) {
    return cannotOpen(ec);
  }
  if (got != rest) {
    // A pipe that ends before the size its header declares: its bytes are judged as a file of
    // that size would be (the trailer may be cut short).
    if (!file.sized()) {
      return readJwcBytes(drawing, std::string_view(bytes.get(), head.size() + got), reporter);
    }
    // The file shrank since it was opened.
    reporter.report(msg::kDamagedFile);
    return 0;
  }
  const std::string_view read(bytes.get(), sections.end);
  readFixedTables(read.data(), drawing);
  readSections(read, sections, drawing);
  return 1;
}

int readJwcBytes(JwcDrawing& drawing, std::string_view bytes, Reporter& reporter) {
  Sections sections;
  if (const auto refusal = readHeader(bytes, bytes.size(), drawing, sections)) {
    reporter.report(*refusal);
    return 0;
  }
  readFixedTables(bytes.data(), drawing);
  readSections(bytes, sections, drawing);
  return 1;
}

}  // namespace plovik::jwc
