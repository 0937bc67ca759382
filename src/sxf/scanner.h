// First stage of reading: splits the DATA section into feature comment blocks and joins the lines
// of each block into one text, each line trimmed and nothing put between them but where the line
// break falls inside a string; then finds where the blocks that share a line begin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/string_seams.h"

namespace plovik::sxf {

/// Leniencies the scanner applied, as bits.
enum ScanQuirk : std::uint32_t {
  kQuirkMarkerCase = 1u << 0,       // marker in other letter case
  kQuirkMissingClose = 1u << 1,     // block closed by the next opening marker or ENDSEC;
  kQuirkContentOnMarker = 1u << 2,  // instance text on a marker line
  kQuirkContinuation = 1u << 3,     // instance spread over several lines
  kQuirkLineEndInString = 1u << 4,  // a line end inside a string, kept as its text
  kQuirkMarkerInLine = 1u << 5,     // a block marker inside a line: blocks that share a line
};

/// Where a line's part of a joined text came from: text from `textOffset` on is the file's from
/// `fileOffset` on.
struct JoinedPiece {
  std::size_t textOffset = 0;
  std::size_t fileOffset = 0;
};

struct ScannedBlock {
  std::string_view text;     // joined instance text (in the file or in the join buffer)
  std::size_t offset = 0;    // byte offset of the opening marker in the file
  std::uint32_t quirks = 0;  // ScanQuirk bits
  // The markers as written, by their length: 5 "/*SXF", 6 "/*SXF3", 8 "/*SXF3.1"; the closing one
  // likewise ("SXF*/" 5, "SXF3*/" 6, "SXF3.1*/" 8), 0 when the block was not closed.
  std::uint8_t opening = 0;
  std::uint8_t closing = 0;
  std::span<const JoinedPiece> pieces;  // of a joined text, in order; empty for one in the file
};

/// The offset in `bytes` (the file scanned) of byte `pos` of `block`'s text.
std::size_t offsetInFile(const ScannedBlock& block, std::string_view bytes, std::size_t pos);

/// Splits bytes into lines, each ended by LF, CR LF or a lone CR, whichever stands there: files
/// mix them. The bytes are gone over once for each of the two, however the line ends alternate.
class LineSplitter {
 public:
  LineSplitter(std::string_view bytes, std::size_t from);
  /// Where the line that begins at `pos` (before the end of the bytes) ends: its line end, or the
  /// end of the bytes; `next` is set to where the next line begins.
  std::size_t end(std::size_t pos, std::size_t& next);

