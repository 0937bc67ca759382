// Marker recognition, the lines that open blocks, and the markers between instances.
#include "sxf/scanner.h"

#include <algorithm>

#include "common/ascii.h"

namespace plovik::sxf::scan_detail {

namespace {

// Case-insensitive prefix test against an upper-case pattern; `exact` is cleared when the
// letters differ in case only.
bool matchAt(std::string_view text, std::size_t at, std::string_view pattern, bool& exact) {
  if (at > text.size() || pattern.size() > text.size() - at) return false;
  bool same = true;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = text[at + i];
    if (asciiUpper(c) != pattern[i]) return false;
    if (c != pattern[i]) same = false;
  }
  if (!same) exact = false;
  return true;
}

}  // namespace

std::size_t openingMarkerAt(std::string_view text, std::size_t at, bool& exact) {
  if (text.size() < at + 5 || text[at] != '/' || text[at + 1] != '*') return 0;
  bool e = true;
  if (!matchAt(text, at, "/*SXF", e)) return 0;
  std::size_t len = 5;
  if (matchAt(text, at + 5, "3.1", e)) {
    len = 8;
  } else if (matchAt(text, at + 5, "3", e)) {
    len = 6;
  }
  if (!e) exact = false;
  return len;
}

std::size_t closingMarkerAt(std::string_view text, std::size_t at, bool& exact) {
  for (std::string_view m :
       {std::string_view("SXF3.1*/"), std::string_view("SXF3*/"), std::string_view("SXF*/")}) {
    if (matchAt(text, at, m, exact)) return m.size();
  }
  return 0;
}

std::size_t closingMarker(std::string_view line, bool& exact) {
  if (line.size() < 5 || line[line.size() - 1] != '/' || line[line.size() - 2] != '*') return 0;
  for (std::string_view m :
       {std::string_view("SXF3.1*/"), std::string_view("SXF3*/"), std::string_view("SXF*/")}) {
    bool e = true;
    if (line.size() >= m.size() && matchAt(line, line.size() - m.size(), m, e)) {
      if (!e) exact = false;
      return m.size();
    }
  }
  return 0;
}

bool isEndSec(std::string_view line) {
  bool e = true;
  return line.size() == 7 && matchAt(line, 0, "ENDSEC;", e);
}

std::size_t findOpeningMarker(std::string_view text, std::size_t from) {
  for (std::size_t p = from; p < text.size(); ++p) {
    p = findByte(text.data(), p, text.size(), '/');
    bool exact = true;
    if (p < text.size() && matchAt(text, p, "/*SXF", exact)) return p;
  }
  return std::string_view::npos;
}

}  // namespace plovik::sxf::scan_detail

