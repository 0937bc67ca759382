// The two tables of code page 932: filled once, on first use, by asking the system's converter
// about every character.
#include "common/sjis_ucs.h"

#include <iconv.h>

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

// One character through the converter: its bytes in, its UCS-2 code out.
bool convertOne(iconv_t cd, const char* in, std::size_t inSize, char* out, std::size_t outSize,
                std::size_t& written) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  char* dst = out;
  std::size_t inLeft = inSize, outLeft = outSize;
  if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
    return false;
  }
  written = outSize - outLeft;
  return true;
}

std::unique_ptr<Tables> buildTables() {
  auto t = std::make_unique<Tables>();
  t->ucsOfPair.fill(kNone);
  t->sjisOfUcs.fill(0);
  for (std::uint32_t b = 0; b < 0x80; ++b) {
    t->ucsOfPair[b] = static_cast<std::uint16_t>(b);
    t->sjisOfUcs[b] = static_cast<std::uint16_t>(b);
    t->hasSjis[b] = true;
  }
  iconv_t toUcs = iconv_open("UCS-2BE", "CP932");
  iconv_t fromUcs = iconv_open("CP932", "UCS-2BE");
  if (toUcs == reinterpret_cast<iconv_t>(-1) || fromUcs == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter only ASCII is known.
    if (toUcs != reinterpret_cast<iconv_t>(-1)) iconv_close(toUcs);
    if (fromUcs != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUcs);
    return t;
  }
  char out[8];
  std::size_t n = 0;
  for (std::uint32_t b = 0xA1; b <= 0xDF; ++b) {
    const char in[1] = {static_cast<char>(b)};
    if (convertOne(toUcs, in, 1, out, sizeof out, n) && n == 2) {
      t->ucsOfPair[b] = static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                   static_cast<unsigned char>(out[1]));
    }
  }
  for (std::uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
    for (std::uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (convertOne(toUcs, in, 2, out, sizeof out, n) && n == 2) {
        t->ucsOfPair[(lead << 8) | trail] = static_cast<std::uint16_t>(
            (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
      }
    }
  }
  // The way back asks the converter too: where several codes stand for one character (the NEC
  // and IBM rows), it knows which one is written.
  for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const char in[2] = {static_cast<char>(cp >> 8), static_cast<char>(cp & 0xFF)};
    if (!convertOne(fromUcs, in, 2, out, sizeof out, n) || n == 0 || n > 2) continue;
    const auto b0 = static_cast<unsigned char>(out[0]);
    t->sjisOfUcs[cp] =
        n == 1 ? b0 : static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(out[1]));
    t->hasSjis[cp] = true;
  }
  iconv_close(toUcs);
  iconv_close(fromUcs);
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