 private:
  const char* base_;
  std::size_t size_;
  std::size_t lf_, cr_;  // the next of each at or after the last line asked for
};

/// Calls `onBlock(const ScannedBlock&)` for every block from `start` (where a line begins) up to
/// "ENDSEC;" (or the end of the bytes). Multi-line blocks are joined into `joinBuffer`, which
/// only grows, so views into it are valid until the next block; offsets into it stay valid. A
/// line break that falls inside a string is kept there with the blanks around it, as the
/// string's text. Returns the offset just past the "ENDSEC;" line, or `std::string_view::npos`
/// when the bytes end before one.
template <typename OnBlock>
std::size_t scanBlocks(std::string_view bytes, std::size_t start, std::string& joinBuffer,
                       OnBlock&& onBlock);

/// The first line that begins in [`from`, `limit`) and opens a block; npos when none does. The
/// scanner's state before such a line never matters: it opens a block whether one was open or
/// not (closing that one as unclosed), even inside a string spread over lines, so the bytes on
/// either side of it can be scanned apart and give the blocks of one scan.
std::size_t blockLineFrom(std::string_view bytes, std::size_t from, std::size_t limit);

/// Whether "END-ISO-10303-21;" (in any letter case) follows `from` on a line of its own.
bool hasFileEnd(std::string_view bytes, std::size_t from);

/// The block markers that stood between two instances of a block's text.
struct InstanceGap {
  std::uint32_t quirks = 0;  // kQuirkMarkerInLine, kQuirkMarkerCase, kQuirkMissingClose
  std::size_t markerAt = 0;  // where the first marker stands in the text
  std::uint8_t closing = 0;  // the closing marker met, by its length (0: none)
  std::uint8_t opening = 0;  // the last opening marker met: the next instance's block's
};

/// Where the next instance of a block's text begins, from `pos` (the text's start, or where the
/// parser left off after an instance): past blanks, and past the markers of blocks written on one
/// line, which close one block and open the next, with any text between such blocks. Text that
/// follows an instance with no marker before it means nothing, up to the next opening marker.
/// Text in place of an instance (at the start, or after an opening marker) is left for the parser
/// to refuse. Returns the text's size when no instance follows.
inline std::size_t nextInstance(std::string_view text, std::size_t pos, bool afterInstance,
                                InstanceGap& gap);

namespace scan_detail {

inline bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The longest marker, "SXF3.1*/" or "/*SXF3.1".
inline constexpr std::size_t kLongestMarker = 8;

// Length of an opening marker at `at` in `text` (0 when none); clears `exact` when it is not
// spelled in upper case.
std::size_t openingMarkerAt(std::string_view text, std::size_t at, bool& exact);
// Length of a closing marker at `at` in `text` (0 when none).
std::size_t closingMarkerAt(std::string_view text, std::size_t at, bool& exact);
// Length of an opening marker at the start of `line` (0 when none).
inline std::size_t openingMarker(std::string_view line, bool& exact) {
  return openingMarkerAt(line, 0, exact);
}
// Length of a closing marker at the end of `line` (0 when none).
std::size_t closingMarker(std::string_view line, bool& exact);
bool isEndSec(std::string_view line);
// Where the next opening marker begins at or after `from`; npos when none does.
std::size_t findOpeningMarker(std::string_view text, std::size_t from);
// nextInstance past its usual cases: an instance right at `pos`, or the end of the text.
std::size_t nextInstanceAfterMarkers(std::string_view text, std::size_t pos, bool afterInstance,
                                     InstanceGap& gap);

// The first `c` in [`from`, `size`), `size` when none; `from` must lie before `size`.
inline std::size_t findByte(const char* base, std::size_t from, std::size_t size, char c) {
  const void* hit = std::memchr(base + from, c, size - from);
  return hit == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(hit) - base);
}

}  // namespace scan_detail

inline LineSplitter::LineSplitter(std::string_view bytes, std::size_t from)
    : base_(bytes.data()), size_(bytes.size()), lf_(size_), cr_(size_) {
  // Bytes that end before `from` hold no line, and an empty view may point nowhere.
  if (from >= size_) return;
  lf_ = scan_detail::findByte(base_, from, size_, '\n');
  cr_ = scan_detail::findByte(base_, from, size_, '\r');
}

inline std::size_t LineSplitter::end(std::size_t pos, std::size_t& next) {
  if (lf_ < pos) lf_ = scan_detail::findByte(base_, pos, size_, '\n');
  if (cr_ < pos) cr_ = scan_detail::findByte(base_, pos, size_, '\r');
  const std::size_t e = lf_ < cr_ ? lf_ : cr_;
  if (e >= size_) {
    next = size_;
    return size_;
  }
  next = e + (e == cr_ && e + 1 == lf_ ? 2 : 1);
  return e;
}

inline std::size_t nextInstance(std::string_view text, std::size_t pos, bool afterInstance,
                                InstanceGap& gap) {
  if (pos >= text.size()) return text.size();
  if (text[pos] == '#') return pos;
  return scan_detail::nextInstanceAfterMarkers(text, pos, afterInstance, gap);
}

