// Shift_JIS character handling without the C runtime's locale.
#include "common/sjis.h"

#include "common/platform.h"

namespace plovik::sjis {

std::size_t countChars(std::string_view text) {
  std::size_t count = 0;
  // charLength returns at least 1, so the loop ends. The bytes 41 82 A0 are stepped as 1 and 2 and
  // count as two characters.
  for (std::size_t pos = 0; pos < text.size(); pos += charLength(text, pos)) ++count;
  return count;
}

std::size_t findWord(std::string_view text, std::string_view word) {
  // An empty word is found at 0 even in an empty text, where the loop would find nothing.
  if (word.empty()) return 0;
  // Stepping by whole characters keeps a trail byte from matching: in 83 5C a search for 5C looks
  // only at position 0 and fails.
  for (std::size_t pos = 0; pos < text.size(); pos += charLength(text, pos)) {
    if (text.compare(pos, word.size(), word) == 0) return pos;
  }
  return std::string_view::npos;
}

std::string_view cutToBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t next = end + charLength(text, end);
    // With two double-byte characters and a limit of 3, end reaches 2, the next step would reach
    // 4, and 2 bytes are kept.
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string_view untilNul(std::string_view field) {
  std::size_t nul = field.find('\0');
  return nul == std::string_view::npos ? field : field.substr(0, nul);
}

std::string toUtf8(std::string_view text) {
  return platform::cp932ToUtf8(text);
}

std::string fromUtf8(std::string_view text) {
  return platform::utf8ToCp932(text);
}

}  // namespace plovik::sjis
