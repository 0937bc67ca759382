// First stage of reading: splits the DATA section into feature comment blocks and joins the lines
// of each block into one text, each line trimmed and nothing put between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace plovik::sxf {

/// Leniencies the scanner applied, as bits.
enum ScanQuirk : std::uint32_t {
  kQuirkMarkerCase = 1u << 0,       // marker in other letter case
  kQuirkMissingClose = 1u << 1,     // block closed by the next opening marker or ENDSEC;
  kQuirkContentOnMarker = 1u << 2,  // instance text on a marker line
  kQuirkContinuation = 1u << 3,     // instance spread over several lines
};

struct ScannedBlock {
  std::string_view text;     // joined instance text (in the file or in the join buffer)
  std::size_t offset = 0;    // byte offset of the opening marker in the file
  std::uint32_t quirks = 0;  // ScanQuirk bits
  // The markers as written, by their length: 5 "/*SXF", 6 "/*SXF3", 8 "/*SXF3.1"; the closing one
  // likewise ("SXF*/" 5, "SXF3*/" 6, "SXF3.1*/" 8), 0 when the block was not closed.
  std::uint8_t opening = 0;
  std::uint8_t closing = 0;
};

/// Calls `onBlock(const ScannedBlock&)` for every block from `start` up to "ENDSEC;" (or the end
/// of the bytes). Multi-line blocks are joined into `joinBuffer`, which only grows, so views
/// into it are valid until the next block; offsets into it stay valid. Returns the offset just
/// past the "ENDSEC;" line, or `std::string_view::npos` when the bytes end before one.
template <typename OnBlock>
std::size_t scanBlocks(std::string_view bytes, std::size_t start, std::string& joinBuffer,
                       OnBlock&& onBlock);

/// As above with the line end given: `lineEndOf` the whole data section, for a part of it scanned
/// on its own.
template <typename OnBlock>
std::size_t scanBlocks(std::string_view bytes, std::size_t start, char lineEnd,
                       std::string& joinBuffer, OnBlock&& onBlock);

/// The character lines end in from `start` on: LF, or CR when no LF follows (lone CR line ends;
/// the CR of CR LF is trimmed with the blanks).
char lineEndOf(std::string_view bytes, std::size_t start);

/// The first line that begins in [`from`, `limit`) and opens a block, as the scanner splits lines
/// from `lineEndOf`'s character; npos when none does. The scanner's state before such a line
/// never matters: it opens a block whether one was open or not (closing that one as unclosed),
/// so the bytes on either side of it can be scanned apart and give the blocks of one scan.
std::size_t blockLineFrom(std::string_view bytes, std::size_t from, std::size_t limit,
                          char lineEnd);

/// Whether "END-ISO-10303-21;" (in any letter case) follows `from` on a line of its own.
bool hasFileEnd(std::string_view bytes, std::size_t from);

namespace scan_detail {

inline bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Length of an opening marker at the start of `line` (0 when none); sets `exact` when it is
// spelled in upper case.
std::size_t openingMarker(std::string_view line, bool& exact);
// Length of a closing marker at the end of `line` (0 when none).
std::size_t closingMarker(std::string_view line, bool& exact);
bool isEndSec(std::string_view line);

}  // namespace scan_detail

template <typename OnBlock>
std::size_t scanBlocks(std::string_view bytes, std::size_t start, std::string& joinBuffer,
                       OnBlock&& onBlock) {
  return scanBlocks(bytes, start, lineEndOf(bytes, start), joinBuffer,
                    std::forward<OnBlock>(onBlock));
}

template <typename OnBlock>
std::size_t scanBlocks(std::string_view bytes, std::size_t start, char lineEnd,
                       std::string& joinBuffer, OnBlock&& onBlock) {
  using namespace scan_detail;
  bool inBlock = false;
  ScannedBlock block;
  std::string_view first;
  std::size_t pieces = 0, joinStart = 0;
  auto addPiece = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (pieces == 0) {
      first = piece;
    } else {
      if (pieces == 1) {
        joinStart = joinBuffer.size();
        joinBuffer.append(first);
      }
      joinBuffer.append(piece);
      block.quirks |= kQuirkContinuation;
    }
    ++pieces;
  };
  auto closeBlock = [&]() {
    if (pieces > 0) {
      block.text = pieces == 1 ? first : std::string_view(joinBuffer).substr(joinStart);
      onBlock(static_cast<const ScannedBlock&>(block));
    }
    inBlock = false;
    pieces = 0;
  };
  std::size_t pos = start;
  const std::size_t size = bytes.size();
  // One search per line.
  const char* base = bytes.data();
  while (pos < size) {
    const std::size_t lineStart = pos;
    const void* hit = std::memchr(base + pos, lineEnd, size - pos);
    const std::size_t end =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : size;
    pos = end < size ? end + 1 : size;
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