template <typename OnBlock>
std::size_t scanBlocks(std::string_view bytes, std::size_t start, std::string& joinBuffer,
                       OnBlock&& onBlock) {
  using namespace scan_detail;
  bool inBlock = false;
  ScannedBlock block;
  std::string_view first;
  std::size_t pieces = 0, joinStart = 0;
  const char* lastEnd = nullptr;  // where the last piece ends in the bytes
  StringSeams seams;
  std::vector<JoinedPiece> joined;
  auto addPiece = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (pieces == 0) {
      first = piece;
      seams = StringSeams();
    } else {
      if (pieces == 1) {
        joinStart = joinBuffer.size();
        joinBuffer.append(first);
        joined.assign(1, {0, static_cast<std::size_t>(first.data() - bytes.data())});
      }
      if (seams.inString(std::string_view(joinBuffer).substr(joinStart))) {
        // The line break is the string's, with the blanks about it and any blank lines: the
        // text goes on as the file does.
        joinBuffer.append(lastEnd, static_cast<std::size_t>(piece.data() - lastEnd));
        block.quirks |= kQuirkLineEndInString;
      } else {
        joined.push_back(
            {joinBuffer.size() - joinStart, static_cast<std::size_t>(piece.data() - bytes.data())});
        block.quirks |= kQuirkContinuation;
      }
      joinBuffer.append(piece);
    }
    lastEnd = piece.data() + piece.size();
    ++pieces;
  };
  auto closeBlock = [&]() {
    if (pieces > 0) {
      block.text = pieces == 1 ? first : std::string_view(joinBuffer).substr(joinStart);
      if (pieces > 1) block.pieces = joined;
      onBlock(static_cast<const ScannedBlock&>(block));
    }
    inBlock = false;
    pieces = 0;
  };
  LineSplitter lines(bytes, start);
  std::size_t pos = start;
  const std::size_t size = bytes.size();
  while (pos < size) {
    const std::size_t lineStart = pos;
    const std::size_t end = lines.end(lineStart, pos);
    const std::string_view line = trim(bytes.substr(lineStart, end - lineStart));
    if (line.empty()) continue;
    bool exact = true;
    if (inBlock) {
      const std::size_t close = closingMarker(line, exact);
      if (close == line.size()) {
        if (!exact) block.quirks |= kQuirkMarkerCase;
        block.closing = static_cast<std::uint8_t>(close);
        closeBlock();
        continue;
      }
      bool openExact = true;
      if (openingMarker(line, openExact) != 0 || isEndSec(line)) {
        block.quirks |= kQuirkMissingClose;
        closeBlock();
        if (isEndSec(line)) return pos;
        // Falls through to open the next block with this line.
      } else {
        if (close != 0) {
          addPiece(trim(line.substr(0, line.size() - close)));
          block.quirks |= kQuirkContentOnMarker;
          block.closing = static_cast<std::uint8_t>(close);
          closeBlock();
        } else {
          addPiece(line);
        }
        continue;
      }
    }
    exact = true;
    const std::size_t open = openingMarker(line, exact);
    if (open == 0) {
      if (isEndSec(line)) return pos;
      continue;  // text between blocks means nothing
    }
    inBlock = true;
    pieces = 0;
    block = ScannedBlock();
    block.offset = lineStart;
    block.opening = static_cast<std::uint8_t>(open);
    if (!exact) block.quirks |= kQuirkMarkerCase;
    std::string_view rest = trim(line.substr(open));
    if (!rest.empty()) {
      block.quirks |= kQuirkContentOnMarker;
      bool closeExact = true;
      const std::size_t close = closingMarker(rest, closeExact);
      if (close != 0) {
        block.closing = static_cast<std::uint8_t>(close);
        addPiece(trim(rest.substr(0, rest.size() - close)));
        closeBlock();
        continue;
      }
      addPiece(rest);
    }
  }
  if (inBlock) {
    block.quirks |= kQuirkMissingClose;
    closeBlock();
  }
  return std::string_view::npos;
}

}  // namespace plovik::sxf