namespace plovik::sxf {

namespace {

// The first line end (CR or LF) at or after `pos`, `size` when none: looked for in windows that
// grow, so that neither byte is searched for far past the other.
std::size_t findLineEnd(const char* base, std::size_t pos, std::size_t size) {
  using scan_detail::findByte;
  for (std::size_t window = 256; pos < size; window *= 2) {
    const std::size_t stop = std::min(size, pos + window);
    const std::size_t end =
        std::min(findByte(base, pos, stop, '\n'), findByte(base, pos, stop, '\r'));
    if (end < stop) return end;
    pos = stop;
  }
  return size;
}

// Where the line after the one whose line end begins at `end` begins.
std::size_t afterLineEnd(const char* base, std::size_t end, std::size_t size) {
  return end + (base[end] == '\r' && end + 1 < size && base[end + 1] == '\n' ? 2 : 1);
}

}  // namespace

std::size_t blockLineFrom(std::string_view bytes, std::size_t from, std::size_t limit) {
  using namespace scan_detail;
  const char* base = bytes.data();
  const std::size_t size = bytes.size();
  limit = std::min(limit, size);
  if (from >= limit) return std::string_view::npos;
  std::size_t pos = from;
  // A line begins after an LF, or after a CR that no LF follows.
  if (pos > 0 && base[pos - 1] != '\n' && (base[pos - 1] != '\r' || base[pos] == '\n')) {
    // Only this part is searched for the first line end, so that a long line is gone over once.
    const std::size_t end = findLineEnd(base, pos, limit);
    if (end >= limit) return std::string_view::npos;
    pos = afterLineEnd(base, end, size);
  }
  while (pos < limit) {
    std::size_t p = pos;
    while (p < size && base[p] != '\r' && isBlank(base[p])) ++p;
    // The marker's letters are no line end, so a line beginning with them holds them.
    if (size - p >= 5 && base[p] == '/' && base[p + 1] == '*' && asciiUpper(base[p + 2]) == 'S' &&
        asciiUpper(base[p + 3]) == 'X' && asciiUpper(base[p + 4]) == 'F') {
      return pos;
    }
    const std::size_t end = findLineEnd(base, p, size);
    if (end >= size) return std::string_view::npos;
    pos = afterLineEnd(base, end, size);
  }
  return std::string_view::npos;
}

std::size_t offsetInFile(const ScannedBlock& block, std::string_view bytes, std::size_t pos) {
  if (block.pieces.empty()) return static_cast<std::size_t>(block.text.data() - bytes.data()) + pos;
  const auto after = std::upper_bound(
      block.pieces.begin(), block.pieces.end(), pos,
      [](std::size_t p, const JoinedPiece& piece) { return p < piece.textOffset; });
  const JoinedPiece& piece = after == block.pieces.begin() ? *after : *(after - 1);
  return piece.fileOffset + (pos - piece.textOffset);
}

bool hasFileEnd(std::string_view bytes, std::size_t from) {
  using namespace scan_detail;
  constexpr std::string_view kEnd = "END-ISO-10303-21;";
  std::size_t pos = from;
  while (pos < bytes.size()) {
    // Any line end will do here: the line is only compared whole.
    const std::size_t end = bytes.find_first_of("\r\n", pos);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    const std::string_view line = trim(bytes.substr(pos, stop - pos));
    bool exact = true;
    if (line.size() == kEnd.size() && matchAt(line, 0, kEnd, exact)) return true;
    pos = stop + 1;
  }
  return false;
}

std::size_t scan_detail::nextInstanceAfterMarkers(std::string_view text, std::size_t pos,
                                                  bool afterInstance, InstanceGap& gap) {
  const std::size_t n = text.size();
  // Whether what stands here takes the place of an instance (the parser's to refuse), and
  // whether the block before has been closed.
  bool expectInstance = !afterInstance;
  bool closed = false;
  auto marker = [&](std::size_t at, bool exact) {
    if ((gap.quirks & kQuirkMarkerInLine) == 0) gap.markerAt = at;
    gap.quirks |= kQuirkMarkerInLine;
    if (!exact) gap.quirks |= kQuirkMarkerCase;
  };
  while (true) {
    while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= n) return n;
    if (text[pos] == '#') return pos;
    bool exact = true;
    if (const std::size_t close = closingMarkerAt(text, pos, exact); close != 0) {
      marker(pos, exact);
      gap.closing = static_cast<std::uint8_t>(close);
      closed = true;
      // Text between blocks means nothing.
      pos = findOpeningMarker(text, pos + close);
      if (pos == std::string_view::npos) return n;
      continue;
    }
    if (const std::size_t open = openingMarkerAt(text, pos, exact); open != 0) {
      marker(pos, exact);
      if (!closed) gap.quirks |= kQuirkMissingClose;
      gap.opening = static_cast<std::uint8_t>(open);
      closed = false;
      expectInstance = true;
      pos += open;
      continue;
    }
    if (expectInstance) return pos;
    pos = findOpeningMarker(text, pos);
    if (pos == std::string_view::npos) return n;
  }
}

}  // namespace plovik::sxf
