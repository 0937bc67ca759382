// The JWC file writer: header blocks from templates and number text, then the element sections.
#include "jwc/writer.h"

#include <cassert>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "common/sjis.h"
#include "jwc/file_layout.h"
#include "jwc/little_endian.h"

namespace plovik::jwc {

namespace {

constexpr std::string_view kBlock1Template = "jw_cad(c)data.......a.f.m...............";
static_assert(kBlock1Template.size() == kTitlePos && kBlock1Template.starts_with(kMagic) &&
              kBlock1Template[20] == 'a' && kBlock1Template[kLayoutLetterPos] == kNewLayoutLetter &&
              kBlock1Template[kVersionLetterPos] == kVersionLetter);
constexpr std::size_t kElementsPos = elementsPos(false);

// Which header values are written in the real (5-digit) form; all others are integers.
constexpr std::array<bool, kHeaderValueCount> makeRealForms() {
  std::array<bool, kHeaderValueCount> real{};
  constexpr std::size_t realIndexes[] = {15, 16, 28, 29, 34, 35, 36, 37, 44, 45, 46, 47,
                                         48, 49, 53, 54, 55, 56, 57, 58, 60, 61, 81};
  for (std::size_t i : realIndexes) real[i] = true;
  return real;
}
constexpr std::array<bool, kHeaderValueCount> kRealForm = makeRealForms();

// A text block: 200 spaces, the items joined by commas and ended by a NUL, a line feed at 199.
// Items that would reach byte 199 are left out, whole.
class BlockWriter {
 public:
  explicit BlockWriter(char* block) : block_(block) {
    std::memset(block_, ' ', kBlockSize);
    block_[kBlockSize - 1] = '\n';
  }

  void add(std::string_view item) {
    if (full_) return;
    const std::size_t needed = (count_ > 0 ? 1 : 0) + item.size();
    // The NUL must still fit before the line feed.
    if (used_ + needed + 1 > kBlockSize - 1) {
      full_ = true;
      return;
    }
    if (count_ > 0) block_[used_++] = ',';
    std::memcpy(block_ + used_, item.data(), item.size());
    used_ += item.size();
    ++count_;
  }

  void addValue(const JwcDrawing& drawing, std::size_t index) {
    item_.clear();
    if (kRealForm[index]) {
      numtext::appendGcvt5(item_, drawing.headerValues[index]);
    } else {
      numtext::appendInteger(item_, drawing.headerValues[index]);
    }
    add(item_);
  }

  void finish() { block_[used_] = '\0'; }

