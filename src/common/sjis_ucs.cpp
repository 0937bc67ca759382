// The two tables of code page 932: filled once, on first use, by asking the conversion every
// display of a text takes about every character.
#include "common/sjis_ucs.h"

#include <array>
#include <memory>

#include "common/sjis.h"

namespace plovik::sjis {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;  // U+FFFF is no character, so it marks an empty slot

struct Tables {
  std::array<std::uint16_t, 65536> ucsOfPair{};  // by lead << 8 | trail, and single bytes
  std::array<std::uint16_t, 65536> sjisOfUcs{};  // 0 .. 0xFF one byte, else lead << 8 | trail
  std::array<bool, 65536> hasSjis{};
};

// The one code point of a UTF-8 text, or kNone when it holds another number of characters or
// the replacement character, which no code page 932 character is.
std::uint16_t onlyCodePoint(std::string_view utf8) {
  if (utf8.empty()) return kNone;
  const auto b0 = static_cast<unsigned char>(utf8[0]);
  std::uint32_t cp = 0;
  std::size_t size = 0;
  if (b0 < 0x80) {
    cp = b0;
    size = 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1Fu;
    size = 2;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0Fu;
    size = 3;
  } else {
    return kNone;  // beyond the basic plane: no code page 932 character
  }
  if (utf8.size() != size) return kNone;
  for (std::size_t k = 1; k < size; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
  if (cp == 0xFFFD || cp >= kNone) return kNone;
  return static_cast<std::uint16_t>(cp);
}

std::string utf8Of(std::uint32_t cp) {
  std::string out;
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (cp & 0x3F));
  return out;
}

// Both tables from the same conversions every display of a text takes (`toUtf8`, `fromUtf8`), so
// they agree with them on every system.
std::unique_ptr<Tables> buildTables() {
  auto t = std::make_unique<Tables>();
  t->ucsOfPair.fill(kNone);
  t->sjisOfUcs.fill(0);
  for (std::uint32_t b = 0; b < 0x80; ++b) {
    t->ucsOfPair[b] = static_cast<std::uint16_t>(b);
    t->sjisOfUcs[b] = static_cast<std::uint16_t>(b);
    t->hasSjis[b] = true;
  }
  for (std::uint32_t b = 0xA1; b <= 0xDF; ++b) {
    const char in[1] = {static_cast<char>(b)};
    t->ucsOfPair[b] = onlyCodePoint(toUtf8(std::string_view(in, 1)));
  }
  for (std::uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
    for (std::uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      t->ucsOfPair[(lead << 8) | trail] = onlyCodePoint(toUtf8(std::string_view(in, 2)));
    }
  }
  // The way back asks the conversion too: where several codes stand for one character (the NEC
  // and IBM rows), it knows which one is written.
  for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFD) continue;
    const std::string bytes = fromUtf8(utf8Of(cp));
    // A character without a code page 932 form comes back as "?".
    if (bytes.empty() || bytes.size() > 2 || bytes == "?") continue;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    t->sjisOfUcs[cp] =
        bytes.size() == 1
            ? b0
            : static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(bytes[1]));
    t->hasSjis[cp] = true;
  }
  return t;
}

const Tables& tables() {
  static const std::unique_ptr<Tables> t = buildTables();
  return *t;
}

}  // namespace

std::uint32_t decodeChar(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  std::uint32_t key = b;
  if (isLeadByte(b) && pos + 1 < text.size()) {
    key = (key << 8) | static_cast<unsigned char>(text[pos + 1]);
    pos += 2;
  } else {
    ++pos;
  }
  const std::uint16_t cp = tables().ucsOfPair[key];
  return cp == kNone ? kNoCodePoint : cp;
}

bool appendCodePoint(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
    return true;
  }
  if (codePoint > 0xFFFF) return false;
  const Tables& t = tables();
  if (!t.hasSjis[codePoint]) return false;
  const std::uint16_t code = t.sjisOfUcs[codePoint];
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
  return true;
}

}  // namespace plovik::sjis
