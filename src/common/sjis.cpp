// Shift_JIS character handling without the C runtime's locale.
#include "common/sjis.h"

#include <iconv.h>

#include <cerrno>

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

namespace {

// Converts with iconv, replacing what cannot be converted by `replacement` and skipping one
// input byte (or character) at a time, so damaged text still shows.
std::string convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement, bool sourceIsSjis) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter ASCII is kept and every other byte becomes its own question mark.
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
  }
  out.reserve(text.size() * 2);
  // iconv takes a pointer to non-const input, so it works on a copy.
  std::string buffer(text);
  char* in = buffer.data();
  std::size_t inLeft = buffer.size();
  char chunk[256];
  while (inLeft > 0) {
    char* outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // This comes before the result is checked, because iconv may have converted good characters
    // before it stopped.
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    if (rc != static_cast<std::size_t>(-1)) break;
    // The chunk is full; in and inLeft have already moved past what was converted, so the next
    // round resumes there.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace one character and go on.
    out += replacement;
    std::size_t skip = 1;
    if (sourceIsSjis) {
      // A lead byte that is the last byte left is skipped alone, which keeps inLeft from wrapping
      // below zero.
      if (isLeadByte(static_cast<unsigned char>(*in)) && inLeft > 1) skip = 2;
    } else {
      unsigned char b = static_cast<unsigned char>(*in);
      // The first byte gives the length of the UTF-8 sequence, E3 for instance 3 bytes; a stray
      // continuation byte counts as 1.
      skip = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
    }
    in += skip;
    inLeft -= skip;
    // Puts the descriptor back in its initial state before converting goes on after the skipped
    // bytes.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string toUtf8(std::string_view text) {
  return convert("UTF-8", "CP932", text, "\xEF\xBF\xBD", true);
}

std::string fromUtf8(std::string_view text) {
  return convert("CP932", "UTF-8", text, "?", false);
}

}  // namespace plovik::sjis