 private:
  char* block_;
  std::size_t used_ = 0;
  std::size_t count_ = 0;
  bool full_ = false;
  std::string item_;
};

template <typename Record, typename Allocator, typename Encode>
char* writeSection(char* p, const std::vector<Record, Allocator>& list, std::size_t recordSize,
                   Encode encode) {
  // From the back: the back of a list is its head, and the file holds lists from the head.
  for (auto it = list.rbegin(); it != list.rend(); ++it, p += recordSize) encode(*it, p);
  return p;
}

void writeInt16Column(char* p, std::int16_t JwcTextKind::*field, const JwcDrawing& drawing) {
  for (std::size_t k = 0; k < kTextKindCount; ++k)
    le::putI16(p + 2 * k, drawing.textKinds[k].*field);
}

template <std::size_t N>
char* writeBytes(char* p, const std::array<std::uint8_t, N>& bytes) {
  for (std::size_t i = 0; i < N; ++i) le::putU8(p + i, bytes[i]);
  return p + N;
}

// Header block 1: the template, the NUL-padded title, spaces, a line feed; then blocks 2 to 4.
void writeHeaderBlocks(char* file, const JwcDrawing& drawing) {
  std::memset(file, ' ', kBlockSize);
  std::memcpy(file, kBlock1Template.data(), kBlock1Template.size());
  std::memset(file + kTitlePos, '\0', kTitleSize);
  const std::string_view title = sjis::cutToBytes(drawing.title, kTitleSize);
  std::memcpy(file + kTitlePos, title.data(), title.size());
  file[kBlockSize - 1] = '\n';

  for (const HeaderBlock& b : {kHeaderBlock2, kHeaderBlock3}) {
    BlockWriter block(file + b.block * kBlockSize);
    for (std::size_t i = b.firstIndex; i <= b.lastIndex(); ++i) block.addValue(drawing, i);
    block.finish();
  }
  // The pool pointers take the place of the first two items.
  BlockWriter block4(file + kHeaderBlock4.block * kBlockSize);
  block4.add(std::string_view(drawing.poolStart).substr(0, kPoolPointerSize));
  block4.add(std::string_view(drawing.poolEnd).substr(0, kPoolPointerSize));
  for (std::size_t i = kHeaderBlock4.firstIndex + 2; i <= kHeaderBlock4.lastIndex(); ++i) {
    block4.addValue(drawing, i);
  }
  block4.finish();
}

// The fixed tables in the new layout; returns the end, where the elements begin.
char* writeFixedTables(char* p, const JwcDrawing& drawing) {
  for (std::int32_t v : drawing.tableA) le::putI32(p, v), p += 4;
  for (std::int32_t v : drawing.tableB) le::putI32(p, v), p += 4;
  p = writeBytes(p, drawing.tableC);
  for (const auto column : kTextKindColumns) {
    writeInt16Column(p, column, drawing);
    p += kTextKindColumnSize;
  }
  for (float v : drawing.groupScales) le::putF32(p, v), p += 4;
  p = writeBytes(p, drawing.groupFlagsA);
  p = writeBytes(p, drawing.layerFlagsA);
  p = writeBytes(p, drawing.groupFlagsB);
  p = writeBytes(p, drawing.layerFlagsB);
  return writeBytes(p, drawing.groupLayer);
}

// The write lists, the texts' strings as the pool, the layer names and the trailer.
void writeSections(char* p, const JwcDrawing& drawing) {
  p = writeSection(p, drawing.writeLines, kLineRecordSize, encodeLine);
  p = writeSection(p, drawing.writeArcs, kArcRecordSize, encodeArc);
  std::uint32_t offset = 0;
  p = writeSection(p, drawing.writeTexts, kTextRecordSize,
                   [&offset](const JwcTextNode& node, char* record) {
                     JwcText text;
                     text.x1 = node.x1;
                     text.y1 = node.y1;
                     text.x2 = node.x2;
                     text.y2 = node.y2;
                     text.textOffset = offset;
                     text.kind = node.kind;
                     text.layer = node.layer;
                     text.flags = node.flags;
                     encodeText(text, record);
                     offset += static_cast<std::uint32_t>(node.text.size() + 1);
                   });
  for (auto it = drawing.writeTexts.rbegin(); it != drawing.writeTexts.rend(); ++it) {
    std::memcpy(p, it->text.data(), it->text.size());
    p += it->text.size() + 1;  // the NUL is already there
  }
  p = writeSection(p, drawing.writePoints, kPointRecordSize, encodePoint);
  for (const auto& name : drawing.layerNames) {
    std::memcpy(p, name.data(), kLayerNameSize);
    p += kLayerNameSize;
  }
  writeBytes(p, drawing.trailer);
}

}  // namespace

std::string serializeJwc(const JwcDrawing& drawing) {
  std::size_t poolSize = 0;
  for (const JwcTextNode& text : drawing.writeTexts) poolSize += text.text.size() + 1;
  const std::size_t total =
      kElementsPos + drawing.writeLines.size() * kLineRecordSize +
      drawing.writeArcs.size() * kArcRecordSize + drawing.writeTexts.size() * kTextRecordSize +
      poolSize + drawing.writePoints.size() * kPointRecordSize + kLayerNamesSize + kTrailerSize;
  std::string out(total, '\0');
  writeHeaderBlocks(out.data(), drawing);
  char* const elements = writeFixedTables(out.data() + kTableAPos, drawing);
  assert(elements == out.data() + kElementsPos);
  writeSections(elements, drawing);
  return out;
}

int writeJwcFile(const JwcDrawing& drawing, const std::filesystem::path& path, Reporter& reporter) {
  if (const std::error_code ec = writeFileAtomically(path, serializeJwc(drawing))) {
    reporter.reportWithDetail(msg::kCannotOpenFile, {path, ec.message()});
    return 0;
  }
  return 1;
}

}  // namespace plovik::jwc
