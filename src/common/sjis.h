// Shift_JIS (code page 932) text: character counting, word search, safe cutting, display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plovik::sjis {

/// A byte that opens a double-byte character: 0x81–0x9F or 0xE0–0xFC.
constexpr bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

/// Length in bytes of the character starting at `pos` (1, or 2 for a lead byte that has a trail
/// byte; a lead byte at the very end counts as a character of its own).
constexpr std::size_t charLength(std::string_view text, std::size_t pos) {
  return (isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

/// Number of characters, a double-byte character counting once.
std::size_t countChars(std::string_view text);

/// Byte position of the first occurrence of `word` that starts on a character boundary of
/// `text`, or npos. A match that would begin on the trail byte of a character is not a match.
std::size_t findWord(std::string_view text, std::string_view word);

inline bool containsWord(std::string_view text, std::string_view word) {
  return findWord(text, word) != std::string_view::npos;
}

/// The longest prefix of `text` of at most `maxBytes` bytes that does not split a character.
std::string_view cutToBytes(std::string_view text, std::size_t maxBytes);

/// Text up to its first NUL byte (fixed-size fields are NUL-padded, not always terminated).
std::string_view untilNul(std::string_view field);

/// UTF-8 for display. Bytes that are not valid code page 932 become U+FFFD, so the result is
/// always valid UTF-8; the stored Shift_JIS bytes are never touched.
std::string toUtf8(std::string_view text);

/// Shift_JIS bytes of a UTF-8 text, for the CLI's and the desktop's input. Characters without a
/// code page 932 form become "?".
std::string fromUtf8(std::string_view text);

}  // namespace plovik::sjis
