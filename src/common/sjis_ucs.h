// Code page 932 characters and Unicode code points, both ways, by tables built once from the
// system's code page 932 converter, so that a text of many characters costs no converter calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plovik::sjis {

/// No character: a byte or pair that code page 932 does not define, or a code point it cannot
/// write.
inline constexpr std::uint32_t kNoCodePoint = 0xFFFFFFFFu;

/// The code point of the character at `pos` of `text`, which moves past it (one byte, or two for
/// a lead byte followed by another byte); kNoCodePoint for bytes that are no character of code
/// page 932, which are stepped over all the same.
std::uint32_t decodeChar(std::string_view text, std::size_t& pos);

/// Appends the code page 932 bytes of `codePoint` (one or two; its canonical code where several
/// stand for it). False, appending nothing, when code page 932 has no such character.
[[nodiscard]] bool appendCodePoint(std::string& out, std::uint32_t codePoint);

}  // namespace plovik::sjis
