// Marker recognition for the block scanner.
#include "sxf/scanner.h"

#include <algorithm>

#include "common/ascii.h"

namespace plovik::sxf::scan_detail {

namespace {

// Case-insensitive prefix test against an upper-case pattern; `exact` is cleared when the
// letters differ in case only.
bool matchAt(std::string_view text, std::size_t at, std::string_view pattern, bool& exact) {
  if (at + pattern.size() > text.size()) return false;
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

std::size_t openingMarker(std::string_view line, bool& exact) {
  if (line.size() < 5 || line[0] != '/' || line[1] != '*') return 0;
  bool e = true;
  if (!matchAt(line, 0, "/*SXF", e)) return 0;
  std::size_t len = 5;
  if (matchAt(line, 5, "3.1", e)) {
    len = 8;
  } else if (matchAt(line, 5, "3", e)) {
    len = 6;
  }
  if (!e) exact = false;
  return len;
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

}  // namespace plovik::sxf::scan_detail

namespace plovik::sxf {

char lineEndOf(std::string_view bytes, std::size_t start) {
  if (start >= bytes.size()) return '\n';
  return std::memchr(bytes.data() + start, '\n', bytes.size() - start) == nullptr ? '\r' : '\n';
}

std::size_t blockLineFrom(std::string_view bytes, std::size_t from, std::size_t limit,
                          char lineEnd) {
  using namespace scan_detail;
  const char* base = bytes.data();
  const std::size_t size = bytes.size();
  limit = std::min(limit, size);
  if (from >= limit) return std::string_view::npos;
  std::size_t pos = from;
  if (pos > 0 && base[pos - 1] != lineEnd) {
    // Only this part is searched for the first line end, so that a long line is gone over once.
    const void* hit = std::memchr(base + pos, lineEnd, limit - pos);
    if (hit == nullptr) return std::string_view::npos;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - base) + 1;
  }
  while (pos < limit) {
    std::size_t p = pos;
    while (p < size && base[p] != lineEnd && isBlank(base[p])) ++p;
    // The marker's letters are no line end, so a line beginning with them holds them.
    if (size - p >= 5 && base[p] == '/' && base[p + 1] == '*' && asciiUpper(base[p + 2]) == 'S' &&
        asciiUpper(base[p + 3]) == 'X' && asciiUpper(base[p + 4]) == 'F') {
      return pos;
    }
    const void* hit = std::memchr(base + p, lineEnd, size - p);
    if (hit == nullptr) return std::string_view::npos;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - base) + 1;
  }
  return std::string_view::npos;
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

}  // namespace plovik::sxf
