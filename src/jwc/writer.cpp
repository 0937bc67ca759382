// The JWC file writer: header blocks from templates and number text, then the element sections.
#include "jwc/writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "common/parallel.h"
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

// The file in pieces of about kPieceBytes, in order, each filled on up to `threads` threads and
// handed to `out` (a function of std::string_view): the header and tables, the write lists from
// their backs (their heads), the texts' strings as the pool, the layer names and the trailer.
constexpr std::size_t kPieceBytes = std::size_t{8} << 20;

class PieceWriter {
 public:
  template <typename Out>
  PieceWriter(const JwcDrawing& drawing, unsigned threads, Out& out)
      : drawing_(drawing), threads_(threads), out_(out) {
    buffer_.reserve(kPieceBytes);
  }

  void write() {
    char* const file = take(kElementsPos);
    writeHeaderBlocks(file, drawing_);
    [[maybe_unused]] const char* const elements = writeFixedTables(file + kTableAPos, drawing_);
    assert(elements == file + kElementsPos);
    section(drawing_.writeLines, kLineRecordSize,
            [](const JwcLine& l, std::size_t, char* p) { encodeLine(l, p); });
    section(drawing_.writeArcs, kArcRecordSize,
            [](const JwcArc& a, std::size_t, char* p) { encodeArc(a, p); });
    // Each text's string lies in the pool after those of the texts before it.
    const auto& texts = drawing_.writeTexts;
    std::vector<std::uint32_t> offsets(texts.size() + 1, 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      offsets[i + 1] =
          offsets[i] + static_cast<std::uint32_t>(texts[texts.size() - 1 - i].text.size() + 1);
    }
    section(texts, kTextRecordSize, [&offsets](const JwcTextNode& node, std::size_t i, char* p) {
      JwcText text;
      text.x1 = node.x1;
      text.y1 = node.y1;
      text.x2 = node.x2;
      text.y2 = node.y2;
      text.textOffset = offsets[i];
      text.kind = node.kind;
      text.layer = node.layer;
      text.flags = node.flags;
      encodeText(text, p);
    });
    pool(offsets);
    section(drawing_.writePoints, kPointRecordSize,
            [](const JwcPoint& point, std::size_t, char* p) { encodePoint(point, p); });
    char* p = take(kLayerNamesSize + kTrailerSize);
    for (const auto& name : drawing_.layerNames) {
      std::memcpy(p, name.data(), kLayerNameSize);
      p += kLayerNameSize;
    }
    writeBytes(p, drawing_.trailer);
    flush();
  }

 private:
  // `bytes` more bytes at the end of the piece, cleared.
  char* take(std::size_t bytes) {
    const std::size_t at = buffer_.size();
    buffer_.resize(at + bytes);
    return buffer_.data() + at;
  }
  void flush() {
    if (!buffer_.empty()) out_(std::string_view(buffer_));
    buffer_.clear();
  }
  // Calls `fill(i)` for records [first, last) on the threads.
  template <typename Fill>
  void spread(std::size_t first, std::size_t last, Fill fill) const {
    parallelRanges(last - first, threads_, 4096, [&](std::size_t begin, std::size_t end) {
      // A copy of its own, whose values stay in registers past the writes through char*.
      Fill local = fill;
      for (std::size_t i = first + begin; i < first + end; ++i) local(i);
    });
  }
  // Record i of the section is element n - 1 - i of the list.
  template <typename List, typename Encode>
  void section(const List& list, std::size_t recordSize, Encode encode) {
    const std::size_t n = list.size();
    const std::size_t perPiece = kPieceBytes / recordSize;
    for (std::size_t first = 0; first < n;) {
      const std::size_t room =
          buffer_.size() < kPieceBytes ? (kPieceBytes - buffer_.size()) / recordSize : 0;
      if (room == 0) {
        flush();
        continue;
      }
      const std::size_t last = std::min(n, first + std::min(room, perPiece));
      char* const base = take((last - first) * recordSize);
      const auto* const records = list.data();
      spread(first, last, [records, n, first, base, recordSize, encode](std::size_t i) {
        encode(records[n - 1 - i], i, base + (i - first) * recordSize);
      });
      first = last;
    }
  }
  // The strings of the texts, each ended by a NUL, at `offsets`.
  void pool(const std::vector<std::uint32_t>& offsets) {
    const auto& texts = drawing_.writeTexts;
    const std::size_t n = texts.size();
    for (std::size_t first = 0; first < n;) {
      if (buffer_.size() >= kPieceBytes) flush();
      // As many strings as fit, at least one.
      std::size_t last = first + 1;
      const std::size_t room = kPieceBytes - std::min(kPieceBytes, buffer_.size());
      while (last < n && offsets[last + 1] - offsets[first] <= room) ++last;
      char* const base = take(offsets[last] - offsets[first]);
      spread(first, last, [&](std::size_t i) {
        const std::string& text = texts[n - 1 - i].text;
        std::memcpy(base + (offsets[i] - offsets[first]), text.data(), text.size());
      });
      first = last;
    }
  }

  const JwcDrawing& drawing_;
  unsigned threads_;
  std::function<void(std::string_view)> out_;
  std::string buffer_;
};

}  // namespace

std::string serializeJwc(const JwcDrawing& drawing, unsigned threads) {
  std::size_t poolSize = 0;
  for (const JwcTextNode& text : drawing.writeTexts) poolSize += text.text.size() + 1;
  std::string out;
  out.reserve(kElementsPos + drawing.writeLines.size() * kLineRecordSize +
              drawing.writeArcs.size() * kArcRecordSize +
              drawing.writeTexts.size() * kTextRecordSize + poolSize +
              drawing.writePoints.size() * kPointRecordSize + kLayerNamesSize + kTrailerSize);
  auto append = [&out](std::string_view piece) { out.append(piece); };
  PieceWriter(drawing, threads, append).write();
  return out;
}

int writeJwcFile(const JwcDrawing& drawing, const std::filesystem::path& path, Reporter& reporter,
                 unsigned threads, StagedFiles* staging) {
  AtomicFileWriter writer(path, TemporaryFile::kUnnamedWhereOffered, staging);
  std::error_code ec = writer.open();
  // Each piece goes out as soon as it is filled, and the disk starts writing while the next is.
  auto append = [&](std::string_view piece) {
    if (!ec) ec = writer.append(piece);
  };
  if (!ec) PieceWriter(drawing, threads, append).write();
  if (!ec) ec = writer.commit();
  if (ec) {
    reporter.reportWithDetail(msg::kCannotOpenFile, {path, ec.message()});
    return 0;
  }
  return 1;
}

}  // namespace plovik::jwc
